/*
 * Checks the flight path angle helpers: the angle in degrees for an altitude change over a
 * distance in NM, and the two functions that invert it to give altitude and distance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/PathAngle.h"

// 1 NM is 6079.3965 ft: 3000 ft over 10 NM is atan(3000 / 60793.965).
TEST(PathAngle, AngleOverADistanceAndNoneOverNoDistance) {
    // Zero distance gives an angle of 0 rather than a vertical one.
    EXPECT_EQ(flightPathAngle(10000, 7000, 0), 0.0f);
    EXPECT_NEAR(flightPathAngle(10000, 7000, 10), 2.825f, 0.001f);
    EXPECT_EQ(flightPathAngle(7000, 10000, 10), flightPathAngle(10000, 7000, 10)) << "the change counts, not its sign";
}

TEST(PathAngle, AltitudeAndDistanceAreTheAnglesInverse) {
    const float angle = flightPathAngle(10000, 7000, 10);
    EXPECT_NEAR(altitudeChangeAtAngle(7000, 10, angle), 10000.0f, 0.5f);
    // A negative angle descends, so from 10000 ft over 10 NM it comes back to 7000 ft.
    EXPECT_NEAR(altitudeChangeAtAngle(10000, 10, -angle), 7000.0f, 0.5f);
    EXPECT_NEAR(distanceForAltitudeChange(10000, 7000, angle), 10.0f, 1e-3f);
    EXPECT_NEAR(distanceForAltitudeChange(0, 6079.3965f, 45.0f), 1.0f, 1e-5f);
}
