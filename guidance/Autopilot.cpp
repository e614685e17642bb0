/*
 * Implements the autopilot's saved-flight state, its electrical load and MCP power, and the locked
 * interface of values and lamps. Every public operation takes locked() for its whole run, because
 * the MCP kit's thread writes the same fields. loadState reads each block into a copy of the
 * record, brings every mode and MCP value back into range with checkRestored, and only then
 * assigns it. It then reads the "controls" key into an AutopilotControlRecord and hands it to
 * restoreControls. controlRecord and restoreControls walk the same tables of member pointers, so
 * index i of each array in the record always belongs to the same loop.
 */
#include "guidance/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"

namespace {

// The flight-file section that every key of saveState and loadState lives under.
constexpr const char* AUTOPILOT_SECTION = "737.Autopilot";
// Amps each engaged channel (CMD or CWS) adds to its own AC bus.
constexpr float AUTOPILOT_LOAD_AMPS = 4.0f;

// The armed pitch modes are listed one by one rather than as a range; any other value is replaced
// by ARMED_PITCH_NONE.
bool isArmedPitchMode(std::int32_t m) {
    return m == ARMED_PITCH_NONE || m == ARMED_VS || m == ARMED_GS || m == ARMED_GS_AND_VS || m == ARMED_FLARE;
}

// A damaged flight: values the modes and switches can never take become 0,
// and the MCP values come back inside their limits.
void checkRestored(AutopilotRecord& r) {
    // Out-of-range values are set to 0, not clamped: a pitch mode of PITCH_MODE_LAST + 1 becomes
    // 0, not PITCH_MODE_LAST.
    auto within = [](std::int32_t& v, std::int32_t last) {
        if (v < 0 || v > last) v = 0;
    };
    within(r.pitchMode, PITCH_MODE_LAST);
    within(r.rollMode, ROLL_MODE_LAST);
    within(r.atMode, AT_MODE_LAST);
    within(r.apA, CHANNEL_CWS);
    within(r.apB, CHANNEL_CWS);
    within(r.altitudeAlertState, ALERT_DEPARTING);
    if (!isArmedPitchMode(r.armedPitchMode)) r.armedPitchMode = ARMED_PITCH_NONE;
    // VOR/LOC is the only armed roll mode kept; anything else becomes ARMED_ROLL_NONE.
    if (r.armedRollMode != ARMED_VOR_LOC) r.armedRollMode = ARMED_ROLL_NONE;

    // The same 10–30 range as adjustBankLimit: a saved 45 comes back as 30.
    r.bankLimit = std::clamp(r.bankLimit, 10, 30);
    r.mcpIas = std::clamp(r.mcpIas, 110.0f, 340.0f);
    r.mcpMach = std::clamp(r.mcpMach, 0.6f, 0.82f);
    r.mcpAltitude = std::clamp(r.mcpAltitude, 0.0f, 50000.0f);
    r.mcpVerticalSpeed = std::clamp(r.mcpVerticalSpeed, -7900.0f, 6000.0f);
    // fmod keeps the sign, so the result lies between -360 and 360: 370 gives 10, while -90 stays
    // -90.
    r.mcpHeading = float(std::fmod(r.mcpHeading, 360.0f));
}

// The loops the key "controls" carries, in its order (a file format: new
// ones go at the end of their list, and the record grows with them).
constexpr PiController Autopilot::* PI_CONTROLLERS[AutopilotControlRecord::PI_COUNT] = {
    &Autopilot::rollRateController,  &Autopilot::pitchRateController, &Autopilot::vsRateController,
    &Autopilot::altController,       &Autopilot::altAcqController,    &Autopilot::headingController,
    &Autopilot::lvlChgAccController, &Autopilot::speedAccController,  &Autopilot::vorController,
    &Autopilot::locController,       &Autopilot::gsController,        &Autopilot::lnavController,
    &Autopilot::vnavController,      &Autopilot::crossTrackController,
};
// Indexed like r.pid; the same rule holds: new loops go at the end and the record grows with them.
constexpr PidController Autopilot::* PID_CONTROLLERS[AutopilotControlRecord::PID_COUNT] = {
    &Autopilot::pitchController,  &Autopilot::bankController,   &Autopilot::vsController,
    &Autopilot::lvlChgController, &Autopilot::n1Controller1,    &Autopilot::n1Controller2,
    &Autopilot::speedController1, &Autopilot::speedController2, &Autopilot::turnRateController,
};
// The predictors, in the order of r.trend.
constexpr TrendPredictor Autopilot::* TREND_PREDICTORS[AutopilotControlRecord::TREND_COUNT] = {
    &Autopilot::trimTrendPredictor, &Autopilot::lvlChgCasPredictor, &Autopilot::vsPredictor,
    &Autopilot::n1Predictor1,       &Autopilot::n1Predictor2,       &Autopilot::speedCasPredictor,
};
constexpr const char* CONTROLS_KEY = "controls";

}  // namespace

// Only stores the aircraft. It may be null: now() and reloadSettings check it.
Autopilot::Autopilot(Aircraft* aircraft) : aircraft(aircraft) {}

// kitOpenResult is 0 only while the device kit is open, so the kit is closed only if it was
// opened.
Autopilot::~Autopilot() {
    if (kitOpenResult == 0) closeMcpKit();
}

// Without an aircraft the time reads 0.
std::int32_t Autopilot::now() const { return aircraft ? aircraft->getTime() : 0; }

bool Autopilot::wantsKeyEvents() { return true; }

// A channel in CMD or CWS draws current: A on AC main bus 1, B on bus 2. With both on, each bus
// gets 4 A.
void Autopilot::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    const auto lock = locked();
    if (apA != CHANNEL_OFF) loads.bus[AC_MAIN_BUS_1] += AUTOPILOT_LOAD_AMPS;
    if (apB != CHANNEL_OFF) loads.bus[AC_MAIN_BUS_2] += AUTOPILOT_LOAD_AMPS;
}

void Autopilot::updatePower(Aircraft* aircraft) {
    const auto lock = locked();
    // The MCP goes dark only when neither AC main bus is powered; one bus keeps it lit.
    mcpDark = !isBusPowered(aircraft, AC_MAIN_BUS_1) && !isBusPowered(aircraft, AC_MAIN_BUS_2);
}

// Each block is a slice of the AutopilotRecord base at its offset and size, under its own key. The
// loops' state is rebuilt from the live controllers at the moment of saving.
void Autopilot::saveState(FlightFileContext* context) {
    const auto lock = locked();
    for (const AutopilotBlock& b : AUTOPILOT_BLOCKS)
        saveRecordSlice<AutopilotRecord>(context, AUTOPILOT_SECTION, b.key, *this, b.offset, b.size);
    saveRecord(context, AUTOPILOT_SECTION, CONTROLS_KEY, controlRecord());
}

void Autopilot::loadState(FlightFileContext* context) {
    const auto lock = locked();
    // Slices land in a copy, so the object's record is replaced in one step, only after
    // checkRestored has brought every field into range.
    AutopilotRecord r = *this;
    // A key the flight lacks, or one of another size, keeps that slice as it is.
    for (const AutopilotBlock& b : AUTOPILOT_BLOCKS) loadRecordSlice(context, AUTOPILOT_SECTION, b.key, r, b.offset, b.size);
    checkRestored(r);
    static_cast<AutopilotRecord&>(*this) = r;
    // Likewise the loops: without the key they start at rest. A key saved
    // before the go-around's capture was carried fills the record up to it.
    AutopilotControlRecord controls = controlRecord();
    // The same key is read twice. The slice read takes a key of the shorter size stored before the
    // go-around capture. The whole-record read takes one of the full size. A key matching neither
    // leaves controls as controlRecord built it.
    loadRecordSlice(context, AUTOPILOT_SECTION, CONTROLS_KEY, controls, 0, CONTROL_RECORD_BEFORE_GO_AROUND);
    loadRecord(context, AUTOPILOT_SECTION, CONTROLS_KEY, controls);
    restoreControls(controls);
}

// Copies each loop's running state into the slot its table gives it. An empty filter history is
// saved as 0.
AutopilotControlRecord Autopilot::controlRecord() const {
    AutopilotControlRecord r;
    for (std::size_t i = 0; i < AutopilotControlRecord::PI_COUNT; ++i) saveRunning(this->*PI_CONTROLLERS[i], r.pi[i]);
    for (std::size_t i = 0; i < AutopilotControlRecord::PID_COUNT; ++i) saveRunning(this->*PID_CONTROLLERS[i], r.pid[i]);
    for (std::size_t i = 0; i < AutopilotControlRecord::TREND_COUNT; ++i)
        saveRunning(this->*TREND_PREDICTORS[i], r.trend[i]);
    // Only the front element is kept: the newest input and output of a lag over one input.
    r.turnRateFilterInput = turnRateFilter.inputs.empty() ? 0 : turnRateFilter.inputs.front();
    r.turnRateFilterOutput = turnRateFilter.outputs.empty() ? 0 : turnRateFilter.outputs.front();
    r.filteredTurnRate = filteredTurnRate;
    r.vnavLastTargetAltitude = vnavLastTargetAltitude;
    r.airspeedJumpTime = airspeedJumpTime;
    r.airspeedJumpFlag = airspeedJumpFlag;
    saveRunning(goAroundVsPredictor, r.goAroundVs);
    r.goAroundCaptureAltitude = goAroundCapture.altitude;
    r.goAroundCaptureSpeed = goAroundCapture.speed;
    r.goAroundCaptureLimit = goAroundCapture.limit;
    return r;
}

// Restores in the same table order as controlRecord. The filter's values and the go-around capture
// are each taken as a group, and only when plausible accepts all three; otherwise the live values
// stay.
void Autopilot::restoreControls(const AutopilotControlRecord& r) {
    for (std::size_t i = 0; i < AutopilotControlRecord::PI_COUNT; ++i) restoreRunning(this->*PI_CONTROLLERS[i], r.pi[i]);
    for (std::size_t i = 0; i < AutopilotControlRecord::PID_COUNT; ++i)
        restoreRunning(this->*PID_CONTROLLERS[i], r.pid[i]);
    for (std::size_t i = 0; i < AutopilotControlRecord::TREND_COUNT; ++i)
        restoreRunning(this->*TREND_PREDICTORS[i], r.trend[i]);
    // The filter is a lag over one input: its newest input and output are all it keeps.
    if (plausible({r.turnRateFilterInput, r.turnRateFilterOutput, r.filteredTurnRate})) {
        if (!turnRateFilter.inputs.empty()) turnRateFilter.inputs.front() = r.turnRateFilterInput;
        if (!turnRateFilter.outputs.empty()) turnRateFilter.outputs.front() = r.turnRateFilterOutput;
        filteredTurnRate = r.filteredTurnRate;
    }
    vnavLastTargetAltitude = r.vnavLastTargetAltitude;
    airspeedJumpTime = r.airspeedJumpTime;
    // Any nonzero saved flag reads as true.
    airspeedJumpFlag = r.airspeedJumpFlag != 0;
    restoreRunning(goAroundVsPredictor, r.goAroundVs);
    if (plausible({r.goAroundCaptureAltitude, r.goAroundCaptureSpeed, r.goAroundCaptureLimit}))
        goAroundCapture = {r.goAroundCaptureAltitude, r.goAroundCaptureSpeed, r.goAroundCaptureLimit};
}

// The interface: values and lamps.

std::int32_t Autopilot::getApA() {
    // Even a plain read takes the lock, so it never interleaves with the MCP thread's writes.
    const auto lock = locked();
    return apA;
}
std::int32_t Autopilot::getApB() {
    const auto lock = locked();
    return apB;
}
bool Autopilot::isCmdEngaged() {
    const auto lock = locked();
    return cmdEngaged();
}
bool Autopilot::isCwsEngaged() {
    const auto lock = locked();
    return cwsEngaged();
}
bool Autopilot::isDisengageBarDown() {
    const auto lock = locked();
    return disengageBarDown;
}
bool Autopilot::isFd1On() {
    const auto lock = locked();
    return fd1On;
}
bool Autopilot::isFd2On() {
    const auto lock = locked();
    return fd2On;
}
bool Autopilot::isAnyFdOn() {
    const auto lock = locked();
    return anyFdOn();
}
bool Autopilot::isAtArmed() {
    const auto lock = locked();
    return atArmed;
}
bool Autopilot::isYawDamperOn() {
    const auto lock = locked();
    return yawDamperOn;
}
void Autopilot::toggleYawDamper() {
    const auto lock = locked();
    yawDamperOn = !yawDamperOn;
}
bool Autopilot::isYawDamperLightOn() {
    const auto lock = locked();
    // The yaw damper lamp lights when the damper is off, and only while the annunciators have
    // power.
    return !yawDamperOn && annunciatorPowered;
}
float Autopilot::getFdPitchCommand() {
    const auto lock = locked();
    return pitchCommand;
}
float Autopilot::getFdRollCommand() {
    const auto lock = locked();
    return rollCommand;
}
std::int32_t Autopilot::getPitchMode() {
    const auto lock = locked();
    return pitchMode;
}
std::int32_t Autopilot::getRollMode() {
    const auto lock = locked();
    return rollMode;
}
std::int32_t Autopilot::getArmedPitchMode() {
    const auto lock = locked();
    return armedPitchMode;
}
std::int32_t Autopilot::getArmedRollMode() {
    const auto lock = locked();
    return armedRollMode;
}
std::int32_t Autopilot::getAtMode() {
    const auto lock = locked();
    return atMode;
}
float Autopilot::getMcpIas() {
    const auto lock = locked();
    return mcpIas;
}
float Autopilot::getMcpMach() {
    const auto lock = locked();
    return mcpMach;
}
float Autopilot::getMcpAltitude() {
    const auto lock = locked();
    return mcpAltitude;
}
float Autopilot::getMcpVerticalSpeed() {
    const auto lock = locked();
    return mcpVerticalSpeed;
}
float Autopilot::getMcpHeading() {
    const auto lock = locked();
    return mcpHeading;
}
std::int32_t Autopilot::getBankLimit() {
    const auto lock = locked();
    return bankLimit;
}
void Autopilot::adjustBankLimit(std::int32_t delta) {
    const auto lock = locked();
    // Summed in 64 bits, so no delta can overflow before the clamp: 25 + 10 gives 30, and 25 +
    // INT32_MIN gives 10.
    bankLimit = std::int32_t(std::clamp<std::int64_t>(std::int64_t(bankLimit) + delta, 10, 30));
}
void Autopilot::setN1Limit(float limit) {
    const auto lock = locked();
    n1Limit = limit;
}
bool Autopilot::isMachSelected() {
    const auto lock = locked();
    return machSelected;
}
bool Autopilot::isSpeedWindowOpen() {
    const auto lock = locked();
    // The speed window is closed in VNAV and in the two go-around pitch modes named here. Every
    // other pitch mode shows it.
    return pitchMode != PITCH_VNAV && pitchMode != PITCH_GO_AROUND_CMD && pitchMode != PITCH_GO_AROUND;
}
bool Autopilot::isOverspeedLimit() {
    const auto lock = locked();
    return overspeedLimit;
}
bool Autopilot::isUnderspeedLimit() {
    const auto lock = locked();
    return underspeedLimit;
}
bool Autopilot::isApproachMode() {
    const auto lock = locked();
    // True when VOR/LOC is engaged or armed and the glide slope is engaged or armed, alone or with
    // V/S.
    return (rollMode == ROLL_VOR_LOC || armedRollMode == ARMED_VOR_LOC) &&
           (pitchMode == PITCH_GS || armedPitchMode == ARMED_GS || armedPitchMode == ARMED_GS_AND_VS);
}
bool Autopilot::isVnavActive() {
    const auto lock = locked();
    // The VNAV lamp also needs annunciator power, while ALT HOLD below depends instead on the MCP
    // not being dark.
    return pitchMode == PITCH_VNAV && annunciatorPowered;
}
bool Autopilot::isAltHoldMode() {
    const auto lock = locked();
    return pitchMode == PITCH_ALT_HOLD && !mcpDark;
}
bool Autopilot::isVsMode() {
    const auto lock = locked();
    return pitchMode == PITCH_VS;
}
bool Autopilot::isMcpSpdPitchMode() {
    const auto lock = locked();
    return pitchMode == PITCH_LVL_CHG;
}
bool Autopilot::isGsArmed() {
    const auto lock = locked();
    return armedPitchMode == ARMED_GS || armedPitchMode == ARMED_GS_AND_VS;
}
bool Autopilot::isVnavMode() {
    const auto lock = locked();
    return pitchMode == PITCH_VNAV;
}
bool Autopilot::isHdgSelMode() {
    const auto lock = locked();
    return rollMode == ROLL_HDG_SEL;
}
bool Autopilot::isVorLocOnly() {
    const auto lock = locked();
    // Lateral approach guidance without any glide slope: not captured, not in flare, and not
    // armed.
    return (rollMode == ROLL_VOR_LOC || armedRollMode == ARMED_VOR_LOC) && pitchMode != PITCH_GS &&
           pitchMode != PITCH_FLARE && armedPitchMode != ARMED_GS && armedPitchMode != ARMED_GS_AND_VS;
}
bool Autopilot::isLnavMode() {
    const auto lock = locked();
    return rollMode == ROLL_LNAV;
}
bool Autopilot::isN1Mode() {
    const auto lock = locked();
    // During TO/GA pitch the N1 lamp stays off, even with the autothrottle in N1.
    return atMode == AT_N1 && pitchMode != PITCH_TOGA;
}
bool Autopilot::isMcpSpdAtMode() {
    const auto lock = locked();
    return atMode == AT_MCP_SPD;
}
std::int32_t Autopilot::getReservedValue1() {
    const auto lock = locked();
    return reservedValue1;
}
std::int32_t Autopilot::getReservedValue2() {
    const auto lock = locked();
    return reservedValue2;
}
// Stored as given: no check on the value.
void Autopilot::setReservedValue1(std::int32_t value) {
    const auto lock = locked();
    reservedValue1 = value;
}
void Autopilot::setReservedValue2(std::int32_t value) {
    const auto lock = locked();
    reservedValue2 = value;
}
std::int32_t Autopilot::getApDisconnectWarning() {
    const auto lock = locked();
    return apDisconnectWarning;
}
std::int32_t Autopilot::getAtDisconnectWarning() {
    const auto lock = locked();
    return atDisconnectWarning;
}
// Clears the warning to WARNING_NONE whatever state it was in.
void Autopilot::resetApDisconnectWarning() {
    const auto lock = locked();
    apDisconnectWarning = WARNING_NONE;
}
void Autopilot::resetAtDisconnectWarning() {
    const auto lock = locked();
    atDisconnectWarning = WARNING_NONE;
}
std::int32_t Autopilot::getAltitudeAlertState() {
    const auto lock = locked();
    return altitudeAlertState;
}
bool Autopilot::isMcpDark() {
    const auto lock = locked();
    return mcpDark;
}
void Autopilot::reloadSettings() {
    const auto lock = locked();
    // Without an aircraft the settings stay as they are.
    if (aircraft) readSettings(aircraft);
}
bool Autopilot::isGoAroundMode() {
    const auto lock = locked();
    // Relies on the go-around pitch modes being numbered in one run from PITCH_GO_AROUND_CMD to
    // PITCH_GO_AROUND_ENGINE_OUT; any mode numbered between them counts too.
    return pitchMode >= PITCH_GO_AROUND_CMD && pitchMode <= PITCH_GO_AROUND_ENGINE_OUT;
}
