/*
 * Checks the ground model: Terrain's flat and ramp elevations, World putting the elevation under
 * the aircraft on each step, and the scenario terrain command, including the forms it refuses.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/world/World.h"
#include "module/Aircraft.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

using namespace host;

namespace {

// A nautical mile east of 47° N, 8° E in degrees of longitude, and north.
constexpr double TERRAIN_NM_EAST = 1.0 / (60 * 0.68199836);
// A nautical mile is a minute of latitude. Eastward, the minute is divided by cos 47° =
// 0.68199836, because meridians converge.
constexpr double TERRAIN_NM_NORTH = 1.0 / 60;

}  // namespace

TEST(WorldTerrain, FlatOrARampRisingAlongItsCourseToItsTop) {
    Terrain t;
    t.setFlat(400);
    EXPECT_DOUBLE_EQ(t.elevationAt({10, 10}), 400);
    // Per the rows, the ramp climbs 3000 ft per nm along 090 from the flat 400 ft to its 1300 ft
    // top. 0.1 nm gives 700, 0.25 gives 1150, and it is level from 0.3 nm. Behind the start it is
    // flat, and 2 nm aside it still reads the ramp.
    t.setRamp({47, 8}, 90, 3000, 1300);
    struct Row {
        const char* where;
        GeoPoint at;
        double feet, tolerance;
    };
    for (const Row& r : {
             Row{"behind the start", {47, 8 - TERRAIN_NM_EAST}, 400, 0},
             Row{"at the start", {47, 8}, 400, 0},
             Row{"0.1 nm along", {47, 8 + 0.1 * TERRAIN_NM_EAST}, 700, 2},
             Row{"0.25 nm along", {47, 8 + 0.25 * TERRAIN_NM_EAST}, 1150, 2},
             Row{"level at the top", {47, 8 + TERRAIN_NM_EAST}, 1300, 0},
             Row{"abeam the start", {47 + TERRAIN_NM_NORTH, 8}, 400, 5},
             Row{"0.1 nm along, 2 nm aside", {47 + 2 * TERRAIN_NM_NORTH, 8 + 0.1 * TERRAIN_NM_EAST}, 700, 10},
         })
        EXPECT_NEAR(t.elevationAt(r.at), r.feet, r.tolerance) << r.where;
    t.setFlat(0);
    EXPECT_DOUBLE_EQ(t.elevationAt({47, 8 + TERRAIN_NM_EAST}), 0) << "flat again, the ramp gone";
}

TEST(WorldTerrain, EachStepPutsTheGroundUnderTheAircraft) {
    World w;
    w.placeOnRunway({47, 8}, 90, 1000);
    // Placing on the runway makes its 1000 ft the flat ground everywhere, even at 0, 0.
    EXPECT_DOUBLE_EQ(w.terrain.elevationAt({0, 0}), 1000) << "the runway's elevation is the flat ground";
    w.placeInAir(3000, 250, 90);
    w.terrain.setRamp({47, 8 + 0.1 * TERRAIN_NM_EAST}, 90, 1000, 2000);
    w.advance(0.02);
    EXPECT_DOUBLE_EQ(w.flight.state.groundElevation, 1000);
    // 250 kt is about 0.07 nm a second: in 10 s 0.6 nm over the ramp.
    for (int k = 0; k < 500; ++k) w.advance(0.02);
    // Expected ground is 1000 plus 1000 ft per nm past the ramp start at 0.1 nm east. About 0.69
    // nm flown gives roughly 1600.
    EXPECT_NEAR(w.flight.state.groundElevation,
                1000 + 1000 * ((w.flight.state.position.longitude - 8) / TERRAIN_NM_EAST - 0.1), 5);
    EXPECT_GT(w.flight.state.groundElevation, 1400);
}

TEST(WorldTerrain, CommandsSetTheGroundAndTheTokensFollow) {
    TestBed bed;
    bed.inAir(250, 3000, 90).start().runFor(0.5);
    const ScenarioOutcome o = runScenario(bed,
                                          "terrain 500\n"
                                          "run 1\n"
                                          "expect token 2 39009 300\n"  // 500 ft in metres × 256
                                          "terrain ramp 47 7 90 3000 200\n");
    // The fourth line's 200 ft top lies below the flat 500 ft, so the run fails there after the
    // token check has passed. The ground stays at 500.
    EXPECT_FALSE(o.ok) << "a top below the flat ground";
    EXPECT_NE(o.error.find("line 4"), std::string::npos) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_DOUBLE_EQ(bed.sim().world().flight.state.groundElevation, 500);
    for (const char* bad : {"terrain\n", "terrain ramp 47 8 90 0 2000\n", "terrain ramp 47 8 90 3000\n",
                            "terrain 99999\n", "terrain slope 47 8 90 3000 2000\n"})
        EXPECT_FALSE(runScenario(bed, bad).ok) << bad;
}
