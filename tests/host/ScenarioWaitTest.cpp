#include <gtest/gtest.h>

#include <string>

#include "host/Scenario.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

// A descent from 3000 ft with the elevator pushed: the altitude passes 2500
// ft within a minute and never climbs back to 3000.
constexpr const char* kDescent =
    "fly 3000 220 90 0 0\n"
    "set aircraft elevator -0.3\n";

TEST(ScenarioWait, RunsUntilTheValueHoldsAndNoLonger) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed, std::string(kDescent) +
                                             "wait flight altitude < 2500 120\n"
                                             "expect flight altitude 2500 25\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_LT(bed.sim().simTime(), 60) << "stopped when it held, long before the limit";
    EXPECT_GT(bed.sim().simTime(), 1);
    EXPECT_NE(o.out.find("ok: flight altitude < 2500 ("), std::string::npos) << o.out;

    // Held at once: no time runs.
    const double before = bed.sim().simTime();
    o = runScenario(bed, "wait flight altitude <= 2500 10\nwait flight altitude != 99999 10\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(bed.sim().simTime(), before);
}

TEST(ScenarioWait, AnInterfaceResultIsWaitedForLikeAFlightQuantity) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed,
                                    "start\n"
                                    "run 0.5\n"
                                    "call battery toggleGuard\n"
                                    "call battery setConnected 1\n"
                                    "wait call battery isSupplying = 1 5\n"
                                    "wait token 604 >= 3 10\n"
                                    "expect token 604 3 0.06\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
}

// An aircraft variable is watched by its id and index alone, its unit after
// them when one is asked.
TEST(ScenarioWait, AnAircraftVariableIsWaitedForInItsBaseUnitOrAnother) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed, std::string(kDescent) +
                                             "wait avar 57 0 < 2900 120\n"
                                             "expect flight altitude 2900 25\n"
                                             "wait avar 57 0 meters < 853 120\n"
                                             "expect flight altitude 2798 25\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_NE(o.out.find("ok: avar 57 0 < 2900 ("), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("ok: avar 57 0 (meters) < 853 ("), std::string::npos) << o.out;
}

// A wait that never holds runs its whole time, then stops the scenario with
// an error naming its line and what it saw; nothing after it runs.
TEST(ScenarioWait, TimingOutStopsTheRunNamingTheLine) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed, std::string(kDescent) +
                                             "wait flight altitude > 3500 20\n"
                                             "set aircraft elevator 0\n");
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.error.rfind("line 3: wait: flight altitude > 3500 did not hold within 20 s (it is ", 0), 0u)
        << o.error;
    EXPECT_NEAR(bed.sim().simTime(), 20, 0.06) << "the whole time ran";
    EXPECT_LT(bed.sim().world().controls.state.elevator, 0) << "the line after it did not run";
}

// Ground power comes 60 s after it is asked for, standing with the parking
// brake set and no engine burning. Asked for with the brake off, the call
// says why it will not come, and a wait for it that runs out names the brake;
// with the brake set, neither says a word and power comes.
TEST(ScenarioWait, GroundPowerAskedForWithoutTheParkingBrakeSaysWhyItDoesNotCome) {
    const std::string ask = "start\nrun 1\ncall battery toggleGuard\nrun 1\ncall gpu setAvailable\n";
    const std::string why = "ground power will not come while the parking brake is off";
    {
        TestBed bed;
        const ScenarioOutcome o = runScenario(bed, ask + "wait call gpu isPowerReady = 1 70\n");
        ASSERT_FALSE(o.ok);
        EXPECT_NE(o.out.find("call gpu setAvailable: " + why + " (event 65752"), std::string::npos) << o.out;
        EXPECT_EQ(o.error.rfind("line 6: wait: call gpu isPowerReady = 1 did not hold within 70 s (it is 0): ground "
                                "power does not come while the parking brake is off",
                                0),
                  0u)
            << o.error;
    }
    TestBed braked;
    const ScenarioOutcome o = runScenario(braked, "set aircraft parkingbrake 1\n" + ask + "wait call gpu isPowerReady = 1 70\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.out.find("will not come"), std::string::npos) << o.out;
}

TEST(ScenarioWait, BadWaitsAreErrorsNamingTheLine) {
    expectScenarioErrors({
        {"wait flight altitude 100 10\n", "line 1: usage: wait QUANTITY OP VALUE SECONDS"},
        {"wait flight altitude < 100\n", "line 1: usage: wait QUANTITY OP VALUE SECONDS"},
        {"wait < 100 10\n", "line 1: usage: wait QUANTITY OP VALUE SECONDS"},
        {"wait flight altitude < 100 10 more\n", "line 1: usage: wait QUANTITY OP VALUE SECONDS"},
        {"wait flight altitude < 100 -1\n", "line 1: wait takes 0 to 86400 seconds"},
        {"wait flight altitude < 100 86401\n", "line 1: wait takes 0 to 86400 seconds"},
        {"wait flight altitude < high 10\n", "line 1: not a number: 'high'"},
        {"wait flight warp < 1 10\n", "line 1: wait flight knows altitude"},
        {"wait flight < 1 10\n", "line 1: usage: wait flight [max|min] QUANTITY OP VALUE SECONDS"},
        {"wait radar pitch < 1 10\n", "line 1: wait radar knows range, tilt and mode, not 'pitch'"},
        {"wait call battery < 1 10\n", "line 1: usage: wait call SYSTEM OPERATION [ARGS] OP VALUE SECONDS"},
        {"wait named < 1 10\n", "line 1: usage: wait named NAME OP VALUE SECONDS"},
        {"wait weather rain < 1 10\n", "line 1: no such value to watch: 'weather'"},
        {"\nwait token 604 7 < 1 10\n", "line 2: usage: wait token ID OP VALUE SECONDS"},
        {"wait flight distance 91 0 < 1 10\n", "line 1: distance takes a latitude within"},
    });
}

// In real time a wait ends at the timer call where its value holds, as it
// does run flat out. The wall clock's slices end on timer calls, and between
// 1 and 2 s their sums round so that a slice that ended on the call that
// held looked like one run whole: the wait ran on to 2 s.
TEST(ScenarioWait, InRealTimeStopsWhenTheValueHolds) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed, "start\nwait token 604 >= 1.5 5\n",
                                    [](host::Scenario& s) { s.realtime = true; });
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_NEAR(bed.sim().simTime(), 1.5, 0.06) << o.out;
}

// The battery alone lights annunciators with MASTER CAUTION, channel 7
// among them.
constexpr const char* kBatteryOn =
    "call battery toggleGuard\n"
    "call battery setConnected 1\n"
    "run 2\n";

TEST(ScenarioAllowCaution, MasterCautionForAChannelNotAllowedStopsTheRun) {
    {
        TestBed bed;
        ScenarioOutcome o =
            runScenario(bed, std::string("start\nrun 0.5\nallow caution 0 1 2 3 4 5 6 7 8 9 10 11\n") + kBatteryOn +
                                 "expect call eicasdau isMasterCautionActive 1\n"
                                 "expect call eicasdau isAnnunciatorLit 7 1\n");
        ASSERT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.failures, 0) << o.out;
    }
    const struct {
        const char* allowed;
        const char* fault;
    } cases[] = {
        {"none", "for channel(s) 0 2 3 7 (allowed: none)"},
        {"0 1 2 3 4 5 6 8 9 10 11", "for channel(s) 7 (allowed: 0 1 2 3 4 5 6 8 9 10 11)"},
    };
    for (const auto& c : cases) {
        TestBed bed;
        ScenarioOutcome o =
            runScenario(bed, std::string("start\nrun 0.5\nallow caution ") + c.allowed + "\n" + kBatteryOn);
        ASSERT_FALSE(o.ok) << c.allowed;
        EXPECT_EQ(o.error.rfind("line 6: MASTER CAUTION at ", 0), 0u) << o.error;
        EXPECT_NE(o.error.find(c.fault), std::string::npos) << o.error;
        EXPECT_LT(bed.sim().simTime(), 1) << "stopped when it rose";
    }
    {
        // A later line takes the place of the earlier one.
        TestBed bed;
        ScenarioOutcome o = runScenario(
            bed, std::string("start\nrun 0.5\nallow caution none\nallow caution 0 2 3 7 11\n") + kBatteryOn);
        EXPECT_TRUE(o.ok) << o.error;
    }
}

TEST(ScenarioAllowCaution, BadChannelsAreErrorsNamingTheLine) {
    expectScenarioErrors({
        {"allow caution\n", "line 1: usage: allow caution CHANNEL...|none"},
        {"allow warning 3\n", "line 1: usage: allow caution CHANNEL...|none"},
        {"allow caution 12\n", "line 1: '12' is out of range (0 to 11)"},
        {"allow caution 3 none\n", "line 1: not a whole number: 'none'"},
    });
}
