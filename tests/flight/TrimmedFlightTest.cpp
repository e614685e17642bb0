#include <gtest/gtest.h>

#include "host/Simulator.h"
#include "host/world/World.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

// `fly` with the module loaded: two seconds after it sees the aircraft
// airborne the module raises the engines' idle to flight idle (table A's
// idle parameter), which would move the N1 of a lever set for ground idle.
// The trimmed engines hold their N1 until a lever moves, so the aircraft
// flies level hands off.
TEST(TrimmedFlight, FlyHoldsLevelHandsOffWhileTheModuleSetsFlightIdle) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed, "start\nrun 1\nset aircraft engines 1\nfly 10000 250 90\n");
    ASSERT_TRUE(o.ok) << o.error;
    host::World& w = bed.sim().world();
    const double idleAtFly = w.idleN1();
    const double trimmedN1 = w.engines.engine[0].n1;

    o = runScenario(bed,
                    "mark\nrun 120\n"
                    "expect flight max altitude 10000 50\nexpect flight min altitude 10000 50\n"
                    "expect flight max vs 0 100\nexpect flight min vs 0 100\nexpect flight ias 250 3\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_GT(w.idleN1(), idleAtFly + 3) << "the module has set flight idle";
    for (const host::EngineState& e : w.engines.engine) EXPECT_NEAR(e.n1, trimmedN1, 0.1) << "the trimmed N1 holds";

    // A lever moved by its event is the lever again, over the idle the module set.
    o = runScenario(bed, "throttle 0.5\nrun 15\n");
    ASSERT_TRUE(o.ok) << o.error;
    const double idle = w.idleN1();
    for (const host::EngineState& e : w.engines.engine) {
        EXPECT_LT(e.trimmedN1, 0);
        EXPECT_NEAR(e.n1, idle + (host::Engines::kMaxN1 - idle) * 0.5, 0.5);
    }
}
