/*
 * Feeds waypoint lists into the host's GPS module and checks how importSimulatorPlan turns them
 * into a plan. The first entry becomes the origin and the last the destination, and every entry
 * after the first becomes a leg. An entry takes the database fix of its ident when that fix is
 * near enough; otherwise it is saved as a pilot waypoint named WPT01, WPT02 and so on. Failures
 * leave an alert message, and the tests check whether the old plan with OLD and OLE ends was kept
 * or cleared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/GpsPlan.h"
#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "tests/nav/PlanFixtures.h"
#include "tests/support/FakePlanServices.h"

using namespace plans;

namespace {

// The database: two airports and a few fixes; the GPS: the host's module.
struct ImportTest : ::testing::Test {
    // The GPS list starts empty; each test adds its entries, and they stay in the list across
    // imports within one test.
    void SetUp() override {
        aaa = airport("AAA", 50.0, 8.0);
        bbb = airport("BBB", 51.0, 9.0);
        aaa.kind = bbb.kind = WAYPOINT_AIRPORT;
        xxx = fixFrom("XXX", aaa, 30, 20);
        yyy = fixFrom("YYY", xxx, 40, 20);
        services.fixes = {aaa, bbb, xxx, yyy};
        services.gps = &gps;
        plan.setOrigin(airport("OLD", 40.0, 2.0));
        plan.setDestination(airport("OLE", 41.0, 2.0));
    }
    // The via text travels with the entry and comes back as the leg's via().
    void add(const Waypoint& w, const std::string& via = "") { gps.add({w.ident, w.latitude, w.longitude, via}); }
    void addAt(const std::string& ident, const Waypoint& near, double course, double distance) {
        Waypoint w = fixFrom(ident, near, course, distance);
        gps.add({ident, w.latitude, w.longitude, ""});
    }

    FakePlanServices services;
    host::GpsPlan gps;
    Airport aaa, bbb;
    Waypoint xxx, yyy;
    FlightPlan plan;
};

// A service handing out whatever the test sets, null texts included.
struct RawGps : SimGpsService {
    double count = 2;
    double latitude = 50, longitude = 8;
    // Answers GPS_WAYPOINT_COUNT with count, GPS_WAYPOINT_LATITUDE with latitude and any other id
    // with longitude, so every waypoint shares one position.
    void getNumber(std::uint32_t id, double* v) override {
        *v = id == GPS_WAYPOINT_COUNT ? count : id == GPS_WAYPOINT_LATITUDE ? latitude : longitude;
    }
    void setNumber(std::uint32_t, double) override {}
    void getText(std::uint32_t, const char** text) override { *text = nullptr; }
};

}  // namespace

TEST_F(ImportTest, TwoAirportsGiveOneLeg) {
    add(aaa);
    add(bbb, "DCT");
    ASSERT_TRUE(plan.importSimulatorPlan());
    EXPECT_EQ(plan.org.ident, "AAA");
    EXPECT_EQ(plan.dest.ident, "BBB");
    EXPECT_EQ(idents(plan), "BBB");
    EXPECT_EQ(plan.legs[0].via(), "DCT");
    EXPECT_GT(plan.totalDistance, 0) << "recomputed";
}

TEST_F(ImportTest, MatchingWithinThreeMiles) {
    add(aaa);
    addAt("XXX", xxx, 0, 5);  // named like the fix, 5 NM away
    addAt("YYY", yyy, 0, 2);
    add(bbb);
    ASSERT_TRUE(plan.importSimulatorPlan());
    // XXX's entry is 5 NM from its database fix, too far, so it becomes a pilot waypoint; YYY's
    // entry is 2 NM away and is near enough to take the database fix.
    ASSERT_EQ(idents(plan), "WPT01 YYY BBB");
    EXPECT_EQ(plan.legs[0].wpt.kind, WAYPOINT_PILOT);
    ASSERT_EQ(services.pilotWaypoints.count("WPT01"), 1u);
    EXPECT_EQ(services.pilotWaypoints["WPT01"].ppType, 1);
    EXPECT_EQ(plan.legs[1].wpt.databaseId, yyy.databaseId) << "the database's fix, at its own position";
    EXPECT_EQ(plan.legs[1].wpt.latitude, yyy.latitude);
}

TEST_F(ImportTest, FirstCandidateInTheSearchOrderWins) {
    Waypoint nearer = yyy;
    nearer.databaseId = 1;
    Waypoint farther = fixFrom("YYY", yyy, 90, 1);
    farther.databaseId = 2;
    services.fixes = {aaa, bbb, nearer, farther};  // nearest to the aircraft first
    add(aaa);
    // The entry is 0.9 NM east of the first candidate and only 0.1 NM from the second, yet the one
    // listed first wins.
    addAt("YYY", yyy, 90, 0.9);  // nearer to the second candidate
    add(bbb);
    ASSERT_TRUE(plan.importSimulatorPlan());
    EXPECT_EQ(plan.legs[0].wpt.databaseId, 1);
}

TEST_F(ImportTest, DuplicatesCollapse) {
    add(aaa);
    // Two identical entries in a row give one leg.
    add(xxx);
    add(xxx);
    add(bbb);
    ASSERT_TRUE(plan.importSimulatorPlan());
    EXPECT_EQ(idents(plan), "XXX BBB");
}

TEST_F(ImportTest, Messages) {
    services.gps = nullptr;
    EXPECT_FALSE(plan.importSimulatorPlan());
    EXPECT_EQ(services.count("CAN NOT IMPORT PLAN"), 1);

    services.gps = &gps;
    // With a single entry there is no leg to make.
    add(aaa);
    EXPECT_FALSE(plan.importSimulatorPlan());
    EXPECT_EQ(services.count("FLIGHT PLAN IS EMPTY"), 1);
    EXPECT_EQ(plan.org.ident, "OLD") << "unchanged";

    // The GPS now holds AAA and NEW; the failed import still leaves the plan cleared and a pilot
    // waypoint made for NEW.
    addAt("NEW", xxx, 0, 10);
    EXPECT_FALSE(plan.importSimulatorPlan());
    EXPECT_EQ(services.count("FLIGHT PLAN IS INVALID"), 1) << "the plan does not end at an airport";
    EXPECT_EQ(plan.org.kind, WAYPOINT_NONE) << "left cleared";
    EXPECT_EQ(plan.legCount(), 0);
    EXPECT_EQ(services.pilotWaypoints.count("WPT01"), 1u) << "the pilot waypoint stays";
    for (const auto& m : services.messages) EXPECT_EQ(m.second, PLAN_MESSAGE_ALERT);
}

TEST_F(ImportTest, BadValuesFromTheService) {
    RawGps raw;
    services.gps = &raw;
    struct Row {
        double count, latitude, longitude;
        const char* message;
        const char* why;
    } rows[] = {
        {NAN, 50, 8, "FLIGHT PLAN IS EMPTY", "a count that is not a number counts as 0"},
        {INFINITY, 50, 8, "FLIGHT PLAN IS EMPTY", "an infinite count likewise"},
        {1000, 50, 8, "FLIGHT PLAN IS INVALID", "more than 999 waypoints"},
        {2, NAN, 8, "FLIGHT PLAN IS INVALID", "a latitude that is not a number"},
        {2, 50, -INFINITY, "FLIGHT PLAN IS INVALID", "an infinite longitude"},
        {2, 1e300, 8, "FLIGHT PLAN IS INVALID", "a latitude off the earth"},
        {2, 50, 3.5e291, "FLIGHT PLAN IS INVALID", "a longitude that reduces to 0 on the grid"},
        {2, 50, 3.6e291, "FLIGHT PLAN IS INVALID", "a longitude infinite on the grid: NaN once reduced"},
        {2, 50, -180.5, "FLIGHT PLAN IS INVALID", "a longitude beyond the date line"},
        {2, 90.5, 8, "FLIGHT PLAN IS INVALID", "a latitude beyond the pole"},
    };
    // Each bad row leaves the plan and the pilot waypoints as they were, so every row starts from
    // the same state.
    for (const Row& r : rows) {
        raw.count = r.count;
        raw.latitude = r.latitude;
        raw.longitude = r.longitude;
        services.messages.clear();
        EXPECT_FALSE(plan.importSimulatorPlan()) << r.why;
        EXPECT_EQ(services.count(r.message), 1) << r.why;
        EXPECT_EQ(plan.org.ident, "OLD") << r.why << ": the plan is unchanged";
        EXPECT_TRUE(services.pilotWaypoints.empty()) << r.why;
    }
    // Valid numbers again, so only the null idents remain to be handled.
    raw.count = 2;
    raw.latitude = 50;
    raw.longitude = 8;
    EXPECT_FALSE(plan.importSimulatorPlan()) << "null texts read as empty: two pilot waypoints, no airports";
    EXPECT_EQ(services.pilotWaypoints.size(), 2u);
}

TEST_F(ImportTest, PositionsOnTheSimulatorsGrid) {
    add(aaa);
    // Neither ident matches a fix, so both become pilot waypoints, and their stored positions show
    // the grid's rounding.
    gps.add({"EDGE", 50.123456789, 180.0, ""});
    gps.add({"WEST", -33.5, -179.99999, ""});
    add(bbb);
    ASSERT_TRUE(plan.importSimulatorPlan());
    ASSERT_EQ(idents(plan), "WPT01 WPT02 BBB");
    const Waypoint& edge = plan.legs[0].wpt;
    EXPECT_EQ(edge.longitude, -180.0) << "a full circle is 2^64: +180 is -180";
    EXPECT_LE(edge.latitude, 50.123456789);
    EXPECT_NEAR(edge.latitude, 50.123456789, 2e-10) << "the low 16 bits cleared";
    const Waypoint& west = plan.legs[1].wpt;
    EXPECT_LE(west.longitude, -179.99999) << "negative values round down";
    EXPECT_NEAR(west.longitude, -179.99999, 1e-9);
    EXPECT_NEAR(west.latitude, -33.5, 2e-10);
}
