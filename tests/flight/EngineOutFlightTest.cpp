// An engine lost in a climb flown by the autopilot: the speed-on-pitch law
// gives up climb rate rather than speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "module/SystemQueries.h"
#include "tests/flight/VerticalBounds.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

constexpr double FRAME = 1.0 / 18;  // the simulator's tick

}  // namespace

// The whole flight's takeoff on CMD A in LNAV and VNAV (flaps 5, V2 142 kt
// selected on TAKEOFF REF), engine 1's fuel cut off at 1300 ft above the
// runway. CMD, LNAV, VNAV and the A/T stay; VNAV's target is the 250 kt
// below 10000 ft. The speed law, climbing below its target, flew its fixed
// 1000 fpm (or held the pitch while it captured and lost the speed every
// frame), and the speed fell from 145 to 137.7 kt, below V2 for 80 s, at
// 300 to 420 fpm. With one engine the climb rate is what the speed leaves:
// none at V2, all of it 10 kt above; the climb goes on near V2.
TEST(EngineOutFlight, AnEngineLostAfterTakeoffIsFlownNoSlowerThanV2) {
    TestBed bed;
    const ScenarioOutcome takeoff =
        runScenario(bed, wholeFlightBefore("# Flaps up on schedule: 1 from 165 kt, up from 185 kt.") +
                             "allow caution 0 1 2 3 4 5 6 7 8 9 10 11\n"
                             "wait flight height > 1300 60\n"
                             "call engine1 setFuelLeverCutoff\n");
    ASSERT_TRUE(takeoff.ok) << takeoff.error;
    ASSERT_EQ(takeoff.failures, 0) << takeoff.out;
    Aircraft& aircraft = *bed.aircraft();
    const Autopilot& ap = *aircraft.autopilot();
    const float v2 = float(takeoffData.selectedV2);
    ASSERT_EQ(v2, 142.0f);
    const double start = bed.sim().world().flight.state.altitude;

    double slowest = 999, firstBelow = -1, lowest = start;
    int framesOut = 0;
    VerticalBounds bounds(aircraft);
    for (double t = 0; t < 150; t += FRAME) {
        bed.frame(FRAME);
        bounds.measure(bed.sim());
        const double ias = indicatedAirspeed(&aircraft);
        slowest = std::min(slowest, ias);
        if (ias < v2 - 1 && firstBelow < 0) firstBelow = t;
        lowest = std::min(lowest, bed.sim().world().flight.state.altitude);
        if (ap.pitchMode != PITCH_VNAV || ap.rollMode != ROLL_LNAV || ap.apA != CHANNEL_CMD) ++framesOut;
    }
    const double gained = bed.sim().world().flight.state.altitude - start;
    std::printf("[ flight   ] engine out at 1300 ft: slowest %.1f kt (V2 %.0f), %.0f ft climbed in 150 s, "
                "lowest %.0f ft below the cut\n",
                slowest, v2, gained, start - lowest);
    EXPECT_FALSE(isEngineBurning(&aircraft, 1));
    EXPECT_GE(slowest, v2 - 1) << "below V2 " << firstBelow << " s after the cut";
    EXPECT_GT(gained, 500) << "the climb goes on";
    EXPECT_LT(start - lowest, 50) << "no height given for the speed";
    EXPECT_EQ(framesOut, 0) << "CMD A in LNAV and VNAV throughout";
    EXPECT_EQ(bounds.failures(), "");
}
