#pragma once

// The air data that differ between the three builds: the VREF table and the
// flap placard speeds.

// A table in the shape the interpolator reads: row 0 holds the column axis
// from column 1 on, column 0 the row axis from row 1 on.
struct VariantTable {
    const float* cells;
    int rows;
    int columns;
};

// Placard speeds (kt) of flap detents 1, 2, 5, 10, 15, 25, 30 and 40.
struct FlapPlacards {
    float speed[8];
};

// VREF (kt) by flaps 15, 30, 40 (rows) and gross weight in tonnes (columns).
inline constexpr float kVref733Cells[] = {
    0,  35,  40,  45,  50,  55,  60,  65,
    15, 119, 128, 136, 144, 151, 158, 165,
    30, 111, 119, 127, 134, 141, 147, 154,
    40, 107, 115, 123, 131, 138, 146, 153,
};
inline constexpr float kVref734Cells[] = {
    0,  35,  40,  45,  50,  55,  60,  65,  70,
    15, 123, 132, 141, 149, 156, 164, 171, 177,
    30, 111, 119, 127, 134, 141, 147, 154, 159,
    40, 109, 116, 124, 130, 137, 143, 149, 155,
};
inline constexpr float kVref735Cells[] = {
    0,  32,  36,  40,  44,  48,  52,  56,  60,  64,
    15, 111, 118, 125, 132, 138, 143, 149, 154, 159,
    30, 105, 111, 117, 123, 129, 135, 140, 144, 149,
    40, 101, 108, 114, 120, 125, 130, 135, 140, 145,
};

inline constexpr VariantTable kVref733{kVref733Cells, 4, 8};
inline constexpr VariantTable kVref734{kVref734Cells, 4, 9};
inline constexpr VariantTable kVref735{kVref735Cells, 4, 10};

inline constexpr FlapPlacards kFlapPlacards734{{250, 250, 250, 215, 205, 190, 185, 162}};
inline constexpr FlapPlacards kFlapPlacards733And735{{230, 230, 225, 210, 195, 190, 185, 158}};
