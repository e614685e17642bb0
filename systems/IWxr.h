#pragma once

// The weather-radar bridge as the panel's gauges see it, in its fixed slot
// order.
class IWxr {
public:
    virtual bool isImageValid() = 0;

protected:
    ~IWxr() = default;
};
