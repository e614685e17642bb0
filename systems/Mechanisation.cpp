/*
 * Runs the airframe's hydraulic and mechanical parts: flight control switches and standby
 * pressure, flaps with load relief, gear, the nose steering limit, stabiliser trim, exits and
 * ground spoilers. It also drives the gear and takeoff configuration horns and the flight controls
 * and doors cautions. Each update first copies what other systems report into the neighbours
 * snapshot, then step runs the parts in a fixed order on that snapshot and the simulator's tokens,
 * writing some results back to the simulator. Until the first tick with a nonzero clock,
 * initialised stays false and several parts seed themselves instead of reacting to change. State
 * is saved as the MechanisationRecord block plus two fixed-offset field lists.
 */
#include "systems/Mechanisation.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "systems/EicasDau.h"
#include "systems/Electric.h"
#include "systems/MechanisationIds.h"
#include "variant/Variant.h"

using namespace mechanisation_ids;

namespace {

enum : int {
    CAUTION_FLIGHT_CONTROLS = 0,
    CAUTION_DOORS = 8,
};

// Hydraulic pressure below LOW_PRESSURE counts as low in isHydraulicLow. Standby pressure builds
// up to STANDBY_PRESSURE and is clamped there.
constexpr float LOW_PRESSURE = 1300;  // psi
constexpr float STANDBY_PRESSURE = 2900;
constexpr double DEG_PER_RAD = 57.29577951308232;
constexpr double RAD_PER_DEG = 0.017453292519943295;
// 40 degrees in radians, the B flap angle held outside load relief.
constexpr double FLAPS_40 = 0.6981317007977318;  // radians

// "data.1": 54 bytes; the object's own alignment, but not a whole number of words.
constexpr auto MECHANISATION_DATA_1 = savedFields<Mechanisation, 54>(
    SAVED_FIELD(0, exit1),
    SAVED_FIELD(4, exit2),
    SAVED_FIELD(16, flapMoving),
    SAVED_FIELD(17, flapLightTest),
    SAVED_FIELD(18, rtoAirborne),
    SAVED_FIELD(20, flapLeverToken),
    SAVED_FIELD(24, heldFlapLever),
    SAVED_FIELD(28, flapDetent),
    SAVED_FIELD(34, idleLastTick),
    SAVED_FIELD(35, disarmLightTimer),
    SAVED_FIELD(36, autobrakeArmed),
    SAVED_FIELD(37, autobrakeDisarmed),
    SAVED_FIELD(38, autobrakeBraking),
    SAVED_FIELD(40, autobrakeChangeTime),
    SAVED_FIELD(44, eventSelector),
    SAVED_FIELD(48, gearWarning),
    SAVED_FIELD(49, takeoffConfigWarning),
    SAVED_FIELD(50, spoiler1GuardOpen),
    SAVED_FIELD(51, spoiler1On),
    SAVED_FIELD(52, spoiler2GuardOpen),
    SAVED_FIELD(53, spoiler2On));
static_assert(MECHANISATION_DATA_1.fits());

// "data.2": 30 bytes, packed, so the 32-bit numbers lie at odd offsets.
constexpr auto MECHANISATION_DATA_2 = savedFields<Mechanisation, 30>(
    SAVED_FIELD(0, fltControlAGuardOpen),
    SAVED_FIELD(1, fltControlBGuardOpen),
    SAVED_FIELD(2, fltControlA),
    SAVED_FIELD(6, fltControlB),
    SAVED_FIELD(10, fltControlAMoveTime),
    SAVED_FIELD(14, fltControlBMoveTime),
    SAVED_FIELD(18, fltControlALow),
    SAVED_FIELD(19, fltControlBLow),
    SAVED_FIELD(20, standbyActive),
    SAVED_FIELD(22, standbyPressure),
    SAVED_FIELD(26, gearWarningCutOut));
static_assert(MECHANISATION_DATA_2.fits());

constexpr const char* MECHANISATION_SECTION = "737.Mechanisation";

}  // namespace

Mechanisation::Mechanisation(Aircraft* aircraft) : aircraft(aircraft) {
    exit1Var.init(172, "percent", 0);
    exit2Var.init(172, "percent", 1);
    detentVar.init(95, "number", 0);
    // Until the first update reads them, the neighbours count as absent.
    neighbours.touchdownTime = 0;
}

// Returns 0 when no aircraft is attached.
std::int32_t Mechanisation::now() const { return aircraft ? aircraft->getTime() : 0; }

bool Mechanisation::isHydraulicLow(int system) const { return neighbours.hydraulicPressure[system] < LOW_PRESSURE; }

// Idle means both thrust levers are below 0.1.
bool Mechanisation::isIdle() const { return neighbours.thrustLever[0] < 0.1f && neighbours.thrustLever[1] < 0.1f; }

// ---------------------------------------------------------------- update

void Mechanisation::update(Aircraft* a) {
    // The snapshot is taken before step, so every part of one tick sees the same readings.
    readNeighbours(a);
    step(a);
}

void Mechanisation::readNeighbours(Aircraft* a) {
    MechanisationNeighbours& n = neighbours;
    for (int i = 0; i < 2; ++i) {
        n.hydraulicPressure[i] = hydraulicPressure(a, i + 1);
        n.thrustLever[i] = thrustLever(a, i + 1);
        n.autopilotChannel[i] = autopilotChannel(a, i + 1);
    }
    n.airspeed = smoothedAirspeed(a);
    n.touchdownTime = touchdownTime(a);
    n.groundSpeed = gpsGroundSpeed(a);
    n.irs1GroundSpeed = irs1GroundSpeed(a);
    n.yawDamperLight = isYawDamperLightOn(a);
    n.cabinAltitudeWarning = isCabinAltitudeWarning(a);
}

void Mechanisation::step(Aircraft* a) {
    aircraft = a;
    const std::int32_t time = a->getTime();
    // Frame time arrives in milliseconds, so dt is in seconds.
    const double dt = a->getFrameTime() * 0.001;

    lightsPowered = isBusPowered(a, BATTERY_BUS);
    onGround = a->tokens.integer(TOKEN_ON_GROUND) != 0;

    // The order matters. Hydraulics runs before updateFlaps, so its standby test sees last tick's
    // flap angle. updateTrim runs before the takeoff warning that reads stabTrimUnits, and both
    // warnings run before soundHorns.
    updateFlightControlHydraulics(a, time, dt);
    updateFlaps(a, a->simTables.userAircraft());
    updateGear(a, a->simTables.userAircraft());
    readControls(a);
    updateTrim(a);
    readExits();
    updateSpeedBrake(a, time);
    updateAutobrake(a, time);
    updateTakeoffConfigWarning(time);
    reportCautions(a);
    soundHorns(a);

    // Before the clock starts, a gear that is already down seeds the gear lever to down (1).
    if (!initialised && isGearDown()) gearLever = 1;
    if (!panelVariablesLookedUp) {
        pitchTrimUnitId = namedVariableId("PitchTrimUnit");
        groundSpoiler1Id = namedVariableId("B737GndSpoiler1");
        groundSpoiler2Id = namedVariableId("B737GndSpoiler2");
        autobrakeVariableId = namedVariableId("B737AutoBrake");
        panelVariablesLookedUp = true;
    }
    writePanelVariables(dt);

    // initialised turns true only after the first step with a nonzero clock, so everything gated
    // on it still sees false during that step.
    if (!initialised && time != 0) initialised = true;
}

void Mechanisation::updateFlightControlHydraulics(Aircraft* a, std::int32_t time, double dt) {
    const bool lowA = isHydraulicLow(0);
    const bool lowB = isHydraulicLow(1);
    // A switch counts as low when it is OFF, or when it is not at STBY RUD and its system's
    // pressure is low. It also counts as low for the first 2000 ms after a move to STBY RUD, after
    // which that position reads normal even with low pressure.
    auto lowPressure = [time](std::int32_t position, bool low, std::int32_t moveTime) {
        return (position != FLT_CONTROL_STBY_RUD && low) || position == FLT_CONTROL_OFF ||
               (position == FLT_CONTROL_STBY_RUD && elapsedMs(time, moveTime) <= 2000);
    };
    fltControlALow = lowPressure(fltControlA, lowA, fltControlAMoveTime);
    fltControlBLow = lowPressure(fltControlB, lowB, fltControlBMoveTime);

    // The flap angle is still the last update's here.
    if (!isBusPowered(a, AC_TRANSFER_BUS_2))
        standbyActive = false;
    else
        standbyActive = fltControlA == FLT_CONTROL_STBY_RUD || fltControlB == FLT_CONTROL_STBY_RUD ||
                        (lowA && flapAngle != 0 && (!onGround || neighbours.groundSpeed > 60));

    // Before initialised, the pressure jumps straight to 2900 or 0. After that it rises 400 psi/s
    // and bleeds 50 psi/s within 0..2900, so filling from 0 takes 7.25 s and emptying from 2900
    // takes 58 s.
    if (!initialised)
        standbyPressure = standbyActive ? STANDBY_PRESSURE : 0;
    else
        standbyPressure = float(clampBetween(0, STANDBY_PRESSURE,
                                             standbyPressure + (standbyActive ? 400.0 : -50.0) * dt));

    // An autopilot channel needs its own system's pressure and switch.
    if ((fltControlA != FLT_CONTROL_ON || lowA) && neighbours.autopilotChannel[0] != 0) setAutopilotChannel(a, 1, 0);
    if ((fltControlB != FLT_CONTROL_ON || lowB) && neighbours.autopilotChannel[1] != 0) setAutopilotChannel(a, 2, 0);
}

void Mechanisation::updateFlaps(Aircraft* a, SimAircraftData* data) {
    const std::int32_t detent = truncateToInt32(detentVar.read());
    // The detent click plays whenever the truncated detent number differs from the last one seen.
    if (detent != flapDetent) playSound(a, SOUND_FLAP_DETENT, true);
    flapDetent = detent;

    const float angle = float(a->tokens.real(TOKEN_FLAP_ANGLE));
    flapMoving = angle != flapAngle;
    flapAngle = angle;

    // Flap load relief: at flaps 40 and high speed the flaps stay at the last
    // detent's angle, which takes system B.
    const bool lowB = isHydraulicLow(1);
    SimFlapRecord* flaps = data ? data->flapRecord : nullptr;
    if (!lowB && flaps) {
        const Variant& v = currentVariant();
        const double ias = neighbours.airspeed;
        // Detent 8 is treated as flaps 40. Above the variant's relief speed, the B angle is set to
        // the A angle so the flaps stop there. Once the angles match, the B angle goes back to 40
        // degrees as soon as the lever leaves 8 or speed drops below the reset speed, so between
        // the two speeds whichever state holds stays. Nothing here runs with system B low or
        // without the flap record.
        if (detent == 8 && ias > v.flapLoadReliefSpeed && flaps->angleB != flaps->angleA)
            flaps->angleB = flaps->angleA;
        else if (flaps->angleB == flaps->angleA && (detent != 8 || ias < v.flapLoadReliefResetSpeed))
            flaps->angleB = FLAPS_40;
    }

    // Without system B the flaps cannot move: the simulator's lever goes back.
    flapLeverToken = a->tokens.integer(TOKEN_FLAP_LEVER);
    // heldFlapLever freezes at the lever value last seen while B had pressure. On every tick the
    // simulator's lever differs, an event sets it back to that value.
    if (lowB && initialised) {
        if (flapLeverToken != heldFlapLever) sendSimKeyEvent(EVENT_FLAP_LEVER, std::uint32_t(heldFlapLever));
    } else {
        heldFlapLever = flapLeverToken;
    }

    // Written only when it differs: 70 below 5 degrees of flap angle, 35 at 5 or more.
    if (double* z = data ? data->recordZ : nullptr) {
        if (flapAngle < 5 && *z != 70)
            *z = 70;
        else if (flapAngle >= 5 && *z != 35)
            *z = 35;
    }
}

void Mechanisation::updateGear(Aircraft* a, SimAircraftData* data) {
    noseGear = a->tokens.integer(TOKEN_NOSE_GEAR);
    leftGear = a->tokens.integer(TOKEN_LEFT_GEAR);
    rightGear = a->tokens.integer(TOKEN_RIGHT_GEAR);

    const std::int32_t handle = a->tokens.integer(TOKEN_GEAR_HANDLE);
    // Only handle transitions after initialised move gearLever: leaving 0 sets it to 1, and
    // leaving GEAR_DOWN sets it to -1. The first ticks only record the handle.
    if (initialised) {
        if (previousGearHandle == 0 && handle != 0) gearLever = 1;
        if (previousGearHandle == GEAR_DOWN && handle != GEAR_DOWN) gearLever = -1;
    }
    previousGearHandle = handle;

    // Without hydraulics the gear falls by gravity.
    if (bothHydraulicsLow() && !isGearUp() && !isGearDown()) sendSimKeyEvent(EVENT_GEAR_DOWN, 0);

    updateSteering(data);
    // x is the mean gear extension scaled to 0..0.3, so both gears fully extended at 16383 give
    // 0.3.
    airNoise(a, SOUND_GEAR_NOISE, (leftGear + rightGear) * 0.5 / 16383.0 * 0.3);
    updateGearWarning();
}

void Mechanisation::updateSteering(SimAircraftData* data) {
    // When limitSteering is false, the simulator's limit is never touched.
    if (!limitSteering) return;
    // A simulator without the steering record keeps its own limit.
    double* limit = data ? data->steeringLimit : nullptr;
    if (!limit) return;
    // The simulator's own limit is captured in degrees on the ticks before initialised. It is
    // restored whenever the aircraft is airborne or at a ground speed of 40 or less. On the ground
    // above 40, the limit becomes steeringAngle, which defaults to 10 degrees.
    if (!initialised) ownSteeringLimit = float(*limit * DEG_PER_RAD);
    if (onGround && neighbours.groundSpeed > 40)
        *limit = steeringAngle * RAD_PER_DEG;
    else
        *limit = ownSteeringLimit * RAD_PER_DEG;
}

void Mechanisation::updateGearWarning() {
    const float t1 = neighbours.thrustLever[0];
    const float t2 = neighbours.thrustLever[1];
    const bool low1 = t1 < 0.05f;
    const bool low2 = t2 < 0.05f;
    gearWarning = false;
    // A gear that is fully down silences the warning at any flap angle. Below 1 degree of flap the
    // warning never sounds.
    if (isGearDown()) return;
    // Between 10 and 15 degrees of flap, one low lever is enough only if the other is above 0.3.
    // For example, levers at 0.02 and 0.2 give no warning, but 0.02 and 0.4 do. The cut-out
    // silences the two lower bands but not flaps above 15.
    if (flapAngle >= 1 && flapAngle <= 10)
        gearWarning = (low1 || low2) && !gearWarningCutOut;
    else if (flapAngle > 10 && flapAngle <= 15)
        gearWarning = ((low1 && low2) || (low1 && t2 > 0.3f) || (low2 && t1 > 0.3f)) && !gearWarningCutOut;
    else if (flapAngle > 15)
        gearWarning = true;
}

void Mechanisation::readControls(Aircraft* a) {
    // Each changed flag is true only on a tick where its token moved.
    auto follow = [&](int token, std::int32_t& value, std::uint8_t& changed) {
        const std::int32_t v = a->tokens.integer(token);
        changed = v != value;
        value = v;
    };
    follow(TOKEN_AILERON, aileronPosition, aileronChanged);
    follow(TOKEN_ELEVATOR, elevatorPosition, elevatorChanged);
    follow(TOKEN_THIRD_CONTROL, token316Value, token316Changed);
}

void Mechanisation::updateTrim(Aircraft* a) {
    const std::int32_t raw = a->tokens.integer(TOKEN_RAW_TRIM);
    pitchTrimMoving = raw != rawTrim;
    const float u = float(raw) * 20.0f / 16384.0f;
    // Raw trim maps to units at 20 per 16384. Negative units are doubled and floored at -20: raw
    // 4096 gives 5 units, raw -4096 gives -10, and raw -9000 gives -20.
    stabTrimUnits = u < -10 ? -20.0f : u < 0 ? 2 * u : u;
    // One click for each 512-unit step the trim wheel turns.
    if (initialised && rawTrimAtClick / 512 != raw / 512) {
        playSound(a, SOUND_TRIM_CLICK, false);
        // rawTrimAtClick moves only when a click plays, so a slow turn still clicks once for each
        // step it crosses.
        rawTrimAtClick = raw;
    }
    rawTrim = raw;

    auto follow = [&](int token, float& angle, std::uint8_t& moving) {
        // Converts radians to degrees. moving is true on a tick where the angle changed.
        const float v = float(a->tokens.real(token) * DEG_PER_RAD);
        moving = v != angle;
        angle = v;
    };
    follow(TOKEN_TRIM_ANGLE_1, trimAngle1, trimAngle1Moving);
    follow(TOKEN_TRIM_ANGLE_2, trimAngle2, trimAngle2Moving);
}

void Mechanisation::readExits() {
    const float e1 = float(exit1Var.read());
    const float e2 = float(exit2Var.read());
    // Each moving exit adds 5 to the hot battery bus in addElectricalLoad.
    exit1Moving = e1 != exit1;
    exit2Moving = e2 != exit2;
    exit1 = e1;
    exit2 = e2;
}

void Mechanisation::updateTakeoffConfigWarning(std::int32_t time) {
    // For example, on the ground 3 s after touchdown with a lever at 0.6 and flaps at 20, the
    // warning sounds. Flaps at 5, trim at 4 units and a stowed speed brake clear it.
    const bool advanced = neighbours.thrustLever[0] >= 0.5f || neighbours.thrustLever[1] >= 0.5f;
    const bool badConfig = speedBrakePosition != 0 || flapAngle < 1 || flapAngle > 15 || stabTrimUnits < -12 ||
                           stabTrimUnits > 6;
    takeoffConfigWarning = onGround && elapsedMs(time, neighbours.touchdownTime) > 2000 && advanced && badConfig;
}

void Mechanisation::reportCautions(Aircraft* a) {
    EicasDau* dau = a->eicasDau();
    // With no EicasDau, no cautions are set.
    if (!dau) return;
    dau->setCaution(CAUTION_FLIGHT_CONTROLS, isFltControlALowPressure() || isFltControlBLowPressure() ||
                                                 isStandbyLowPressure() || neighbours.yawDamperLight);
    dau->setCaution(CAUTION_DOORS, isExit1Open() || isExit2Open());
}

void Mechanisation::soundHorns(Aircraft* a) {
    const bool dc = isDcPowerAvailable(a);
    // A horn starts only if it is not already playing and stops only if it is, so the loop is not
    // restarted each tick. Both horns need DC.
    auto horn = [a](int sound, bool on) {
        const bool playing = isSoundPlaying(a, sound);
        if (!playing && on)
            loopSound(a, sound, false);
        else if (playing && !on)
            stopSound(a, sound);
    };
    horn(SOUND_TAKEOFF_CONFIG_HORN, (takeoffConfigWarning || neighbours.cabinAltitudeWarning) && dc);
    horn(SOUND_GEAR_HORN, gearWarning && dc);
}

// The air noise of the gear or the speed brake: louder with more of it out
// and with more airspeed, silent with none of either.
void Mechanisation::airNoise(Aircraft* a, int sound, double x) {
    // y grows from 0 at an airspeed of 50 or less to 0.3 at 250 or more. Volume is (x + 0.4 + y) ×
    // 10000 − 10000, so x 0.3 with y 0.3 gives 0, and x 0.15 with y 0.15 gives −3000.
    const double y = (clampBetween(50, 250, neighbours.airspeed) - 50) / 200 * 0.3;
    const std::int32_t volume = truncateToInt32((x + 0.4 + y) * 10000 - 10000);
    if (volume != soundVolume(a, sound) && a->simTables.isSoundOn()) setSoundVolume(a, sound, volume);
    // The loop stops whenever x or y is 0 and starts again once both are nonzero.
    if (x == 0 || y == 0) {
        if (isSoundPlaying(a, sound)) stopSound(a, sound);
    } else if (!isSoundPlaying(a, sound)) {
        loopSound(a, sound, true);
    }
}

float Mechanisation::pitchTrimUnit() const {
    const double u = stabTrimUnits;
    // Maps −20..20 trim units to 0..15 in two pieces: −20 gives 0, 0 gives (23.02 − 16) / 78 × 15
    // = 1.35, and 20 gives 15. The negative side spans 9% of the scale and the positive side 91%.
    const double x = u < 0 ? 16 + 78 * 0.09 * (u + 20) / 20 : 23.02 + 78 * 0.91 * u / 20;
    return float((x - 16) / 78 * 15);
}

void Mechanisation::writePanelVariables(double dt) {
    setNamedVariableValue(pitchTrimUnitId, pitchTrimUnit());

    const bool hydraulics = !bothHydraulicsLow();
    // Each spoiler's limit is its simulator speed brake token as a fraction of 16383.
    const double limit[2] = {aircraft->tokens.real(TOKEN_SPEED_BRAKE_1) / 16383.0,
                              aircraft->tokens.real(TOKEN_SPEED_BRAKE_2) / 16383.0};
    const bool switchOn[2] = {spoiler1On, spoiler2On};
    for (int k = 0; k < 2; ++k) {
        // A spoiler extends toward its limit at 0.5 per second, so 0.5 after 1 s, only with
        // hydraulics, its switch on, the aircraft on the ground and the lever off zero. Otherwise
        // it retracts. The clamp also pulls it down at once if the limit drops.
        const double direction = hydraulics && switchOn[k] && onGround && speedBrakeLever != 0 ? 1 : -1;
        groundSpoiler[k] = float(clampBetween(0, limit[k], groundSpoiler[k] + direction * dt * 0.5));
    }
    setNamedVariableValue(groundSpoiler1Id, groundSpoiler[0]);
    setNamedVariableValue(groundSpoiler2Id, groundSpoiler[1]);
    setNamedVariableValue(autobrakeVariableId, autobrake);
}

// ---------------------------------------------------------------- System

void Mechanisation::readSettings(Aircraft* a) {
    limitSteering = a->readBool("Preferences", "limitSteering", true);
    steeringAngle = a->readFloat("Preferences", "steeringAngle", 10);
}

void Mechanisation::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    // Standby loads AC transfer bus 2 while active. Each moving trim adds 2 to both AC main buses,
    // so pitch trim and one trim angle moving give 4 on each.
    if (standbyActive) loads.bus[AC_TRANSFER_BUS_2] += 15;
    for (std::uint8_t moving : {pitchTrimMoving, trimAngle1Moving, trimAngle2Moving}) {
        if (!moving) continue;
        loads.bus[AC_MAIN_BUS_1] += 2;
        loads.bus[AC_MAIN_BUS_2] += 2;
    }
    if (exit1Moving) loads.bus[HOT_BATTERY_BUS] += 5;
    if (exit2Moving) loads.bus[HOT_BATTERY_BUS] += 5;
}

void Mechanisation::saveState(FlightFileContext* context) {
    // data.0 is the MechanisationRecord base as one block. data.1 and data.2 follow the byte
    // layouts listed above, field by field.
    saveRecord<MechanisationRecord>(context, MECHANISATION_SECTION, "data.0", *this);
    MECHANISATION_DATA_1.save(context, MECHANISATION_SECTION, "data.1", *this);
    MECHANISATION_DATA_2.save(context, MECHANISATION_SECTION, "data.2", *this);
}

void Mechanisation::loadState(FlightFileContext* context) {
    MechanisationRecord r = *this;
    loadRecord(context, MECHANISATION_SECTION, "data.0", r);
    // A damaged selector must not index past its positions.
    r.autobrake = clampInt(AUTOBRAKE_RTO, AUTOBRAKE_MAX, r.autobrake);
    r.gearLever = clampInt(-1, 1, r.gearLever);
    static_cast<MechanisationRecord&>(*this) = r;
    MECHANISATION_DATA_1.load(context, MECHANISATION_SECTION, "data.1", *this);
    MECHANISATION_DATA_2.load(context, MECHANISATION_SECTION, "data.2", *this);
    // The flight control switches are read from data.2 and clamped to STBY_RUD..ON only after it
    // has been read.
    fltControlA = clampInt(FLT_CONTROL_STBY_RUD, FLT_CONTROL_ON, fltControlA);
    fltControlB = clampInt(FLT_CONTROL_STBY_RUD, FLT_CONTROL_ON, fltControlB);
}
