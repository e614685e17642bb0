/*
 * Models the cabin pressurisation: each update copies the neighbouring systems' readings into
 * neighbours, then step adds up frame time and, once 250 ms have built up, runs the controller,
 * the cabin, the horn and the outflow valve in that order. The controller picks a target cabin
 * altitude and a commanded rate by mode, switching modes on the ground flag, the lift-off time and
 * the altitude. The cabin then eases its real rate toward that command within the pack, rate and
 * differential limits. All of this is PressureState, saved as a packed 108-byte block; the
 * IPressure methods read it and step the panel values.
 */
#include "systems/Pressure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"

namespace {

constexpr const char* PRESSURE_SECTION = "737.Press";

// "737.Press" "data": packed, 108 bytes, though its doubles would round a
// struct up to 112.
constexpr auto PRESSURE_BLOCK = savedFields<PressureState, 108>(
    SAVED_FIELD(0, cabinAltitude),
    SAVED_FIELD(8, targetCabinAltitude),
    SAVED_FIELD(16, differentialPressure),
    SAVED_FIELD(24, cabinRate),
    SAVED_FIELD(32, commandedRate),
    SAVED_FIELD(40, stepTime),
    SAVED_FIELD(44, flightMode),
    SAVED_FIELD(45, powered),
    SAVED_FIELD(46, autoFail),
    SAVED_FIELD(48, aircraftAltitude),
    SAVED_FIELD(56, lastAircraftAltitude),
    SAVED_FIELD(64, outflowValve),
    SAVED_FIELD(72, maxAltitude),
    SAVED_FIELD(80, landingAltitude),
    SAVED_FIELD(84, flightAltitude),
    SAVED_FIELD(88, cabinAltitudeSelector),
    SAVED_FIELD(92, takeoffAltitude),
    SAVED_FIELD(96, packFlowSum),
    SAVED_FIELD(100, mode),
    SAVED_FIELD(104, cabinAltitudeHorn),
    SAVED_FIELD(105, hornCutOut));
static_assert(PRESSURE_BLOCK.fits());

// The controller and the cabin step four times a second.
constexpr std::uint32_t PRESSURE_STEP_MS = 250;

// Panel ranges, used both by the knob steps and by loadState's clamps.
constexpr int LANDING_ALTITUDE_MIN = -1500, LANDING_ALTITUDE_MAX = 14000;
constexpr int FLIGHT_ALTITUDE_MIN = 0, FLIGHT_ALTITUDE_MAX = 50000;
constexpr int CABIN_SELECTOR_MIN = -2000, CABIN_SELECTOR_MAX = 12000;

constexpr double HORN_CABIN_ALTITUDE = 9900;  // ft
constexpr double MAX_DIFFERENTIAL = 8.1;      // psi
constexpr double MIN_DIFFERENTIAL = -0.3;
constexpr double CLIMB_RATE_ONE_PACK = 1200;     // ft/min, flown
constexpr double CLIMB_COMMAND_ONE_PACK = 1500;  // ft/min, commanded
constexpr double SLOW_DESCENT = -450;
constexpr double UNPRESSURISED_RATE = 4000;
constexpr double MAX_CABIN_RATE = 3000;
constexpr double RATE_STEP = 25;        // ft/min per step
constexpr double PRESSURE_RELIEF_STEP = 15;  // ft/min per step

// step added to value, then limited: the sum is taken wide, so no step overflows.
std::int32_t stepWithin(std::int32_t value, int step, std::int32_t lo, std::int32_t hi) {
    // Example: a landing altitude of 13900 stepped by +500 sums to 14400 and returns 14000; -1400
    // stepped by -500 returns -1500.
    const std::int64_t sum = std::int64_t(value) + step;
    if (sum <= lo) return lo;
    return std::int32_t(std::min<std::int64_t>(sum, hi));
}

// Raises small rates to 50 ft/min in their own sign: 30 gives 50, -10 gives -50, and 0 gives +50
// since it is not below zero.
double atLeastFifty(double rate) {
    if (std::fabs(rate) >= 50) return rate;
    return rate < 0 ? -50 : 50;
}

}  // namespace

Pressure::Pressure(Aircraft* aircraft) : aircraft(aircraft) {
    // Until the first update reads them, the neighbours count as absent.
    neighbours.onGround = true;
}

// ---------------------------------------------------------------- update

void Pressure::update(Aircraft* a) {
    readNeighbours(a);
    step(a);
}

void Pressure::readNeighbours(Aircraft* a) {
    PressureNeighbours& n = neighbours;
    n.onGround = isOnGround(a);
    n.exitOpen = isExitOpen(a);
    n.bus6 = isBusPowered(a, AC_STANDBY_BUS);
    n.bus10 = isBusPowered(a, BATTERY_BUS);
    n.liftOffTime = liftOffTime(a);
    n.verticalSpeed = irs1VerticalSpeed(a);
    n.referencePressure = baroReferencePressure(a);
    n.packFlowL = packFlow(a, 1);
    n.packFlowR = packFlow(a, 2);
}

void Pressure::step(Aircraft* a) {
    const PressureNeighbours& n = neighbours;
    // powered follows the battery bus on every frame, even between steps, so the AUTO FAIL light
    // follows the bus at once.
    powered = n.bus10;
    // Negative frame times add nothing; stepTime is also the step's length for cabinStep, so a 300
    // ms build-up moves the cabin for 0.005 min.
    stepTime += std::uint32_t(std::max(a->getFrameTime(), 0));
    // With 16 ms frames, the 16th frame reaches 256 ms and runs a step.
    if (stepTime < PRESSURE_STEP_MS) return;

    // The controller and the cabin treat 0 as no pack flow, 1 as one pack and 2 as both.
    packFlowSum = n.packFlowL + n.packFlowR;
    // A jump of the aircraft (a slew, a new position) restarts the rates.
    if (!started || std::fabs(aircraftAltitude - lastAircraftAltitude) > 1000) {
        // The rates restart from rest; the cabin altitude itself is kept, except on the ground
        // before the start.
        commandedRate = 0;
        cabinRate = 0;
        aircraftAltitude = lastAircraftAltitude = altitudeAtPressure(a, n.referencePressure);
    }
    if (!started && n.onGround) cabinAltitude = aircraftAltitude;

    // The cabin follows the target and rate the controller has just set, and reads stepTime before
    // it is zeroed below.
    controllerStep(a);
    cabinStep(a);

    // started turns true only once the module time is nonzero, so the before-start branches repeat
    // on every step while the time is 0.
    if (!started && a->getTime() != 0) started = true;
    stepTime = 0;
    updateHorn();
    updateOutflowValve();
}

void Pressure::controllerStep(Aircraft* a) {
    const PressureNeighbours& n = neighbours;
    const double alt = aircraftAltitude = altitudeAtPressure(a, n.referencePressure);
    // Below -2000 ft the target and the command are 0 whatever the mode.
    if (alt < -2000) {
        targetCabinAltitude = 0;
        commandedRate = 0;
    } else {
        const int vs = truncateToInt32(n.verticalSpeed);
        // NONE occurs only before the first choice: on the ground it becomes DEPRESSURISE, in the
        // air CRUISE.
        if (mode == PRESSURE_MODE_NONE) mode = n.onGround ? PRESSURE_MODE_DEPRESSURISE : PRESSURE_MODE_CRUISE;
        // On the ground the FLT/GRD switch decides the mode on every step and any AUTO FAIL is
        // cleared.
        if (n.onGround) {
            autoFail = 0;
            mode = flightMode ? PRESSURE_MODE_GROUND : PRESSURE_MODE_DEPRESSURISE;
        }
        switch (mode) {
            case PRESSURE_MODE_GROUND: groundMode(a, alt, vs); break;
            case PRESSURE_MODE_CLIMB: climbMode(a, alt, vs); break;
            case PRESSURE_MODE_CRUISE: cruiseMode(a, alt, vs); break;
            default: depressuriseMode(alt); break;
        }
        // Before the start the cabin jumps to the target the mode just chose; the target is then
        // zeroed and the differential recomputed for that cabin.
        if (!started) {
            cabinAltitude = targetCabinAltitude;
            targetCabinAltitude = 0;
            differentialPressure = pressureDifference(a, cabinAltitude, alt);
        }
    }
    // maxAltitude builds only during a climb, so AUTO FAIL's reference restarts with each climb.
    if (mode != PRESSURE_MODE_CLIMB) maxAltitude = 0;
}

// 0.2 psi above the outside; the climb mode 3 s after lift-off.
void Pressure::groundMode(Aircraft* a, double alt, int) {
    const PressureNeighbours& n = neighbours;
    targetCabinAltitude = altitudeAfterPressureChange(a, alt, 0.2);
    // A cabin above the target descends at 450 ft/min; one at or below it is held.
    commandedRate = targetCabinAltitude < cabinAltitude ? SLOW_DESCENT : 0;
    // Only in the air, and once more than 3000 ms have passed since lift-off, does the controller
    // move to CLIMB.
    if (!n.onGround && elapsedMs(a->getTime(), n.liftOffTime) > 3000) mode = PRESSURE_MODE_CLIMB;
    // The field altitude latches on every ground step, so the climb mode first aims at the last
    // field.
    if (n.onGround) takeoffAltitude = truncateToInt32(alt);
}

// The cabin that keeps 4.0 psi at sea level, rising linearly to 7.8 psi at
// 37000 ft and above.
double Pressure::scheduledCabin(Aircraft* a, double alt) const {
    // Example: at 18500 ft the cabin keeps 4.0 + 3.8 × 0.5 = 5.9 psi above the outside.
    return altitudeAfterPressureChange(a, alt, 4.0 + 3.8 * clampBetween(0, 37000, alt) / 37000);
}

// The rate toward the target, 8 ft/min per foot to go; none within 20 ft.
double Pressure::commandToward(double target, double lo, double hi) {
    const double d = target - cabinAltitude;
    // Example: 100 ft to go gives 800 ft/min, which a hi of 750 clips to 750; 15 ft to go gives 0.
    if (std::fabs(d) < 20) return 0;
    return std::clamp(d * 8, lo, hi);
}

void Pressure::climbMode(Aircraft* a, double alt, int vs) {
    // Until the schedule reaches the cabin, the target stays at the take-off field plus 0.2 psi.
    targetCabinAltitude = altitudeAfterPressureChange(a, takeoffAltitude, 0.2);
    commandedRate = targetCabinAltitude < cabinAltitude ? SLOW_DESCENT : 0;
    const double schedule = scheduledCabin(a, alt);
    if (!(schedule < cabinAltitude)) {
        // The target is never below the landing field less 0.16 psi.
        const double landing = altitudeAfterPressureChange(a, landingAltitude, -0.16);
        targetCabinAltitude = std::max(schedule, landing);
        // With fewer than two packs the command may reach 1500 ft/min; with two, only
        // maxClimbRate.
        const double hi = packFlowSum < 2 ? CLIMB_COMMAND_ONE_PACK : double(maxClimbRate);
        // Only an aircraft descending faster than 2000 ft/min lets the cabin descend at
        // maxDescentRate; otherwise at most 450 ft/min.
        const double lo = vs < -2000 ? double(maxDescentRate) : SLOW_DESCENT;
        commandedRate = commandToward(targetCabinAltitude, lo, hi);
        if (std::fabs(targetCabinAltitude - cabinAltitude) >= 20) commandedRate = atLeastFifty(commandedRate);
    }
    // Within 0.25 psi of the selected flight altitude the controller moves to CRUISE.
    if (std::fabs(pressureDifference(a, alt, flightAltitude)) < 0.25) mode = PRESSURE_MODE_CRUISE;
    maxAltitude = std::max(maxAltitude, alt);

    // AUTO FAIL: a descent in the climb, well below its highest altitude and
    // short of the flight altitude.
    if (autoFail && alt >= flightAltitude) {
        // Reaching the flight altitude clears the light and skips this step's checks below.
        autoFail = 0;
        return;
    }
    // Example: highest 20000 ft, now 19000 ft descending at 800 ft/min, flight altitude 33000: the
    // light comes on; a climb above 200 ft/min or a return within 500 ft of 20000 clears it.
    if (vs < -200 && alt < maxAltitude - 500 && alt < flightAltitude) autoFail = 1;
    if (autoFail && (vs > 200 || std::fabs(alt - maxAltitude) <= 500)) autoFail = 0;
}

void Pressure::cruiseMode(Aircraft* a, double alt, int vs) {
    // With no pack flow the target is the aircraft's own altitude, approached at 8 ft/min per foot
    // to go and at most 4000 ft/min.
    if (packFlowSum == 0) {
        targetCabinAltitude = alt;
        commandedRate = std::fabs(alt - cabinAltitude) < 20
                            ? 0
                            : clampBetween(-UNPRESSURISED_RATE, UNPRESSURISED_RATE, (alt - cabinAltitude) * 8);
    } else {
        const double schedule = scheduledCabin(a, alt);
        const double landing = altitudeAfterPressureChange(a, landingAltitude, -0.16);
        const double m = std::max(schedule, landing);
        // One pack never makes the cabin climb.
        targetCabinAltitude = packFlowSum == 1 && !(m < cabinAltitude) ? cabinAltitude : m;
        // In cruise the climb limit is maxClimbRate whatever the number of packs.
        const double lo = vs < -2000 ? double(maxDescentRate) : SLOW_DESCENT;
        commandedRate = commandToward(targetCabinAltitude, lo, maxClimbRate);
    }
    if (std::fabs(targetCabinAltitude - cabinAltitude) >= 20) commandedRate = atLeastFifty(commandedRate);
}

// The cabin returns to the field at 200 ft/min.
void Pressure::depressuriseMode(double alt) {
    // Example: a cabin 1000 ft above the field descends at 200 ft/min and reaches it in about 5
    // minutes.
    targetCabinAltitude = alt;
    if (std::fabs(cabinAltitude - alt) < 20)
        commandedRate = 0;
    else
        commandedRate = cabinAltitude >= alt + 20 ? -200 : 200;
    // Leaving the ground hands the controller to CRUISE.
    if (!neighbours.onGround) mode = PRESSURE_MODE_CRUISE;
}

void Pressure::cabinStep(Aircraft* a) {
    const PressureNeighbours& n = neighbours;
    const double minutes = double(stepTime) / 60000.0;
    // The altitude step compares with its next reading to spot a jump.
    lastAircraftAltitude = aircraftAltitude;

    if (n.exitOpen) {
        // An open exit vents the cabin at once.
        targetCabinAltitude = cabinAltitude = aircraftAltitude;
        // The rate takes the aircraft's vertical speed and the differential drops to 0.
        commandedRate = cabinRate = truncateToInt32(n.verticalSpeed);
        differentialPressure = 0;
        return;
    }

    if (packFlowSum == 0) {
        // Unpressurised, the cabin follows the aircraft.
        targetCabinAltitude = aircraftAltitude;
        // Example: aircraft at 10000 ft, cabin at 2000 ft: 8000 × 8 = 64000, limited to 4000
        // ft/min; within 10 ft the rate is 0.
        const double r = std::fabs(aircraftAltitude - cabinAltitude) < 10
                             ? 0
                             : clampBetween(-UNPRESSURISED_RATE, UNPRESSURISED_RATE, (aircraftAltitude - cabinAltitude) * 8);
        commandedRate = cabinRate = r;
    } else {
        const bool twoPacks = packFlowSum == 2;
        // Two packs let the cabin climb at maxClimbRate; one pack holds it to 1200 ft/min.
        const double climbLimit = twoPacks ? double(maxClimbRate) : CLIMB_RATE_ONE_PACK;
        // Past 8.1 psi the rate gains 15 ft/min a step, raising the cabin and lowering the
        // differential; below -0.3 psi it loses 15.
        if (differentialPressure > MAX_DIFFERENTIAL) {
            // The relief valves open.
            cabinRate += PRESSURE_RELIEF_STEP;
        } else if (differentialPressure < MIN_DIFFERENTIAL) {
            cabinRate -= PRESSURE_RELIEF_STEP;
        } else {
            double h;
            // The rate aimed for: a rate limit where it applies, 0 when the command points away
            // from a target more than 50 ft off, else the command within the descent and climb
            // limits.
            if (commandedRate > maxClimbRate && differentialPressure < 8.05 && twoPacks)
                h = maxClimbRate;
            else if (commandedRate < maxDescentRate && differentialPressure > MIN_DIFFERENTIAL)
                h = maxDescentRate;
            else if (cabinAltitude + 50 < targetCabinAltitude && commandedRate < 0)
                h = 0;
            else if (cabinAltitude - 50 > targetCabinAltitude && commandedRate > 0)
                h = 0;
            else
                h = std::clamp(commandedRate, double(maxDescentRate), climbLimit);
            // The rate moves at most 25 ft/min a step: from 0 toward 750 it reads 25, then 50.
            cabinRate += std::clamp(h - cabinRate, -RATE_STEP, RATE_STEP);
            const bool inLimits = MIN_DIFFERENTIAL < differentialPressure && differentialPressure < MAX_DIFFERENTIAL;
            // A rate past a limit while the differential is in range is pulled back by 25 ft/min.
            if (cabinRate > maxClimbRate && inLimits && twoPacks) cabinRate -= RATE_STEP;
            if (cabinRate < maxDescentRate && inLimits) cabinRate += RATE_STEP;
        }
        // Neither the relief valves nor the controller take the rate past 3000 ft/min either way.
        cabinRate = std::clamp(cabinRate, -MAX_CABIN_RATE, MAX_CABIN_RATE);
    }
    cabinAltitude += cabinRate * minutes;
    // Recomputed from the new cabin altitude, so the next step's relief and limit tests see this
    // result.
    differentialPressure = pressureDifference(a, cabinAltitude, aircraftAltitude);
}

// The cut-out holds until the cabin comes down through 9900 ft with the horn set.
void Pressure::updateHorn() {
    if (cabinAltitude > HORN_CABIN_ALTITUDE) {
        cabinAltitudeHorn = !hornCutOut;
        return;
    }
    // The cut-out clears only on the step that brings the cabin down to 9900 ft or below while the
    // horn sounded on the step before.
    if (cabinAltitudeHorn) hornCutOut = 0;
    cabinAltitudeHorn = 0;
}

void Pressure::updateOutflowValve() {
    const PressureNeighbours& n = neighbours;
    // Reads 0 with the AC standby bus unpowered or an exit open in the air; otherwise from 20 at a
    // level or descending cabin up to 100 at 2000 ft/min climbing, so 500 ft/min gives 40.
    if (!n.bus6 || (!n.onGround && n.exitOpen))
        outflowValve = 0;
    else
        outflowValve = 20 + 80 * clampBetween(0, 2000, cabinRate) / 2000;
}

// ---------------------------------------------------------------- System slots

void Pressure::saveState(FlightFileContext* context) {
    // The cast hands only the PressureState part to the block writer.
    PRESSURE_BLOCK.save(context, PRESSURE_SECTION, "data", static_cast<const PressureState&>(*this));
}

void Pressure::loadState(FlightFileContext* context) {
    // Loading into a copy and assigning once changes the live state only after the clamps below.
    PressureState r = *this;
    PRESSURE_BLOCK.load(context, PRESSURE_SECTION, "data", r);
    // A damaged block must not leave the panel out of range, nor make one
    // step of thousands of minutes.
    r.stepTime = std::min(r.stepTime, PRESSURE_STEP_MS - 1);
    r.landingAltitude = std::clamp<std::int32_t>(r.landingAltitude, LANDING_ALTITUDE_MIN, LANDING_ALTITUDE_MAX);
    r.flightAltitude = std::clamp<std::int32_t>(r.flightAltitude, FLIGHT_ALTITUDE_MIN, FLIGHT_ALTITUDE_MAX);
    r.cabinAltitudeSelector = std::clamp<std::int32_t>(r.cabinAltitudeSelector, CABIN_SELECTOR_MIN, CABIN_SELECTOR_MAX);
    // Assigns only the PressureState part; neighbours, started and the rate limits keep their
    // values.
    static_cast<PressureState&>(*this) = r;
}

// ---------------------------------------------------------------- IPressure

int Pressure::getCabinAltitude() { return truncateToInt32(cabinAltitude); }
double Pressure::getDifferentialPressure() { return differentialPressure; }
int Pressure::getCabinRate() { return truncateToInt32(cabinRate); }
int Pressure::getLandingAltitude() { return landingAltitude; }
void Pressure::changeLandingAltitude(int step) {
    // Stepping a value already at a limit further out leaves it at that limit.
    landingAltitude = stepWithin(landingAltitude, step, LANDING_ALTITUDE_MIN, LANDING_ALTITUDE_MAX);
}
int Pressure::getFlightAltitude() { return flightAltitude; }
void Pressure::changeFlightAltitude(int step) {
    flightAltitude = stepWithin(flightAltitude, step, FLIGHT_ALTITUDE_MIN, FLIGHT_ALTITUDE_MAX);
}
int Pressure::getCabinAltitudeSelector() { return cabinAltitudeSelector; }
void Pressure::changeCabinAltitudeSelector(int step) {
    cabinAltitudeSelector = stepWithin(cabinAltitudeSelector, step, CABIN_SELECTOR_MIN, CABIN_SELECTOR_MAX);
}
double Pressure::getOutflowValve() { return outflowValve; }
bool Pressure::isFlightMode() { return flightMode; }
// Any nonzero value counts as FLT and toggles to 0.
void Pressure::toggleFlightMode() { flightMode = flightMode ? 0 : 1; }
// The light needs the battery bus, which step copies into powered on every frame.
bool Pressure::isAutoFailLight() { return autoFail && powered; }
// From the next step the horn stays silent while the cabin remains above 9900 ft.
void Pressure::cutOutHorn() { hornCutOut = 1; }
