/*
 * Tests the bilinear table interpolator: lookups inside the table, on its nodes and beyond its
 * edges, stores to the table, and tables too small to hold values. Also tests the clamps in either
 * bound order, the conversion of doubles to floats, heading differences and angle normalization,
 * including huge and non-finite angles, and value convergence. The tables are built in vectors, so
 * each test owns its data and can check every cell after a store.
 */
#include "core/Interpolator2D.h"
#include "core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Values of x * y / 1000 on the grid: bilinear within every cell, so every
// interior point has an exact answer. Kept in a vector of exactly the table's
// size so that the address sanitizer sees any read outside it.
std::vector<float> productTable() {
    // Row 0 holds the x axis (10, 20, 40) after a corner cell, and column 0 holds the y axis (100,
    // 200, 400). The value for row r and column c sits at index r * 4 + c; for example x 10, y 100
    // is at index 5 and holds 10 * 100 / 1000 = 1.
    return {
        0.0f,   10.0f, 20.0f, 40.0f,   //
        100.0f, 1.0f,  2.0f,  4.0f,    //
        200.0f, 2.0f,  4.0f,  8.0f,    //
        400.0f, 4.0f,  8.0f,  16.0f,   //
    };
}

TEST(Interpolator2D, LooksUpInsideAtAndBeyondEveryEdge) {
    std::vector<float> table = productTable();
    Interpolator2D interp(table.data(), 4, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y, expected;
        const char* rule;
    };
    // Since the values are x * y / 1000, the point (15, 150) gives 2.25. Points outside the axes
    // are moved onto the nearest edge first, so (0, 150) is read as (10, 150), which gives 1.5.
    const Case cases[] = {
        {10, 100, 1, "first node"},
        {40, 400, 16, "last node"},
        {20, 200, 4, "inner node"},
        {15, 150, 2.25f, "inside a cell"},
        {30, 300, 9, "inside the last cell"},
        {40, 150, 6, "x exactly at the last column"},
        {15, 400, 6, "y exactly at the last row"},
        {0, 150, 1.5f, "left of the x axis: left edge"},
        {100, 150, 6, "right of the x axis: right edge"},
        {15, 0, 1.5f, "below the y axis: bottom edge"},
        {15, 1000, 6, "above the y axis: top edge"},
        {-1e9f, -1e9f, 1, "beyond the lower corner"},
        {1e9f, 1e9f, 16, "beyond the upper corner"},
        {1e9f, -1e9f, 4, "beyond the mixed corner"},
        {nan, 100, 1, "NaN x takes the lower x edge"},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(interp.lookup(c.x, c.y), c.expected) << c.rule;
}

TEST(Interpolator2D, SingleValueColumnOrRowIsUsedWithoutBlending) {
    // With one value column the x coordinate is ignored and y alone is interpolated: at y 150 the
    // result is halfway between 1 and 3.
    std::vector<float> oneColumn = {
        0.0f,   5.0f,  //
        100.0f, 1.0f,  //
        200.0f, 3.0f,  //
    };
    Interpolator2D column(oneColumn.data(), 3, 2);
    EXPECT_FLOAT_EQ(column.lookup(5, 150), 2.0f);
    EXPECT_FLOAT_EQ(column.lookup(-50, 100), 1.0f);
    EXPECT_FLOAT_EQ(column.lookup(50, 300), 3.0f);

    std::vector<float> oneRow = {
        0.0f,   10.0f, 20.0f,  //
        100.0f, 1.0f,  3.0f,   //
    };
    Interpolator2D row(oneRow.data(), 2, 3);
    EXPECT_FLOAT_EQ(row.lookup(15, 100), 2.0f);
    EXPECT_FLOAT_EQ(row.lookup(15, -1e6f), 2.0f);
    EXPECT_FLOAT_EQ(row.lookup(20, 1e6f), 3.0f);

    // With a single value cell every lookup gives that value, and a store at any point writes it.
    std::vector<float> oneCell = {0.0f, 5.0f, 100.0f, 7.0f};
    Interpolator2D cell(oneCell.data(), 2, 2);
    EXPECT_FLOAT_EQ(cell.lookup(0, 0), 7.0f);
    cell.store(123, 456, 9.0f);
    EXPECT_FLOAT_EQ(oneCell[3], 9.0f);
}

TEST(Interpolator2D, UnboundLooksUpZeroAndStoresNothing) {
    Interpolator2D unbound;
    EXPECT_FALSE(unbound.isBound());
    EXPECT_EQ(unbound.lookup(1, 2), 0.0f);
    unbound.store(1, 2, 3);

    // A table without a value row or column is treated as unbound.
    std::vector<float> axisOnly = {0.0f, 1.0f, 2.0f};
    // One row and three columns leave no row for values, so the table counts as unbound and stays
    // unchanged after a store.
    Interpolator2D flat(axisOnly.data(), 1, 3);
    EXPECT_FALSE(flat.isBound());
    EXPECT_EQ(flat.lookup(1, 1), 0.0f);
    flat.store(1, 1, 5);
    EXPECT_EQ(axisOnly, (std::vector<float>{0.0f, 1.0f, 2.0f}));
}

TEST(Interpolator2D, StoreWritesTheNodeAtOrBelowThePoint) {
    struct Case {
        float x, y;
        int index;
        const char* rule;
    };
    // The node index is row * 4 + column. A point exactly on an inner node selects that node,
    // because each cell's search range is closed below and open above. A point at the upper edge
    // or beyond it selects the last node.
    const Case cases[] = {
        {15, 150, 1 * 4 + 1, "inside a cell: its lower left node"},
        {20, 200, 2 * 4 + 2, "on an inner node: that node (half-open search)"},
        {40, 400, 3 * 4 + 3, "at (xMax, yMax): the last node"},
        {1e9f, 1e9f, 3 * 4 + 3, "beyond the upper corner: the last node"},
        {40, 150, 1 * 4 + 3, "at xMax: the last column"},
        {-5, -5, 1 * 4 + 1, "below both axes: the first node"},
    };
    for (const Case& c : cases) {
        std::vector<float> table = productTable();
        Interpolator2D interp(table.data(), 4, 4);
        interp.store(c.x, c.y, -1.0f);
        for (int k = 0; k < 16; ++k) {
            if (k == c.index) EXPECT_EQ(table[k], -1.0f) << c.rule;
            else EXPECT_EQ(table[k], productTable()[k]) << c.rule << ": cell " << k << " changed";
        }
    }
}

TEST(Interpolator2D, SeesStoredValuesAndNeverWritesAReadOnlyTable) {
    std::vector<float> table = productTable();
    Interpolator2D interp(table.data(), 4, 4);
    interp.store(20, 200, 10.0f);
    EXPECT_FLOAT_EQ(interp.lookup(20, 200), 10.0f);

    // A table built from const data can still be looked up, but stores to it are ignored.
    const std::vector<float> constant = productTable();
    Interpolator2D view(constant.data(), 4, 4);
    EXPECT_TRUE(view.isBound());
    view.store(20, 200, 10.0f);
    EXPECT_EQ(constant, productTable());
    EXPECT_FLOAT_EQ(view.lookup(20, 200), 4.0f);
}

// The first two arguments are the bounds, in either order, and the third is the value. So
// clampBetween(3, 1, 5) gives 3.
TEST(Clamp, BoundsInEitherOrder) {
    EXPECT_EQ(clampBetween(1, 3, 2), 2);
    EXPECT_EQ(clampBetween(3, 1, 5), 3);
    EXPECT_EQ(clampBetween(3, 1, -1), 1);
    EXPECT_EQ(clampInt(10, -10, 11), 10);
    EXPECT_EQ(clampInt(10, -10, -11), -10);
    EXPECT_EQ(clampInt(-10, 10, 4), 4);
    EXPECT_EQ(clampFloat(0.5f, -0.5f, 0.75f), 0.5f);
    EXPECT_EQ(clampFloat(-0.5f, 0.5f, -0.75f), -0.5f);
}

// A NaN value is clamped to the lower of the two bounds.
TEST(Clamp, NaNGivesTheLowerBound) {
    EXPECT_EQ(clampBetween(3, 1, std::nan("")), 1);
    EXPECT_EQ(clampFloat(2, -2, std::nanf("")), -2);
}

TEST(Clamp, ToFloatKeepsInsideTheFloatRange) {
    EXPECT_EQ(toFloatWithin(1.5), 1.5f);
    // Values outside the float range saturate at the largest float of the same sign, including
    // infinity. NaN becomes 0.
    EXPECT_EQ(toFloatWithin(-1e300), -std::numeric_limits<float>::max());
    EXPECT_EQ(toFloatWithin(1e39), std::numeric_limits<float>::max());
    EXPECT_EQ(toFloatWithin(std::numeric_limits<double>::infinity()), std::numeric_limits<float>::max());
    EXPECT_EQ(toFloatWithin(std::nan("")), 0.0f);
}

TEST(Angles, HeadingDeltaTable) {
    struct Case {
        float a, b, expected;
    };
    // The result is the signed turn from a to b, in the range (-180, 180]. From 350 to 10 is +20,
    // and an exact half turn such as 0 to 180 gives +180, never -180.
    const Case cases[] = {
        {350, 10, 20}, {10, 350, -20}, {0, 180, 180},   {180, 0, 180},  {-170, 170, -20},
        {720, 10, 10}, {0, -180, 180}, {90, 270, 180},  {270, 90, 180}, {359.5f, 0.5f, 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(headingDelta(c.a, c.b), c.expected) << c.a << " to " << c.b;
}

TEST(Angles, HeadingDeltaStaysInItsRange) {
    for (float a = -720; a <= 720; a += 7.3f) {
        for (float b = -720; b <= 720; b += 11.9f) {
            float d = headingDelta(a, b);
            ASSERT_TRUE(d > -180.0f && d <= 180.0f) << a << " to " << b << " gave " << d;
        }
    }
}

// normalize180 keeps 180 and maps -180, 540 and -540 to 180, so its range is (-180, 180].
TEST(Angles, NormalizeTable) {
    EXPECT_EQ(normalize360(-30), 330);
    EXPECT_EQ(normalize360(720), 0);
    EXPECT_EQ(normalize360(359.5), 359.5);
    EXPECT_EQ(normalize360(-720.5), 359.5);
    EXPECT_EQ(normalize180(180), 180);
    EXPECT_EQ(normalize180(-180), 180);
    EXPECT_EQ(normalize180(540), 180);
    EXPECT_EQ(normalize180(-540), 180);
    EXPECT_EQ(normalize180(190), -170);
    EXPECT_EQ(normalize180(-190), 170);
}

// The turn-stepping definition, kept here to show that reducing with fmod
// first leaves every ordinary angle bit for bit as it was.
double steppedNormalize360(double v) {
    while (v < 0) v += 360;
    // After the loop v is not negative, so fmod returns a value in [0, 360).
    return std::fmod(v, 360);
}
double steppedNormalize180(double v) {
    while (v > 180) v -= 360;
    while (v <= -180) v += 360;
    return v;
}

// The exact-equality check covers ten turns each way in steps of 0.37.
TEST(Angles, ReducingFirstKeepsOrdinaryResults) {
    for (double v = -3600.0; v <= 3600.0; v += 0.37) {
        ASSERT_EQ(normalize360(v), steppedNormalize360(v)) << v;
        ASSERT_EQ(normalize180(v), steppedNormalize180(v)) << v;
    }
}

// Infinite and NaN angles normalize to 0. headingDelta from infinity to 10 gives 10, the same as a
// start of 0.
TEST(Angles, HugeAndNonFiniteAnglesEnd) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(normalize360(inf), 0);
    EXPECT_EQ(normalize360(-inf), 0);
    EXPECT_EQ(normalize360(std::nan("")), 0);
    EXPECT_EQ(normalize180(inf), 0);
    EXPECT_EQ(normalize180(std::nan("")), 0);
    EXPECT_EQ(headingDelta(std::numeric_limits<float>::infinity(), 10), 10);
    // Huge magnitudes must still land in range. So must -1e-300, whose sum with 360 rounds to 360
    // itself.
    for (double v : {1e300, -1e300, 1e20, -1e20, -1e-300}) {
        double r = normalize360(v);
        EXPECT_TRUE(r >= 0 && r < 360) << v << " gave " << r;
        r = normalize180(v);
        EXPECT_TRUE(r > -180 && r <= 180) << v << " gave " << r;
    }
}

TEST(Converge, BothValuesMeetAtTheBlend) {
    float first = 10, second = 0;
    // With 10, 0 and 0.2 both values end at 2.0.
    convergeValues(first, second, 0.2f);
    EXPECT_FLOAT_EQ(first, 2.0f);
    EXPECT_FLOAT_EQ(second, 2.0f);
}

}  // namespace
