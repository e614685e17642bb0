/*
 * Tests of the scenario's gps commands and the simulator GPS service that the aircraft's plan
 * services hand out. A scripted plan is read back through the service's numbers and texts, then
 * cleared. An empty plan, or no service at all, makes the flight plan's import fail with a
 * message. Each test builds a fresh TestBed and drives it through the run helper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "fms/Fms.h"
#include "host/Scenario.h"
#include "nav/FlightPlan.h"
#include "nav/PlanServices.h"
#include "platform/sim/SimGps.h"
#include "tests/support/TestBed.h"

namespace {

// True when any of the bed's log lines holds text anywhere in it.
bool logged(const TestBed& bed, const std::string& text) {
    auto lines = bed.logLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

// Returns an empty string when the script succeeds, else the scenario's error; the scenario's own
// output is dropped.
std::string run(TestBed& bed, const std::string& text) {
    std::ostringstream out;
    host::Scenario scenario(bed.sim(), out);
    std::istringstream in(text);
    std::string error;
    return scenario.run(in, error) ? std::string() : error;
}

}  // namespace

TEST(GpsService, ScenarioScriptsTheSimulatorsPlan) {
    TestBed bed;
    bed.start().runFor(0.1);
    EXPECT_EQ(run(bed, "gps waypoint AAA 50 8\ngps waypoint XXX 50.2 8.1 UL1\n"), "");
    SimGpsService* gps = aircraftPlanServices().gpsService();
    ASSERT_NE(gps, nullptr) << "found by the FMS through the panel services' \"FS9GPS\"";
    double count = 0, lon = 0;
    gps->getNumber(GPS_WAYPOINT_COUNT, &count);
    EXPECT_EQ(count, 2);
    // Index 1 selects the second waypoint, XXX, so longitude 8.1 and airway UL1 come back.
    gps->setNumber(GPS_SELECT_WAYPOINT, 1);
    gps->getNumber(GPS_WAYPOINT_LONGITUDE, &lon);
    EXPECT_EQ(lon, 8.1);
    const char* via = nullptr;
    gps->getText(GPS_WAYPOINT_AIRWAY, &via);
    EXPECT_STREQ(via, "UL1");

    EXPECT_EQ(run(bed, "gps clear\n"), "");
    gps->getNumber(GPS_WAYPOINT_COUNT, &count);
    EXPECT_EQ(count, 0);

    // The plan's messages go to the CDU.
    FlightPlan plan;
    // With the plan just cleared, the import fails and the FMS shows the reason as its latest
    // message.
    EXPECT_FALSE(plan.importSimulatorPlan());
    Fms& fms = *bed.aircraft()->fms();
    ASSERT_TRUE(fms.hasMessage());
    EXPECT_EQ(fms.messages.back().text, "FLIGHT PLAN IS EMPTY");

    // Each of these lines, among them a latitude of 91, a missing longitude and a NaN longitude,
    // must stop the run with an error.
    for (const char* bad : {"gps waypoint AAA 91 8\n", "gps waypoint AAA 50\n", "gps\n", "gps present\n",
                            "gps waypoint AAA 50 nan\n"})
        EXPECT_NE(run(bed, bad), "") << bad;
}

// With the service absent, the outcome depends on timing: right after the start there is no FMS
// yet, so the failure is only logged; after 0.1 s the FMS exists and the message reaches it.
TEST(GpsService, AbsentWhenTheFmsIsBuiltOrWithoutTheFms) {
    TestBed bed;
    EXPECT_EQ(run(bed, "gps absent\n"), "");
    bed.start();
    FlightPlan plan;
    EXPECT_EQ(aircraftPlanServices().gpsService(), nullptr) << "no FMS yet";
    EXPECT_FALSE(plan.importSimulatorPlan());
    EXPECT_TRUE(logged(bed, "CAN NOT IMPORT PLAN")) << "without the FMS a message is logged";

    bed.runFor(0.1);
    EXPECT_EQ(aircraftPlanServices().gpsService(), nullptr) << "the simulator offered no GPS module";
    EXPECT_FALSE(plan.importSimulatorPlan());
    Fms& fms = *bed.aircraft()->fms();
    ASSERT_TRUE(fms.hasMessage());
    EXPECT_EQ(fms.messages.back().text, "CAN NOT IMPORT PLAN");
}
