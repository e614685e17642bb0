// Mechanisation as the panel's gauges see it.

#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "systems/Mechanisation.h"
#include "systems/MechanisationIds.h"

using namespace mechanisation_ids;

// No overview for this file; the getters return the stored fields as they stand.
float Mechanisation::getFlapAngle() { return flapAngle; }
std::int32_t Mechanisation::getFlapHandleDetent() { return flapDetent; }
void Mechanisation::sendEvent65758() { sendSimKeyEvent(EVENT_65758, 0); }
void Mechanisation::sendEvent65759() { sendSimKeyEvent(EVENT_65759, 0); }
float Mechanisation::getSpeedBrakeHandle() { return speedBrakePosition; }
// Any handle position above zero counts as extended.
bool Mechanisation::isSpeedBrakeExtended() { return speedBrakePosition > 0; }
float Mechanisation::getSpeedBrakeLever() { return speedBrakeLever; }
bool Mechanisation::isSpeedBrakeLeverOut() { return speedBrakeLever > 0; }
bool Mechanisation::isSpeedBrakeArmedLight() { return speedBrakeArmed != 0; }
void Mechanisation::sendEvent66066() { sendSimKeyEvent(EVENT_SPEED_BRAKE_ARM, 0); }
void Mechanisation::sendEvent66064() { sendSimKeyEvent(EVENT_SPEED_BRAKE_DEPLOY, 0); }
void Mechanisation::sendEvent66065() { sendSimKeyEvent(EVENT_SPEED_BRAKE_STOW, 0); }
std::int32_t Mechanisation::getNoseGearPosition() { return noseGear; }
std::int32_t Mechanisation::getLeftGearPosition() { return leftGear; }
std::int32_t Mechanisation::getRightGearPosition() { return rightGear; }

// In transit, or up while a thrust lever is closed; down is never unsafe.
bool Mechanisation::isGearUnsafe(std::int32_t g) const {
    // Without lights power every gear reads safe. A gear value of 0 is up, GEAR_DOWN is down, and
    // anything strictly between is in transit.
    if (!lightsPowered) return false;
    // A lever counts as closed below 0.05. For example, either lever at 0.03 makes a gear at 0
    // unsafe.
    const bool leverClosed = neighbours.thrustLever[0] < 0.05f || neighbours.thrustLever[1] < 0.05f;
    return (g > 0 && g < GEAR_DOWN) || (g == 0 && leverClosed);
}

bool Mechanisation::isLeftGearUnsafe() { return isGearUnsafe(leftGear); }
bool Mechanisation::isRightGearUnsafe() { return isGearUnsafe(rightGear); }
bool Mechanisation::isNoseGearUnsafe() { return isGearUnsafe(noseGear); }
float Mechanisation::getStabTrimUnits() { return stabTrimUnits; }
std::int32_t Mechanisation::getRawTrim() { return rawTrim; }
float Mechanisation::getTrimAngle1() { return trimAngle1; }
float Mechanisation::getTrimAngle2() { return trimAngle2; }
bool Mechanisation::isExit1Open() { return exit1 > 0; }
bool Mechanisation::isExit2Open() { return exit2 > 0; }
float Mechanisation::getLeftBrake() { return leftBrake; }
float Mechanisation::getRightBrake() { return rightBrake; }
float Mechanisation::getParkingBrake() { return parkingBrakePosition; }
void Mechanisation::sendEvent65752() { sendSimKeyEvent(EVENT_PARKING_BRAKE, 0); }

// All three gears must read exactly GEAR_DOWN, or exactly 0 for isGearUp, so a single gear in
// transit makes both false.
bool Mechanisation::isGearDown() { return noseGear == GEAR_DOWN && leftGear == GEAR_DOWN && rightGear == GEAR_DOWN; }
bool Mechanisation::isGearUp() { return noseGear == 0 && leftGear == 0 && rightGear == 0; }
void Mechanisation::sendGearUpEvent() { sendSimKeyEvent(EVENT_GEAR_UP, 0); }
void Mechanisation::sendGearDownEvent() { sendSimKeyEvent(EVENT_GEAR_DOWN, 0); }

void Mechanisation::setGearLever(std::int32_t position) {
    // The lever cannot go UP on the ground.
    std::int32_t lever = 0;
    // A negative position asks for up, a positive one for down, and zero leaves the lever neutral.
    // Asking for up on the ground stores 0 and sends nothing.
    if (position < 0)
        lever = onGround ? 0 : -1;
    else if (position > 0)
        lever = 1;
    // The lever is stored before any event goes out, and a neutral lever sends none.
    gearLever = lever;
    if (lever == -1) sendGearUpEvent();
    if (lever == 1) sendGearDownEvent();
}

std::int32_t Mechanisation::getGearLever() { return gearLever; }

// Steps a flight control switch by one position. A step that would leave FLT_CONTROL_STBY_RUD to
// FLT_CONTROL_ON is dropped, and both the position and its move time stay untouched.
void Mechanisation::moveFltControl(std::int32_t& position, std::int32_t& moveTime, int step) {
    const std::int32_t moved = position + step;
    if (moved < FLT_CONTROL_STBY_RUD || moved > FLT_CONTROL_ON) return;
    position = moved;
    moveTime = now();
}

bool Mechanisation::isFltControlAGuardOpen() { return fltControlAGuardOpen; }

void Mechanisation::toggleFltControlAGuard() {
    // Opening the guard leaves the switch where it is.
    fltControlAGuardOpen = !fltControlAGuardOpen;
    // Closing the guard pushes the switch to ON.
    if (!fltControlAGuardOpen) {
        fltControlA = FLT_CONTROL_ON;
        fltControlAMoveTime = now();
    }
}

bool Mechanisation::isFltControlBGuardOpen() { return fltControlBGuardOpen; }

void Mechanisation::toggleFltControlBGuard() {
    fltControlBGuardOpen = !fltControlBGuardOpen;
    // Closing guard B forces switch B to ON and stamps its move time, as for guard A.
    if (!fltControlBGuardOpen) {
        fltControlB = FLT_CONTROL_ON;
        fltControlBMoveTime = now();
    }
}

std::int32_t Mechanisation::getFltControlA() { return fltControlA; }
void Mechanisation::fltControlARight() { moveFltControl(fltControlA, fltControlAMoveTime, 1); }
void Mechanisation::fltControlALeft() { moveFltControl(fltControlA, fltControlAMoveTime, -1); }
std::int32_t Mechanisation::getFltControlB() { return fltControlB; }
void Mechanisation::fltControlBRight() { moveFltControl(fltControlB, fltControlBMoveTime, 1); }
void Mechanisation::fltControlBLeft() { moveFltControl(fltControlB, fltControlBMoveTime, -1); }

bool Mechanisation::isFltControlALowPressure() { return fltControlALow && lightsPowered; }
bool Mechanisation::isFltControlBLowPressure() { return fltControlBLow && lightsPowered; }
// Standby counts only while active and below 1300, and only with lights power.
bool Mechanisation::isStandbyLowPressure() { return standbyActive && standbyPressure < 1300 && lightsPowered; }
// Lit when exactly one of A and B reads low. Both low or both normal leaves it dark.
bool Mechanisation::isStbyRudderOn() { return lightsPowered && fltControlALow != fltControlBLow; }

// The light test lights every flap light whatever the angle, but never without lights power.
bool Mechanisation::flapLight(bool inRange) const { return lightsPowered && (flapLightTest || inRange); }
// The ranges are strict. For example, flapAngle 7 lights 5To10, From1 and 0To10, while an angle of
// exactly 0 lights none.
bool Mechanisation::isFlapLight0To1() { return flapLight(flapAngle > 0 && flapAngle < 1); }
bool Mechanisation::isFlapLight5To10() { return flapLight(flapAngle > 5 && flapAngle < 10); }
bool Mechanisation::isFlapLightFrom1() { return flapLight(flapAngle >= 1); }
bool Mechanisation::isFlapLight0To10() { return flapLight(flapAngle > 0 && flapAngle < 10); }
bool Mechanisation::isFlapLightFrom10() { return flapLight(flapAngle >= 10); }
void Mechanisation::setFlapLightTest(bool on) { flapLightTest = on; }

std::int32_t Mechanisation::getAutobrake() { return autobrake; }
// Steps by one through setAutobrake, which receives the stepped value.
void Mechanisation::autobrakeRight() { setAutobrake(autobrake + 1); }
void Mechanisation::autobrakeLeft() { setAutobrake(autobrake - 1); }

bool Mechanisation::isAutobrakeDisarmLight() {
    // A nonzero disarmLightTimer lights it like a disarm, but only on the ground with lights
    // power.
    return (autobrakeDisarmed || disarmLightTimer) && lightsPowered && onGround;
}

std::int32_t Mechanisation::getEventSelector() { return eventSelector; }

// Only 1 and 2 send a simulator event, and any value, those included, is stored as given.
void Mechanisation::setEventSelector(std::int32_t value) {
    if (value == 1) sendSimKeyEvent(EVENT_SELECTOR_1, 0);
    if (value == 2) sendSimKeyEvent(EVENT_SELECTOR_2, 0);
    eventSelector = value;
}

bool Mechanisation::isSpoiler1GuardOpen() { return spoiler1GuardOpen; }

bool Mechanisation::toggleSpoiler1Guard() {
    spoiler1GuardOpen = !spoiler1GuardOpen;
    // Closing the guard forces the switch on, and the method returns true in every case.
    if (!spoiler1GuardOpen) spoiler1On = true;
    return true;
}

bool Mechanisation::isSpoiler1On() { return spoiler1On; }

void Mechanisation::toggleSpoiler1() {
    // The switch moves only while its guard is open.
    if (spoiler1GuardOpen) spoiler1On = !spoiler1On;
}

bool Mechanisation::isSpoiler2GuardOpen() { return spoiler2GuardOpen; }

bool Mechanisation::toggleSpoiler2Guard() {
    spoiler2GuardOpen = !spoiler2GuardOpen;
    // Same rule as guard 1: closing forces spoiler 2 on.
    if (!spoiler2GuardOpen) spoiler2On = true;
    return true;
}

bool Mechanisation::isSpoiler2On() { return spoiler2On; }

void Mechanisation::toggleSpoiler2() {
    if (spoiler2GuardOpen) spoiler2On = !spoiler2On;
}

// Sets the cut-out flag; this method never clears it.
void Mechanisation::cutOutGearWarning() { gearWarningCutOut = true; }
