// The autopilot flying the aircraft in the simulator's world: CMD A engaged,
// flight director 1 on, the A/T armed unless said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "systems/Radio.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/ScenarioRun.h"

namespace {

using Engaged = EngagedBed;

}  // namespace

// Two turns at 250 kt and 10000 ft from heading 0. The first goes to 090 with a 25-degree limit
// and the second to 270 with a 10-degree limit; the bank may pass each limit by no more than 2
// degrees.
TEST(AutopilotFlight, HeadingSelectTurnsRightWithinTheBankLimit) {
    // The bed's start is 250 kt, 10000 ft and heading 0, in the same order as the fly lines of the
    // scenarios below.
    Engaged b({250, 10000, 0});
    Autopilot& ap = *b.ap;
    ASSERT_EQ(ap.apA, CHANNEL_CMD);
    // This is a step of -5 from the bed's limit; the -15 step further down takes 25 to the 10
    // asserted there.
    ap.adjustBankLimit(-5);  // 25 degrees
    ap.setHeadingBug(90);
    ap.pressHdgSel();
    // One 0.05 s frame lets the autopilot's tick take up the press before the roll mode is
    // asserted.
    b.bed.frame(0.05);
    ASSERT_EQ(ap.rollMode, ROLL_HDG_SEL);
    double maxBank = 0, maxBarStep = 0, maxHeading = 0;
    // The previous bar starts at the command before the turn, so the first measured step includes
    // the start of the roll.
    float bar = ap.rollCommandRateLimited;
    bool turnedRight = false;
    // Each callback follows one 0.05 s frame, and the stop test never fires, so the turn must
    // settle within the full 120 s.
    b.flyUntil(
        120, [] { return false; },
        [&] {
            maxBank = std::max(maxBank, double(std::fabs(ap.bank)));
            // This is the largest change of the rate-limited roll command between two consecutive
            // frames.
            maxBarStep = std::max(maxBarStep, double(std::fabs(ap.rollCommandRateLimited - bar)));
            bar = ap.rollCommandRateLimited;
            const double h = normalize360(b.heading());
            // Only headings under 180 raise maxHeading, so an overshoot past the bug or a left
            // turn through the south pushes it over the 95 checked below.
            if (h > 5 && h < 100) turnedRight = true;
            if (h < 180) maxHeading = std::max(maxHeading, h);
        });
    EXPECT_TRUE(turnedRight);
    EXPECT_LE(maxBank, 25 + 2);
    // A roll rate of 5 degrees a second gives 5 * 0.05 = 0.25 degrees a frame; the 1e-4 covers
    // float rounding.
    EXPECT_LE(maxBarStep, 5 * 0.05 + 1e-4);
    EXPECT_NEAR(normalize360(b.heading()), 90, 2);
    EXPECT_LT(maxHeading, 95) << "overshoot";

    // 180 degrees more at the 10-degree limit.
    ap.adjustBankLimit(-15);
    // The limit is 25 - 15 = 10.
    ASSERT_EQ(ap.bankLimit, 10);
    ap.setHeadingBug(270);
    maxBank = 0;
    // One frame takes up the new bug before the 420 s of flight, which the slower 10-degree bank
    // needs for the 180-degree turn.
    b.bed.frame(0.05);
    b.flyUntil(
        420, [] { return false; }, [&] { maxBank = std::max(maxBank, double(std::fabs(ap.bank))); });
    EXPECT_LE(maxBank, 10 + 2);
    EXPECT_NEAR(normalize360(b.heading()), 270, 2);
}

// A level-change climb from 5000 to 10000 ft at 250 kt must go through ALT ACQ and capture with
// little vertical speed and no overshoot, and the A/T must go from N1 back to MCP SPD.
TEST(AutopilotFlight, LevelChangeClimbCapturesTheMcpAltitude) {
    Engaged b({250, 5000, 0});
    Autopilot& ap = *b.ap;
    ap.setMcpIas(250);
    ap.setMcpAltitude(5000);
    ap.pressAltHold();
    // Five seconds in ALT HOLD give the A/T time to settle in MCP SPD before the level change.
    b.flyUntil(5, [] { return false; }, [] {});
    ASSERT_EQ(ap.pitchMode, PITCH_ALT_HOLD);
    ASSERT_EQ(ap.atMode, AT_MCP_SPD);

    ap.setMcpAltitude(10000);
    ap.pressLvlChg();
    b.bed.frame(0.05);
    ASSERT_EQ(ap.pitchMode, PITCH_LVL_CHG);
    // Level change puts the A/T on N1 thrust while pitch holds the speed.
    EXPECT_EQ(ap.atMode, AT_N1);

    bool acquired = false, alertAfterCapture = false;
    double maxAltitude = 0, worstSpeed = 0, climbTime = 0;
    double capturedAt = -1, vsAtCapture = 0;
    // The flight stops 60 s after the capture, so the overshoot and the altitude alert are watched
    // while the altitude is held; the cap is 400 s.
    b.flyUntil(
        400, [&] { return ap.pitchMode == PITCH_ALT_HOLD_CAPTURED && climbTime > capturedAt + 60; },
        [&] {
            climbTime += 0.05;
            if (ap.pitchMode == PITCH_ALT_ACQ) acquired = true;
            // The speed is judged only in LVL CHG after the first 30 s, once it has settled from
            // the mode change.
            if (ap.pitchMode == PITCH_LVL_CHG && climbTime > 30)
                worstSpeed = std::max(worstSpeed, std::fabs(indicatedAirspeed(b.aircraft) - 250.0));
            if (capturedAt < 0 && ap.pitchMode == PITCH_ALT_HOLD_CAPTURED) {
                capturedAt = climbTime;
                vsAtCapture = irs1VerticalSpeed(b.aircraft);
                // At the capture tick the altitude must already be within 40 ft of the MCP
                // altitude.
                EXPECT_LT(std::fabs(ap.altitude - 10000), 40);
            }
            // From the capture on, the peak altitude and any altitude alert in the departing state
            // count against the capture.
            if (capturedAt >= 0) {
                maxAltitude = std::max(maxAltitude, double(ap.altitude));
                if (ap.altitudeAlertState == ALERT_DEPARTING) alertAfterCapture = true;
            }
        });
    EXPECT_TRUE(acquired);
    ASSERT_GE(capturedAt, 0) << "no ALT HOLD; pitch mode " << ap.pitchMode << " at " << ap.altitude;
    // The vertical speed is recorded at the capture tick and must be within 100 fpm of level
    // there.
    EXPECT_LE(std::fabs(vsAtCapture), 100);
    EXPECT_LT(maxAltitude - 10000, 100) << "overshoot";
    EXPECT_FALSE(alertAfterCapture);
    EXPECT_LT(worstSpeed, 5) << "climbing in level change";
    // With the altitude captured, the A/T returns to holding the MCP speed.
    EXPECT_EQ(ap.atMode, AT_MCP_SPD);
    std::printf("captured after %.0f s\n", capturedAt);
}

// V/S at 1500 fpm from 5000 ft toward 9000 ft. After 100 s the aircraft is at most about 5000 +
// 1500 * 100 / 60 = 7500 ft, short of 9000, so no altitude capture ends V/S within the span
// checked.
TEST(AutopilotFlight, VerticalSpeedHeldThenCancelledBehind) {
    Engaged b({250, 5000, 0});
    Autopilot& ap = *b.ap;
    ap.setMcpIas(250);
    ap.setMcpAltitude(9000);
    ap.pressVs();
    b.bed.frame(0.05);
    // V/S is engaged before its target is set, and the target of 1500 fpm follows.
    ASSERT_EQ(ap.pitchMode, PITCH_VS);
    ap.setMcpVerticalSpeed(1500);
    // The worst error of the first minute includes the settling and is thrown away.
    double worst = 0;
    b.flyUntil(
        60, [] { return false; },
        [&] { worst = std::max(worst, std::fabs(irs1VerticalSpeed(b.aircraft) - 1500)); });
    // Settled after the first minute: held within 100 fpm for the next.
    worst = 0;
    // The flight stops if the mode leaves V/S, so the assert below reports that instead of a false
    // speed error.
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

// In ALT HOLD at 10000 ft, the A/T moves the speed to 280 and then to 240 kt. Each change may
// overshoot by less than 5 kt, must keep the N1 within the autopilot's limit, and must hold within
// 5 kt for 20 s after 90 s.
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
                // The overshoot is measured in the direction of the change and is negative while
                // the speed is still short. For example, going from about 250 to 280, 283 kt
                // counts as 3; going from 280 to 240, 237 kt counts as 3.
                overshoot = std::max(overshoot, target > from ? v - target : target - v);
                // The higher N1 of the two engines in each frame is compared with the autopilot's
                // n1Limit, with 1 percent allowed.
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
    // The speed changes leave the pitch mode in ALT HOLD.
    EXPECT_EQ(ap.pitchMode, PITCH_ALT_HOLD);
}

// An ILS for the runway whose threshold is at 47 N 8 E, course 090, at sea
// level, its glide slope's origin 1000 ft past the threshold; the aircraft
// 12 nm out and 3 nm south of the centreline, at 2000 ft heading 060: a
// 30-degree intercept from below the glide slope, clean at 210 kt and in the
// landing configuration at 150 kt.
TEST(AutopilotFlight, IlsApproachToTouchdown) {
    // Each row is one approach, flown on a fresh bed.
    struct Approach {
        const char* what;
        const char* configuration;  // scenario lines before the aircraft is placed
        int knots;
        double worstSink;  // ft/min: the world's sink at touchdown stays below it
    };
    // The clean approach is allowed a touchdown sink of up to 1050 fpm, and the configured one 700
    // fpm.
    const Approach approaches[] = {
        {"clean at 210 kt", "", 210, 1050},
        {"flaps 30, gear down at 150 kt", "set aircraft flaps 7\nset aircraft gear 1\n", 150, 700},
    };
    for (const Approach& a : approaches) {
        SCOPED_TRACE(a.what);
        // The bed is started with the same speed, 2000 ft and heading 060 that the fly line of the
        // scenario gives.
        Engaged b({double(a.knots), 2000, 60});
        Autopilot& ap = *b.ap;
        // The ILS tuned by hand through the standby and the transfer, which
        // takes both receivers from the FMS: left to it, they are tuned to
        // the nearest DME at its next choice, two minutes on.
        const ScenarioOutcome setup =
            runScenario(b.bed, std::string("navaid ils IAPP 110.30 47.0 8.0 90 0\n") + a.configuration + "fly 2000 " +
                                   std::to_string(a.knots) + " 60 46.95 7.7067\n" +
                                   "call radio1 adjustNavStandbyFrequency 2 300\ncall radio1 transferNavFrequencies\n"
                                   "call radio2 adjustNavStandbyFrequency 2 300\ncall radio2 transferNavFrequencies\n");
        // A failed scenario line stops this approach, with the error the scenario runner reports.
        ASSERT_TRUE(setup.ok) << setup.error;
        ap.setMcpIas(a.knots);
        ap.setMcpAltitude(2000);
        ap.setHeadingBug(60);
        ap.pressHdgSel();
        ap.pressAltHold();
        // Three seconds let both receivers take up the transferred frequency before the localizer
        // is checked.
        b.flyUntil(3, [] { return false; }, [] {});
        ASSERT_TRUE(navReceiver(b.aircraft, 1).localizer) << "the localizer is received";
        // APP arms VOR/LOC for roll and the glide slope for pitch; the pitch arm may come with
        // V/S.
        ap.pressApp();
        ASSERT_EQ(ap.armedRollMode, ARMED_VOR_LOC);
        ASSERT_TRUE(ap.armedPitchMode == ARMED_GS || ap.armedPitchMode == ARMED_GS_AND_VS);

        // This is a reference into the world's flight state, so each frame reads it fresh.
        const host::FlightState& world = b.world().flight.state;
        // The 99 sentinels make a capture that was never seen fail the 1.9- and 0.4-dot checks.
        double locDotsAtCapture = 99, gsDotsAtCapture = 99, worstLocDots = 0, highestGsTarget = -1e9;
        double locCapturedAt = -1, t = 0, flareArmedRa = -1, flareRa = -1, retardRa = -1, sinkAtFlare = 0;
        double touchdownAt = -1, atOffAt = -1;
        bool bEngaged = false, onWheels = false;
        int liftOffs = 0;
        // A raw course deviation of 127 is 2.5 dots; for example, raw 97 gives 97 / 127 * 2.5 =
        // 1.91 dots.
        auto locDots = [&] { return navReceiver(b.aircraft, 1).courseDeviation / 127.0 * 2.5; };
        // The modes of the previous frame turn each mode change into a single edge.
        int previousRoll = ap.rollMode, previousPitch = ap.pitchMode, previousAt = ap.atMode;
        b.flyUntil(
            900, [&] { return atOffAt >= 0; },
            [&] {
                t += 0.05;
                const float ra = radioAltitude(b.aircraft);
                // On the frame LOC becomes active, the deviation read is the one the capture test
                // acted on.
                if (previousRoll != ROLL_VOR_LOC && ap.rollMode == ROLL_VOR_LOC) {
                    locDotsAtCapture = locDots();  // what the tick's capture test saw
                    locCapturedAt = t;
                }
                if (previousPitch != PITCH_GS && ap.pitchMode == PITCH_GS)
                    gsDotsAtCapture = navReceiver(b.aircraft, 1).glideslopeDeviation / 120.0 * 0.7 / 0.3;
                // LOC tracking is judged only from 60 s after the capture and above 200 ft radio
                // altitude, leaving out both the intercept and the final flare.
                if (locCapturedAt >= 0 && t > locCapturedAt + 60 && ra > 200)
                    worstLocDots = std::max(worstLocDots, std::fabs(locDots()));
                // In G/S the V/S controller's set point must always stay a descent of at least 200
                // fpm, as checked at the end.
                if (ap.pitchMode == PITCH_GS)
                    highestGsTarget = std::max(highestGsTarget, ap.vsRateController.setPoint);
                // CMD B is engaged once, between 1400 and 1000 ft radio altitude on the glide
                // slope, so that FLARE can arm.
                if (!bEngaged && ap.pitchMode == PITCH_GS && ra < 1400 && ra > 1000) {
                    ap.setApB(CHANNEL_CMD);
                    bEngaged = ap.apB == CHANNEL_CMD;
                }
                if (flareArmedRa < 0 && ap.armedPitchMode == ARMED_FLARE) flareArmedRa = ra;
                // The sink at the flare is the world's vertical speed with its sign turned, so a
                // descent is positive.
                if (flareRa < 0 && ap.pitchMode == PITCH_FLARE) {
                    flareRa = ra;
                    sinkAtFlare = -world.verticalSpeed;
                }
                if (previousAt != AT_RETARD && ap.atMode == AT_RETARD) retardRa = ra;
                // The touchdown time comes from the aircraft's own ground flag, and the lift-off
                // count comes from the world's.
                if (touchdownAt < 0 && isOnGround(b.aircraft)) touchdownAt = t;
                // Each change from on the ground to airborne after the first contact is a bounce.
                if (onWheels && !world.onGround) ++liftOffs;
                onWheels = world.onGround;
                // The A/T disarming after touchdown also meets the stop test, which ends the
                // approach.
                if (touchdownAt >= 0 && atOffAt < 0 && !ap.isAtArmed()) atOffAt = t;
                previousRoll = ap.rollMode;
                previousPitch = ap.pitchMode;
                previousAt = ap.atMode;
            });
        // The world's own touchdown: the sink of its step that put the wheels
        // on the runway (its ground zeroes the vertical speed at once), and where.
        const double sink = world.touchdownRate;
        const host::GeoPoint threshold{47.0, 8.0};
        // The distance is taken along course 090 in feet: nm times 6076.12, times the cosine of
        // the bearing's offset from 090 in radians. For example, a touchdown 0.15 nm due east
        // gives 0.15 * 6076.12 = 911 ft.
        const double pastThreshold =
            host::distanceNm(threshold, world.touchdownPosition) * 6076.12 *
            std::cos((host::courseDeg(threshold, world.touchdownPosition) - 90) * 0.017453292519943295);
        std::printf("%s: LOC %.2f dots, G/S %.2f dots, worst %.2f, flare armed %.0f ft, flare %.0f ft at %.0f fpm, "
                    "retard %.0f ft, touchdown %.0f fpm %.0f ft past the threshold at %.0f s, A/T off %.1f s later\n",
                    a.what, locDotsAtCapture, gsDotsAtCapture, worstLocDots, flareArmedRa, flareRa, sinkAtFlare,
                    retardRa, sink, pastThreshold, touchdownAt, atOffAt - touchdownAt);
        EXPECT_LE(std::fabs(locDotsAtCapture), 1.9);
        // A capture between 1.5 and 1.9 dots shows that LOC engaged just as the needle came inside
        // 1.9 dots.
        EXPECT_GT(std::fabs(locDotsAtCapture), 1.5) << "captured as it came within 1.9 dots";
        EXPECT_LT(worstLocDots, 0.5);
        EXPECT_LE(std::fabs(gsDotsAtCapture), 0.4);
        EXPECT_LE(highestGsTarget, -200);
        EXPECT_TRUE(bEngaged);
        EXPECT_LT(flareArmedRa, 1500);
        EXPECT_GT(flareArmedRa, 0);
        EXPECT_LE(flareRa, 50);
        EXPECT_GT(flareRa, 0);
        EXPECT_LE(retardRa, 27);
        ASSERT_GE(touchdownAt, 0) << "touched down";
        EXPECT_EQ(liftOffs, 0) << "no bounce";
        EXPECT_GT(sink, 0);
        EXPECT_LT(sink, 0.9 * sinkAtFlare) << "the flare takes off part of the sink it met at 50 ft";
        EXPECT_LT(sink, a.worstSink);
        // The glide slope's origin is 1000 ft past the threshold, so the window of 500 to 1500 ft
        // is centred on it.
        EXPECT_GT(pastThreshold, 500) << "not short of the beam's origin by more than 500 ft";
        EXPECT_LT(pastThreshold, 1500) << "no float beyond it";
        // The A/T disengages 2 s after touchdown, within 0.15 s, which is three frames.
        EXPECT_NEAR(atOffAt - touchdownAt, 2.0, 0.15);
    }
}

// The takeoff on TO/GA with the flight director alone: the pilot rotates at
// 140 kt with the control column and holds 15 degrees nose up.
TEST(AutopilotFlight, TogaTakeoffWithTheFlightDirector) {
    // Starts from zero speed, altitude and heading on the runway; ap.onGround is read as true
    // below until lift-off.
    FlyingBed b({0, 0, 0, true});
    Autopilot& ap = *b.ap;
    // Both are toggles, so each is pressed only if it is off, or it would be turned off.
    if (!ap.fd1On) ap.toggleFd1();
    if (!ap.atArmed) ap.toggleAtArm();
    ap.setMcpIas(150);
    ap.setMcpAltitude(5000);
    // One frame before TO/GA lets the MCP settings be taken up.
    b.bed.frame(0.05);
    ap.pressToga();
    ASSERT_EQ(ap.pitchMode, PITCH_TOGA);
    EXPECT_EQ(ap.atMode, AT_N1);

    double barBelow60 = 0, barAbove60 = 99, thrHoldAt = -1, armAtRa = -1, climbSeenAt = -1, speedPhaseAt = -1;
    double t = 0;
    bool rotating = false;
    int previousAt = ap.atMode;
    double barLimitAbove60 = 0;
    // The loop runs until both the speed phase and the A/T ARM have been seen, for at most 200 s.
    while (t < 200 && (speedPhaseAt < 0 || armAtRa < 0)) {
        // Once 140 kt is reached the rotation goes on, even if the speed later drops.
        if (indicatedAirspeed(b.aircraft) >= 140) rotating = true;
        // Pull toward 15 degrees nose up (the attitude is nose down positive).
        if (rotating) b.stick(std::clamp(0.08 * (ap.pitch + 15), -1.0, 1.0), 0);
        b.bed.frame(0.05);
        t += 0.05;
        const double v = indicatedAirspeed(b.aircraft);
        // The bar keeps the last value seen below 55 kt on the ground, which must be 10.
        if (ap.onGround && v < 55) barBelow60 = ap.pitchCommandRateLimited;
        if (ap.onGround && v > 65 && !rotating) {
            // 15 nose up, or as far as the angle-of-attack margin lets it.
            barAbove60 = ap.pitchCommandRateLimited;
            // The expected bar is the attitude minus the angle-of-attack margin minus 2, limited
            // to -15. For example, pitch 0 with a margin of 5 gives -7.
            barLimitAbove60 = std::max(-15.0, ap.pitch - angleOfAttackMargin(b.aircraft) - 2.0);
        }
        // The speed at the change from N1 to THR HLD must be between 84 and 90 kt.
        if (previousAt == AT_N1 && ap.atMode == AT_THR_HLD) thrHoldAt = v;
        // The radio altitude at the change from THR HLD to ARM must be between 800 and 900 ft.
        if (previousAt == AT_THR_HLD && ap.atMode == AT_ARM) armAtRa = radioAltitude(b.aircraft);
        if (climbSeenAt < 0 && ap.togaFlag2) climbSeenAt = t;
        if (speedPhaseAt < 0 && ap.togaFlag1) speedPhaseAt = t;
        previousAt = ap.atMode;
    }
    std::printf("bar %.1f / %.1f, THR HLD at %.0f kt, ARM at %.0f ft, speed phase %.2f s after the climb\n",
                barBelow60, barAbove60, thrHoldAt, armAtRa, speedPhaseAt - climbSeenAt);
    EXPECT_FLOAT_EQ(barBelow60, 10);
    EXPECT_NEAR(barAbove60, barLimitAbove60, 0.01);
    EXPECT_LT(barAbove60, 0);
    EXPECT_GT(thrHoldAt, 84);
    EXPECT_LT(thrHoldAt, 90);
    EXPECT_GE(armAtRa, 800);
    EXPECT_LT(armAtRa, 900);
    ASSERT_GE(climbSeenAt, 0);
    // The first setting of togaFlag1 comes 3 s after that of togaFlag2, within a frame.
    EXPECT_NEAR(speedPhaseAt - climbSeenAt, 3.0, 0.06);
    // 150 + 15 = 165.
    EXPECT_FLOAT_EQ(ap.togaSpeedTarget, 165) << "the MCP speed + 15 without V2";
}

// A VOR 20 nm ahead on the 090 course, intercepted at 30 degrees; then the
// station goes off the air for 4.9 s and later for 5.2 s. The VOR is tuned by
// hand, on the standby and transferred, as for the ILS above.
TEST(AutopilotFlight, VorInterceptAndTheStationOffTheAir) {
    // The start is 8000 ft, 250 kt and heading 060, the same as the scenario's fly line, giving a
    // 30-degree intercept of course 090.
    Engaged b({250, 8000, 60});
    Autopilot& ap = *b.ap;
    const ScenarioOutcome setup = runScenario(b.bed,
                                              "navaid vor VXY 113.90 47.0 8.0 0\n"
                                              "fly 8000 250 60 46.95 7.5\n"
                                              "call radio1 adjustNavStandbyFrequency 5 900\n"
                                              "call radio1 transferNavFrequencies\n");
    ASSERT_TRUE(setup.ok) << setup.error;
    // Course 090 is set on side 1, whose receiver the capture test reads.
    b.aircraft->radio()->half1.setCourse(90);
    ap.setMcpAltitude(8000);
    ap.setHeadingBug(60);
    ap.pressHdgSel();
    ap.pressAltHold();
    // Twenty seconds let receiver 1 take up the transferred frequency before the signal is
    // checked.
    b.flyUntil(20, [] { return false; }, [] {});
    ASSERT_TRUE(navReceiver(b.aircraft, 1).navSignal);
    ap.pressVorLoc();
    ASSERT_EQ(ap.armedRollMode, ARMED_VOR_LOC);

    double rawAtCapture = 999, thresholdAtCapture = 0;
    // The callback returns at once until VOR/LOC is active, so only the capture frame records the
    // raw deviation and the threshold, and the stop test then ends the flight.
    b.flyUntil(
        600, [&] { return ap.rollMode == ROLL_VOR_LOC; },
        [&] {
            if (ap.rollMode != ROLL_VOR_LOC) return;
            rawAtCapture = std::fabs(navReceiver(b.aircraft, 1).courseDeviation);
            // The intercept angle is capped at 60, and 60 degrees gives a threshold of 100 raw
            // units. The 30 degrees here give 50.
            const double angle = std::min(std::fabs(normalize180(90 - irsHeading(b.aircraft, 1))), 60.0);
            thresholdAtCapture = angle * 100 / 60;
        });
    ASSERT_EQ(ap.rollMode, ROLL_VOR_LOC);
    std::printf("captured at raw %.1f, threshold %.1f\n", rawAtCapture, thresholdAtCapture);
    EXPECT_LE(rawAtCapture, thresholdAtCapture);
    // A capture within 5 raw units of the threshold shows that it engaged as the needle entered
    // it.
    EXPECT_GT(rawAtCapture, thresholdAtCapture - 5) << "captured as the needle came within it";
    // Thirty seconds on the course before the first outage.
    b.flyUntil(30, [] { return false; }, [] {});

    // The station is taken off the air for the given time, put back, and given one more frame
    // before the mode is checked.
    auto offTheAir = [&](double seconds) {
        ASSERT_TRUE(runScenario(b.bed, "navaid off 113.90\n").ok);
        b.flyUntil(seconds, [] { return false; }, [] {});
        ASSERT_TRUE(runScenario(b.bed, "navaid on 113.90\n").ok);
        b.bed.frame(0.05);
    };
    offTheAir(4.9);
    EXPECT_EQ(ap.rollMode, ROLL_VOR_LOC) << "4.9 s without the station";
    // Five seconds back on the air separate the two outages.
    b.flyUntil(5, [] { return false; }, [] {});
    offTheAir(5.2);
    EXPECT_EQ(ap.rollMode, ROLL_NONE) << "5.2 s without the station";
}

