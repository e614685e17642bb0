#pragma once

// The entries an IRS unit takes from the keypads (the IRS display, the POS
// INIT page): a present position for the alignment and a heading for the
// attitude mode. Each is ignored while the unit has no power.
class IIrsKeypad {
public:
    virtual void setEnteredLatitude(double degrees) = 0;
    virtual void setEnteredLongitude(double degrees) = 0;
    virtual void setAttitudeHeading(float degrees) = 0;

protected:
    ~IIrsKeypad() = default;
};
