#pragma once

// The auxiliary power unit as the panel's gauges see it, in its fixed slot
// order.
class IApu {
public:
    virtual bool isGeneratorAvailable() = 0;
    virtual float getGeneratorLoad() = 0;
    virtual int getApuSwitch() = 0;
    virtual void setApuSwitch(int position) = 0;
    virtual void incApuSwitch() = 0;
    virtual void decApuSwitch() = 0;
    virtual float getN() = 0;
    virtual float getEgt() = 0;
    virtual float getFuelFlow() = 0;
    virtual bool isLowOilPressureLight() = 0;

protected:
    ~IApu() = default;
};
