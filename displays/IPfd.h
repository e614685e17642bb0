#pragma once

#include <cstdint>

// What the panel's gauges and the ground-proximity warning reach of an
// attitude display, in its fixed slot order: the decision height the pilot
// sets and the reset of its alert.
class IPfd {
public:
    virtual std::int32_t getDecisionHeight() = 0;
    // The decision height moved by delta feet, kept within -20..999.
    virtual void adjustDecisionHeight(std::int32_t delta) = 0;
    // Clears the alert and its arming; answers false.
    virtual bool resetDecisionHeightAlert() = 0;

protected:
    ~IPfd() = default;
};
