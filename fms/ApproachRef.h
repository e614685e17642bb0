#pragma once

#include <cstddef>
#include <cstdint>

// APPROACH REF's record, saved whole ("appRef").
struct ApproachRef {
    double grossWeight = 0.0;  // lb, entered on APPROACH REF
    std::uint8_t grossWeightEntered = 0;
    std::uint8_t padding9[3] = {};
    std::int32_t flapSetting = 0;     // of the selected VREF: 15, 30 or 40; 0 none
    std::int32_t vref = 0;            // kt, selected
    std::int32_t windCorrection = 5;  // kt added to VREF for the approach speed

    void reset() { *this = ApproachRef(); }

    bool operator==(const ApproachRef&) const = default;
};
static_assert(sizeof(ApproachRef) == 24);
static_assert(offsetof(ApproachRef, grossWeightEntered) == 8);
static_assert(offsetof(ApproachRef, flapSetting) == 12);
static_assert(offsetof(ApproachRef, vref) == 16);
static_assert(offsetof(ApproachRef, windCorrection) == 20);
