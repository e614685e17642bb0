/*
 * Checks the thrust-rating tables and each build's takeoff tables as plain data, without running
 * the FMS. The helpers read a VariantTable as a flat row-major array whose row 0 holds the X axis
 * and column 0 the Y axis. The tests compare those axes, chosen cells and interpolated lookups
 * against fixed expectations. Rating tables are also checked for strict ordering between
 * neighbouring ratings, and takeoff rows for speed order and growth with weight. No test keeps
 * state; each reads the global tables directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Interpolator2D.h"
#include "fms/ThrustRatingData.h"
#include "variant/Variant.h"

// The rating and takeoff tables as data: their shapes and axes, the values
// the aircraft's documents fix, and the rules the values of our own keep.

namespace {

// Cells are row-major with t.columns per row; row 0 and column 0 are axes, so data starts at (1,
// 1).
float cellAt(const VariantTable& t, int row, int column) { return t.cells[row * t.columns + column]; }

// Row 0 without its corner cell: a 7-column table gives 6 X values.
std::vector<float> axisX(const VariantTable& t) {
    return std::vector<float>(t.cells + 1, t.cells + t.columns);
}
// Column 0 from row 1 down, giving rows - 1 Y values.
std::vector<float> axisY(const VariantTable& t) {
    std::vector<float> y;
    for (int row = 1; row < t.rows; ++row) y.push_back(cellAt(t, row, 0));
    return y;
}
// Inclusive of to; the 1e-3 slack keeps the last step when repeated float additions overshoot it
// slightly. The result is compared to stored axes with exact equality, so each step must reproduce
// the stored values exactly.
std::vector<float> range(float from, float to, float step) {
    std::vector<float> v;
    for (float x = from; x <= to + 1e-3f; x += step) v.push_back(x);
    return v;
}

// x runs along the row-0 axis and y along the column-0 axis, in that argument order.
float lookup(const VariantTable& t, float x, float y) {
    return Interpolator2D(t.cells, t.rows, t.columns).lookup(x, y);
}

const Variant* const BUILDS[] = {&kVariant733, &kVariant734, &kVariant735};

}  // namespace

// The four names fix the expected order of THRUST_RATINGS, highest rating first.
TEST(ThrustRatingData, ShapesAndAxes) {
    const std::vector<float> temperatures = range(-50, 50, 10);
    const std::vector<float> continuousX = {-50, -40, -30, -20, -10, 0, 5, 10, 15, 20, 25, 30};
    const std::vector<float> continuousY = {1000,  3000,  5000,  7000,  10000, 12000, 14000, 16000, 17000,
                                            18000, 20000, 21000, 23000, 25000, 27000, 29000, 31000, 33000};
    const std::vector<float> cruiseY = {5000, 10000, 15000, 20000, 24000, 27000, 29000, 31000, 33000, 35000, 37000};
    std::vector<float> climbX = range(0, 35000, 5000);
    climbX.push_back(37000);
    const char* const names[] = {"23.5K", "22K", "20K", "18.5K"};
    // r also indexes names, so this test reads past names if THRUST_RATING_COUNT exceeds 4.
    for (int r = 0; r < THRUST_RATING_COUNT; ++r) {
        const ThrustRatingData& d = THRUST_RATINGS[r];
        EXPECT_STREQ(d.name, names[r]);
        EXPECT_EQ(axisX(d.takeoff), range(0, 8000, 1000)) << d.name;
        EXPECT_EQ(axisY(d.takeoff), temperatures) << d.name;
        EXPECT_EQ(axisX(d.climb), climbX) << d.name;
        EXPECT_EQ(axisY(d.climb), temperatures) << d.name;
        EXPECT_EQ(axisX(d.goAround), range(-1000, 8000, 1000)) << d.name;
        EXPECT_EQ(axisY(d.goAround), temperatures) << d.name;
        EXPECT_EQ(axisX(d.continuous), continuousX) << d.name;
        EXPECT_EQ(axisY(d.continuous), continuousY) << d.name;
        // Only rating index 2, the 20K table, has a cruise axis ending at 25 rather than 35.
        EXPECT_EQ(axisX(d.cruise), range(-50, r == 2 ? 25 : 35, 5)) << d.name;
        EXPECT_EQ(axisY(d.cruise), cruiseY) << d.name;
    }
    EXPECT_EQ(axisX(MAX_ASSUMED_TEMPERATURE_TABLE), range(0, 8000, 1000));
    EXPECT_EQ(axisY(MAX_ASSUMED_TEMPERATURE_TABLE), range(15, 55, 5));
}

// A lower rating never has a higher N1, anywhere the tables are looked up.
TEST(ThrustRatingData, ALowerRatingNeverHasAHigherN1) {
    // Strict ordering between each rating and the next one chains through the list, so adjacent
    // pairs are enough to cover every pair.
    for (int r = 0; r + 1 < THRUST_RATING_COUNT; ++r) {
        const ThrustRatingData& high = THRUST_RATINGS[r];
        const ThrustRatingData& low = THRUST_RATINGS[r + 1];
        // Altitude from -2000 to 42000 ft and temperature from -60 to 60 °C reach past every axis,
        // so lookups outside the tables are compared as well.
        for (float altitude = -2000; altitude <= 42000; altitude += 500)
            for (float temperature = -60; temperature <= 60; temperature += 2.5f) {
                const std::string at = std::string(low.name) + " against " + high.name + " at " +
                                       std::to_string(altitude) + " ft, " + std::to_string(temperature) + " °C";
                // Takeoff, climb and go-around by altitude; continuous and cruise by temperature first.
                const float h = altitude, t = temperature;
                EXPECT_LT(lookup(low.takeoff, h, t), lookup(high.takeoff, h, t)) << at;
                EXPECT_LT(lookup(low.climb, h, t), lookup(high.climb, h, t)) << at;
                EXPECT_LT(lookup(low.goAround, h, t), lookup(high.goAround, h, t)) << at;
                // The continuous and cruise tables put temperature on X and altitude on Y, so the
                // arguments swap here.
                EXPECT_LT(lookup(low.continuous, t, h), lookup(high.continuous, t, h)) << at;
                EXPECT_LT(lookup(low.cruise, t, h), lookup(high.cruise, t, h)) << at;
            }
    }
}

TEST(ThrustRatingData, MaximumAssumedTemperatures) {
    const VariantTable& t = MAX_ASSUMED_TEMPERATURE_TABLE;
    struct Case {
        float altitude, oat, max;
    };
    const Case cases[] = {{0, 15, 61}, {0, 20, 61}, {0, 25, 61}, {0, 30, 61}, {0, 55, 70},
                          {8000, 15, 52}, {8000, 45, 70}, {8000, 50, 70}, {8000, 55, 70}};
    // Equality is exact, so each case must land where interpolation gives a whole number.
    for (const Case& c : cases) EXPECT_EQ(lookup(t, c.altitude, c.oat), c.max) << c.altitude << " ft, " << c.oat;
    // Every cell must be at least its row's OAT in column 0: the maximum assumed temperature is
    // never below the real one.
    for (int row = 1; row < t.rows; ++row)
        for (int column = 1; column < t.columns; ++column)
            EXPECT_GE(cellAt(t, row, column), cellAt(t, row, 0)) << "below its OAT at " << row << ", " << column;
}

TEST(TakeoffTablesData, ShapesAxesAndTheGivenTables) {
    struct Expect {
        const Variant* build;
        std::vector<int> flaps;
        int lightest, regions, regionColumns, offset;
        float packsOff;
        std::vector<float> correctionWeights;
        bool minimumVr;
        float heavyTrim;
    };
    // 735 differs in having 8 region columns, an offset of 20 and a minimum VR table; 733 has
    // three flap settings and no heavy trim weight.
    const Expect expects[] = {
        {&kVariant734, {5, 15}, 40, 6, 7, 40, 3.0f, {40, 50, 60, 70}, false, 135000},
        {&kVariant733, {1, 5, 15}, 35, 4, 7, 40, 2.0f, {35, 45, 55, 65}, false, 0},
        {&kVariant735, {5, 15}, 30, 5, 8, 20, 2.0f, {35, 45, 55, 65}, true, 120000},
    };
    const std::vector<float> minimumX = {-1000, 0, 2000, 4000, 6000, 8000};
    const std::vector<float> minimumY = {-50, 10, 20, 30, 40, 50, 55};
    for (const Expect& e : expects) {
        const TakeoffTables& t = e.build->takeoff;
        const std::string b = std::to_string(e.build->number);
        EXPECT_EQ(std::vector<int>(t.flaps, t.flaps + t.flapCount), e.flaps) << b;
        EXPECT_EQ(t.regionCount, e.regions) << b;
        EXPECT_EQ(t.regionColumns, e.regionColumns) << b;
        EXPECT_EQ(t.temperatureOffset, e.offset) << b;
        EXPECT_EQ(t.packsOffMinimumV1, e.packsOff) << b;
        EXPECT_EQ(t.trimHeavyWeight, e.heavyTrim) << b;
        for (int f = 0; f < t.flapCount; ++f)
            for (int w = 0; w < TAKEOFF_WEIGHT_ROWS; ++w) {
                // Each flap setting owns TAKEOFF_WEIGHT_ROWS consecutive rows of speedRowLength
                // ints. The row starts with the flap setting and then the tonnes, 5 t apart: 734
                // weight row 2 is 40 + 10 = 50 t.
                const std::int32_t* row = t.speedRows + (f * TAKEOFF_WEIGHT_ROWS + w) * t.speedRowLength();
                EXPECT_EQ(row[0], e.flaps[f]) << b;
                EXPECT_EQ(row[1], e.lightest + 5 * w) << b;
            }
        // The region table has 10 rows of regionColumns cells, and each cell must name an existing
        // region.
        for (int i = 0; i < 10 * t.regionColumns; ++i) EXPECT_LT(t.regions[i], t.regionCount) << b << " cell " << i;
        for (const VariantTable* m : {&t.minimumV1, &t.minimumVr}) {
            // Builds without a minimum VR table must leave its cells null.
            if (m == &t.minimumVr && !e.minimumVr) {
                EXPECT_EQ(m->cells, nullptr) << b;
                continue;
            }
            // 8 rows are the axis row plus the 7 temperatures of minimumY.
            EXPECT_EQ(m->rows, 8) << b;
            EXPECT_EQ(axisX(*m), minimumX) << b;
            EXPECT_EQ(axisY(*m), minimumY) << b;
        }
        EXPECT_EQ(axisX(t.wind), (std::vector<float>{-15, 0, 40})) << b;
        EXPECT_EQ(axisY(t.wind), e.correctionWeights) << b;
        EXPECT_EQ(axisX(t.slope), (std::vector<float>{-2, 0, 2})) << b;
        EXPECT_EQ(axisY(t.slope), e.correctionWeights) << b;
        EXPECT_EQ(axisX(t.wet), (std::vector<float>{0, 4000, 8000})) << b;
        EXPECT_EQ(axisY(t.wet), range(36, 68, 4)) << b;
        EXPECT_EQ(axisX(t.trim), range(6, 30, 4)) << b;
        EXPECT_EQ(axisY(t.trim), (std::vector<float>{5, 15})) << b;
    }
    // The region tables' corners and the trim tables' rows, as given.
    EXPECT_EQ(kVariant734.takeoff.regions[6], 5);
    // 9 * 7 is the first cell of the tenth and last row of the 7-column 734 region table.
    EXPECT_EQ(kVariant734.takeoff.regions[9 * 7], 4);
    EXPECT_EQ(kVariant733.takeoff.regions[9 * 7 + 1], 2);
    EXPECT_EQ(kVariant735.takeoff.regions[5 * 8 + 5], 3);
    // The trim X axis runs 6, 10 … 30, so column 7 is CG 30, and row 2 is flaps 15.
    EXPECT_EQ(cellAt(kVariant733.takeoff.trim, 1, 1), 6.25f);
    EXPECT_EQ(cellAt(kVariant734.takeoff.trim, 2, 7), 1.0f);
    EXPECT_EQ(cellAt(kVariant735.takeoff.trim, 2, 7), 2.5f);
}

// V1 <= VR <= V2 in every row and region, each rising with weight.
TEST(TakeoffTablesData, SpeedsAreOrderedAndRiseWithWeight) {
    for (const Variant* build : BUILDS) {
        const TakeoffTables& t = build->takeoff;
        for (int f = 0; f < t.flapCount; ++f)
            for (int w = 0; w < TAKEOFF_WEIGHT_ROWS; ++w) {
                const std::int32_t* row = t.speedRows + (f * TAKEOFF_WEIGHT_ROWS + w) * t.speedRowLength();
                for (int region = 0; region < t.regionCount; ++region) {
                    // After flap and tonnes, each region takes 4 ints: V1, VR, V2 and a 0/1 flag.
                    const std::int32_t* s = row + 2 + 4 * region;
                    const std::string at = std::to_string(build->number) + " flaps " + std::to_string(row[0]) + " " +
                                           std::to_string(row[1]) + " t region " + std::to_string(region);
                    EXPECT_LE(s[0], s[1]) << at;
                    EXPECT_LE(s[1], s[2]) << at;
                    EXPECT_TRUE(s[3] == 0 || s[3] == 1) << at;
                    if (w == 0) continue;
                    // Stepping back one row length reaches the same region one weight row lighter.
                    // Row 0 is skipped because that step would leave this flap setting's rows.
                    for (int k = 0; k < 3; ++k) EXPECT_GT(s[k], s[k - t.speedRowLength()]) << at << " speed " << k;
                }
            }
    }
}

TEST(TakeoffTablesData, TheDocumentedCorrections) {
    const TakeoffTables& t = kVariant734.takeoff;
    // X is altitude and Y temperature: 121 kt at -50 °C and 109 kt at 50 °C at sea level.
    EXPECT_EQ(lookup(t.minimumV1, 0, -50), 121);
    EXPECT_EQ(lookup(t.minimumV1, 0, 50), 109);
    for (float weight : {40.0f, 50.0f, 60.0f, 70.0f}) {
        // X is the signed wind, as the wind test uses it: -15 is the tailwind edge, 40 the
        // headwind edge.
        EXPECT_EQ(lookup(t.wind, -15, weight), -3) << weight;
        const float headwind = lookup(t.wind, 40, weight);
        EXPECT_TRUE(headwind == 1 || headwind == 2) << weight;
        EXPECT_EQ(lookup(t.wind, 0, weight), 0) << weight;
        EXPECT_EQ(lookup(t.slope, 0, weight), 0) << weight;
    }
    // X is runway length, Y tonnes: -22 kt with no length at 40 t, -10 at 8000 ft and 68 t.
    EXPECT_EQ(lookup(t.wet, 0, 40), -22);
    EXPECT_EQ(lookup(t.wet, 8000, 68), -10);
    EXPECT_EQ(lookup(kVariant735.takeoff.minimumVr, 0, -50), 111);
    EXPECT_EQ(lookup(kVariant735.takeoff.minimumVr, 0, 50), 103);
    // The use-OAT flags of the 737-400: flaps 5 at 40 and 45 t, flaps 15 from
    // 40 to 50 t, and at 55 t in regions 0 and 1.
    for (int f = 0; f < 2; ++f)
        for (int w = 0; w < TAKEOFF_WEIGHT_ROWS; ++w) {
            const std::int32_t* row = t.speedRows + (f * TAKEOFF_WEIGHT_ROWS + w) * t.speedRowLength();
            for (int region = 0; region < t.regionCount; ++region) {
                // The flag is the region's fourth int. For example, flaps 15 at 55 t is flagged in
                // region 1 but not in region 2.
                const bool flagged = row[0] == 5 ? row[1] <= 45 : row[1] <= 50 || (row[1] == 55 && region < 2);
                EXPECT_EQ(row[5 + 4 * region] != 0, flagged) << "flaps " << row[0] << " " << row[1] << " t " << region;
            }
        }
}
