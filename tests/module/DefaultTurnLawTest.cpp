/*
 * Checks the default turn law. Bank is 2.5° per degree of heading change, capped at 30° and scaled
 * by bankLimitFactor with altitude. The radius is v²/(g·tan bank) in nm of 1853 m. Anticipation is
 * radius × tan of half the change, capped at 150°. No change or NaN gives zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "module/DefaultTurnLaw.h"
#include "module/SystemQueries.h"

TEST(DefaultTurnLaw, RadiusAndAnticipation) {
    struct Row {
        double change, speed, altitude;
        double radius, anticipation;
        const char* why;
    } rows[] = {
        {90, 250, 4000, 1.578, 1.578, "30 degrees of bank below 5000 ft"},
        {90, 250, 30000, 2.199, 2.199, "22.5 degrees at 30000 ft"},
        {-90, 250, 4000, 1.578, 1.578, "a left turn likewise"},
        {200, 250, 4000, 1.578, 1.578 * std::tan(75 * 0.017453292519943295), "anticipation up to 150 degrees"},
        {0, 250, 4000, 0, 0, "no heading change: no bank, no turn"},
        {NAN, 250, 4000, 0, 0, "no number: no turn"},
    };
    for (const Row& r : rows) {
        double anticipation = -1;
        EXPECT_NEAR(defaultTurnRadiusForHeadingChange(r.change, r.speed, &anticipation, r.altitude), r.radius, 0.001)
            << r.why;
        EXPECT_NEAR(anticipation, r.anticipation, 0.001) << r.why;
    }
    // A small change banks 2.5 degrees per degree at 250 kt: 10 degrees gives 25.
    double w = 250 * 1853.0 / 3600;
    EXPECT_NEAR(defaultTurnRadiusForHeadingChange(10, 250, nullptr, 0),
                w * w / (std::tan(25 * 0.017453292519943295) * 9.81) / 1853, 0.001);
    EXPECT_EQ(bankLimitFactor(4999), 1.0);
    EXPECT_EQ(bankLimitFactor(5000), 0.92);
    EXPECT_EQ(bankLimitFactor(10000), 0.85);
    EXPECT_NEAR(bankLimitFactor(30000), 0.75, 1e-12);
    EXPECT_EQ(bankLimitFactor(35000), 0.65);
    double a = 0;
    // Without an aircraft, turnRadiusForHeadingChange gives the default law's 90° radius.
    EXPECT_NEAR(turnRadiusForHeadingChange(nullptr, 90, 250, &a, 0), 1.578, 0.001) << "no aircraft, no autopilot";
}
