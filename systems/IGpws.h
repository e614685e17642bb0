#pragma once

// The ground-proximity warning computer as the panel's gauges see it, in its
// fixed slot order: its two lamps and the glideslope cancel switch.
class IGpws {
public:
    virtual bool isPullUpLightOn() = 0;
    virtual bool isBelowGlideslopeLightOn() = 0;
    virtual void cancelGlideslopeAlert() = 0;

protected:
    ~IGpws() = default;
};
