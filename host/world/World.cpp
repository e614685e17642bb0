/*
 * Owns every part of the simulator's world and drives them in fixed steps of kStep. advance() adds
 * each frame's time and runs whole steps. Each step feeds the engines from the fuel, burns fuel,
 * moves the controls, sets the ground under the aircraft, flies it and moves the traffic.
 * SimAircraftData is shared with the module and carries the flap record, spoiler fractions and
 * tank quantities both ways. The placement methods set state directly and zero the pending time,
 * so the next frame starts on a step boundary.
 */
#include "host/world/World.h"

#include <algorithm>
#include <cmath>

#include "host/world/SimEvents.h"

namespace host {

World::World() {
    Engines::initialiseData(data_);
    // data_ points at these members of the same World, which is why copying is deleted.
    flapRecord_.angleA = 30 * kDegToRad;
    flapRecord_.angleB = 40 * kDegToRad;
    steeringLimit_ = 55 * kDegToRad;
    data_.flapRecord = &flapRecord_;
    data_.recordZ = &recordZ_;
    data_.steeringLimit = &steeringLimit_;
    // 5000 in each wing tank, and the centre tank empty.
    data_.tank1Quantity = data_.tank2Quantity = 5000;
    data_.centreTankQuantity = 0;
    reception.scenario = &navaids;
    // Terrain starts out following runways, so the ground is at the nearest runway's elevation.
    terrain.setRunways(&runways);
    flight.setOnGround(0, 0);
}

double World::lastDetentAngle() const {
    // 40 degrees when there is no flap record.
    return data_.flapRecord ? data_.flapRecord->angleB * kRadToDeg : 40.0;
}

double World::idleN1() const { return Engines::idleN1(data_, mach(), air().temperature); }

EngineAir World::engineAir() const {
    const AirData a = air();
    // Mach is true airspeed over the local speed of sound.
    return EngineAir{flight.state.trueAirspeed / a.speedOfSound, a.temperature, a.densityRatio};
}

FlightInputs World::inputs() const {
    FlightInputs in;
    in.elevator = controls.elevatorFraction();
    in.aileron = controls.aileronFraction();
    in.trim = controls.trimFraction();
    in.thrust = engines.totalThrust();
    in.flapAngle = controls.state.flapAngle;
    in.gearExtension = controls.gearExtension();
    // The flight model gets what the module allowed of the spoilers this frame, not the lever.
    in.spoilers = spoilersAllowed_;
    in.brakes = controls.brakeFraction();
    in.weight = weight;
    return in;
}

void World::advance(double seconds) {
    // A zero, negative or NaN frame does nothing.
    if (!(seconds > 0)) return;
    engines.beginFrame();
    // The module may have held spoiler groups down since the last frame.
    double allowed = 0;
    for (double s : data_.spoilers) allowed += std::clamp(s, 0.0, 1.0);
    // Clamped fractions summed and divided by 4: values 1, 1, 0, 0 give 0.5.
    spoilersAllowed_ = allowed / 4;
    pending_ += seconds;
    // The 1e-9 slack lets sums such as 0.0199999… still take a step; a 0.05 s frame runs two steps
    // and leaves 0.01 pending.
    while (pending_ >= kStep - 1e-9) {
        pending_ -= kStep;
        step();
    }
    // The controls' spoiler fraction is written back so the module sees it; the next advance()
    // reads what the module left.
    for (double& s : data_.spoilers) s = controls.spoilerFraction();
    // Negated and converted to radians for the module.
    data_.bodyPitchRate = -flight.state.bodyPitchRate * kDegToRad;
    receive();
}

void World::step() {
    ++steps_;
    const EngineAir air = engineAir();
    bool fed[Engines::kCount];
    // Whether fuel reaches each engine is decided before the engines step, and the fuel burned
    // after uses that step's flow.
    for (int i = 0; i < Engines::kCount; ++i) fed[i] = fuel.available(i);
    engines.step(kStep, air, data_, fed);
    for (int i = 0; i < Engines::kCount; ++i) fuel.burn(i, engines.engine[i].fuelFlow, kStep);
    controls.step(kStep, lastDetentAngle());
    // The ground must be set before the flight steps so contact is judged at the present position.
    flight.state.groundElevation = terrain.elevationAt(flight.state.position);
    flight.step(kStep, inputs(), atmosphere);
    traffic.step(kStep);
}

void World::receive() {
    const FlightState& s = flight.state;
    reception.update(ReceiverPosition{s.position, s.altitude, s.heading, s.track, s.groundSpeed}, radios);
}

bool World::keyEvent(std::uint32_t event, std::uint32_t value) {
    if (event == ev::KOHLSMAN_SET) {
        // The value is mbar × 16, so 16212 gives 1013.25.
        altimeterSetting = value / 16.0;
        return true;
    }
    // Short-circuit: the first part that claims the event stops the rest from seeing it.
    return engines.keyEvent(event, value) || fuel.keyEvent(event) ||
           controls.keyEvent(event, value, flight.state.onGround) || radios.keyEvent(event, value);
}

void World::placeInAir(double feet, double knots, double heading) {
    FlightState& s = flight.state;
    if (s.onGround) controls.setGearDown(false);
    // At least 1 ft above the gear's height over the ground.
    s.altitude = std::max(feet, s.groundElevation + flight.airframe.gearHeight + 1);
    s.heading = wrap360(heading);
    s.track = s.heading;
    const AirData a = air();
    // The indicated speed becomes Mach at this pressure ratio, then true airspeed.
    const double tas = Atmosphere::machFromCas(knots, a.pressureRatio) * a.speedOfSound;
    controls.state.flapAngle = Controls::detentAngle(controls.state.flapDetent, lastDetentAngle());
    controls.state.spoilerLever = 0;
    controls.state.spoilerPosition = 0;
    spoilersAllowed_ = 0;
    for (double& sp : data_.spoilers) sp = 0;
    FlightInputs in = inputs();
    // Spoilers are cleared so the trim is solved for a clean wing.
    in.spoilers = 0;
    const FlightModel::Trim t = flight.levelTrim(tas, in, atmosphere);
    // The trim fractions scale to the controls' integer axis range.
    controls.state.trim = int(std::lround(t.trim * Controls::kAxisMax));
    controls.state.elevator = int(std::lround(t.elevator * Controls::kAxisMax));
    controls.state.aileron = 0;
    controls.state.brakeLeft = controls.state.brakeRight = controls.state.parkingBrake = 0;
    flight.setLevelFlight(tas, t);
    const EngineAir ea{a.speedOfSound > 0 ? tas / a.speedOfSound : 0, a.temperature, a.densityRatio};
    const double idle = Engines::idleN1(data_, ea.mach, ea.temperature);
    const double n1 = Engines::n1ForThrust(t.thrust / Engines::kCount, ea, data_);
    for (int i = 0; i < Engines::kCount; ++i) {
        // N1 never goes below idle, even when the trim needs less thrust.
        engines.setRunning(i, std::max(idle, n1), idle, true);
        engines.engine[i].thrust = Engines::thrustAt(engines.engine[i].n1, ea, data_);
    }
    pending_ = 0;
}

void World::placeOnRunway(const GeoPoint& at, double heading, double elevation, double length) {
    // Same threshold and heading as an earlier scenario runway replaces that one.
    runways.add(Runway{"", at, wrap360(heading), elevation, length});
    terrain.followRunways(elevation);
    flight.state.position = at;
    flight.setOnGround(elevation, heading);
    controls.setGearDown(true);
    controls.state.brakeLeft = controls.state.brakeRight = controls.state.parkingBrake = 0;
    controls.state.elevator = controls.state.aileron = 0;
    pending_ = 0;
}

double World::touchdownDistance() const {
    const FlightState& s = flight.state;
    // The touchdown heading makes the end flown toward the nearest.
    const Runway* r = s.touchedDown ? runways.nearest(s.touchdownPosition, s.touchdownHeading) : nullptr;
    return r ? r->along(s.touchdownPosition) : std::nan("");
}

double World::touchdownOffset() const {
    const FlightState& s = flight.state;
    const Runway* r = s.touchedDown ? runways.nearest(s.touchdownPosition, s.touchdownHeading) : nullptr;
    return r ? r->across(s.touchdownPosition) : std::nan("");
}

void World::setFlatGround(double elevation) {
    FlightState& s = flight.state;
    terrain.setFlat(elevation);
    s.groundElevation = elevation;
    // The aircraft is lifted onto the new ground when on it or below the gear's height.
    if (s.onGround || s.altitude < s.groundElevation + flight.airframe.gearHeight)
        s.altitude = s.groundElevation + flight.airframe.gearHeight;
}

void World::settleRestored() {
    flight.state.groundElevation = terrain.elevationAt(flight.state.position);
    flight.clearTouchdown();
    for (double& s : data_.spoilers) s = controls.spoilerFraction();
    spoilersAllowed_ = controls.spoilerFraction();
    // Starters are cleared so a restored flight does not resume a start.
    for (EngineState& e : engines.engine) e.starter = e.starterRequested = false;
    pending_ = 0;
}

void World::setEnginesRunning() {
    const double idle = idleN1();
    // Both the running N1 and the idle N1 are set to the present idle.
    for (int i = 0; i < Engines::kCount; ++i) engines.setRunning(i, idle, idle);
}

void World::setEnginesStopped() {
    for (int i = 0; i < Engines::kCount; ++i) engines.setStopped(i);
}

}  // namespace host
