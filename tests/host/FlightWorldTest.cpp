#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/world/SimEvents.h"
#include "host/world/World.h"
#include "nav/MagDev.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// On the ground at XVEN's runway 03 on ground power, the FMC's screen lit.
const std::string kAtXven = std::string("navdb flight.sql\n"
                                        "variation 2\n"
                                        "runway 45.49 6.49 32 820 10500\n") +
                            kOnGroundPower;

}  // namespace

// The whole flight's database built in before the start: the FMC finds its
// airports, loads the company route between them by CO ROUTE, and offers
// the SID, STAR and ILS; the world's ground and radios take their runways
// and stations; the variation is the world's and the folder's grid.
TEST(FlightWorld, TheModuleLoadsTheDatabaseAndItsCompanyRoute) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed, kAtXven +
                                             "cdu key RTE\n"
                                             "cdu type XVEN-XTAL\n"
                                             "cdu key 2L\n"
                                             "run 0.2\n"
                                             "expect cdu 2 XVEN                XTAL\n"
                                             "expect cdu 4 XVEN-XTAL\n"
                                             "expect cdu 6 03\n"
                                             "cdu key NEXT_PAGE\n"
                                             "run 0.2\n"
                                             "expect cdu 2 DIRECT             RALON\n"
                                             "expect cdu 4 UY300              SOVIL\n"
                                             "expect cdu 12 |               ACTIVATE>|\n"
                                             "cdu key DEP_ARR\n"
                                             "run 0.2\n"
                                             "cdu key 1L\n"
                                             "run 0.2\n"
                                             "expect cdu 2 RAL1A        <SEL>    03\n"
                                             "cdu key DEP_ARR\n"
                                             "run 0.2\n"
                                             "cdu key 2R\n"
                                             "run 0.2\n"
                                             "expect cdu 2 SOV1B             I05 05\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;

    host::World& w = bed.sim().world();
    EXPECT_EQ(w.runways.size(), 5u) << "the database's four and the one placed";
    EXPECT_DOUBLE_EQ(w.terrain.elevationAt({48.6, 9.4}), 1750) << "XTAL's runways";
    EXPECT_DOUBLE_EQ(w.variation, 2);
    MagDev grid;  // the folder's file, as the FMC read it at its start
    EXPECT_NEAR(grid.variationAt(45.5f, 6.5f), 2, 0.01);
    EXPECT_NEAR(grid.variationAt(48.6f, 9.4f), 2, 0.01);

    // The ILS on 109.90 at the final approach fix TALIF, 4000 ft: on the
    // localizer, just below the glide slope (4030 ft there).
    o = runScenario(bed, "fly 4000 170 48 48.511861 9.254125\n"
                         "event " + std::to_string(host::ev::NAV1_STANDBY_SET) + " 2448\n" +  // 0x0990: 109.90
                         "event " + std::to_string(host::ev::NAV1_SWAP) + "\n"
                         "expect flight loc dots 0 0.05\n"
                         "expect flight gs dots -0.1 0.05\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
}

TEST(FlightWorld, NavdbAndVariationComeBeforeTheStart) {
    expectScenarioErrors({
        {"start\nnavdb flight.sql\n", "line 2: navdb comes before start"},
        {"start\nvariation 2\n", "line 2: variation comes before start"},
        {"navdb /no-such.sql\n", "line 1: cannot read /no-such.sql"},
        {"variation 181\n", "line 1: variation takes -180 to 180 degrees"},
        {"variation\n", "line 1: usage: variation DEGREES"},
        {"navdb\n", "line 1: usage: navdb FILE"},
    });
    // A file in neither place names both, the folder simhost runs in first.
    TestBed bed;
    const ScenarioOutcome o = runScenario(bed, "navdb no-such.sql\n");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, "line 1: navdb: no-such.sql is neither in the folder simhost runs in (" +
                           std::filesystem::current_path().string() + ") nor in " + HOST_DATA_DIR + "/navdb");
}
