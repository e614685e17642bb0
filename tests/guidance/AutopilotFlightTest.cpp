// The autopilot flying the aircraft in the simulator's world: CMD A engaged,
// flight director 1 on, the A/T armed unless said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "guidance/Autopilot.h"
#include "module/MathUtil.h"
#include "module/SystemQueries.h"
#include "tests/guidance/AutopilotBed.h"

namespace {

struct Engaged : FlyingBed {
    explicit Engaged(Place place, bool autothrottle = true) : FlyingBed(place) {
        if (!ap->fd1On) ap->toggleFd1();
        if (autothrottle && !ap->atArmed) ap->toggleAtArm();
        ap->setApA(CHANNEL_CMD);
        bed.frame(0.05);
    }
    // Runs until done() or the time is up; calls each() after every frame.
    template <class Done, class Each>
    double flyUntil(double seconds, Done done, Each each) {
        double t = 0;
        while (t < seconds && !done()) {
            bed.frame(0.05);
            t += 0.05;
            each();
        }
        return t;
    }
    double heading() const { return irsReferenceHeading(aircraft, 1); }
};

}  // namespace

TEST(AutopilotFlight, HeadingSelectTurnsRightWithinTheBankLimit) {
    Engaged b({250, 10000, 0});
    Autopilot& ap = *b.ap;
    ASSERT_EQ(ap.apA, CHANNEL_CMD);
    ap.adjustBankLimit(-5);  // 25 degrees
    ap.setHeadingBug(90);
    ap.pressHdgSel();
    b.bed.frame(0.05);
    ASSERT_EQ(ap.rollMode, ROLL_HDG_SEL);
    double maxBank = 0, maxBarStep = 0, maxHeading = 0;
    float bar = ap.rollCommandRateLimited;
    bool turnedRight = false;
    b.flyUntil(
        120, [] { return false; },
        [&] {
            maxBank = std::max(maxBank, double(std::fabs(ap.bank)));
            maxBarStep = std::max(maxBarStep, double(std::fabs(ap.rollCommandRateLimited - bar)));
            bar = ap.rollCommandRateLimited;
            const double h = normalize360(b.heading());
            if (h > 5 && h < 100) turnedRight = true;
            if (h < 180) maxHeading = std::max(maxHeading, h);
        });
    EXPECT_TRUE(turnedRight);
    EXPECT_LE(maxBank, 25 + 2);
    EXPECT_LE(maxBarStep, 5 * 0.05 + 1e-4);
    EXPECT_NEAR(normalize360(b.heading()), 90, 2);
    EXPECT_LT(maxHeading, 95) << "overshoot";

    // 180 degrees more at the 10-degree limit.
    ap.adjustBankLimit(-15);
    ASSERT_EQ(ap.bankLimit, 10);
    ap.setHeadingBug(270);
    maxBank = 0;
    b.bed.frame(0.05);
    b.flyUntil(
        420, [] { return false; }, [&] { maxBank = std::max(maxBank, double(std::fabs(ap.bank))); });
    EXPECT_LE(maxBank, 10 + 2);
    EXPECT_NEAR(normalize360(b.heading()), 270, 2);
}

TEST(AutopilotFlight, LevelChangeClimbCapturesTheMcpAltitude) {
    Engaged b({250, 5000, 0});
    Autopilot& ap = *b.ap;
    ap.setMcpIas(250);
    ap.setMcpAltitude(5000);
    ap.pressAltHold();
    b.flyUntil(5, [] { return false; }, [] {});
    ASSERT_EQ(ap.pitchMode, PITCH_ALT_HOLD);
    ASSERT_EQ(ap.atMode, AT_MCP_SPD);

    ap.setMcpAltitude(10000);
    ap.pressLvlChg();
    b.bed.frame(0.05);
    ASSERT_EQ(ap.pitchMode, PITCH_LVL_CHG);
    EXPECT_EQ(ap.atMode, AT_N1);

    bool acquired = false, alertAfterCapture = false;
    double maxAltitude = 0, worstSpeed = 0, climbTime = 0;
    double capturedAt = -1, vsAtCapture = 0;
    b.flyUntil(
        400, [&] { return ap.pitchMode == PITCH_ALT_HOLD_CAPTURED && climbTime > capturedAt + 60; },
        [&] {
            climbTime += 0.05;
            if (ap.pitchMode == PITCH_ALT_ACQ) acquired = true;
            if (ap.pitchMode == PITCH_LVL_CHG && climbTime > 30)
                worstSpeed = std::max(worstSpeed, std::fabs(indicatedAirspeed(b.aircraft) - 250.0));
            if (capturedAt < 0 && ap.pitchMode == PITCH_ALT_HOLD_CAPTURED) {
                capturedAt = climbTime;
                vsAtCapture = irs1VerticalSpeed(b.aircraft);
                EXPECT_LT(std::fabs(ap.altitude - 10000), 40);
            }
            if (capturedAt >= 0) {
                maxAltitude = std::max(maxAltitude, double(ap.altitude));
                if (ap.altitudeAlertState == ALERT_DEPARTING) alertAfterCapture = true;
            }
        });
    EXPECT_TRUE(acquired);
    ASSERT_GE(capturedAt, 0) << "no ALT HOLD; pitch mode " << ap.pitchMode << " at " << ap.altitude;
    EXPECT_LE(std::fabs(vsAtCapture), 100);
    EXPECT_LT(maxAltitude - 10000, 100) << "overshoot";
    EXPECT_FALSE(alertAfterCapture);
    EXPECT_LT(worstSpeed, 5) << "climbing in level change";
    EXPECT_EQ(ap.atMode, AT_MCP_SPD);
    std::printf("captured after %.0f s\n", capturedAt);
}

TEST(AutopilotFlight, VerticalSpeedHeldThenCancelledBehind) {
    Engaged b({250, 5000, 0});
    Autopilot& ap = *b.ap;
    ap.setMcpIas(250);
    ap.setMcpAltitude(9000);
    ap.pressVs();
    b.bed.frame(0.05);
    ASSERT_EQ(ap.pitchMode, PITCH_VS);
    ap.setMcpVerticalSpeed(1500);
    double worst = 0;
    b.flyUntil(
        60, [] { return false; },
        [&] { worst = std::max(worst, std::fabs(irs1VerticalSpeed(b.aircraft) - 1500)); });
    // Settled after the first minute: held within 100 fpm for the next.
    worst = 0;
    b.flyUntil(
        40, [&] { return ap.pitchMode != PITCH_VS; },
        [&] { worst = std::max(worst, std::fabs(irs1VerticalSpeed(b.aircraft) - 1500)); });
    EXPECT_LT(worst, 100);
    ASSERT_EQ(ap.pitchMode, PITCH_VS);
    // The MCP altitude set more than 300 ft behind: V/S ends at once.
    ap.setMcpAltitude(int(ap.altitude) - 400);
    b.bed.frame(0.05);
    EXPECT_EQ(ap.pitchMode, PITCH_NONE);
}

TEST(AutopilotFlight, McpSpeedHeldInAltitudeHold) {
    Engaged b({250, 10000, 0});
    Autopilot& ap = *b.ap;
    ap.setMcpIas(250);
    ap.setMcpAltitude(10000);
    ap.pressAltHold();
    b.bed.frame(0.05);
    ASSERT_EQ(ap.atMode, AT_MCP_SPD);
    for (int target : {280, 240}) {
        ap.setMcpIas(target);
        double overshoot = 0, worstN1 = 0;
        const double from = indicatedAirspeed(b.aircraft);
        b.flyUntil(
            90, [] { return false; },
            [&] {
                const double v = indicatedAirspeed(b.aircraft);
                overshoot = std::max(overshoot, target > from ? v - target : target - v);
                worstN1 = std::max(worstN1, double(std::max(engineN1(b.aircraft, 1), engineN1(b.aircraft, 2))));
            });
        EXPECT_LT(overshoot, 5) << target;
        EXPECT_LE(worstN1, ap.n1Limit + 1) << target;
        double steady = 0;
        b.flyUntil(
            20, [] { return false; },
            [&] { steady = std::max(steady, std::fabs(double(indicatedAirspeed(b.aircraft)) - target)); });
        EXPECT_LT(steady, 5) << target;
    }
    EXPECT_EQ(ap.pitchMode, PITCH_ALT_HOLD);
}
