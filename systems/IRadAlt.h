#pragma once

#include <cstdint>

// The radio altimeter as the displays and the panel's gauges see it, in the
// fixed slot order.
class IRadAlt {
public:
    virtual float getAltitude() = 0;  // feet
    virtual std::int32_t getDisplayedAltitude() = 0;
    virtual bool isCaptainPowered() = 0;
    virtual bool isFirstOfficerPowered() = 0;

protected:
    ~IRadAlt() = default;
};
