/*
 * Declares the interface for flight controls, flaps, speed brake, the three gear legs and the gear
 * lever, stabilizer trim, exits, brakes, the flight-control and spoiler switches and their guards,
 * the flap annunciators and the autobrake. Some actions are plain numbered event sends. The rest
 * query or change state that the implementing class keeps. Selectors return int32 positions and
 * are stepped with Right/Left calls, while the gear lever and the event selector can also be set
 * directly.
 */
#pragma once

#include <cstdint>

// Flight controls, flaps, gear, brakes, speed brake and autobrake as the
// panel's gauges see them, in the fixed slot order. "Lights powered" means the
// battery bus is powered.
class IMechanisation {
public:
    virtual float getFlapAngle() = 0;
    virtual std::int32_t getFlapHandleDetent() = 0;  // 0..8; 8 is flaps 40
    virtual void sendEvent65758() = 0;
    virtual void sendEvent65759() = 0;
    virtual float getSpeedBrakeHandle() = 0;
    virtual bool isSpeedBrakeExtended() = 0;
    virtual float getSpeedBrakeLever() = 0;  // 0 = down detent
    virtual bool isSpeedBrakeLeverOut() = 0;
    virtual bool isSpeedBrakeArmedLight() = 0;
    virtual void sendEvent66066() = 0;
    virtual void sendEvent66064() = 0;
    virtual void sendEvent66065() = 0;
    // One position and one unsafe flag for each gear leg: nose, left and right.
    virtual std::int32_t getNoseGearPosition() = 0;
    virtual std::int32_t getLeftGearPosition() = 0;
    virtual std::int32_t getRightGearPosition() = 0;
    virtual bool isLeftGearUnsafe() = 0;
    virtual bool isRightGearUnsafe() = 0;
    virtual bool isNoseGearUnsafe() = 0;
    // Trim is offered in units, as a raw integer and as two angle readings.
    virtual float getStabTrimUnits() = 0;
    virtual std::int32_t getRawTrim() = 0;
    virtual float getTrimAngle1() = 0;
    virtual float getTrimAngle2() = 0;
    virtual bool isExit1Open() = 0;
    virtual bool isExit2Open() = 0;
    virtual float getLeftBrake() = 0;
    virtual float getRightBrake() = 0;
    virtual float getParkingBrake() = 0;  // 0..1; non-zero = set
    virtual void sendEvent65752() = 0;
    virtual bool isGearDown() = 0;
    virtual bool isGearUp() = 0;
    virtual void sendGearUpEvent() = 0;
    virtual void sendGearDownEvent() = 0;
    virtual void setGearLever(std::int32_t position) = 0;
    virtual std::int32_t getGearLever() = 0;  // -1 UP, 0 OFF, 1 DOWN
    // Each flight-control switch sits behind its own guard, which is read and toggled apart from
    // the switch.
    virtual bool isFltControlAGuardOpen() = 0;
    virtual void toggleFltControlAGuard() = 0;
    virtual bool isFltControlBGuardOpen() = 0;
    virtual void toggleFltControlBGuard() = 0;
    virtual std::int32_t getFltControlA() = 0;  // 0 STBY RUD, 1 OFF, 2 ON
    virtual void fltControlARight() = 0;
    virtual void fltControlALeft() = 0;
    virtual std::int32_t getFltControlB() = 0;
    virtual void fltControlBRight() = 0;
    virtual void fltControlBLeft() = 0;
    virtual bool isFltControlALowPressure() = 0;
    virtual bool isFltControlBLowPressure() = 0;
    virtual bool isStandbyLowPressure() = 0;
    virtual bool isStbyRudderOn() = 0;
    virtual bool isFlapLight0To1() = 0;
    virtual bool isFlapLight5To10() = 0;
    virtual bool isFlapLightFrom1() = 0;
    virtual bool isFlapLight0To10() = 0;
    virtual bool isFlapLightFrom10() = 0;
    // The flap annunciator test is set on or off explicitly rather than toggled.
    virtual void setFlapLightTest(bool on) = 0;
    virtual std::int32_t getAutobrake() = 0;  // 0 RTO, 1 OFF, 2..4 settings 1..3, 5 MAX
    virtual void autobrakeRight() = 0;
    virtual void autobrakeLeft() = 0;
    virtual bool isAutobrakeDisarmLight() = 0;
    virtual std::int32_t getEventSelector() = 0;
    virtual void setEventSelector(std::int32_t value) = 0;
    virtual bool isSpoiler1GuardOpen() = 0;
    // Unlike the flight-control guard toggles, the spoiler guard toggles return a bool.
    virtual bool toggleSpoiler1Guard() = 0;
    virtual bool isSpoiler1On() = 0;
    virtual void toggleSpoiler1() = 0;
    virtual bool isSpoiler2GuardOpen() = 0;
    virtual bool toggleSpoiler2Guard() = 0;
    virtual bool isSpoiler2On() = 0;
    virtual void toggleSpoiler2() = 0;
    virtual void cutOutGearWarning() = 0;

protected:
    // Protected and non-virtual: callers can't delete the object through this interface.
    ~IMechanisation() = default;
};
