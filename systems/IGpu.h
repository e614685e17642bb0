#pragma once

// Ground power as the panel's gauges see it, in its fixed slot order.
class IGpu {
public:
    virtual bool isPowerReady() = 0;
    virtual void setAvailable() = 0;    // the crew asks for ground power
    virtual void clearAvailable() = 0;  // and sends it away

protected:
    ~IGpu() = default;
};
