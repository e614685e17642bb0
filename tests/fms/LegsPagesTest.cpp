/*
 * Checks the RTE LEGS and RTE DATA pages on routes of plain fixes. Each test builds a route with
 * route(count) into the modified plan and may activate and execute it. It then sets plan or FMS
 * fields directly, renders and compares rows and per-character looks before pressing keys. Five
 * legs fit on a page, one per even row from 2 to 10, so page counts follow from the number of legs
 * ahead of the active one. The fixture starts every test on LEGS with no valid position, so the
 * bottom rows carry no RNP line unless a test sets one.
 */
#include <gtest/gtest.h>

#include <string>

#include "displays/IEhsi.h"
#include "module/SystemQueries.h"
#include "tests/fms/RoutePagesFixture.h"

// RTE LEGS and RTE DATA on routes of plain fixes 10 NM apart due east of
// XALP (F0, F1, ...), so courses read 090°T (no magnetic reference) and
// lengths 10 NM. A right-aligned text's column is that of its last
// character on these pages.
namespace {

class LegsPages : public RoutePagesFixture {
protected:
    void SetUp() override {
        fms.page = PAGE_RTE_LEGS;
        // Without a valid position row 11 stays dashes; ActiveRouteLines shows the RNP/ACTUAL line
        // once it is set.
        fmsPosition.valid = 0;  // no RNP line unless a test wants it
    }
    // XALP to XBRV over count fixes.
    void route(int count) {
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixes(count);
    }
};

}  // namespace

TEST_F(LegsPages, ActiveRouteLines) {
    route(6);
    rig.build().activate().exec();
    // Computed LNAV data puts the distance to go, not the leg length, on the active leg's row.
    fms.lnavState.computed = 1;
    fms.lnavState.distanceToGo = 7.4;
    render();
    EXPECT_EQ(screenText(0), "  ACT RTE   LEGS    1/2");
    EXPECT_EQ(screenText(1), " 090°T    7.4NM") << "the active leg's distance to go";
    EXPECT_EQ(screenText(2), "F0           ----/------");
    EXPECT_EQ(screenLook(2, 0, 1), "II") << "the active waypoint";
    EXPECT_EQ(screenText(3), " 090°T     10NM");
    EXPECT_EQ(screenLook(3, 1, 5), "sssss");
    EXPECT_EQ(screenLook(3, 10, 14), "sssss");
    EXPECT_EQ(screenText(4), "F1           ----/------");
    EXPECT_EQ(screenLook(4, 0, 1), "LL");
    EXPECT_EQ(screenText(11), "------------------------");
    EXPECT_EQ(screenText(12), "               RTE DATA>");

    // A valid position with RNP 2.0 and ANP 0.05 fills rows 11 and 12 with "2.00/0.05NM" in small
    // characters.
    fmsPosition.valid = 1;
    fmsPosition.rnp = 2.0;
    fmsPosition.anp = 0.05;
    render();
    EXPECT_EQ(screenText(11), " RNP/ACTUAL-------------");
    EXPECT_EQ(screenText(12), "2.00/0.05NM    RTE DATA>");
    EXPECT_EQ(screenLook(12, 0, 10), "sssssssssss");

    // Six fixes make two pages: F0 to F4, then F5 and the end line.
    fms.pressKey(KEY_NEXT_PAGE);
    render();
    EXPECT_EQ(screenText(0), "  ACT RTE   LEGS    2/2");
    EXPECT_EQ(screenText(2), "F5           ----/------");
    EXPECT_EQ(screenText(4), "-----") << "the line after the last leg";
    EXPECT_EQ(screenText(5), "");
    EXPECT_EQ(screenText(12), "2.00/0.05NM    RTE DATA>") << "RTE DATA has a page 2";
    // RTE DATA> opens the data page that matches the legs page shown, here page 2.
    fms.pressKey(KEY_1R + 5);
    EXPECT_EQ(fms.page, PAGE_RTE_DATA);
    EXPECT_EQ(fms.route.routeDataPage, 2);
}

TEST_F(LegsPages, DiscontinuityHoldAndBypassLabels) {
    route(3);
    // Inserting ELVAS at index 1 leaves a discontinuity after it, drawn as box prompts on row 6
    // and the discontinuity line.
    fms.insertWaypoint(1, "ELVAS");
    fms.route.holdAtMode = 0;
    // A merged first leg labels its course row BYPASS, and an entered path angle puts "GP 3.0°" on
    // the next leg's course row.
    rig.mod().legs[0].merged = 1;
    rig.mod().legs[1].vnav.angleEntered = 1;
    rig.mod().legs[1].vnav.pathAngle = 3.0f;
    render();
    EXPECT_EQ(screenText(0), "      RTE   LEGS    1/2");
    EXPECT_EQ(screenText(1), " 090°T     10NM   BYPASS");
    const std::string gp = screenText(3);
    // The last 8 bytes hold 7 characters, because the degree sign takes two bytes in UTF-8.
    EXPECT_EQ(gp.substr(gp.size() - 8), "GP 3.0°");
    EXPECT_EQ(screenText(4).substr(0, 5), "ELVAS");
    EXPECT_EQ(screenText(5), " THEN");
    EXPECT_EQ(screenText(6), "ППППП");
    EXPECT_EQ(screenText(7), "-- ROUTE DISCONTINUITY -");
    EXPECT_EQ(screenText(8), "F1           ----/------");
    // The route was never activated, so 6R offers ACTIVATE.
    EXPECT_EQ(screenText(12), "               ACTIVATE>");
}

// With 0 legs ahead the LEGS page shows only the end line on 1/1, and RTE DATA shows 1/0 but keeps
// page 1. With 9 ahead, F8 starts page 2 of 2. With 10, two full pages leave the end line alone on
// a third LEGS page, while RTE DATA stays at 2 pages.
TEST_F(LegsPages, PageCountsWithZeroNineAndTenLegsAhead) {
    struct Case {
        int ahead;
        const char* legsLastPage;    // row 0 on the last LEGS page
        const char* dataLastPage;    // row 0 on the last RTE DATA page
        const char* legsLastLine2;   // row 2 of the last LEGS page
        std::int32_t dataPage;       // the RTE DATA page kept
    } cases[] = {
        {0, "      RTE   LEGS    1/1", "      RTE   DATA    1/0", "-----", 1},
        {9, "      RTE   LEGS    2/2", "      RTE   DATA    2/2", "F8           ----/------", 2},
        {10, "      RTE   LEGS    3/3", "      RTE   DATA    2/2", "-----", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ahead) + " legs ahead");
        // The route is rebuilt on each pass, so every case starts from 12 fresh legs.
        route(12);
        rig.mod().activeLegIndex = rig.mod().legCount() - c.ahead;
        // A page number from before the plan shrank.
        fms.showPage(PAGE_RTE_LEGS, 7);
        render();
        EXPECT_EQ(screenText(0), c.legsLastPage) << "a stale page shows as the last";
        EXPECT_EQ(screenText(2), c.legsLastLine2);
        fms.pressKey(KEY_NEXT_PAGE);
        EXPECT_EQ(fms.route.legsPage, 1) << "NEXT PAGE on the last page wraps";

        fms.showPage(PAGE_RTE_DATA, 9);
        render();
        EXPECT_EQ(screenText(0), c.dataLastPage);
        EXPECT_EQ(fms.route.routeDataPage, c.dataPage) << "the renderer keeps the page it shows";
        EXPECT_EQ(screenText(1), "          ETA       WIND");
        fms.setScratchpad("");
        // Left keys with an empty scratchpad copy a line's ident into it, as
        // RouteDataLinesWithEtasAndWinds shows. With no leg lines nothing is copied.
        for (std::int32_t key = KEY_1L; key < KEY_1L + 5; ++key) fms.pressKey(key);
        if (c.ahead == 0) {
            EXPECT_EQ(fms.scratchpad, "") << "no line to copy from";
        }
    }
}

TEST_F(LegsPages, DirectToExecutedOnTheLastPage) {
    route(12);
    rig.build().activate().exec();
    // Three NEXT PAGE steps from DIR INTC would wrap, so two reach the last of the 12-fix route's
    // three pages.
    fms.pressKey(KEY_DIR_INTC);
    fms.pressKey(KEY_NEXT_PAGE);
    fms.pressKey(KEY_NEXT_PAGE);
    render();
    EXPECT_EQ(screenText(0), "  ACT RTE   LEGS    3/3");
    EXPECT_EQ(screenText(11), " DIRECT TO------INTC LEG");
    EXPECT_EQ(screenText(12), "ППППП           TO ППППП");
    EXPECT_EQ(screenLook(12, 16, 17), "ss");

    // A direct to F10 drops every leg before it, which leaves two legs and one page.
    press(KEY_1L + 5, "F10");
    render();
    EXPECT_EQ(RouteRig::idents(rig.mod()), "F10 F11");
    EXPECT_EQ(screenText(0), "  MOD RTE   LEGS    1/1") << "the page follows the shorter plan";
    EXPECT_EQ(fms.route.legsPage, 1);
    EXPECT_EQ(screenLook(2, 0, 2), "LLL") << "no active waypoint while modified";
    EXPECT_EQ(screenText(11), "----------------INTC CRS");
    EXPECT_EQ(screenText(12), "<ERASE            090°T>");
    EXPECT_EQ(screenLook(12, 18, 22), "sssss");

    fms.pressKey(KEY_EXEC);
    render();
    EXPECT_EQ(screenText(0), "  ACT RTE   LEGS    1/1");
    EXPECT_EQ(RouteRig::idents(rig.act()), "F10 F11");
    EXPECT_EQ(screenText(2).substr(0, 3), "F10");
    EXPECT_EQ(screenLook(2, 0, 2), "III");
}

TEST_F(LegsPages, InterceptCourseFromTheDirectLeg) {
    route(4);
    rig.build().activate().exec();
    press(KEY_DIR_INTC, "");
    press(KEY_1L + 5, "F2");
    // 6R after a direct-to turns the new active leg into an intercept.
    fms.pressKey(KEY_1R + 5);
    render();
    EXPECT_EQ(rig.mod().legs[rig.mod().activeLegIndex].pathMode, PATH_INTERCEPT);
    EXPECT_EQ(screenText(12), "<ERASE             090°T") << "its own course, small until entered";
    EXPECT_EQ(screenLook(12, 19, 23), "sssss");

    // A malformed course is refused and kept in the scratchpad. A valid one clears it and turns
    // the course large.
    press(KEY_1R + 5, "45X");
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    EXPECT_EQ(fms.scratchpad, "45X");
    press(KEY_1R + 5, "100");
    render();
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_EQ(screenText(12), "<ERASE             100°T");
    EXPECT_EQ(screenLook(12, 19, 23), "LLLLL");
    press(KEY_1R + 5, "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE");
}

// A course typed for the direct leg is taken at the first press of INTC CRS
// (it took the leg's own course and left the typed one for a second press);
// one that is not a course is refused and the leg stays direct.
TEST_F(LegsPages, ACourseTypedForTheDirectLegIsTakenAtTheFirstPress) {
    route(4);
    rig.build().activate().exec();
    press(KEY_DIR_INTC, "");
    press(KEY_1L + 5, "F2");
    // The refused entry must leave the leg direct, so the next press still meets a direct leg.
    press(KEY_1R + 5, "45X");
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    EXPECT_EQ(fms.scratchpad, "45X");
    EXPECT_EQ(rig.mod().legs[rig.mod().activeLegIndex].pathMode, PATH_DIRECT);

    // One press both makes the leg an intercept and takes the typed 020.
    press(KEY_1R + 5, "020");
    const FlightPlanLeg& leg = rig.mod().legs[rig.mod().activeLegIndex];
    EXPECT_EQ(leg.pathMode, PATH_INTERCEPT);
    EXPECT_NEAR(leg.course, 20, 1e-9);
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_TRUE(fms.route.interceptCourseEntered);
    render();
    EXPECT_EQ(screenText(12), "<ERASE             020°T");
    EXPECT_EQ(screenLook(12, 19, 23), "LLLLL") << "entered: large";
}

TEST_F(LegsPages, HoldAtAndPlanModes) {
    route(8);
    // HOLD with no hold in the plan enters HOLD AT mode directly.
    fms.pressKey(KEY_HOLD);
    render();
    EXPECT_TRUE(fms.route.holdAtMode) << "no hold in the plan";
    EXPECT_EQ(screenText(11), "--------HOLD AT---------");
    EXPECT_EQ(screenText(12), "ППППП") << "no PPOS on the ground";

    // LEGS leaves HOLD AT mode. Stepping the EHSI until its mode reaches 6 puts the page in plan
    // mode with MAP CTR and STEP.
    fms.pressKey(KEY_LEGS);
    IEhsi* ehsi = rig.aircraft->getEhsi1();
    ASSERT_NE(ehsi, nullptr);
    while (ehsi->getMode() < 6) ehsi->modeUp();  // PLAN
    render();
    EXPECT_EQ(screenText(11), "---------------- MAP CTR");
    EXPECT_EQ(screenText(12), "                   STEP>");
    EXPECT_EQ(screenText(2), "F0      <CTR>----/------");
    // Five STEPs move the centre to offset 5, the first line of page 2 at five legs a page, so the
    // page turns with it.
    for (int step = 1; step <= 5; ++step) fms.pressKey(KEY_1R + 5);
    EXPECT_EQ(rig.mod().nextActiveOffset, 5);
    EXPECT_EQ(fms.route.legsPage, 2) << "STEP turns the page";
    render();
    EXPECT_EQ(screenText(2), "F5      <CTR>----/------");

    // A centre off the page shown moves to its first line.
    fms.pressKey(KEY_PREV_PAGE);
    render();
    EXPECT_EQ(rig.mod().nextActiveOffset, 0);
    EXPECT_EQ(screenText(2), "F0      <CTR>----/------");
}

TEST_F(LegsPages, RouteDataLinesWithEtasAndWinds) {
    route(4);
    rig.build().activate().exec();
    completePerformance();
    FlightPlan& plan = rig.mod();
    // Arrival times are seconds of the day. 14:32:00 shows 1432Z and 23:59:30 shows 2359Z, so
    // seconds are dropped rather than rounded up to the next minute.
    plan.legs[0].arrivalTime = 14 * 3600 + 32 * 60;
    plan.legs[1].arrivalTime = -1.0;  // not predicted yet
    plan.legs[2].arrivalTime = 23 * 3600 + 59 * 60 + 30;
    // Legs 1 to 3 are cruise legs. Leg 1 has no wind of its own and shows the cruise wind 090/5
    // small, while leg 2's own 270/45 shows large.
    for (int i = 1; i < 4; ++i) plan.legs[i].cruiseFlag = 1;
    plan.legs[2].windDirection = 270;
    plan.legs[2].windSpeed = 45;
    fms.modPerf.cruiseWindDirection = 90;
    fms.modPerf.cruiseWindSpeed = 5;
    fms.showPage(PAGE_RTE_DATA, 1);
    render();
    EXPECT_EQ(screenText(0), "  ACT RTE   DATA    1/1");
    EXPECT_EQ(screenText(2), "F0       1432Z");
    EXPECT_EQ(screenLook(2, 9, 13), "LLLLs");
    EXPECT_EQ(screenLook(2, 0, 1), "II");
    EXPECT_EQ(screenText(4), "F1              090°/  5") << "no ETA for -1; the cruise wind, small";
    EXPECT_EQ(screenLook(4, 16, 23), "ssssssss");
    EXPECT_EQ(screenText(6), "F2       2359Z  270°/ 45");
    EXPECT_EQ(screenLook(6, 16, 23), "LLLLLLLL");
    EXPECT_EQ(screenText(10), "");
    EXPECT_EQ(screenText(11), "-------------------WINDS");
    EXPECT_EQ(screenText(12), "<LEGS           REQUEST>");

    // A wind on line 2 holds on the cruise legs after it.
    press(KEY_1R + 1, "250/60");
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_TRUE(fms.route.modPending);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(plan.legs[i].windDirection, 250) << i;
    EXPECT_EQ(plan.legs[0].windDirection, -1) << "not before the line";
    // A wind direction of 400 is refused and stays in the scratchpad.
    press(KEY_1R + 2, "400/60");
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    EXPECT_EQ(fms.scratchpad, "400/60");
    // Deleting a wind sets its direction and speed to 0; leg 0's untouched wind stays -1.
    press(KEY_1R + 2, "DELETE");
    EXPECT_EQ(plan.legs[2].windDirection, 0);
    EXPECT_EQ(plan.legs[2].windSpeed, 0);
    EXPECT_EQ(fms.scratchpad, "");
    press(KEY_1L + 2, "");
    EXPECT_EQ(fms.scratchpad, "F2");
    press(KEY_1L + 2, "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE") << "the left keys count as not used";

    // The pending wind modification turns 6L into ERASE, and EXEC clears it so 6L leads back to
    // LEGS page 1.
    render();
    EXPECT_EQ(screenText(12), "<ERASE          REQUEST>");
    fms.pressKey(KEY_EXEC);
    EXPECT_FALSE(fms.route.modPending);
    fms.pressKey(KEY_1L + 5);
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);
    EXPECT_EQ(fms.route.legsPage, 1);
}
