#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "module/SystemQueries.h"
#include "systems/Pneumatic.h"
#include "tests/fms/RunwayBed.h"

// The thrust model in the aircraft: the FMS reads the air data, the
// pneumatics and the radio altimeters, and the autothrottle reads its limit.

namespace {

TakeoffSetup engineType(int type) {
    TakeoffSetup setup;
    setup.engineType = type;
    return setup;
}

Pneumatic& pneumaticOf(RunwayBed& r) { return *r.aircraft->pneumatic(); }

// The five limits, full and selected, as the FMS computes them now.
struct AllLimits {
    float value[5][2];
};
AllLimits limitsOf(Fms& fms) {
    AllLimits l{};
    fms.computeTakeoffN1(l.value[0][0], l.value[0][1]);
    fms.computeClimbN1(l.value[1][0], l.value[1][1]);
    fms.computeContinuousN1(l.value[2][0], l.value[2][1]);
    fms.computeCruiseN1(l.value[3][0], l.value[3][1]);
    fms.computeGoAroundN1(l.value[4][0], l.value[4][1]);
    return l;
}
const char* const LIMIT_NAMES[5] = {"takeoff", "climb", "continuous", "cruise", "go-around"};

}  // namespace

TEST(ThrustOnAircraft, OnTheRunwayTheLimitIsTheRatingsTakeoffN1) {
    struct Case {
        int engineType;
        float n1;  // sea level, 30 °C, bleeds on
    };
    for (const Case& c : {Case{0, 97.8f}, Case{1, 96.1f}, Case{2, 92.8f}}) {
        RunwayBed r(engineType(c.engineType), 15);
        ASSERT_NEAR(outsideAirTemperature(r.aircraft), 30.0f, 0.1f);
        EXPECT_EQ(r.fms->getThrustMode(), THRUST_MODE_TO);
        EXPECT_NEAR(r.fms->getN1Limit1(), c.n1, 0.05f) << "type " << c.engineType;
        EXPECT_NEAR(r.fms->getN1Limit2(), c.n1, 0.05f) << "type " << c.engineType;
        EXPECT_STREQ(r.fms->thrustModeLabel(), "  TO ");
    }
}

// Each term of the correction table, switched on the real panels: what it
// adds to each limit, full and selected alike.
TEST(ThrustOnAircraft, BleedAndAntiIceCorrectionsFromThePanels) {
    struct Case {
        const char* what;
        std::function<void(Pneumatic&)> toggle;
        float delta[5];  // takeoff, climb, continuous, cruise, go-around
    };
    auto bleedsOff = [](Pneumatic& p) {
        p.toggleBleed1();
        p.toggleBleed2();
    };
    auto packsHighOrAuto = [](Pneumatic& p) {
        if (p.getPackL() == 2) {
            p.packLLeft();
            p.packRLeft();
        } else {
            while (p.getPackL() < 2) p.packLRight();
            while (p.getPackR() < 2) p.packRRight();
        }
    };
    const Case cases[] = {
        {"bleeds off", bleedsOff, {1.0f, 0.7f, 0.0f, 1.0f, 0.9f}},
        {"packs high", packsHighOrAuto, {0.0f, -0.3f, 0.0f, -0.5f, -0.4f}},
        {"engine anti-ice", [](Pneumatic& p) { p.toggleEngine1AntiIce(); }, {0.0f, -0.9f, -0.9f, -1.0f, 0.0f}},
        {"wing anti-ice", [](Pneumatic& p) { p.toggleWingAntiIce(); }, {0.0f, -1.5f, -2.0f, -1.0f, -1.4f}},
    };
    RunwayBed r;
    for (const Case& c : cases) {
        const AllLimits before = limitsOf(*r.fms);
        c.toggle(pneumaticOf(r));
        r.bed.runFor(0.5);
        const AllLimits after = limitsOf(*r.fms);
        for (int limit = 0; limit < 5; ++limit)
            for (int output = 0; output < 2; ++output)
                EXPECT_NEAR(after.value[limit][output] - before.value[limit][output], c.delta[limit], 1e-3f)
                    << c.what << ": " << LIMIT_NAMES[limit] << (output ? " selected" : " full");
        c.toggle(pneumaticOf(r));
        r.bed.runFor(0.5);
    }
    EXPECT_FALSE(pneumaticOf(r).isWingAntiIceOn()) << "every switch back as it was";
}

TEST(ThrustOnAircraft, PacksHighCountOnlyWithABleedOn) {
    RunwayBed r;
    Pneumatic& p = pneumaticOf(r);
    while (p.getPackL() < 2) p.packLRight();
    while (p.getPackR() < 2) p.packRRight();
    r.bed.runFor(0.5);
    const AllLimits packsHigh = limitsOf(*r.fms);
    p.toggleBleed1();
    p.toggleBleed2();
    r.bed.runFor(0.5);
    ASSERT_EQ(p.getPackFlowL(), 2) << "the selectors still ask for high flow";
    const AllLimits bleedsOff = limitsOf(*r.fms);
    // Cruise: -0.5 with the packs high, +1.0 with the bleeds off instead.
    EXPECT_NEAR(bleedsOff.value[3][0] - packsHigh.value[3][0], 1.5f, 1e-3f);
}

// The takeoff derate, the climb derate it brings on the ground, and the
// autothrottle's N1 target.
TEST(ThrustOnAircraft, ADeratedTakeoffBringsAReducedClimbAndTheAutothrottleFliesIt) {
    RunwayBed r({}, 15);
    thrustLimits.selectTakeoffRating(2);
    r.bed.runFor(0.2);
    EXPECT_EQ(thrustLimits.climbDerate, 1);
    EXPECT_STREQ(r.fms->thrustModeLabel(), "R-TO ");
    EXPECT_NEAR(r.fms->getN1Limit1(), 92.8f, 0.05f);
    EXPECT_NEAR(r.fms->getN1Limit2(), 97.8f, 0.05f);
    EXPECT_EQ(fmsN1Limit(r.aircraft), r.fms->getN1Limit1()) << "the autothrottle's target";
}

// The derates as a crew selects them on N1 LIMIT: each gives the next lower
// rating's takeoff N1 on the page, to the autothrottle and on the roll, and
// TAKEOFF REF's speeds are deleted and then computed again. Sea level,
// 30 °C: "23.5K" 97.8, "22K" 96.1, "20K" 92.8. Selected, the derate used to
// be marked <ACT> with the limit left at the full rating's.
TEST(ThrustOnAircraft, TakeoffDeratesChosenOnN1LimitAreFlownOnTheRoll) {
    RunwayBed r({}, 15);
    TakeoffSetup().apply(*r.fms);
    const auto run = [&](const std::string& lines) {
        const ScenarioOutcome o = runScenario(r.bed, lines);
        EXPECT_TRUE(o.ok && o.failures == 0) << o.error << o.out;
        return o.out;
    };
    // TAKEOFF REF with the FMC's speeds selected.
    const std::string selectSpeeds =
        "cdu key 1R\ncdu key 1R\ncdu key 2R\ncdu key 2R\ncdu key 3R\ncdu key 3R\nrun 0.2\n";
    run("cdu key N1_LIMIT\nrun 0.2\ncdu key 6R\nrun 0.2\n" + selectSpeeds);
    const int v1 = takeoffData.computedV1, vr = takeoffData.computedVr, v2 = takeoffData.computedV2;
    ASSERT_GT(v1, 0);
    ASSERT_EQ(takeoffData.selectedV2, v2);

    struct Case {
        const char* key;
        const char* label;  // N1 LIMIT's row 1, right
        float n1;
        const char* mode;
    };
    for (const Case& c : {Case{"3L", "RED 23.5K N1", 96.1f, "R-TO "}, Case{"4L", "RED 23.5K N1", 92.8f, "R-TO "},
                          Case{"2L", "23.5K N1", 97.8f, "  TO "}}) {
        const std::string what = std::string("N1 LIMIT ") + c.key;
        const std::vector<std::string> page =
            cduRows(run(std::string("cdu key N1_LIMIT\nrun 0.2\ncdu key ") + c.key + "\nrun 0.2\nprint cdu\n"));
        EXPECT_NEAR(r.fms->getN1Limit1(), c.n1, 0.05f) << what;
        EXPECT_NEAR(r.fms->getN1Limit2(), 97.8f, 0.05f) << what;
        EXPECT_EQ(fmsN1Limit(r.aircraft), r.fms->getN1Limit1()) << what << ": the autothrottle's target";
        EXPECT_STREQ(r.fms->thrustModeLabel(), c.mode) << what;
        char n1[16];
        std::snprintf(n1, sizeof n1, "%5.1f/%5.1f", double(c.n1), double(c.n1));
        ASSERT_GE(page.size(), 3u);
        EXPECT_NE(page[1].find(c.label), std::string::npos) << what << ": " << page[1];
        EXPECT_NE(page[2].find(n1), std::string::npos) << what << ": " << page[2];
        EXPECT_EQ(takeoffData.selectedV1, 0) << what << ": the speeds deleted";
        // TAKEOFF REF computes them again, with the same N1 shown; the
        // crew selects them once more.
        const std::vector<std::string> takeoffRef = cduRows(run("cdu key 6R\nrun 0.2\nprint cdu\n"));
        ASSERT_GE(takeoffRef.size(), 5u);
        EXPECT_NE(takeoffRef[4].find(n1), std::string::npos) << what << ": TAKEOFF REF " << takeoffRef[4];
        EXPECT_EQ(takeoffData.computedV1, v1) << what;
        EXPECT_EQ(takeoffData.computedVr, vr) << what;
        EXPECT_EQ(takeoffData.computedV2, v2) << what;
        run(selectSpeeds);
        EXPECT_EQ(takeoffData.selectedV2, v2) << what;
    }

    run("cdu key N1_LIMIT\nrun 0.2\ncdu key 4L\nrun 0.2\n");
    // TO-2 on the roll, as the whole flight takes off: the autothrottle's
    // N1 takes both engines to the "20K" limit.
    run("call autopilot toggleFd1\ncall autopilot toggleAtArm\nrun 1\nthrottle 0.4\nrun 3\n"
        "call autopilot pressToga\nwait flight ias >= 70 60\n");
    EXPECT_EQ(r.aircraft->autopilot()->pitchMode, PITCH_TOGA);
    for (int engine : {1, 2}) EXPECT_NEAR(engineN1(r.aircraft, engine), 92.8f, 0.5f) << "engine " << engine;
}
