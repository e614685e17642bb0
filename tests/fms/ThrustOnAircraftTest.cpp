#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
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
