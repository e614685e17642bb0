// Written by variant/TakeoffTables.py; change the formulas there and run it again.
// The 737-300's takeoff tables. The region and trim tables are the aircraft's;
// the speed and correction tables are plausible, not measured (README: Performance data).
#pragma once

#include "variant/TakeoffTables.h"

inline constexpr std::int32_t kTakeoffFlaps733[] = {1, 5, 15};

// Per flap setting 7 rows: flap, weight (t), then V1, VR, V2 (kt) and the use-OAT flag
// of each of the 4 regions.
inline constexpr std::int32_t kTakeoffSpeeds733[21 * 18] = {
    1, 35, 104, 107, 124, 1, 105, 108, 124, 1, 106, 109, 125, 1, 107, 110, 125, 1,
    1, 40, 113, 116, 132, 1, 114, 117, 132, 1, 115, 118, 133, 1, 116, 119, 133, 1,
    1, 45, 122, 125, 140, 0, 123, 126, 140, 0, 124, 127, 141, 0, 125, 128, 141, 0,
    1, 50, 130, 134, 147, 0, 131, 135, 147, 0, 132, 136, 148, 0, 133, 137, 148, 0,
    1, 55, 138, 142, 153, 0, 139, 143, 153, 0, 140, 144, 154, 0, 141, 145, 154, 0,
    1, 60, 146, 150, 160, 0, 147, 151, 160, 0, 148, 152, 161, 0, 149, 153, 161, 0,
    1, 65, 153, 158, 166, 0, 154, 159, 166, 0, 155, 160, 167, 0, 156, 161, 167, 0,
    5, 35, 101, 104, 121, 1, 102, 105, 121, 1, 103, 106, 122, 1, 104, 107, 122, 1,
    5, 40, 110, 113, 129, 1, 111, 114, 129, 1, 112, 115, 130, 1, 113, 116, 130, 1,
    5, 45, 119, 122, 136, 0, 120, 123, 136, 0, 121, 124, 137, 0, 122, 125, 137, 0,
    5, 50, 127, 130, 143, 0, 128, 131, 143, 0, 129, 132, 144, 0, 130, 133, 144, 0,
    5, 55, 135, 139, 150, 0, 136, 140, 150, 0, 137, 141, 151, 0, 138, 142, 151, 0,
    5, 60, 143, 146, 156, 0, 144, 147, 156, 0, 145, 148, 157, 0, 146, 149, 157, 0,
    5, 65, 150, 154, 162, 0, 151, 155, 162, 0, 152, 156, 163, 0, 153, 157, 163, 0,
    15, 35, 97, 99, 116, 1, 98, 100, 116, 1, 99, 101, 117, 1, 100, 102, 117, 1,
    15, 40, 106, 108, 124, 1, 107, 109, 124, 1, 108, 110, 125, 1, 109, 111, 125, 1,
    15, 45, 114, 117, 131, 1, 115, 118, 131, 1, 116, 119, 132, 1, 117, 120, 132, 1,
    15, 50, 122, 125, 138, 1, 123, 126, 138, 1, 124, 127, 139, 0, 125, 128, 139, 0,
    15, 55, 130, 133, 145, 0, 131, 134, 145, 0, 132, 135, 146, 0, 133, 136, 146, 0,
    15, 60, 138, 141, 151, 0, 139, 142, 151, 0, 140, 143, 152, 0, 141, 144, 152, 0,
    15, 65, 145, 148, 157, 0, 146, 149, 157, 0, 147, 150, 158, 0, 148, 151, 158, 0,
};

// Region by altitude index (rows, 1000 ft each) and temperature index (columns, 20 °F each).
inline constexpr std::uint8_t kTakeoffRegions733[10 * 7] = {
    0, 0, 0, 0, 1, 2, 3,
    0, 0, 0, 0, 1, 2, 3,
    0, 0, 0, 1, 1, 2, 3,
    0, 0, 0, 1, 2, 3, 3,
    0, 0, 0, 1, 2, 3, 3,
    1, 1, 1, 2, 2, 3, 3,
    1, 1, 1, 2, 2, 3, 3,
    1, 1, 1, 2, 3, 3, 3,
    1, 1, 2, 2, 3, 3, 3,
    1, 2, 2, 3, 3, 3, 3,
};

// Minimum V1 (kt) by pressure altitude (ft, across) and temperature (°C, down).
inline constexpr float kMinimumV1Cells733[8 * 7] = {
    0, -1000, 0, 2000, 4000, 6000, 8000,
    -50, 118, 117, 116, 115, 113, 112,
    10, 114, 113, 112, 111, 109, 108,
    20, 113, 112, 111, 110, 108, 107,
    30, 112, 111, 110, 109, 107, 106,
    40, 110, 109, 108, 107, 105, 104,
    50, 107, 106, 105, 104, 102, 101,
    55, 105, 104, 103, 102, 100, 99,
};

// V1 correction (kt) by headwind (kt, across; tailwind negative) and weight (t, down).
inline constexpr float kWindCells733[5 * 4] = {
    0, -15, 0, 40,
    35, -3, 0, 1,
    45, -3, 0, 1,
    55, -3, 0, 2,
    65, -3, 0, 2,
};

// V1 correction (kt) by runway slope (%, across; uphill positive) and weight (t, down).
inline constexpr float kSlopeCells733[5 * 4] = {
    0, -2, 0, 2,
    35, -2, 0, 1,
    45, -2, 0, 1,
    55, -2, 0, 2,
    65, -3, 0, 2,
};

// V1 correction (kt) on a wet runway by its length (ft, across) and weight (t, down).
inline constexpr float kWetCells733[10 * 4] = {
    0, 0, 4000, 8000,
    36, -22, -16, -11,
    40, -21, -16, -11,
    44, -20, -15, -10,
    48, -19, -14, -10,
    52, -18, -14, -10,
    56, -17, -13, -10,
    60, -16, -12, -9,
    64, -15, -12, -9,
    68, -14, -11, -9,
};

// Takeoff stabiliser trim (units) by centre of gravity (% MAC, across) and flaps (down).
inline constexpr float kTrimCells733[3 * 8] = {
    0, 6, 10, 14, 18, 22, 26, 30,
    5, 6.25, 5.75, 5.25, 4.75, 4.25, 3.75, 3,
    15, 5.75, 5, 4.5, 3.75, 3, 2.5, 1.75,
};

inline constexpr TakeoffTables kTakeoff733{
    kTakeoffFlaps733, 3, kTakeoffSpeeds733, 4,
    kTakeoffRegions733, 7, 40, 2.0f,
    {kMinimumV1Cells733, 8, 7}, {nullptr, 0, 0},
    {kWindCells733, 5, 4},
    {kSlopeCells733, 5, 4},
    {kWetCells733, 10, 4},
    {kTrimCells733, 3, 8}, 0.0f,
};
