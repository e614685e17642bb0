/*
 * Declares one engine's interface: spool speeds, temperatures, fuel flow, oil readings, the fuel
 * lever, anti-ice, the start and ignition selectors, and the throttle. Selectors are read as int32
 * positions and moved one step at a time with their Right and Left calls.
 */
#pragma once

#include <cstdint>

// One engine as the panel's gauges, the autothrottle and the other systems see
// it, in the fixed slot order.
class IJetEngine {
public:
    virtual float getN1() = 0;
    virtual float getN2() = 0;
    virtual float getThrottleLever() = 0;
    virtual float getEgt() = 0;
    virtual float getFuelFlowPph() = 0;
    virtual float getFuelFlowKgh() = 0;
    virtual float getOilPressure() = 0;
    virtual float getOilTemperature() = 0;
    virtual float getOilQuantity() = 0;
    virtual bool isThrottleReverse() = 0;
    virtual bool isStarterOrIgniting() = 0;
    virtual bool isRunning() = 0;
    virtual void sendEngineEvent() = 0;
    virtual float getFuelLever() = 0;
    virtual void setFuelLeverCutoff() = 0;
    virtual void setFuelLeverIdle() = 0;
    virtual bool isAntiIceOn() = 0;
    virtual void setAntiIce(bool on) = 0;
    virtual int getEngineValveLight() = 0;
    virtual std::int32_t getStartSwitch() = 0;
    virtual void startSwitchRight() = 0;
    virtual void startSwitchLeft() = 0;
    virtual std::int32_t getThrottlePosition() = 0;
    // The throttle can be set either as an integer position or as a fraction; getThrottlePosition
    // reads back the integer form.
    virtual void setThrottle(std::int32_t position) = 0;
    virtual void setThrottleFraction(float fraction) = 0;
    virtual bool isStartActive() = 0;
    virtual bool isReverserDeployed() = 0;
    virtual std::int32_t getIgnitionSelector() = 0;
    virtual void ignitionSelectorRight() = 0;
    virtual void ignitionSelectorLeft() = 0;
    virtual bool isOilPressureLow() = 0;

protected:
    // Protected and non-virtual: an engine can't be deleted through this interface.
    ~IJetEngine() = default;
};
