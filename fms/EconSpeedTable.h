#pragma once

#include <cstddef>
#include <cstdint>

// One row of the economy-speed table: the speeds of a cost index at an
// altitude and gross weight.
struct EconSpeedRow {
    std::int32_t costIndex;
    float altitude;  // ft
    float weight;    // lb
    float mach;
    float cas;  // kt
};
static_assert(sizeof(EconSpeedRow) == 20);
static_assert(offsetof(EconSpeedRow, altitude) == 4);
static_assert(offsetof(EconSpeedRow, cas) == 16);

inline constexpr std::int32_t ECON_SPEED_ROWS = 1806;

// Ordered by cost index (0 to 200 in steps of 10), then altitude (steps of
// 2000 ft up to 37000 ft), then weight (from 70000 lb in steps of 10000 lb).
// The same in every build; written by fms/EconSpeedTable.py.
extern const EconSpeedRow EconSpeedTable[ECON_SPEED_ROWS];
