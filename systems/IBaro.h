#pragma once

// The two barometric altimeters and the standard-atmosphere pressure model as
// the panel's gauges and the other systems see them, in the fixed slot order.
// Pressures in psi, altitudes in feet, settings in millibars or inches.
class IBaro {
public:
    virtual double getReferencePressure() = 0;
    virtual void setReferenceAltitude(double feet) = 0;
    virtual float getAltimeter1Mbar() = 0;
    virtual float getAltimeter1InHg() = 0;
    virtual float getAltitude1() = 0;
    virtual float getAltimeter2Mbar() = 0;
    virtual float getAltimeter2InHg() = 0;
    virtual float getAltitude2() = 0;
    virtual double pressureAtAltitude(double feet) = 0;
    virtual double altitudeAtPressure(double psi) = 0;
    virtual double pressureDifference(double a, double b) = 0;
    virtual double altitudeDifference(double a, double b) = 0;
    virtual double altitudeAfterPressureChange(double feet, double psi) = 0;
    virtual void incAltimeter1() = 0;
    virtual void decAltimeter1() = 0;
    virtual void incAltimeter2() = 0;
    virtual void decAltimeter2() = 0;

protected:
    ~IBaro() = default;
};
