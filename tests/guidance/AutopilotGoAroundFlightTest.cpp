// Go-arounds from an ILS approach in the simulator's world, and the DC
// cross-tie that the glide slope opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "guidance/Autopilot.h"
#include "host/world/Earth.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesGuidance.h"
#include "systems/Electric.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/ScenarioRun.h"

namespace {

constexpr float kGoAroundAltitude = 3000;

// The ILS of the runway whose threshold is at 47 N 8 E, course 090, at sea
// level. The aircraft 14 nm out on the centreline at 2000 ft, below the glide
// slope, in HDG SEL and ALT HOLD at 210 kt with APP armed; flown until the
// glide slope is captured. The MCP altitude is then the go-around altitude.
// The ILS is tuned as a crew tunes it, on the standby and transferred, which
// takes both receivers from the FMS: left to it, they would be tuned to the
// nearest DME at its next choice, two minutes on.
struct OnTheGlideSlope : EngagedBed {
    OnTheGlideSlope() : EngagedBed({210, 2000, 90}) {
        const ScenarioOutcome setup = runScenario(bed,
                                                  "navaid ils IAPP 110.30 47.0 8.0 90 0\n"
                                                  "fly 2000 210 90 47.0 7.6579\n"
                                                  "call radio1 adjustNavStandbyFrequency 2 300\n"
                                                  "call radio1 transferNavFrequencies\n"
                                                  "call radio2 adjustNavStandbyFrequency 2 300\n"
                                                  "call radio2 transferNavFrequencies\n");
        EXPECT_TRUE(setup.ok) << setup.error;
        ap->setMcpIas(210);
        ap->setMcpAltitude(2000);
        ap->setHeadingBug(90);
        ap->pressHdgSel();
        ap->pressAltHold();
        flyUntil(3, [] { return false; }, [] {});
        ap->pressApp();
        captured = flyUntil(300, [&] { return ap->pitchMode == PITCH_GS; }, [] {}) < 300;
        ap->setMcpAltitude(kGoAroundAltitude);
    }
    // Flies down the glide slope until the radio altitude is below feet.
    void descendTo(float feet) {
        flyUntil(300, [&] { return radioAltitude(aircraft) < feet || ap->pitchMode != PITCH_GS; }, [] {});
    }
    // TO/GA pressed and a frame flown, with what every go-around engagement
    // does. Within 150 s of the lift-off (the start in the air) TO/GA is a
    // takeoff, not a go-around: the approach is long enough to be past that.
    void goAround() {
        EXPECT_GT(aircraft->elapsedSinceStart - liftOffTime(aircraft), 150000);
        ap->pressToga();
        bed.frame(0.05);
        EXPECT_EQ(ap->armedPitchMode, ARMED_PITCH_NONE);
        EXPECT_EQ(ap->rollMode, ROLL_TRACK_HOLD);
        EXPECT_EQ(ap->atMode, AT_GA);
    }
    Electric& electric() const { return *aircraft->electric(); }
    double trackOff() { return std::fabs(host::wrap180(world().flight.state.track - ap->goAroundTrack)); }

    bool captured = false;
};

}  // namespace

// With the glide slope captured the cross-tie opens and each DC bus is fed by
// its own TR; out of the glide slope it closes again and the two TRs share.
TEST(AutopilotGoAroundFlight, GlideSlopeOpensTheDcCrossTieUntilTheGoAround) {
    OnTheGlideSlope b;
    ASSERT_TRUE(b.captured);
    Electric& e = b.electric();
    b.descendTo(1500);
    ASSERT_EQ(b.ap->pitchMode, PITCH_GS);
    EXPECT_FALSE(e.dcCrossTie);
    EXPECT_TRUE(e.buses[DC_BUS_1].powered);
    EXPECT_TRUE(e.buses[DC_BUS_2].powered);
    EXPECT_FLOAT_EQ(e.tr1.load, e.buses[DC_BUS_1].load) << "TR 1 carries DC bus 1 alone";
    EXPECT_FLOAT_EQ(e.tr2.load, e.buses[DC_BUS_2].load);

    b.goAround();  // one channel in CMD: the go-around without the autopilot
    ASSERT_EQ(b.ap->pitchMode, PITCH_GO_AROUND);
    EXPECT_TRUE(e.dcCrossTie);
    EXPECT_TRUE(e.buses[DC_BUS_1].powered);
    EXPECT_TRUE(e.buses[DC_BUS_2].powered);
    EXPECT_FLOAT_EQ(e.tr1.load, e.tr2.load) << "the closed cross-tie shares both DC buses";
}

// Both channels in CMD with FLARE armed: TO/GA at 800 ft flies the
// go-around on the autopilot, then captures the MCP altitude.
TEST(AutopilotGoAroundFlight, GoAroundWithBothChannelsClimbsToTheMcpAltitude) {
    OnTheGlideSlope b;
    ASSERT_TRUE(b.captured);
    Autopilot& ap = *b.ap;
    b.descendTo(1400);
    ap.setApB(CHANNEL_CMD);
    ASSERT_EQ(ap.apB, CHANNEL_CMD);
    b.descendTo(800);
    ASSERT_EQ(ap.armedPitchMode, ARMED_FLARE);
    const float n1AtPress = engineN1(b.aircraft, 1);
    const float began = indicatedAirspeed(b.aircraft);

    b.goAround();
    ASSERT_EQ(ap.pitchMode, PITCH_GO_AROUND_CMD);
    EXPECT_EQ(ap.apA, CHANNEL_CMD);
    EXPECT_EQ(ap.apB, CHANNEL_CMD);
    EXPECT_EQ(ap.apDisconnectWarning, WARNING_GO_AROUND_BOTH);

    double t = 0, climbingAt = -1, stoppedAt = -1, speedPhaseAt = -1, lowest = 1e9, worstTrack = 0, highest = 0;
    double n1Highest = 0, acquireAt = -1, holdAt = -1;
    float mcpIasInSpeedPhase = 0, manoeuvreSpeed = 0;
    bool warningClearedAfter15 = false;
    b.flyUntil(
        240, [&] { return holdAt >= 0 && t > holdAt + 20; },
        [&] {
            t += 0.05;
            lowest = std::min<double>(lowest, radioAltitude(b.aircraft));
            highest = std::max<double>(highest, b.world().flight.state.altitude);
            n1Highest = std::max<double>(n1Highest, engineN1(b.aircraft, 1));
            if (climbingAt < 0 && irs1VerticalSpeed(b.aircraft) > 1000) climbingAt = t;
            if (stoppedAt < 0 && irs1VerticalSpeed(b.aircraft) > 0) stoppedAt = t;
            if (speedPhaseAt < 0 && ap.togaFlag1) {
                speedPhaseAt = t;
            } else if (speedPhaseAt >= 0 && mcpIasInSpeedPhase == 0 && ap.pitchMode == PITCH_GO_AROUND_CMD) {
                mcpIasInSpeedPhase = ap.mcpIas;
                manoeuvreSpeed = manoeuvreSpeedForFlaps(b.aircraft);
            }
            if (ap.pitchMode == PITCH_GO_AROUND_CMD || acquireAt < 0) worstTrack = std::max(worstTrack, b.trackOff());
            if (t > 15.2 && t < 16 && ap.apDisconnectWarning != WARNING_GO_AROUND_BOTH) warningClearedAfter15 = true;
            if (acquireAt < 0 && ap.pitchMode == PITCH_ALT_ACQ) acquireAt = t;
            if (holdAt < 0 && ap.pitchMode == PITCH_ALT_HOLD_CAPTURED) holdAt = t;
        });
    std::printf("lowest %.0f ft, climbing at %.1f s, speed phase at %.1f s, MCP IAS %.0f (manoeuvre %.1f), track off "
                "%.1f, N1 %.1f -> %.1f, ALT ACQ %.1f s, ALT HOLD %.1f s, highest %.0f ft\n",
                lowest, climbingAt, speedPhaseAt, mcpIasInSpeedPhase, manoeuvreSpeed, worstTrack, n1AtPress,
                n1Highest, acquireAt, holdAt, highest);
    EXPECT_GT(lowest, 600) << "the go-around loses little height";
    ASSERT_GE(climbingAt, 0);
    // The speed phase 3 s after 1000 fpm, or once the sink has stopped with
    // the speed down to the go-around's floor, the speed it began at.
    EXPECT_LE(speedPhaseAt - climbingAt, 3.0 + 0.1) << "the speed phase 3 s after 1000 fpm at the latest";
    EXPECT_GE(speedPhaseAt, stoppedAt) << "the sink stopped first";
    EXPECT_EQ(mcpIasInSpeedPhase, std::trunc(std::max(manoeuvreSpeed, began)))
        << "the manoeuvre speed for the flaps, or the speed the go-around began at";
    EXPECT_LT(worstTrack, 2.0) << "the track of the go-around held";
    EXPECT_GT(n1Highest, n1AtPress + 10) << "go-around thrust";
    EXPECT_TRUE(warningClearedAfter15) << "the A/P lamp's go-around warning lasts 15 s";
    EXPECT_GE(acquireAt, 0);
    EXPECT_GE(holdAt, 0);
    EXPECT_LT(highest, kGoAroundAltitude + 100) << "overshoot";
    EXPECT_NEAR(b.world().flight.state.altitude, kGoAroundAltitude, 40);
}

// One channel in CMD: TO/GA disengages the autopilot and the flight director
// guides; CMD engaged again changes to level change with N1 and HDG SEL.
TEST(AutopilotGoAroundFlight, GoAroundWithoutTheAutopilotThenCmdGivesLevelChange) {
    OnTheGlideSlope b;
    ASSERT_TRUE(b.captured);
    Autopilot& ap = *b.ap;
    b.descendTo(1200);
    b.goAround();
    ASSERT_EQ(ap.pitchMode, PITCH_GO_AROUND);
    EXPECT_EQ(ap.apA, CHANNEL_OFF);
    EXPECT_EQ(ap.apB, CHANNEL_OFF);
    // The bar moves toward 15 degrees nose up at half the pitch rate. Clean,
    // the angle-of-attack margin reads 0: the command stands 2 degrees above
    // the attitude.
    const float barAtPress = ap.pitchCommandRateLimited;
    float bar = barAtPress;
    bool steadilyUp = true;
    b.flyUntil(2, [] { return false; },
               [&] {
                   steadilyUp = steadilyUp && ap.pitchCommandRateLimited < bar;
                   bar = ap.pitchCommandRateLimited;
               });
    EXPECT_TRUE(steadilyUp);
    EXPECT_LT(bar, barAtPress - 1);
    EXPECT_NEAR(ap.pitchCommand, ap.pitch - 2, 0.05);

    ap.setApA(CHANNEL_CMD);
    b.bed.frame(0.05);
    EXPECT_EQ(ap.pitchMode, PITCH_LVL_CHG);
    EXPECT_EQ(ap.atMode, AT_N1);
    EXPECT_EQ(ap.rollMode, ROLL_HDG_SEL);
    const double reached =
        b.flyUntil(180, [&] { return ap.pitchMode == PITCH_ALT_HOLD_CAPTURED; }, [] {});
    EXPECT_LT(reached, 180) << "the MCP altitude captured";
    EXPECT_LT(std::fabs(host::wrap180(b.heading() - 90)), 3) << "HDG SEL on the bug";
}

// An engine that stops burning in the go-around: mode 13 directly, and with
// CMD engaged the core changes to level change.
TEST(AutopilotGoAroundFlight, EngineOutInTheGoAroundBecomesLevelChangeUnderCmd) {
    OnTheGlideSlope b;
    ASSERT_TRUE(b.captured);
    Autopilot& ap = *b.ap;
    b.descendTo(1400);
    ap.setApB(CHANNEL_CMD);
    b.descendTo(1000);
    b.goAround();
    b.flyUntil(2, [] { return false; }, [] {});
    ASSERT_EQ(ap.pitchMode, PITCH_GO_AROUND_CMD);

    b.world().engines.engine[1].valve = 0;
    std::vector<int> modes{ap.pitchMode};
    b.flyUntil(
        20, [&] { return modes.size() >= 3; },
        [&] {
            if (ap.pitchMode != modes.back()) modes.push_back(ap.pitchMode);
        });
    ASSERT_GE(modes.size(), 3u);
    EXPECT_EQ(modes[1], PITCH_GO_AROUND_ENGINE_OUT);
    EXPECT_EQ(modes[2], PITCH_LVL_CHG);
    EXPECT_FALSE(isEngineBurning(b.aircraft, 2));
    EXPECT_EQ(ap.atMode, AT_N1) << "climbing to the MCP altitude";
}
