#pragma once

// The battery as the panel's gauges see it, in its fixed slot order.
class IBattery {
public:
    virtual float getTemperature() = 0;
    virtual bool isConnected() = 0;
    virtual void setConnected(bool connected) = 0;
    virtual void toggleConnected() = 0;
    virtual bool isSupplying() = 0;
    virtual bool isGuardOpen() = 0;
    virtual void toggleGuard() = 0;

protected:
    ~IBattery() = default;
};
