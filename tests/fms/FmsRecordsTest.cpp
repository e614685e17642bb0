/*
 * Checks the FMS's plain record types on their own, without a rig: PerfData's completeness rule,
 * maximum-altitude table, copying and defaults; RouteState's page counts and mode clearing;
 * SelectWaypointList opening; and the LnavState and VnavPath resets. It also checks the
 * ThrustLimits mode labels. Each test builds its own records locally, so the tests share no state
 * and may run in any order.
 */
#include <gtest/gtest.h>

#include "fms/LnavState.h"
#include "fms/PerfData.h"
#include "fms/RouteState.h"
#include "fms/SelectWaypointList.h"
#include "fms/ThrustLimits.h"
#include "fms/VnavPath.h"

TEST(PerfData, CompleteOnceTheFourEntriesAreMade) {
    PerfData p;
    EXPECT_FALSE(p.isDataComplete());
    p.zeroFuelWeight = 0;
    p.reserves = 0;
    p.costIndex = 0;
    EXPECT_FALSE(p.isDataComplete()) << "cruise altitude missing";
    p.cruiseAltitude = 0;
    EXPECT_TRUE(p.isDataComplete()) << "0 counts as entered";
    // Setting reserves to -1 makes the data incomplete again, so a negative entry reads as not
    // entered while 0 does not.
    p.reserves = -1;
    EXPECT_FALSE(p.isDataComplete());
}

TEST(PerfData, MaximumAltitudeTableByWeightAndMargin) {
    const PerfData p;
    EXPECT_EQ(p.maxAltitudeTable.lookup(1.3f, 60.0f), 33700.0f);
    EXPECT_EQ(p.maxAltitudeTable.lookup(1.2f, 60.0f), 35400.0f);
    EXPECT_EQ(p.maxAltitudeTable.lookup(0.0f, 60.0f), 32200.0f) << "the optimum";
    // The margin axis is clamped at both ends: 45 gives the first row and 70 gives the last.
    EXPECT_EQ(p.maxAltitudeTable.lookup(1.3f, 45.0f), 37000.0f) << "clamped to the first row";
    EXPECT_EQ(p.maxAltitudeTable.lookup(1.3f, 70.0f), 31000.0f) << "clamped to the last row";
    // 53 lies half way between two rows whose values at 1.3 are 36700 and 35900, so the lookup
    // interpolates to their mean.
    EXPECT_EQ(p.maxAltitudeTable.lookup(1.3f, 53.0f), (36700.0f + 35900.0f) / 2);
}

TEST(PerfData, CopiesCarryListsAndTheTable) {
    PerfData modified;
    modified.costIndex = 80;
    modified.sids = {"ONE1A"};
    modified.depRunways.resize(1);
    modified.depRunways[0].ident = "RW09";
    modified.descentTarget.mach[1] = 0.8;
    PerfData active;
    // Assignment must carry the vectors, the nested targets and the table, since the active copy
    // is read after the modified one changes.
    active = modified;
    EXPECT_EQ(active.costIndex, 80);
    EXPECT_EQ(active.sids, modified.sids);
    EXPECT_EQ(active.depRunways[0].ident, "RW09");
    EXPECT_EQ(active.descentTarget.mach[1], 0.8);
    EXPECT_EQ(active.maxAltitudeTable.lookup(1.3f, 60.0f), 33700.0f);

    const PerfData fresh;
    EXPECT_EQ(fresh.transitionAltitude, 18000);
    EXPECT_EQ(fresh.climbRestrictionSpeed, 250);
    EXPECT_EQ(fresh.descentRestrictionSpeed, 240);
    EXPECT_TRUE(fresh.pathDescentInEffect && fresh.pathDescentSelected);
    EXPECT_EQ(fresh.forecastWinds[2].speed, -1);
    EXPECT_EQ(fresh.forecastAltitudes[0], -1);
    EXPECT_EQ(fresh.stepFuelRatio, 1.0);
    EXPECT_EQ(fresh.cruiseTarget.cas[0], 280);
}

TEST(RouteState, PageCountsFollowTheModifiedPlan) {
    RouteState r;
    EXPECT_EQ(r.routePageCount(), 1) << "no origin or destination";
    EXPECT_EQ(r.legsPageCount(), 1) << "room for the first line";
    EXPECT_EQ(r.legDataPageCount(), 0);
    r.modFpl.org.kind = WAYPOINT_AIRPORT;
    r.modFpl.dest.kind = WAYPOINT_AIRPORT;
    r.modFpl.routeRows.resize(4);
    // With origin and destination set, four rows and the empty entry row fill one page after the
    // first. A fifth row adds a third page.
    EXPECT_EQ(r.routePageCount(), 2) << "four rows and an empty one fit one page";
    r.modFpl.routeRows.resize(5);
    EXPECT_EQ(r.routePageCount(), 3);
    r.modFpl.legs.resize(12);
    r.modFpl.activeLegIndex = 2;
    // Only legs from the active index on count: 12 legs minus 2 leaves ten ahead, plus one line
    // for a new entry.
    EXPECT_EQ(r.legsPageCount(), 3) << "ten legs ahead and room for one more";
    EXPECT_EQ(r.legDataPageCount(), 2);

    r.modPending = 1;
    r.holdAtMode = r.dirIntcMode = 1;
    r.clearLegsModes();
    EXPECT_FALSE(r.holdAtMode || r.dirIntcMode || r.directToSelecting || r.interceptSelecting);
    // Assigning a fresh RouteState resets everything, including progressPageCount back to 2.
    r = RouteState();
    EXPECT_FALSE(r.modPending);
    EXPECT_EQ(r.modFpl.legCount(), 0);
    EXPECT_EQ(r.progressPageCount, 2);
}

TEST(SelectWaypointList, OpensOnPageOneOfItsCandidates) {
    SelectWaypointList list;
    std::vector<Waypoint> seven(7);
    list.page = 3;
    // Opening resets the page to 1 whatever it was before. Seven candidates take two pages, while
    // six take one.
    list.open("ABC", seven);
    EXPECT_EQ(list.page, 1);
    EXPECT_EQ(list.pageCount, 2);
    EXPECT_EQ(list.candidates.size(), 7u);
    EXPECT_EQ(list.requestText, "ABC");
    list.open("X", std::vector<Waypoint>(6));
    EXPECT_EQ(list.pageCount, 1);
}

TEST(GuidanceRecords, ResetStates) {
    LnavState lnav;
    lnav.computed = 1;
    lnav.distanceToGo = 12;
    lnav.ident = "BEREK";
    lnav.reset();
    EXPECT_EQ(lnav.computed, 0);
    // After reset, the distance and time to go read -1 rather than 0.
    EXPECT_EQ(lnav.distanceToGo, -1.0);
    EXPECT_EQ(lnav.timeToGo, -1.0);
    EXPECT_EQ(lnav.ident, "");

    VnavPath vnav;
    vnav.phase = 6;
    vnav.todName = "T/D";
    vnav.reset();
    EXPECT_EQ(vnav.phase, 0);
    EXPECT_EQ(vnav.todName, "");
}

TEST(ThrustLimits, ModeLabels) {
    ThrustLimits t;
    EXPECT_EQ(t.mode, THRUST_MODE_TO);
    EXPECT_EQ(t.n1Limit1, 95.0f);
    const struct {
        int mode, takeoffDerate, climbDerate;
        const char* label;
    } cases[] = {
        {1, 0, 0, "  TO "}, {1, 1, 0, "R-TO "}, {2, 0, 0, " CLB "}, {2, 0, 2, "R-CLB"},
        {3, 1, 1, " CRZ "}, {4, 0, 0, " G/A "}, {5, 0, 0, " CON "}, {0, 0, 0, " --- "}, {9, 0, 0, " --- "},
    };
    for (const auto& c : cases) {
        t.mode = c.mode;
        t.takeoffDerate = c.takeoffDerate;
        t.climbDerate = c.climbDerate;
        EXPECT_STREQ(t.modeLabel(), c.label) << c.mode;
    }
}
