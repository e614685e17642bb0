#pragma once

// One hydraulic system as the panel's gauges and the engine display see it,
// in the fixed slot order.
class IHydraulic {
public:
    virtual float getQuantityFraction() = 0;
    virtual float getQuantityPercent() = 0;
    virtual float getPressure() = 0;
    virtual bool isEnginePumpOn() = 0;
    virtual bool toggleEnginePump() = 0;
    virtual bool isElectricPumpOn() = 0;
    virtual bool toggleElectricPump() = 0;
    virtual bool isEnginePumpLowPressure() = 0;
    virtual bool isElectricPumpLowPressure() = 0;

protected:
    ~IHydraulic() = default;
};
