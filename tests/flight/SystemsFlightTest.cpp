/*
 * Runs the aircraft systems through flights in two ways. Some tests launch the simhost executable
 * on scenario files and check its exit status or the files it writes. Others drive a TestBed frame
 * by frame and compare the fuel system's and engines' state with what the simulator holds. The
 * saved-flight test runs simhost twice in one folder, so both saved flights end up side by side.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/FlightDocument.h"
#include "module/SystemQueries.h"
#include "systems/FuelSystem.h"
#include "systems/JetEngine.h"
#include "tests/support/TestBed.h"

namespace {

// The trailing slash lets a bare scenario file name be appended.
const std::string SCENARIOS = std::string(LOGIC_TEST_DATA) + "/scenarios/";

// simhost on a scenario with its output in the folder; its exit status.
int simhost(const TempFolder& out, const std::string& scenario) {
    // Standard output and standard error are both appended to run.txt, so a failing run's log can
    // be read back into the assertion message, and a second run in the same folder adds to the
    // first run's log.
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + SCENARIOS + scenario +
                                " >> " + out.path() + "/run.txt 2>&1";
    // Returns the status std::system gives; the tests take 0 as success.
    return std::system(command.c_str());
}

}  // namespace

TEST(SystemsFlight, AirDataThroughAClimbToFl350AndBack) {
    TempFolder out;
    // Only the exit status is checked here; on failure the run log is printed.
    EXPECT_EQ(simhost(out, "air-data-climb.scn"), 0) << out.read("run.txt");
}

// Saved by one simulator, loaded into another while paused and saved again:
// the five systems' sections come back byte for byte.
TEST(SystemsFlight, TheFiveSectionsSurviveASavedFlightByteForByte) {
    TempFolder out;
    // ASSERT so that a failed first run stops the test before the second run and the loads.
    ASSERT_EQ(simhost(out, "five-systems-saved.scn"), 0) << out.read("run.txt");
    ASSERT_EQ(simhost(out, "five-systems-reloaded.scn"), 0) << out.read("run.txt");
    host::FlightDocument first, again;
    std::string error;
    ASSERT_TRUE(first.load(out.path() + "/five.flt", error)) << error;
    ASSERT_TRUE(again.load(out.path() + "/again.flt", error)) << error;
    // Section and key pairs in the flight document: each must be present in the first save, and
    // its value must be equal in the second.
    const std::pair<const char*, const char*> keys[] = {
        {"737.Engine", "data.1"},    {"737.Engine", "data.2"},    {"737.Engine", "ignition"},
        {"737.Hydraulic", "data.1"}, {"737.Hydraulic", "data.2"}, {"737.Baro", "data"},
        {"737.ADC", "data.0"},       {"737.ADC", "data.1"},       {"737.ADC", "data.2"},
        {"737.Fuel", "data"},
    };
    for (const auto& [section, key] : keys) {
        // ASSERT stops at the first missing key, since comparing the values of an absent key would
        // prove nothing.
        ASSERT_TRUE(first.has(section, key)) << section << " " << key;
        EXPECT_EQ(again.value(section, key), first.value(section, key)) << section << " " << key;
    }
}

// Ten minutes at idle on the ground: the tanks lose what the engines' flows
// say, each from the tank the fuel system chose, and the fuel system counts it.
TEST(SystemsFlight, TenIdleMinutesBurnWhatTheFlowsSayFromTheSelectedTanks) {
    TestBed bed;
    bed.enginesRunning().fuel(5000, 5000, 3000).start();
    // Thirty seconds to settle before any quantity is recorded.
    bed.runFor(30);
    Aircraft* a = bed.aircraft();
    FuelSystem& fuel = *a->fuelSystem();
    ASSERT_EQ(fuel.engine1Selector, TANK_SELECTOR_CENTRE) << "every pump on: both on the centre tank";
    ASSERT_EQ(fuel.engine2Selector, TANK_SELECTOR_CENTRE);
    const SimAircraftData& tanks = bed.sim().aircraftData();

    // Fuel flows integrated over frames of a uneven length.
    double flow[2] = {0, 0};
    auto fly = [&](double seconds) {
        const double step = 1.0 / 18.0;
        // The 1e-9 keeps accumulated floating-point error in t from adding one frame too many.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            bed.frame(step);
            for (int e = 0; e < 2; ++e) flow[e] += engineFuelFlowPph(a, e + 1) / 3600.0 * step;
        }
    };
    const double centre0 = tanks.centreTankQuantity, tank10 = tanks.tank1Quantity, tank20 = tanks.tank2Quantity;
    const float used10 = fuel.fuelUsed1, total0 = fuel.totalBurned;
    fly(300);
    EXPECT_GT(flow[0], 20.0) << "both engines burn at idle";
    // The centre tank's loss must equal both engines' integrated flow within 1 %, while the side
    // tanks stay exactly unchanged.
    EXPECT_NEAR(centre0 - tanks.centreTankQuantity, flow[0] + flow[1], 0.01 * (flow[0] + flow[1]));
    EXPECT_EQ(tanks.tank1Quantity, tank10);
    EXPECT_EQ(tanks.tank2Quantity, tank20);

    // The centre pumps off: each engine draws from its own tank.
    fuel.toggleCentrePumpL();
    fuel.toggleCentrePumpR();
    // Snapshots of the flow totals, so the second interval's burn is flow minus these.
    const double centre1 = tanks.centreTankQuantity, used1 = flow[0], used2 = flow[1];
    fly(300);
    EXPECT_EQ(fuel.engine1Selector, TANK_SELECTOR_LEFT);
    EXPECT_EQ(fuel.engine2Selector, TANK_SELECTOR_RIGHT);
    EXPECT_NEAR(tank10 - tanks.tank1Quantity, flow[0] - used1, 0.02 * (flow[0] - used1));
    EXPECT_NEAR(tank20 - tanks.tank2Quantity, flow[1] - used2, 0.02 * (flow[1] - used2));
    EXPECT_NEAR(tanks.centreTankQuantity, centre1, 0.5) << "at most a tick's burn while the selectors change";

    // The loss of all three tanks over both 300 s intervals, checked against the fuel system's own
    // totalBurned for the same span.
    const double burned = (centre0 - tanks.centreTankQuantity) + (tank10 - tanks.tank1Quantity) +
                          (tank20 - tanks.tank2Quantity);
    EXPECT_NEAR(fuel.totalBurned - total0, burned, 0.01 * burned);
    // flow[0] has accumulated since the first fly call, so it covers the same 600 s as fuelUsed1 -
    // used10.
    EXPECT_NEAR(fuel.fuelUsed1 - used10, flow[0], 0.02 * flow[0]);
}

TEST(SystemsFlight, AfterEnginesRunningTheIndicationsNeed20Seconds) {
    TestBed bed;
    bed.enginesRunning().start();
    Aircraft* a = bed.aircraft();
    // Re-read on each call, so each check sees the current simulator value.
    auto simulatorN1 = [&] { return bed.sim().variables().aircraftVar(311, 1); };
    bed.runFor(10);
    // Ten seconds after the start the module's N1 must still trail the simulator's by more than 2.
    EXPECT_LT(a->engine1()->getN1(), simulatorN1() - 2) << "still coming up 10 s after light-off";
    bed.runFor(10.5);
    // After 20.5 s in total, both indications match the simulator within 0.01.
    EXPECT_NEAR(a->engine1()->getN1(), simulatorN1(), 0.01);
    EXPECT_NEAR(a->engine2()->getN2(), bed.sim().variables().aircraftVar(312, 2), 0.01);
}
