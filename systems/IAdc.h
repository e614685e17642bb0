#pragma once

// The air data computer as the panel's gauges and the other systems see it,
// in the fixed slot order. Speeds in knots, altitudes in feet.
class IAdc {
public:
    virtual float getIas() = 0;
    virtual float getIasSmoothed() = 0;
    virtual float getBaroAltitude() = 0;
    virtual float getMach() = 0;
    virtual float getVmo() = 0;
    virtual float getMmo() = 0;
    virtual float getMaxSpeed() = 0;
    virtual float getMaxMach() = 0;
    virtual float getStallSpeed() = 0;
    virtual float getMinSpeed2() = 0;
    virtual float getSat() = 0;

protected:
    ~IAdc() = default;
};
