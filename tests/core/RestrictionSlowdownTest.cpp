#include <gtest/gtest.h>

#include "core/RestrictionSlowdown.h"

// The autopilot's rates from the zone's top: 1000 fpm down to 1000 ft above
// the restriction, 500 fpm to it, level below.
TEST(RestrictionSlowdown, RatesByHeightAboveTheRestriction) {
    struct Row {
        double altitude, rate;
    } rows[] = {{12000, -1000}, {11001, -1000}, {11000, -500}, {10001, -500}, {10000, 0}, {9000, 0}};
    for (const Row& row : rows) EXPECT_EQ(slowdownRate(row.altitude, 10000), row.rate) << row.altitude << " ft";
}

// At 300 kt (5 NM a minute) the upper rate drops 200 ft a mile and the lower
// 100: the zone's 2000 ft take 5 NM and 10 NM, and nothing is lost beyond.
TEST(RestrictionSlowdown, DropFollowsTheRatesOverTheDistance) {
    struct Row {
        double distance, top, drop;
    } rows[] = {
        {3, 12000, 600}, {5, 12000, 1000}, {7, 12000, 1200}, {15, 12000, 2000}, {100, 12000, 2000},
        {2, 10800, 200},  // begun inside the lower band
        {0, 12000, 0},    {-1, 12000, 0},  {5, 10000, 0},  // no distance, or begun at the restriction
    };
    for (const Row& row : rows)
        EXPECT_NEAR(slowdownDrop(row.distance, row.top, 10000, 300), row.drop, 1e-6)
            << row.distance << " NM from " << row.top << " ft";
    EXPECT_EQ(slowdownDrop(5, 12000, 10000, 0), 0) << "no ground speed";
}

// The drag that takes the speed's energy height over the level distance
// takes it and the height lost over the longer slowdown: L = D (1 + drop / K).
// D 5 NM, K 1600 ft at 300 kt: past the upper band, drop = 500 + 100 L, so
// L = 6.5625 / 0.6875.
TEST(RestrictionSlowdown, LengthBalancesTheHeightLostAgainstTheSpeed) {
    const double length = slowdownLength(5, 1600, 12000, 10000, 300);
    EXPECT_NEAR(length, 6.5625 / 0.6875, 1e-3);
    EXPECT_NEAR(length, 5 * (1 + slowdownDrop(length, 12000, 10000, 300) / 1600), 1e-3);
    EXPECT_EQ(slowdownLength(0, 1600, 12000, 10000, 300), 0) << "no speed to lose";
    EXPECT_EQ(slowdownLength(5, 0, 12000, 10000, 300), 5) << "no energy height: the level distance";
    // However large the speed's share, the zone's 2000 ft bound it.
    EXPECT_LE(slowdownLength(5, 10, 12000, 10000, 300), 5 * (1 + 2000.0 / 10) + 1e-3);
}

// 100 kt is 168.78 ft/s: 442.7 ft of energy height.
TEST(RestrictionSlowdown, KineticHeightOfTheSpeedToLose) {
    EXPECT_NEAR(kineticHeight(100, 0), 442.7, 0.1);
    EXPECT_NEAR(kineticHeight(300, 250), kineticHeight(300, 0) - kineticHeight(250, 0), 1e-6);
    EXPECT_EQ(kineticHeight(250, 300), 0) << "no speed to lose when slower";
}
