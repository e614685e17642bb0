/*
 * Moves the aircraft one frame at a time as a point mass with attitude, running either the air
 * step or the ground step as state.onGround says, and switching between them. stepAir puts the
 * wheels down when the reference point reaches gear height above the ground; stepGround lifts off
 * once lift exceeds weight. Both steps build lift and drag from the Airframe numbers and the
 * interpolated flap table, and both end in move, which turns north and east knots into latitude,
 * longitude and velocities along the heading. levelTrim with setLevelFlight, and setOnGround,
 * place the aircraft and clear the last touchdown.
 */
#include "host/world/FlightModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "host/world/Toward.h"

namespace host {

namespace {

// In slug/ft³, so that half of it times the density ratio and the square of a speed in ft/s gives
// dynamic pressure in lb/ft².
constexpr double kSeaLevelDensity = 0.0023769;  // slug/ft³

struct FlapPoint {
    double angle, lift, drag;
};
// flapTable's search needs these points in ascending angle order.
constexpr FlapPoint kFlaps[] = {
    {0, 0, 0},         {1, 0.15, 0.002},  {2, 0.25, 0.004}, {5, 0.45, 0.01},  {10, 0.55, 0.015},
    {15, 0.7, 0.025},  {25, 0.9, 0.045},  {30, 1.05, 0.06}, {40, 1.3, 0.09},
};

// Angles outside the table take the end point's value, and angles between points are interpolated
// linearly: 20° lies halfway from 15° (lift 0.7) to 25° (0.9), which gives 0.8.
template <class Field>
double flapTable(double angle, Field field) {
    const auto* first = std::begin(kFlaps);
    const auto* last = std::end(kFlaps) - 1;
    if (angle <= first->angle) return field(*first);
    if (angle >= last->angle) return field(*last);
    for (const auto* p = first; p != last; ++p) {
        const FlapPoint& a = p[0];
        const FlapPoint& b = p[1];
        if (angle <= b.angle) return field(a) + (field(b) - field(a)) * (angle - a.angle) / (b.angle - a.angle);
    }
    // Reached only when every comparison fails, as with a NaN angle, so such an angle gets the
    // last point's value.
    return field(*last);
}

}  // namespace

double Airframe::flapLift(double a) const {
    return flapTable(a, [](const FlapPoint& p) { return p.lift; });
}

double Airframe::flapDrag(double a) const {
    return flapTable(a, [](const FlapPoint& p) { return p.drag; });
}

double Airframe::inducedDragFactor(double height) const {
    // A NaN height also fails the test and gets 1.
    if (!(height < wingSpan)) return 1;
    // The usual factor, (16h/b)²/(1 + (16h/b)²), taken relative to its value
    // at one span so that it meets 1 there.
    const auto factor = [this](double h) {
        const double x = 16 * h / wingSpan;
        return x * x / (1 + x * x);
    };
    // A height below zero counts as 0, which makes the factor 0. With a 95 ft span at 47.5 ft, x
    // is 8 and the factor 64/65; at one span x is 16 and 256/257, so about 0.988 of the induced
    // drag remains.
    return factor(std::max(0.0, height)) / factor(wingSpan);
}

// The coefficient grows linearly with alpha, plus the flap increment, minus spoiler loss; on the
// wheels the larger ground loss applies. Clean, at 4° and with spoilers in, it is 0.25 + 0.34 =
// 0.59.
double FlightModel::liftCoefficient(double alpha, double flapAngle, double spoilers, bool onGround) const {
    const Airframe& f = airframe;
    const double loss = onGround ? f.groundSpoilerLiftLoss : f.spoilerLiftLoss;
    return f.liftAtZeroAlpha + f.liftPerDegree * alpha + f.flapLift(flapAngle) - loss * spoilers;
}

// Only the induced term is squared in lift, and only that term takes the ground-effect factor;
// gear and spoilers add in proportion to their extension.
double FlightModel::dragCoefficient(double lift, double flapAngle, double gearExtension, double spoilers,
                                    double inducedFactor) const {
    const Airframe& f = airframe;
    return f.parasiteDrag + f.inducedDrag * inducedFactor * lift * lift + f.flapDrag(flapAngle) +
           f.gearDrag * gearExtension + f.spoilerDrag * spoilers;
}

double FlightModel::dynamicPressure(double knots, double sigma) {
    const double v = knots * kFtPerSecPerKnot;
    return 0.5 * kSeaLevelDensity * sigma * v * v;
}

// Goes through Mach: TAS over the local speed of sound, then converted to calibrated airspeed at
// the local pressure ratio.
double FlightModel::indicatedAirspeed(const Atmosphere& atmosphere) const {
    const AirData air = atmosphere.at(state.altitude);
    return Atmosphere::casFromMach(state.trueAirspeed / air.speedOfSound, air.pressureRatio);
}

double FlightModel::mach(const Atmosphere& atmosphere) const {
    return state.trueAirspeed / atmosphere.at(state.altitude).speedOfSound;
}

// Trim and elevator are each clamped to ±1 and add up to alphaPerTrim and alphaPerElevator
// degrees. With the defaults, half nose-up trim gives 2 + 5 = 7°.
double FlightModel::settledAlpha(const FlightInputs& in) const {
    const Airframe& f = airframe;
    return f.settledAlpha + f.alphaPerTrim * std::clamp(in.trim, -1.0, 1.0) +
           f.alphaPerElevator * std::clamp(in.elevator, -1.0, 1.0);
}

// Compares dynamic pressure with its sea-level value at fullAuthorityKnots, so this is an
// equivalent-airspeed test: 60 kt equivalent against 120 gives a quarter, because pressure goes
// with the square of speed.
double FlightModel::authority(double qbar) const {
    const double full = dynamicPressure(airframe.fullAuthorityKnots, 1.0);
    return std::clamp(qbar / full, 0.0, 1.0);
}

double FlightModel::headwind(const Atmosphere& atmosphere) const {
    // A wind from dead ahead gives its full speed, positive; from behind, negative.
    return atmosphere.state.windKnots * std::cos((atmosphere.state.windFrom - state.heading) * kDegToRad);
}

void FlightModel::step(double dt, const FlightInputs& in, const Atmosphere& atmosphere) {
    // A zero or negative dt leaves the state untouched. Only one of the two steps runs per call,
    // so a lift-off or touchdown takes effect in the next call.
    if (dt <= 0) return;
    if (state.onGround)
        stepGround(dt, in, atmosphere);
    else
        stepAir(dt, in, atmosphere);
}

void FlightModel::move(double dt, double north, double east) {
    FlightState& s = state;
    // The cosine comes from the latitude before this move, and its floor keeps the longitude step
    // finite at the poles.
    const double cosLat = std::max(1e-6, std::cos(s.position.latitude * kDegToRad));
    s.position.latitude += north * dt / 3600.0 / kEarthRadiusNm * kRadToDeg;
    s.position.longitude = wrap180(s.position.longitude + east * dt / 3600.0 / kEarthRadiusNm / cosLat * kRadToDeg);
    s.position.latitude = std::clamp(s.position.latitude, -89.9, 89.9);
    const double psi = s.heading * kDegToRad;
    s.velocityAlong = (north * std::cos(psi) + east * std::sin(psi)) * kFtPerSecPerKnot;
    s.velocityAcross = (-north * std::sin(psi) + east * std::cos(psi)) * kFtPerSecPerKnot;
    s.groundSpeed = std::hypot(north, east);
    // When standing still the track keeps its last value, since atan2 of zero has no meaning.
    if (s.groundSpeed > 1e-9) s.track = wrap360(std::atan2(east, north) * kRadToDeg);
}

// Yawing the nose does not bend the path through the air (the pilot holds
// the track with the wings), so the track it aims at stays put while it turns.
// Higher up the nose weathervanes back onto the path.
void FlightModel::decrab(double dt, double pathHeading, double horizontal, const Atmosphere& atmosphere) {
    FlightState& s = state;
    const Airframe& f = airframe;
    // The drift: the track's angle from the path, from the wind's components
    // along and across the path (exactly 0 in still air).
    const double psi = pathHeading * kDegToRad;
    const double windAlong = atmosphere.windNorth() * std::cos(psi) + atmosphere.windEast() * std::sin(psi);
    const double windAcross = -atmosphere.windNorth() * std::sin(psi) + atmosphere.windEast() * std::cos(psi);
    // The track's angle from the path through the air, from the crosswind over the along-path
    // ground speed; its sign is the side the wind pushes toward.
    const double drift = std::atan2(windAcross, horizontal + windAlong) * kRadToDeg;
    const double sink = std::max(0.0, -s.verticalSpeed / 60);  // ft/s
    // The height the sink eats while the yaw is done plus the margin: a 12 ft/s sink with 8° of
    // drift at 4 deg/s gives 12 × (2 + 1) = 36 ft, so the 40 ft band still rules; 12° of drift
    // gives 48 ft and starts sooner.
    const double lead = sink * (std::fabs(drift) / f.decrabRate + f.decrabMargin);
    const bool low = s.height() - f.gearHeight < std::max(f.decrabHeight, lead);
    // Above the band the target is 0, so the nose swings back onto the path.
    const double wanted = low ? std::clamp(drift, -f.maxDecrab, f.maxDecrab) : 0.0;
    s.noseOffPath = toward(s.noseOffPath, wanted, f.decrabRate * dt);
    // Heading is rebuilt from the unchanged path heading, so the decrab only yaws the nose.
    s.heading = wrap360(pathHeading + s.noseOffPath);
}

void FlightModel::stepAir(double dt, const FlightInputs& in, const Atmosphere& atmosphere) {
    FlightState& s = state;
    const Airframe& f = airframe;
    const AirData air = atmosphere.at(s.altitude);
    // The weight floor keeps mass above zero, and the 10 ft/s floor on v keeps the path and turn
    // rates finite near zero airspeed.
    const double weight = std::max(1000.0, in.weight);
    const double mass = weight / kGravity;
    const double v = std::max(10.0, s.trueAirspeed * kFtPerSecPerKnot);
    const double qbar = dynamicPressure(s.trueAirspeed, air.densityRatio);
    const double gamma = s.pathAngle * kDegToRad, phi = s.bank * kDegToRad;

    // Refreshed from the pitch and path of the last step before the coefficients use it.
    s.alpha = s.pitch - s.pathAngle;
    const double cl = liftCoefficient(s.alpha, in.flapAngle, in.spoilers);
    const double lift = qbar * f.wingArea * cl;
    const double drag = qbar * f.wingArea * dragCoefficient(cl, in.flapAngle, in.gearExtension, in.spoilers,
                                                            f.inducedDragFactor(s.height()));

    const double accel = (in.thrust - drag) / mass - kGravity * std::sin(gamma);
    // Lift's vertical part beyond the weight's share across the path, over m·v, bends the path in
    // deg/s; a 45° bank needs about 1.41 g of lift just to hold it level.
    const double pathRate = (lift * std::cos(phi) - weight * std::cos(gamma)) / (mass * v) * kRadToDeg;
    // The rate of a coordinated turn, g·tanφ/v.
    s.turnRate = kGravity * std::tan(phi) / v * kRadToDeg;
    s.loadFactor = lift / weight;

    // Pitch: the nose seeks the settled angle of attack, at most the
    // controls' pitch rate. Raising it while the speed grows damps the slow
    // exchange of speed and height.
    const double reach = authority(qbar);
    // A first-order lag; capping dt/lag at 1 keeps a long frame from overshooting the new value.
    s.acceleration += (accel / kFtPerSecPerKnot - s.acceleration) * std::min(1.0, dt / f.dampingLag);
    // Accelerating at 1 kt/s asks for 1.5° more angle of attack, so the nose rises as speed
    // builds.
    const double wanted = settledAlpha(in) + f.speedDamping * s.acceleration;
    // At low speed the pitch rate keeps at least a fifth of its limit, while the roll rate below
    // scales down with authority all the way to zero.
    const double limit = f.maxPitchRate * std::max(0.2, reach);
    // The nose follows the flight path as it bends, so the angle of attack
    // itself settles where the controls put it.
    const double rateTarget = std::clamp(f.pitchStiffness * (wanted - s.alpha) + pathRate, -limit, limit);
    s.pitchRate += (rateTarget - s.pitchRate) * std::min(1.0, dt / f.pitchLag);
    const double rollTarget = f.maxRollRate * std::clamp(in.aileron, -1.0, 1.0) * reach;
    s.rollRate += (rollTarget - s.rollRate) * std::min(1.0, dt / f.rollLag);

    s.trueAirspeed = std::max(0.0, s.trueAirspeed + accel * dt / kFtPerSecPerKnot);
    s.pathAngle = std::clamp(s.pathAngle + pathRate * dt, -60.0, 60.0);
    s.pitch = std::clamp(s.pitch + s.pitchRate * dt, -60.0, 60.0);
    s.bank += s.rollRate * dt;
    // Zeroing the roll rate at the bank limit keeps it from building up against the stop.
    if (std::fabs(s.bank) > f.maxBank) {
        s.bank = std::copysign(f.maxBank, s.bank);
        s.rollRate = 0;
    }
    s.heading = wrap360(s.heading + s.turnRate * dt);
    // The path heading leaves out the decrab offset, so the turn steers the path and the decrab
    // stays a yaw on top of it.
    const double pathHeading = wrap360(s.heading - s.noseOffPath);
    s.alpha = s.pitch - s.pathAngle;
    s.bodyPitchRate = s.pitchRate * std::cos(phi) + s.turnRate * std::cos(s.pitch * kDegToRad) * std::sin(phi);

    // Climb uses the floored v, while horizontal uses the true airspeed in knots for move.
    const double climb = v * std::sin(s.pathAngle * kDegToRad);  // ft/s
    s.verticalSpeed = climb * 60.0;
    s.altitude += climb * dt;
    const double horizontal = s.trueAirspeed * std::cos(s.pathAngle * kDegToRad);
    decrab(dt, pathHeading, horizontal, atmosphere);
    const double psi = pathHeading * kDegToRad;
    move(dt, horizontal * std::cos(psi) + atmosphere.windNorth(), horizontal * std::sin(psi) + atmosphere.windEast());

    // Altitude snaps to gear height, and groundSpeed keeps only the motion along the heading, so
    // the drift across it is dropped at once.
    if (s.altitude <= s.groundElevation + f.gearHeight) {
        // Touchdown: the wheels take the aircraft along its heading; the
        // tyres' side force stops what is left of the drift across it.
        s.touchedDown = true;
        s.touchdownRate = -s.verticalSpeed;
        s.touchdownPosition = s.position;
        s.touchdownHeading = s.heading;
        s.touchdownSpeed = indicatedAirspeed(atmosphere);
        s.altitude = s.groundElevation + f.gearHeight;
        s.onGround = true;
        s.pathAngle = 0;
        s.verticalSpeed = 0;
        s.bank = 0;
        s.rollRate = 0;
        s.turnRate = 0;
        s.noseOffPath = 0;
        s.groundSpeed = std::max(0.0, s.velocityAlong / kFtPerSecPerKnot);
        s.pitch = std::max(0.0, s.pitch);
        s.pitchRate = 0;
        s.acceleration = 0;
    }
}

void FlightModel::stepGround(double dt, const FlightInputs& in, const Atmosphere& atmosphere) {
    FlightState& s = state;
    const Airframe& f = airframe;
    const AirData air = atmosphere.at(s.altitude);
    const double weight = std::max(1000.0, in.weight);
    const double mass = weight / kGravity;
    // Only the headwind part of the wind counts on the roll; the crosswind adds no airspeed.
    s.trueAirspeed = std::max(0.0, s.groundSpeed + headwind(atmosphere));
    const double qbar = dynamicPressure(s.trueAirspeed, air.densityRatio);

    // The nose wheel comes off when the elevator has the speed to lift it.
    const double qLow = dynamicPressure(f.noseWheelKnots, 1.0), qHigh = dynamicPressure(f.rotationKnots, 1.0);
    // 0 below noseWheelKnots and 1 at rotationKnots, reckoned in dynamic pressure: at 110 kt at
    // sea level, (110² − 80²)/(140² − 80²) ≈ 0.43.
    const double lifting = std::clamp((qbar - qLow) / (qHigh - qLow), 0.0, 1.0);
    // The nose wheel takes noseWheelHold degrees off what the controls ask for: full up elevator
    // asks for 2 + 10 = 12°, and at full lifting this leaves 5°. The result stays between 0 and
    // tail strike.
    const double pitchTarget = std::clamp(lifting * settledAlpha(in) - f.noseWheelHold, 0.0, f.tailStrikePitch);
    const double rateTarget =
        std::clamp(f.pitchStiffness * (pitchTarget - s.pitch), -f.maxRotationRate, f.maxRotationRate);
    s.pitchRate += (rateTarget - s.pitchRate) * std::min(1.0, dt / f.pitchLag);
    const double oldPitch = s.pitch;
    s.pitch = std::clamp(s.pitch + s.pitchRate * dt, 0.0, f.tailStrikePitch);
    // Taken from the pitch's actual change, so a clamp at 0 or at tail strike leaves no stored
    // rate to carry on.
    s.pitchRate = (s.pitch - oldPitch) / dt;
    s.alpha = s.pitch;
    s.bodyPitchRate = s.pitchRate;
    s.bank = toward(s.bank, 0, 10 * dt);
    s.rollRate = 0;
    s.turnRate = 0;
    s.pathAngle = 0;
    s.verticalSpeed = 0;

    // The roll keeps its own numbers: the ground's effect on the wing starts
    // at the lift-off.
    const double cl = liftCoefficient(s.alpha, in.flapAngle, in.spoilers, true);
    const double lift = qbar * f.wingArea * cl;
    const double drag = qbar * f.wingArea * dragCoefficient(cl, in.flapAngle, in.gearExtension, in.spoilers);
    const double onWheels = std::max(0.0, weight - lift);
    s.loadFactor = 1;
    const double friction = (f.rollingFriction + f.brakeFriction * std::clamp(in.brakes, 0.0, 1.0)) * onWheels;
    const double push = in.thrust - drag;
    double speed = s.groundSpeed * kFtPerSecPerKnot;
    // From a stop the aircraft rolls only when the push beats friction; speed never goes negative,
    // so reverse thrust cannot back it up.
    if (speed > 0 || push > friction) {
        speed += (push - friction) / mass * dt;
        // Friction stops the aircraft; it does not push it backwards.
        speed = std::max(0.0, speed);
    }
    s.groundSpeed = speed / kFtPerSecPerKnot;
    s.altitude = s.groundElevation + f.gearHeight;
    const double psi = s.heading * kDegToRad;
    move(dt, s.groundSpeed * std::cos(psi), s.groundSpeed * std::sin(psi));
    // Set again after move has recomputed it from the components.
    s.groundSpeed = speed / kFtPerSecPerKnot;
    s.track = s.heading;

    // Lift-off once lift exceeds weight; airspeed is refreshed from the ground speed after this
    // step's change.
    if (lift > weight) {
        s.onGround = false;
        s.noseOffPath = 0;
        s.trueAirspeed = std::max(0.0, s.groundSpeed + headwind(atmosphere));
        s.pathAngle = 0;
    }
}

FlightModel::Trim FlightModel::levelTrim(double tas, const FlightInputs& in, const Atmosphere& atmosphere) const {
    const Airframe& f = airframe;
    const AirData air = atmosphere.at(state.altitude);
    // The floor keeps the lift coefficient finite at zero speed.
    const double qbar = std::max(1e-3, dynamicPressure(tas, air.densityRatio));
    Trim t;
    // The lift coefficient that carries the weight: 120000 lb at 100 lb/ft² on 1135 ft² needs
    // about 1.057.
    const double cl = in.weight / (qbar * f.wingArea);
    // Solves liftCoefficient for alpha with the in-flight spoiler loss: clean and with spoilers
    // in, (1.057 − 0.25)/0.085 ≈ 9.5°.
    t.alpha = (cl - f.liftAtZeroAlpha - f.flapLift(in.flapAngle) + f.spoilerLiftLoss * in.spoilers) / f.liftPerDegree;
    const double needed = (t.alpha - f.settledAlpha) / f.alphaPerTrim;
    t.trim = std::clamp(needed, -1.0, 1.0);
    // Whatever trim cannot reach goes to the elevator: 9.5° needs trim 0.75 and no elevator.
    t.elevator = std::clamp((t.alpha - f.settledAlpha - f.alphaPerTrim * t.trim) / f.alphaPerElevator, -1.0, 1.0);
    // The thrust that balances drag at that lift, with ground effect at the present height. Clean,
    // gear up and well above one span, that comes to about 0.076 × 113500 ≈ 8660 lb.
    t.thrust = qbar * f.wingArea *
               dragCoefficient(cl, in.flapAngle, in.gearExtension, in.spoilers, f.inducedDragFactor(state.height()));
    return t;
}

void FlightModel::setLevelFlight(double tas, const Trim& trim) {
    FlightState& s = state;
    s.onGround = false;
    s.trueAirspeed = tas;
    s.pathAngle = 0;
    // The path is level, so pitch equals the trimmed alpha.
    s.pitch = trim.alpha;
    s.alpha = trim.alpha;
    s.bank = 0;
    s.pitchRate = s.rollRate = s.turnRate = 0;
    s.noseOffPath = 0;
    s.verticalSpeed = 0;
    s.bodyPitchRate = 0;
    s.acceleration = 0;
    s.loadFactor = 1;
    clearTouchdown();
}

void FlightModel::setOnGround(double groundElevation, double heading) {
    FlightState& s = state;
    s.groundElevation = groundElevation;
    s.altitude = groundElevation + airframe.gearHeight;
    s.heading = wrap360(heading);
    s.track = s.heading;
    s.onGround = true;
    s.trueAirspeed = s.groundSpeed = 0;
    s.pitch = s.bank = s.pathAngle = s.alpha = 0;
    s.pitchRate = s.rollRate = s.turnRate = s.verticalSpeed = s.bodyPitchRate = 0;
    s.noseOffPath = 0;
    s.velocityAlong = s.velocityAcross = 0;
    s.acceleration = 0;
    s.loadFactor = 1;
    clearTouchdown();
}

void FlightModel::clearTouchdown() {
    state.touchedDown = false;
    state.touchdownRate = 0;
    // Set to the present position and heading, so the fields never keep an earlier placement's
    // values.
    state.touchdownPosition = state.position;
    state.touchdownHeading = state.heading;
    state.touchdownSpeed = 0;
}

}  // namespace host
