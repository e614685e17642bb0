// Written by variant/TakeoffTables.py; change the formulas there and run it again.
// The 737-400's takeoff tables. The region and trim tables are the aircraft's;
// the speed and correction tables are plausible, not measured (README: Performance data).
#pragma once

#include "variant/TakeoffTables.h"

inline constexpr std::int32_t kTakeoffFlaps734[] = {5, 15};

// Per flap setting 7 rows: flap, weight (t), then V1, VR, V2 (kt) and the use-OAT flag
// of each of the 6 regions.
inline constexpr std::int32_t kTakeoffSpeeds734[14 * 26] = {
    5, 40, 112, 115, 130, 1, 113, 116, 130, 1, 114, 117, 131, 1, 115, 118, 131, 1, 116, 119, 132, 1, 117, 120, 132, 1,
    5, 45, 120, 124, 137, 1, 121, 125, 137, 1, 122, 126, 138, 1, 123, 127, 138, 1, 124, 128, 139, 1, 125, 129, 139, 1,
    5, 50, 128, 132, 144, 0, 129, 133, 144, 0, 130, 134, 145, 0, 131, 135, 145, 0, 132, 136, 146, 0, 133, 137, 146, 0,
    5, 55, 136, 140, 150, 0, 137, 141, 150, 0, 138, 142, 151, 0, 139, 143, 151, 0, 140, 144, 152, 0, 141, 145, 152, 0,
    5, 60, 143, 147, 157, 0, 144, 148, 157, 0, 145, 149, 158, 0, 146, 150, 158, 0, 147, 151, 159, 0, 148, 152, 159, 0,
    5, 65, 150, 155, 162, 0, 151, 156, 162, 0, 152, 157, 163, 0, 153, 158, 163, 0, 154, 159, 164, 0, 155, 160, 164, 0,
    5, 70, 157, 162, 168, 0, 158, 163, 168, 0, 159, 164, 169, 0, 160, 165, 169, 0, 161, 166, 170, 0, 162, 167, 170, 0,
    15, 40, 105, 107, 122, 1, 106, 108, 122, 1, 107, 109, 123, 1, 108, 110, 123, 1, 109, 111, 124, 1, 110, 112, 124, 1,
    15, 45, 113, 116, 130, 1, 114, 117, 130, 1, 115, 118, 131, 1, 116, 119, 131, 1, 117, 120, 132, 1, 118, 121, 132, 1,
    15, 50, 121, 124, 137, 1, 122, 125, 137, 1, 123, 126, 138, 1, 124, 127, 138, 1, 125, 128, 139, 1, 126, 129, 139, 1,
    15, 55, 129, 132, 143, 1, 130, 133, 143, 1, 131, 134, 144, 0, 132, 135, 144, 0, 133, 136, 145, 0, 134, 137, 145, 0,
    15, 60, 137, 140, 150, 0, 138, 141, 150, 0, 139, 142, 151, 0, 140, 143, 151, 0, 141, 144, 152, 0, 142, 145, 152, 0,
    15, 65, 144, 148, 156, 0, 145, 149, 156, 0, 146, 150, 157, 0, 147, 151, 157, 0, 148, 152, 158, 0, 149, 153, 158, 0,
    15, 70, 151, 155, 162, 0, 152, 156, 162, 0, 153, 157, 163, 0, 154, 158, 163, 0, 155, 159, 164, 0, 156, 160, 164, 0,
};

// Region by altitude index (rows, 1000 ft each) and temperature index (columns, 20 °F each).
inline constexpr std::uint8_t kTakeoffRegions734[10 * 7] = {
    0, 0, 0, 1, 2, 4, 5,
    0, 0, 0, 1, 3, 4, 5,
    0, 0, 0, 2, 3, 4, 5,
    1, 1, 1, 2, 4, 5, 5,
    1, 1, 1, 3, 4, 5, 5,
    1, 1, 2, 3, 4, 5, 5,
    2, 2, 3, 4, 4, 5, 5,
    3, 3, 4, 4, 5, 5, 5,
    3, 4, 4, 4, 5, 5, 5,
    4, 4, 4, 4, 5, 5, 5,
};

// Minimum V1 (kt) by pressure altitude (ft, across) and temperature (°C, down).
inline constexpr float kMinimumV1Cells734[8 * 7] = {
    0, -1000, 0, 2000, 4000, 6000, 8000,
    -50, 122, 121, 120, 119, 117, 116,
    10, 118, 117, 116, 115, 113, 112,
    20, 117, 116, 115, 114, 112, 111,
    30, 116, 115, 114, 113, 111, 110,
    40, 113, 112, 111, 110, 108, 107,
    50, 110, 109, 108, 107, 105, 104,
    55, 108, 107, 106, 105, 103, 102,
};

// V1 correction (kt) by headwind (kt, across; tailwind negative) and weight (t, down).
inline constexpr float kWindCells734[5 * 4] = {
    0, -15, 0, 40,
    40, -3, 0, 1,
    50, -3, 0, 1,
    60, -3, 0, 2,
    70, -3, 0, 2,
};

// V1 correction (kt) by runway slope (%, across; uphill positive) and weight (t, down).
inline constexpr float kSlopeCells734[5 * 4] = {
    0, -2, 0, 2,
    40, -2, 0, 1,
    50, -2, 0, 1,
    60, -3, 0, 2,
    70, -3, 0, 2,
};

// V1 correction (kt) on a wet runway by its length (ft, across) and weight (t, down).
inline constexpr float kWetCells734[10 * 4] = {
    0, 0, 4000, 8000,
    36, -23, -17, -12,
    40, -22, -17, -12,
    44, -21, -16, -11,
    48, -20, -15, -11,
    52, -19, -15, -11,
    56, -18, -14, -11,
    60, -17, -13, -10,
    64, -16, -13, -10,
    68, -15, -12, -10,
};

// Takeoff stabiliser trim (units) by centre of gravity (% MAC, across) and flaps (down).
inline constexpr float kTrimCells734[3 * 8] = {
    0, 6, 10, 14, 18, 22, 26, 30,
    5, 5.5, 5, 4.5, 3.75, 3.25, 2.75, 2.25,
    15, 5, 4.25, 3.75, 3, 2.5, 1.75, 1,
};

inline constexpr TakeoffTables kTakeoff734{
    kTakeoffFlaps734, 2, kTakeoffSpeeds734, 6,
    kTakeoffRegions734, 7, 40, 3.0f,
    {kMinimumV1Cells734, 8, 7}, {nullptr, 0, 0},
    {kWindCells734, 5, 4},
    {kSlopeCells734, 5, 4},
    {kWetCells734, 10, 4},
    {kTrimCells734, 3, 8}, 135000.0f,
};
