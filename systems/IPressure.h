#pragma once

#include <cstdint>

// The cabin pressure panel as the panel's gauges see it, in its fixed slot
// order (slot 1 the differential pressure, slot 2 the cabin rate: the gauges
// rely on it). Altitudes in feet, rates in feet per minute.
class IPressure {
public:
    virtual int getCabinAltitude() = 0;
    virtual double getDifferentialPressure() = 0;  // psi
    virtual int getCabinRate() = 0;
    virtual int getLandingAltitude() = 0;
    virtual void changeLandingAltitude(int step) = 0;
    virtual int getFlightAltitude() = 0;
    virtual void changeFlightAltitude(int step) = 0;
    virtual int getCabinAltitudeSelector() = 0;
    virtual void changeCabinAltitudeSelector(int step) = 0;
    virtual double getOutflowValve() = 0;
    virtual bool isFlightMode() = 0;
    virtual void toggleFlightMode() = 0;
    virtual bool isAutoFailLight() = 0;
    virtual void cutOutHorn() = 0;

protected:
    ~IPressure() = default;
};
