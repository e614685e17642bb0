#pragma once

// The GPS as the FMS, the displays and the panel's gauges see it, in the fixed
// slot order.
class IGps {
public:
    virtual float getTrackA() = 0;  // true track, degrees
    virtual float getTrackB() = 0;  // magnetic track, degrees
    virtual float getGroundSpeed() = 0;  // kt
    virtual double getLatitude() = 0;
    virtual double getLongitude() = 0;
    virtual double getAltitude() = 0;  // metres
    virtual bool isFailed() = 0;

protected:
    ~IGps() = default;
};
