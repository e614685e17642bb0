/*
 * Declares the abstract interface through which the panel's gauges read and drive the mode control
 * panel, the autopilot channels, the flight directors and the autothrottle. Every member is pure
 * virtual, so a concrete class supplies all the behaviour and callers hold only a pointer or a
 * reference. The getters report the present modes and MCP values, the press and toggle methods act
 * as the panel's buttons, and the adjust methods step a setting from its present value.
 */
#pragma once

#include <cstdint>

// The mode control panel, the autopilot channels, the flight directors and
// the autothrottle as the panel's gauges see them, in the fixed slot order
// (the gauges call them by slot). The predicates are the lamps of the MCP
// buttons.
class IAutopilot {
public:
    virtual std::int32_t getApA() = 0;  // 0 off, 1 CMD, 2 CWS
    virtual std::int32_t getApB() = 0;
    // Takes the same encoding getApA returns.
    virtual void setApA(std::int32_t state) = 0;
    virtual void setApB(std::int32_t state) = 0;
    virtual void toggleAutopilot() = 0;
    virtual bool isCmdEngaged() = 0;
    virtual bool isCwsEngaged() = 0;
    virtual bool isDisengageBarDown() = 0;
    virtual void toggleDisengageBar() = 0;
    virtual bool isFd1On() = 0;
    virtual bool isFd2On() = 0;
    virtual bool isAnyFdOn() = 0;
    virtual void toggleFd1() = 0;
    virtual void toggleFd2() = 0;
    virtual bool showsFdCommand1() = 0;  // side 1 is the master side (MA lamp 1)
    virtual bool showsFdCommand2() = 0;
    virtual bool isAtArmed() = 0;
    virtual void toggleAtArm() = 0;
    virtual bool isYawDamperOn() = 0;
    virtual void toggleYawDamper() = 0;
    virtual bool isYawDamperLightOn() = 0;
    virtual float getFdPitchCommand() = 0;
    virtual float getFdRollCommand() = 0;
    virtual std::int32_t getPitchMode() = 0;
    virtual std::int32_t getRollMode() = 0;
    virtual std::int32_t getArmedPitchMode() = 0;
    virtual std::int32_t getArmedRollMode() = 0;
    virtual std::int32_t getAtMode() = 0;
    virtual float getMcpIas() = 0;
    virtual float getMcpMach() = 0;
    virtual float getMcpAltitude() = 0;
    virtual float getMcpVerticalSpeed() = 0;
    virtual float getMcpHeading() = 0;
    virtual std::int32_t getBankLimit() = 0;
    // Each delta is a signed step. The bank limit, altitude, vertical speed and IAS take whole
    // numbers; Mach and heading take fractions.
    virtual void adjustBankLimit(std::int32_t delta) = 0;
    virtual void adjustAltitude(std::int32_t delta) = 0;
    virtual void adjustVerticalSpeed(std::int32_t delta) = 0;
    virtual void adjustIas(std::int32_t delta) = 0;
    virtual void adjustMach(float delta) = 0;
    virtual void adjustHeading(float delta) = 0;
    // Unlike the adjust methods, this sets the limit outright rather than stepping it.
    virtual void setN1Limit(float limit) = 0;
    virtual bool isMachSelected() = 0;
    virtual void toggleIasMach() = 0;
    virtual bool isSpeedWindowOpen() = 0;
    virtual bool isOverspeedLimit() = 0;
    virtual bool isUnderspeedLimit() = 0;
    virtual void pressVs() = 0;
    virtual void pressAltHold() = 0;
    virtual void pressLvlChg() = 0;
    virtual void pressApp() = 0;
    virtual bool isApproachMode() = 0;
    virtual void pressToga() = 0;
    virtual void pressVnav() = 0;
    virtual bool isVnavActive() = 0;
    virtual bool isAltHoldMode() = 0;
    virtual bool isVsMode() = 0;
    virtual bool isMcpSpdPitchMode() = 0;
    virtual bool isGsArmed() = 0;
    virtual bool isVnavMode() = 0;
    virtual void pressHdgSel() = 0;
    virtual void pressVorLoc() = 0;
    virtual void pressLnav() = 0;
    virtual bool isHdgSelMode() = 0;
    virtual bool isVorLocOnly() = 0;
    virtual bool isLnavMode() = 0;
    virtual void pressN1() = 0;
    virtual void pressSpeed() = 0;
    virtual bool isN1Mode() = 0;
    virtual bool isMcpSpdAtMode() = 0;
    // These keep their place in the slot order like every other member, so moving or removing them
    // would shift every slot after them.
    virtual std::int32_t getReservedValue1() = 0;
    virtual std::int32_t getReservedValue2() = 0;
    virtual void setReservedValue1(std::int32_t value) = 0;
    virtual void setReservedValue2(std::int32_t value) = 0;
    virtual std::int32_t getApDisconnectWarning() = 0;
    virtual std::int32_t getAtDisconnectWarning() = 0;
    virtual void resetApDisconnectWarning() = 0;
    virtual void resetAtDisconnectWarning() = 0;
    virtual std::int32_t getAltitudeAlertState() = 0;
    virtual bool isMcpDark() = 0;
    virtual void reloadSettings() = 0;

protected:
    // Protected and non-virtual: code holding only an IAutopilot cannot delete the object, so its
    // lifetime stays with the owner of the concrete type.
    ~IAutopilot() = default;
};
