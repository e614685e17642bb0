#pragma once

#include <cstdint>

// One inertial reference unit as the panel's gauges see it, in the fixed slot
// order.
class IIrs {
public:
    virtual std::int32_t getModeSelector() = 0;  // 0 OFF, 1 ALIGN, 2 NAV, 3 ATT
    virtual void modeSelectorRight() = 0;
    virtual void modeSelectorLeft() = 0;
    virtual bool isOnDcLightOn() = 0;
    virtual bool isDcFailLightOn() = 0;
    virtual bool isAlignLightOn() = 0;
    virtual float getPitch() = 0;
    virtual float getRoll() = 0;
    virtual float getPitchSmoothed() = 0;
    virtual float getRollSmoothed() = 0;
    virtual bool isAttitudeInvalid() = 0;
    virtual bool isNavInvalid() = 0;
    virtual bool isPositionInvalid() = 0;
    virtual bool isHeadingInvalid() = 0;
    virtual bool isGroundSpeedInvalid() = 0;
    virtual float getHeading() = 0;  // sensed magnetic heading
    virtual float getVerticalSpeed() = 0;  // ft/min
    virtual std::int32_t getTransferSwitch() = 0;  // 0 BOTH ON L, 1 NORMAL, 2 BOTH ON R
    virtual void transferSwitchRight() = 0;
    virtual void transferSwitchLeft() = 0;

protected:
    ~IIrs() = default;
};
