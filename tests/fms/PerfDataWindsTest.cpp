/*
 * Unit tests of PerfData alone, without page or rig, covering the lowest-line forecast wind
 * lookup, sorting the forecast lines and the weight-based altitude limit. withLines fills the
 * forecast arrays from slot 0 in the order given, and -1 marks a field not entered.
 */
#include <gtest/gtest.h>

#include "fms/PerfData.h"

namespace {

struct Line {
    int altitude, direction, speed;
};
// Slots past the given lines keep their values from a default-constructed PerfData.
PerfData withLines(std::initializer_list<Line> lines) {
    PerfData data;
    int i = 0;
    for (const Line& l : lines) {
        data.forecastAltitudes[i] = l.altitude;
        data.forecastWinds[i] = {l.direction, l.speed};
        ++i;
    }
    return data;
}
void expectWind(const ForecastWind& wind, int direction, int speed, const char* what) {
    EXPECT_EQ(wind.direction, direction) << what;
    EXPECT_EQ(wind.speed, speed) << what;
}

// Pounds per tonne, about 2204.6, from 1000 kg divided by 0.453592 kg per lb.
constexpr double LB_PER_TONNE = 1000 / 0.453592;

}  // namespace

// The lowest line entered, its speed scaled by the altitude over its own.
TEST(ForecastWinds, TheLowestLineScaledWithAltitude) {
    const PerfData one = withLines({{10000, 270, 40}});
    // 40 kt at 10000 ft read at 5000 ft gives 40 × 5000/10000 = 20, and at 15000 ft it gives 60.
    expectWind(one.forecastWindAt(5000), 270, 20, "half way down");
    expectWind(one.forecastWindAt(15000), 270, 60, "above the line");
    expectWind(PerfData().forecastWindAt(5000), 0, 0, "no line");
    // A line needs an altitude and at least one of direction or speed to count; a missing field
    // then reads 0.
    expectWind(withLines({{-1, 270, 40}}).forecastWindAt(5000), 0, 0, "a line without altitude");
    expectWind(withLines({{10000, -1, -1}}).forecastWindAt(5000), 0, 0, "a line without wind");
    expectWind(withLines({{10000, -1, 40}}).forecastWindAt(5000), 0, 20, "the direction not entered reads 0");
    expectWind(withLines({{10000, 90, -1}}).forecastWindAt(5000), 90, 0, "the speed not entered reads 0");
    expectWind(withLines({{0, 90, 30}}).forecastWindAt(5000), 90, 30, "a line at 0 ft is not scaled");
}

// Unsorted lines give the same as sorted ones: the lowest decides.
TEST(ForecastWinds, TheLowestDecidesInAnyOrder) {
    const ForecastWind sorted = withLines({{30000, 250, 100}, {20000, 260, 70}, {10000, 270, 40}}).forecastWindAt(5000);
    expectWind(sorted, 270, 20, "sorted");
    expectWind(withLines({{10000, 270, 40}, {30000, 250, 100}, {20000, 260, 70}}).forecastWindAt(5000), 270, 20,
               "the lowest first, a higher one after");
    expectWind(withLines({{20000, 260, 70}, {10000, 270, 40}, {30000, 250, 100}}).forecastWindAt(5000), 270, 20,
               "mixed");
    // With two lines at one altitude, the first one entered wins.
    expectWind(withLines({{10000, 270, 40}, {10000, 90, 80}}).forecastWindAt(5000), 270, 20,
               "two at one altitude: the first");
}

TEST(ForecastWinds, SortingByFallingAltitudeEnteredFirst) {
    // The -1 altitude marks an empty line, which sorts after every line with an altitude.
    PerfData data = withLines({{10000, 270, 40}, {-1, -1, -1}, {30000, 250, 100}});
    data.sortForecastWinds();
    EXPECT_EQ(data.forecastAltitudes[0], 30000);
    EXPECT_EQ(data.forecastWinds[0].speed, 100);
    EXPECT_EQ(data.forecastAltitudes[1], 10000);
    EXPECT_EQ(data.forecastWinds[1].direction, 270);
    EXPECT_EQ(data.forecastAltitudes[2], -1);

    // At equal altitudes the line that has a wind sorts ahead of the one without.
    data = withLines({{20000, -1, -1}, {20000, 180, 30}, {25000, 200, 50}});
    data.sortForecastWinds();
    EXPECT_EQ(data.forecastAltitudes[0], 25000);
    EXPECT_EQ(data.forecastWinds[1].speed, 30) << "at one altitude the line with a wind first";
    EXPECT_EQ(data.forecastWinds[2].speed, -1);
}

// Buffet-limited altitudes from the record's table, by weight alone (no
// FMS: the 1.2 g margin); the margins and PERF INIT's part are tested on the
// aircraft (TakeoffOnAircraft.AltitudeLimitsFromTheFuelOnBoard).
TEST(AltitudeLimits, ByWeight) {
    PerfData data;
    // 59.99 t maps to 35400 ft and 61 t to 35050 ft, cut to 35000; light weights stop at the 37000
    // ft ceiling.
    EXPECT_EQ(data.maxAltitudeForWeight(59.99 * LB_PER_TONNE), 35400);
    EXPECT_EQ(data.maxAltitudeForWeight(45 * LB_PER_TONNE), 37000) << "light: the ceiling";
    EXPECT_EQ(data.maxAltitudeForWeight(61 * LB_PER_TONNE), 35000) << "35050 down to whole hundreds";
}
