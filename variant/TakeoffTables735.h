// Written by variant/TakeoffTables.py; change the formulas there and run it again.
// The 737-500's takeoff tables. The region and trim tables are the aircraft's;
// the speed and correction tables are plausible, not measured (README: Performance data).
#pragma once

#include "variant/TakeoffTables.h"

inline constexpr std::int32_t kTakeoffFlaps735[] = {5, 15};

// Per flap setting 7 rows: flap, weight (t), then V1, VR, V2 (kt) and the use-OAT flag
// of each of the 5 regions.
inline constexpr std::int32_t kTakeoffSpeeds735[14 * 22] = {
    5, 30, 89, 95, 110, 1, 90, 96, 110, 1, 91, 97, 111, 1, 92, 98, 111, 1, 93, 99, 112, 1,
    5, 35, 98, 104, 118, 1, 99, 105, 118, 1, 100, 106, 119, 1, 101, 107, 119, 1, 102, 108, 120, 1,
    5, 40, 107, 113, 126, 0, 108, 114, 126, 0, 109, 115, 127, 0, 110, 116, 127, 0, 111, 117, 128, 0,
    5, 45, 116, 122, 133, 0, 117, 123, 133, 0, 118, 124, 134, 0, 119, 125, 134, 0, 120, 126, 135, 0,
    5, 50, 124, 130, 140, 0, 125, 131, 140, 0, 126, 132, 141, 0, 127, 133, 141, 0, 128, 134, 142, 0,
    5, 55, 132, 138, 147, 0, 133, 139, 147, 0, 134, 140, 148, 0, 135, 141, 148, 0, 136, 142, 149, 0,
    5, 60, 140, 145, 153, 0, 141, 146, 153, 0, 142, 147, 154, 0, 143, 148, 154, 0, 144, 149, 155, 0,
    15, 30, 85, 91, 106, 1, 86, 92, 106, 1, 87, 93, 107, 1, 88, 94, 107, 1, 89, 95, 108, 1,
    15, 35, 94, 100, 114, 1, 95, 101, 114, 1, 96, 102, 115, 1, 97, 103, 115, 1, 98, 104, 116, 1,
    15, 40, 103, 109, 122, 1, 104, 110, 122, 1, 105, 111, 123, 1, 106, 112, 123, 1, 107, 113, 124, 1,
    15, 45, 111, 117, 129, 1, 112, 118, 129, 1, 113, 119, 130, 0, 114, 120, 130, 0, 115, 121, 131, 0,
    15, 50, 120, 125, 136, 0, 121, 126, 136, 0, 122, 127, 137, 0, 123, 128, 137, 0, 124, 129, 138, 0,
    15, 55, 127, 133, 142, 0, 128, 134, 142, 0, 129, 135, 143, 0, 130, 136, 143, 0, 131, 137, 144, 0,
    15, 60, 135, 140, 148, 0, 136, 141, 148, 0, 137, 142, 149, 0, 138, 143, 149, 0, 139, 144, 150, 0,
};

// Region by altitude index (rows, 1000 ft each) and temperature index (columns, 20 °F each).
inline constexpr std::uint8_t kTakeoffRegions735[10 * 8] = {
    0, 0, 0, 0, 1, 2, 3, 4,
    0, 0, 0, 0, 1, 2, 3, 4,
    0, 0, 0, 0, 1, 2, 3, 4,
    0, 0, 0, 0, 1, 2, 4, 4,
    0, 0, 0, 0, 1, 2, 4, 4,
    0, 0, 0, 0, 1, 3, 4, 4,
    1, 1, 1, 1, 2, 3, 4, 4,
    1, 1, 1, 1, 2, 4, 4, 4,
    1, 1, 1, 2, 3, 4, 4, 4,
    2, 2, 2, 3, 3, 4, 4, 4,
};

// Minimum V1 (kt) by pressure altitude (ft, across) and temperature (°C, down).
inline constexpr float kMinimumV1Cells735[8 * 7] = {
    0, -1000, 0, 2000, 4000, 6000, 8000,
    -50, 108, 107, 106, 105, 103, 102,
    10, 105, 104, 103, 102, 100, 99,
    20, 104, 103, 102, 101, 99, 98,
    30, 103, 102, 101, 100, 98, 97,
    40, 101, 100, 99, 98, 96, 95,
    50, 99, 98, 97, 96, 94, 93,
    55, 98, 97, 96, 95, 93, 92,
};

// Minimum VR (kt) by pressure altitude (ft, across) and temperature (°C, down).
inline constexpr float kMinimumVrCells735[8 * 7] = {
    0, -1000, 0, 2000, 4000, 6000, 8000,
    -50, 112, 111, 110, 109, 107, 106,
    10, 109, 108, 107, 106, 104, 103,
    20, 108, 107, 106, 105, 103, 102,
    30, 107, 106, 105, 104, 102, 101,
    40, 106, 105, 104, 103, 101, 100,
    50, 104, 103, 102, 101, 99, 98,
    55, 103, 102, 101, 100, 98, 97,
};

// V1 correction (kt) by headwind (kt, across; tailwind negative) and weight (t, down).
inline constexpr float kWindCells735[5 * 4] = {
    0, -15, 0, 40,
    35, -2, 0, 1,
    45, -2, 0, 1,
    55, -3, 0, 1,
    65, -3, 0, 2,
};

// V1 correction (kt) by runway slope (%, across; uphill positive) and weight (t, down).
inline constexpr float kSlopeCells735[5 * 4] = {
    0, -2, 0, 2,
    35, -1, 0, 1,
    45, -2, 0, 1,
    55, -2, 0, 1,
    65, -2, 0, 2,
};

// V1 correction (kt) on a wet runway by its length (ft, across) and weight (t, down).
inline constexpr float kWetCells735[10 * 4] = {
    0, 0, 4000, 8000,
    36, -21, -15, -10,
    40, -20, -15, -10,
    44, -19, -14, -9,
    48, -18, -13, -9,
    52, -17, -13, -9,
    56, -16, -12, -9,
    60, -15, -11, -8,
    64, -14, -11, -8,
    68, -13, -10, -8,
};

// Takeoff stabiliser trim (units) by centre of gravity (% MAC, across) and flaps (down).
inline constexpr float kTrimCells735[3 * 8] = {
    0, 6, 10, 14, 18, 22, 26, 30,
    5, 6.25, 5.5, 5, 4.25, 3.75, 3, 2.5,
    15, 6.25, 5.5, 5, 4.25, 3.75, 3, 2.5,
};

inline constexpr TakeoffTables kTakeoff735{
    kTakeoffFlaps735, 2, kTakeoffSpeeds735, 5,
    kTakeoffRegions735, 8, 20, 2.0f,
    {kMinimumV1Cells735, 8, 7}, {kMinimumVrCells735, 8, 7},
    {kWindCells735, 5, 4},
    {kSlopeCells735, 5, 4},
    {kWetCells735, 10, 4},
    {kTrimCells735, 3, 8}, 120000.0f,
};
