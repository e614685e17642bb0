#include <gtest/gtest.h>

#include <string>

#include "nav/GcNav.h"
#include "tests/fms/PerfPagesRows.h"
#include "tests/fms/RoutePagesFixture.h"

// FIX INFO drawn from records the test writes: a reference fix REF at XALP
// (variation 2° east), its lines, and FIX INFO's plan with the crossing
// points the predictions would have timed. PERF INIT is left incomplete,
// so the predictions the keys run keep the entries as the keys left them.
// A right-aligned text's column is that of its last character.
namespace {

constexpr double FIX_LAT = 47.0, FIX_LON = 8.0;

class FixInfoPage : public RoutePagesFixture {
protected:
    void SetUp() override {
        fms.page = PAGE_FIX_INFO;
        fms.fixInfo.page = 1;
    }
    FixEntry& reference(int entry) {
        FixEntry& e = fms.fixInfo.entries[entry];
        e = FixEntry();
        e.fix.kind = WAYPOINT_FIX;
        e.fix.ident = "REF";
        e.fix.latitude = FIX_LAT;
        e.fix.longitude = FIX_LON;
        e.fix.magneticVariation = 2.0;
        return e;
    }
    // The aircraft on a true course from REF at a distance.
    void aircraftAt(double course, double distance) {
        GcNav(FIX_LAT, FIX_LON).project(course, distance, fmsPosition.latitude, fmsPosition.longitude);
        fmsPosition.valid = 1;
    }
    // FIX INFO's plan: legs of the given names and lengths, active at index active.
    FlightPlanLeg& planLeg(const std::string& name, double length) {
        FlightPlanLeg leg;
        leg.wpt.kind = WAYPOINT_FIX;
        leg.wpt.ident = name;
        leg.distance = length;
        fms.fixInfo.plan.legs.push_back(leg);
        return fms.fixInfo.plan.legs.back();
    }
    // Entry 0 with three lines and the abeam line, and their points.
    void threeLines() {
        FixEntry& e = reference(0);
        e.radial[0] = 45.0;  // a radial, its crossing found 12 NM out
        e.radialEntered[0] = 1;
        e.distance[0] = 12.4;
        e.crossingFound[0] = 1;
        e.distance[1] = 20.0;  // a circle the route never crosses
        e.distanceEntered[1] = 1;
        e.radial[2] = 270.0;  // a fixed point
        e.distance[2] = 5.0;
        e.radialEntered[2] = e.distanceEntered[2] = 1;
        e.abeamRequested = 1;
        e.radial[3] = 180.0;
        e.distance[3] = 3.0;
        e.radialEntered[3] = e.distanceEntered[3] = e.crossingFound[3] = 1;

        fms.fixInfo.plan = FlightPlan();
        fms.fixInfo.plan.activeLegIndex = 1;
        planLeg("A", 10.0);
        planLeg("B", 10.0);
        FlightPlanLeg& c0 = planLeg("*00", 13.0);
        c0.arrivalTime = 14 * 3600 + 32 * 60 + 30;
        c0.vnav.predictedAltitude = 12000;
        // A point left from an earlier line 1: that line has no crossing now.
        FlightPlanLeg& c1 = planLeg("*01", 4.0);
        c1.arrivalTime = 14 * 3600 + 40 * 60;
        planLeg("*03", 6.0).arrivalTime = -1.0;  // not timed
        planLeg("C", 10.0);
        // Where the predictions found the crossings along the active plan,
        // whose active leg is B.
        fms.fixInfo.crossingAlong[0][0] = 33.0;
        fms.fixInfo.crossingAlong[0][3] = 43.0;
        rig.act().legs = {fms.fixInfo.plan.legs[0], fms.fixInfo.plan.legs[1]};
        rig.act().activeLegIndex = 1;
    }
};

}  // namespace

TEST_F(FixInfoPage, NoFix) {
    render();
    EXPECT_EQ(screenText(0), "      FIX INFO      1/2");
    EXPECT_EQ(screenText(1), " FIX  RAD/DIS FR");
    EXPECT_EQ(screenText(2), "\u041F\u041F\u041F\u041F\u041F");
    for (int row = 3; row <= 10; ++row) EXPECT_EQ(screenText(row), "") << row;
    EXPECT_EQ(screenText(11), "------------------------");
    EXPECT_EQ(screenText(12), "");
    fms.route.modPending = 1;
    render();
    EXPECT_EQ(screenText(12), "<ERASE");
}

TEST_F(FixInfoPage, ThreeLinesAndAbeam) {
    threeLines();
    aircraftAt(92.0, 25.0);  // radial 090 (magnetic), 25 NM
    render();
    EXPECT_EQ(screenText(2), "REF   090/ 25") << "DIS ends under \"DIS\"";
    EXPECT_EQ(screenText(3), "RAD/ DIS ETA   DTG   ALT");
    // ETA, the legs from the active one to the point, and its altitude.
    EXPECT_EQ(screenText(4), "045/12  1432.5  23 12000") << "DTG ends under \"DTG\"";
    EXPECT_EQ(screenLook(4, 0, 13), "LLLLLLLLLLLLLL");
    EXPECT_EQ(screenLook(4, 16, 23), "LLLLLLLL");
    EXPECT_EQ(screenText(6), "---/20");
    EXPECT_EQ(screenText(8), "270/5") << "a fixed point has no crossing";
    EXPECT_EQ(screenText(9), " ABEAM");
    EXPECT_EQ(screenText(10), "180/3") << "an untimed point shows no ETA";

    // The distance to go counts from the aircraft: 6 NM of the active
    // plan's active leg (B's 10) flown.
    fms.lnavState.distanceToGo = 4.0;
    render();
    EXPECT_EQ(screenText(4), "045/12  1432.5  17 12000");
    fms.lnavState.distanceToGo = -1.0;  // not computed: from the leg's start
    render();
    EXPECT_EQ(screenText(4), "045/12  1432.5  23 12000");

    fmsPosition.valid = 0;
    fms.fixInfo.plan.activeLegIndex = 3;  // the crossing lies behind
    render();
    EXPECT_EQ(screenText(2), "REF") << "no position: no radial and distance from the fix";
    EXPECT_EQ(screenText(4), "045/12");
}

TEST_F(FixInfoPage, PagesKeepTheirOwnFix) {
    threeLines();
    press(KEY_NEXT_PAGE, "");
    EXPECT_EQ(fms.fixInfo.page, 2);
    render();
    EXPECT_EQ(screenText(0), "      FIX INFO      2/2");
    EXPECT_EQ(screenText(2), "\u041F\u041F\u041F\u041F\u041F");
    reference(1).abeamRequested = 0;
    render();
    EXPECT_EQ(screenText(4), "---/---");
    EXPECT_EQ(screenText(10), "<ABM");
    press(KEY_NEXT_PAGE, "");
    EXPECT_EQ(fms.fixInfo.page, 1) << "NEXT PAGE wraps";
    render();
    EXPECT_EQ(screenText(4).substr(0, 6), "045/12");
    press(KEY_PREV_PAGE, "");
    EXPECT_EQ(fms.fixInfo.page, 2) << "PREV PAGE wraps";
    fms.pressKey(KEY_FIX);
    EXPECT_EQ(fms.fixInfo.page, 1) << "the FIX key shows page 1";
}

TEST_F(FixInfoPage, LineEntries) {
    struct Row {
        const char* entry;
        const char* message;
        bool radialEntered;
        double radial;
        bool distanceEntered;
        double distance;
        const char* scratchpad;  // after the key
    };
    // Each row starts from a radial of 200 with its crossing 7 NM out. A
    // part entered sets that part; the other stays as it was.
    const Row rows[] = {
        {"090/", "", true, 90, false, 7, ""},
        {"090", "", true, 90, false, 7, ""},
        {"/12", "", true, 200, true, 12, ""},  // now a fixed point
        {"090/12", "", true, 90, true, 12, ""},
        {"360/999", "", true, 360, true, 999, ""},
        {"/", "INVALID ENTRY", true, 200, false, 7, "/"},
        {"361/", "INVALID ENTRY", true, 200, false, 7, "361/"},
        {"/1000", "INVALID ENTRY", true, 200, false, 7, "/1000"},
        {"/0", "INVALID ENTRY", true, 200, false, 7, "/0"},
        {"ABC", "INVALID ENTRY", true, 200, false, 7, "ABC"},
        {"DELETE", "", false, 0, false, 0, ""},
        {"", "", true, 200, false, 7, "200/7"},  // the crossing copied
    };
    for (const Row& r : rows) {
        FixEntry& e = reference(0);
        e.radial[1] = 200.0;
        e.radialEntered[1] = 1;
        e.distance[1] = 7.0;
        e.crossingFound[1] = 1;
        press(leftKey(3), r.entry);
        EXPECT_EQ(rig.message(), r.message) << r.entry;
        EXPECT_EQ(bool(e.radialEntered[1]), r.radialEntered) << r.entry;
        EXPECT_DOUBLE_EQ(e.radial[1], r.radial) << r.entry;
        EXPECT_EQ(bool(e.distanceEntered[1]), r.distanceEntered) << r.entry;
        EXPECT_DOUBLE_EQ(e.distance[1], r.distance) << r.entry;
        EXPECT_EQ(fms.scratchpad, r.scratchpad) << r.entry;
        EXPECT_EQ(bool(e.crossingFound[1]), !*r.entry || *r.message) << r.entry << ": found again by the predictions";
        EXPECT_FALSE(e.radialEntered[0] || e.distanceEntered[0] || e.radialEntered[2]) << "other lines kept";
    }

    // A line with nothing to copy, or no fix: nothing happens.
    reference(0);
    press(leftKey(2), "");
    EXPECT_EQ(fms.scratchpad, "");
    fms.fixInfo.entries[0] = FixEntry();
    press(leftKey(2), "090/");
    EXPECT_EQ(fms.scratchpad, "090/");
    EXPECT_FALSE(fms.fixInfo.entries[0].radialEntered[0]);
    press(leftKey(2), "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE");
}

TEST_F(FixInfoPage, FixEntries) {
    struct Row {
        const char* entry;
        const char* message;
        const char* fix;
        const char* scratchpad;
    };
    const Row rows[] = {
        {"ADLOX", "", "ADLOX", ""},
        {"ZZZZZ", "NOT IN DATA BASE", "REF", "ZZZZZ"},
        {"AB/C", "INVALID ENTRY", "REF", "AB/C"},
        {"TOOLONG", "INVALID ENTRY", "REF", "TOOLONG"},
        {"DELETE", "", "", ""},
        {"", "", "REF", ""},
    };
    for (const Row& r : rows) {
        FixEntry& e = reference(0);
        e.radialEntered[0] = 1;
        press(leftKey(1), r.entry);
        EXPECT_EQ(rig.message(), r.message) << r.entry;
        EXPECT_EQ(e.fix.ident, r.fix) << r.entry;
        EXPECT_EQ(fms.scratchpad, r.scratchpad) << r.entry;
        // A new fix or DELETE starts the entry afresh.
        EXPECT_EQ(bool(e.radialEntered[0]), e.fix.ident == "REF") << r.entry;
    }
    fms.fixInfo.entries[0] = FixEntry();
    press(leftKey(1), "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE") << "nothing to delete";
}

TEST_F(FixInfoPage, SeveralPlacesOpenTheListAndComeBack) {
    fms.fixInfo.page = 2;
    press(leftKey(1), "TRIPL");
    EXPECT_EQ(fms.page, PAGE_SELECT_DESIRED_WPT);
    EXPECT_EQ(fms.scratchpad, "");
    press(leftKey(2), "");
    EXPECT_EQ(fms.page, PAGE_FIX_INFO);
    EXPECT_EQ(fms.fixInfo.page, 2);
    EXPECT_EQ(fms.fixInfo.entries[1].fix.ident, "TRIPL");
    EXPECT_TRUE(fms.fixInfo.entries[0].fix.ident.empty());
}

TEST_F(FixInfoPage, AbeamKey) {
    press(leftKey(5), "");
    EXPECT_FALSE(fms.fixInfo.entries[0].abeamRequested) << "no fix";
    FixEntry& e = reference(0);
    press(leftKey(5), "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    press(leftKey(5), "");
    EXPECT_TRUE(e.abeamRequested);
    render();
    EXPECT_EQ(screenText(9), " ABEAM");
    EXPECT_EQ(screenText(10), "---/---") << "requested, not found yet";
    press(leftKey(5), "");
    EXPECT_EQ(fms.scratchpad, "") << "nothing found to copy";
    e.radial[3] = 5.0;
    e.distance[3] = 0.0;
    e.radialEntered[3] = e.distanceEntered[3] = e.crossingFound[3] = 1;
    press(leftKey(5), "");
    EXPECT_EQ(fms.scratchpad, "005/0") << "a fix on the route is 0 NM abeam";
    press(leftKey(5), "123");
    EXPECT_EQ(fms.scratchpad, "123") << "5L takes no entry";
}

TEST_F(FixInfoPage, EraseAndExec) {
    rig.basicRoute().activate();
    ASSERT_TRUE(fms.route.modPending);
    press(KEY_EXEC, "");
    EXPECT_FALSE(fms.route.modPending) << "EXEC";
    EXPECT_TRUE(fms.route.routeActive);
    fms.markRouteModified();
    press(leftKey(6), "");
    EXPECT_FALSE(fms.route.modPending) << "ERASE";
    press(leftKey(6), "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE") << "nothing to erase";
}
