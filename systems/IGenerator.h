#pragma once

// An engine-driven generator as the panel's gauges see it, in its fixed slot
// order.
class IGenerator {
public:
    virtual float getLoad() = 0;
    virtual float getDriveTemperature() = 0;
    virtual float getTemperatureRise() = 0;

protected:
    ~IGenerator() = default;
};
