/*
 * Exercises route editing on the FMS's modified route, built by RouteRig, or by LnavRig for the
 * one test that flies a leg. Each test shapes a route with basicRoute or the build chain, often
 * activates and executes it, then edits through Fms calls or key presses. It then checks the
 * modified route's idents, where a discontinuity shows as "--", along with the scratchpad, the
 * last message, the page and the EXEC light. Entries with several database matches go to SELECT
 * DESIRED WPT and finish in selectDesiredWaypoint, which completes whatever request opened the
 * list. Later tests cover leg speed and altitude constraints, how they are drawn on LEGS and RTE
 * HOLD, EXEC and ERASE on pages with their own pending change, and the number the autopilot pushes
 * to the scratchpad.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "tests/fms/LnavRig.h"
#include "tests/fms/RouteRig.h"

namespace {

// The idents of basicRoute with no edit; a row that expects this string is checking that the route
// was left as it was.
const char* const BASIC = "ADLOX BEREK CUMOL DOBAX";

}  // namespace

// The forms of an entry on a LEGS line, tried in order, the first that fits
// deciding; each row on XALP-XBRV over ADLOX BEREK CUMOL DOBAX.
TEST(RouteEditing, InsertWaypointTakesTheFirstFormThatFits) {
    struct Row {
        // index is the LEGS line the entry goes to; legs is the idents string expected afterwards.
        int index;
        const char* entry;
        const char* legs;
        const char* scratchpad;
        const char* message;
        std::int32_t page;
        const char* why;
    } rows[] = {
        {2, "HOLD AT GAMUR", "ADLOX BEREK GAMUR GAMURH -- CUMOL DOBAX", "", "", PAGE_RTE_HOLD,
         "HOLD AT a fix off the route inserts it and holds there"},
        {1, "N4730.0E00900.0", "ADLOX WPT01 -- BEREK CUMOL DOBAX", "", "", PAGE_RTE_LEGS, "latitude/longitude"},
        {4, "BEREK090/10", "ADLOX BEREK CUMOL DOBAX BER01", "", "", PAGE_RTE_LEGS,
         "place/bearing/distance, appended without a discontinuity"},
        {4, "ADLOX090/DOBAX180", "ADLOX BEREK CUMOL DOBAX ADL01", "", "", PAGE_RTE_LEGS, "two place-bearings"},
        {2, "CUMOL/-5", "ADLOX BEREK CUM01 CUMOL DOBAX", "", "", PAGE_RTE_LEGS, "along the track before the fix"},
        {2, "CUMOL/5", "ADLOX BEREK CUMOL CUM01 DOBAX", "", "", PAGE_RTE_LEGS, "along the track after the fix"},
        {1, "ABC/-12.5", BASIC, "ABC/-12.5", "INVALID ENTRY", PAGE_RTE_LEGS, "along the track of a fix not there"},
        {1, "FIROM", "ADLOX FIROM -- BEREK CUMOL DOBAX", "", "", PAGE_RTE_LEGS, "one candidate"},
        {1, "TRIPL", BASIC, "", "", PAGE_SELECT_DESIRED_WPT, "three candidates: the choice list"},
        {1, "QQQQQ", BASIC, "QQQQQ", "NOT IN DATA BASE", PAGE_RTE_LEGS, "no candidate"},
        {5, "FIROM", BASIC, "FIROM", "", PAGE_RTE_LEGS, "a line past the end: the entry back, no message"},
        {1, "#?!", BASIC, "#?!", "INVALID ENTRY", PAGE_RTE_LEGS, "garbage"},
        {1, "HOLD AT QQQQQ", BASIC, "HOLD AT QQQQQ", "NOT IN DATA BASE", PAGE_RTE_LEGS, "HOLD AT an unknown fix"},
        {1, "QQQ090/10", BASIC, "QQQ090/10", "NOT IN DATA BASE", PAGE_RTE_LEGS, "an unknown place"},
    };
    RouteRig rig;
    Fms& fms = rig.fms;
    for (const Row& r : rows) {
        // The route is rebuilt for every row so that edits do not pile up, and messages are
        // cleared so message() shows only this row's.
        rig.basicRoute();
        rig.clearMessages();
        // Some rows leave LEGS for RTE HOLD or the choice list, so each row starts again from LEGS
        // page 1.
        fms.showPage(PAGE_RTE_LEGS, 1);
        fms.insertWaypoint(r.index, r.entry);
        EXPECT_EQ(RouteRig::idents(rig.mod()), r.legs) << r.why;
        EXPECT_EQ(fms.scratchpad, r.scratchpad) << r.why;
        EXPECT_EQ(rig.message(), r.message) << r.why;
        EXPECT_EQ(fms.page, r.page) << r.why;
        EXPECT_FALSE(fms.route.modPending) << r.why << ": no route is active";
    }
}

TEST(RouteEditing, OnTheActiveLegsLineAFixAheadIsFlownDirectAndANewOneGoesBeforeIt) {
    RouteRig rig;
    rig.basicRoute();
    // With the leg to BEREK active, index 1 is the active line: CUMOL further down is flown direct
    // from PPOS, and BEREK goes.
    rig.mod().activeLegIndex = 1;
    // Cleared so that the check afterwards shows the insertion set it.
    rig.fms.routeReady = 0;
    rig.fms.insertWaypoint(1, "CUMOL");
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX CUMOL DOBAX");
    EXPECT_EQ(rig.mod().legs[1].pathMode, PATH_DIRECT);
    EXPECT_EQ(rig.mod().legs[1].src.ident, "PPOS");
    EXPECT_TRUE(rig.fms.routeReady);

    // FIROM is not on the route, so it goes in before CUMOL with a discontinuity after it and a
    // normal path.
    rig.fms.insertWaypoint(1, "FIROM");
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX FIROM -- CUMOL DOBAX");
    EXPECT_EQ(rig.mod().legs[1].pathMode, PATH_NORMAL);
}

TEST(RouteEditing, AFixFurtherDownMovesUpAndADuplicateStillLightsExec) {
    RouteRig rig;
    Fms& fms = rig.fms;
    // ELVAS is appended, then the route is activated and executed, so the active and modified
    // routes match and EXEC is dark.
    rig.basicRoute().fix("ELVAS").activate().exec();
    ASSERT_FALSE(rig.fms.isExecLit());
    // DOBAX stands at index 3; entered on index 1, it moves up and the legs to BEREK and CUMOL are
    // dropped.
    fms.insertWaypoint(1, "DOBAX");
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX DOBAX ELVAS") << "the legs between go, no discontinuity";
    EXPECT_TRUE(fms.isExecLit());

    // The fix at the index, or the one before it: the plan stays, EXEC lights.
    for (int index : {3, 4}) {
        fms.eraseModification();
        ASSERT_FALSE(fms.isExecLit());
        fms.insertWaypoint(index, "DOBAX");
        EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX ELVAS") << index;
        EXPECT_TRUE(fms.isExecLit()) << index << ": the edit rule holds whatever the plan said";
    }
}

TEST(RouteEditing, DeleteLeavesADiscontinuityMidRouteAndTakesAProcedureTurnWithItsLeg) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute().activate().exec();
    // Types DELETE, selects the line and presses it; the call returning true means the key was
    // handled.
    auto del = [&](int index) {
        fms.setScratchpad(SCRATCHPAD_DELETE);
        fms.route.selectedIndex = index;
        EXPECT_TRUE(fms.legsLineSelect());
    };
    del(1);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX -- CUMOL DOBAX");
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_TRUE(fms.isExecLit());
    // After del(1) the legs are ADLOX, the discontinuity, CUMOL and DOBAX, so index 3 is DOBAX;
    // removing the last leg leaves no discontinuity behind it.
    del(3);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX -- CUMOL") << "the last leg goes";
    del(7);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX -- CUMOL") << "a line past the end";
    // A delete that finds no leg keeps DELETE in the scratchpad.
    EXPECT_EQ(fms.scratchpad, SCRATCHPAD_DELETE);

    // A procedure turn and the leg that closes it go together.
    rig.build().origin("XALP").destination("XBRV").fix("ADLOX");
    FlightPlanLeg turn;
    turn.trmLeg.legType = LEG_PI;
    turn.wpt.kind = WAYPOINT_PILOT;
    turn.wpt.ident = "(INTC)";
    // The turn's fix is a pilot point 6 from 47.2 N 8.3 E on bearing 080, placed between ADLOX and
    // BEREK so that BEREK closes the turn.
    GcNav(47.2, 8.3).project(80, 6, turn.wpt.latitude, turn.wpt.longitude);
    rig.build().leg(turn).fixes({"BEREK", "CUMOL"}).activate().exec();
    // Deleting the turn's line removes BEREK with it and leaves one discontinuity.
    del(1);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX -- CUMOL");
    EXPECT_TRUE(fms.isExecLit());

    // An empty scratchpad copies a named fix.
    fms.scratchpad.clear();
    // Index 2 is now CUMOL.
    fms.route.selectedIndex = 2;
    fms.legsLineSelect();
    EXPECT_EQ(fms.scratchpad, "CUMOL");
    fms.scratchpad.clear();
    fms.route.selectedIndex = 1;
    fms.legsLineSelect();
    EXPECT_EQ(fms.scratchpad, "") << "a discontinuity has no fix to copy";
}

TEST(RouteEditing, RouteFullAt150LegsAhead) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.build().origin("XALP").destination("XBRV");
    // 148 fixes after the origin, with activeLegIndex at 0.
    rig.appendFixes(148);
    // Points further along the line of fixes, so that no turn breaks it.
    auto next = [&](double miles) {
        const Waypoint& last = rig.mod().legs.back().wpt;
        double latitude = 0, longitude = 0;
        GcNav(last.latitude, last.longitude).project(90.0, miles, latitude, longitude);
        // Returned as the compact latitude/longitude text that insertWaypoint parses.
        return fms.parser.formatLatLonCompact(latitude, longitude);
    };
    fms.insertWaypoint(148, next(10));
    ASSERT_EQ(rig.mod().legCount(), 149);
    fms.insertWaypoint(149, next(10));
    ASSERT_EQ(rig.mod().legCount(), 150) << "149 ahead: accepted";
    // Two pilot points made so far are WPT01 and WPT02, so this one becomes WPT03. That ident
    // comes back to the scratchpad after the refusal.
    const std::string refused = next(10);
    fms.insertWaypoint(150, refused);
    EXPECT_EQ(rig.mod().legCount(), 150);
    EXPECT_EQ(rig.message(), "ROUTE FULL");
    EXPECT_EQ(fms.scratchpad, "WPT03") << "the point is made, then refused";

    rig.mod().activeLegIndex = 1;  // one leg flown: 149 ahead again
    fms.scratchpad.clear();
    // The registered WPT03 is now entered by name rather than made again.
    fms.insertWaypoint(150, "WPT03");
    EXPECT_EQ(rig.mod().legCount(), 151);
    EXPECT_EQ(rig.mod().legs.back().wpt.ident, "WPT03");

    // A choice completes under the same limit.
    fms.showPage(PAGE_RTE_LEGS, 1);
    // TRIPL has three candidates, so the limit is checked only when the choice completes the
    // insertion.
    fms.insertWaypoint(151, "TRIPL");
    ASSERT_EQ(fms.page, PAGE_SELECT_DESIRED_WPT);
    fms.selectDesiredWaypoint(0);
    EXPECT_EQ(rig.message(), "ROUTE FULL");
    EXPECT_EQ(rig.mod().legCount(), 151);
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);
}

TEST(RouteEditing, APilotWaypointLeavesTheRegistryWithItsLastLeg) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute();
    // A latitude/longitude entry creates pilot waypoint WPT01 on index 1.
    fms.insertWaypoint(1, "N4715.0E00830.0");
    // Inserting at legCount appends a second leg to the same pilot waypoint, by its name.
    fms.insertWaypoint(rig.mod().legCount(), "WPT01");
    ASSERT_EQ(RouteRig::idents(rig.mod()), "ADLOX WPT01 -- BEREK CUMOL DOBAX WPT01");
    fms.setScratchpad(SCRATCHPAD_DELETE);
    // Index 6 is the appended copy at the end.
    fms.route.selectedIndex = 6;
    fms.legsLineSelect();
    EXPECT_EQ(fms.pilotWaypoints.count("WPT01"), 1u) << "still used on line 2";
    fms.setScratchpad(SCRATCHPAD_DELETE);
    fms.route.selectedIndex = 1;
    fms.legsLineSelect();
    EXPECT_EQ(fms.pilotWaypoints.count("WPT01"), 0u);
    EXPECT_FALSE(fms.isIdentInModifiedRoute("WPT01"));
}

TEST(RouteEditing, EditsLightExecOnlyOnceActiveAndEraseRestoresTheActiveRoute) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute();
    fms.insertWaypoint(1, "FIROM");
    EXPECT_FALSE(fms.isExecLit()) << "before activation";
    fms.eraseModification();
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX FIROM -- BEREK CUMOL DOBAX") << "nothing active to go back to";

    rig.build().activate();
    EXPECT_TRUE(fms.isExecLit()) << "ACTIVATE lights EXEC";
    rig.build().exec();
    EXPECT_FALSE(fms.isExecLit());
    EXPECT_EQ(RouteRig::idents(rig.act()), "ADLOX FIROM -- BEREK CUMOL DOBAX");

    fms.insertWaypoint(5, "GAMUR");
    EXPECT_TRUE(fms.isExecLit());
    // Pending DIR INTC and changed-origin/destination flags are set so the test can show that
    // ERASE clears them along with the legs.
    fms.route.dirIntcMode = 1;
    fms.route.destinationChanged = fms.route.originChanged = 1;
    fms.eraseModification();
    EXPECT_EQ(RouteRig::idents(rig.mod()), RouteRig::idents(rig.act()));
    EXPECT_FALSE(fms.isExecLit());
    EXPECT_FALSE(fms.route.dirIntcMode || fms.route.destinationChanged || fms.route.originChanged);
}

TEST(RouteEditing, DirectToWithThreeMatchesCompletesOnTheChoice) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute().activate().exec();
    fms.showPage(PAGE_RTE_LEGS, 2);
    // Set as the DIR INTC key would set it.
    fms.route.dirIntcMode = 1;
    fms.setScratchpad("TRIPL");
    EXPECT_TRUE(fms.enterDirectTo());
    EXPECT_EQ(fms.page, PAGE_SELECT_DESIRED_WPT);
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_TRUE(fms.route.directToSelecting);
    // The list returns to subpage 1 even though LEGS page 2 was shown, and the completed direct-to
    // lands there.
    EXPECT_EQ(fms.selectWaypointList.requestingPage, PAGE_RTE_LEGS);
    EXPECT_EQ(fms.selectWaypointList.requestingSubPage, 1);
    ASSERT_EQ(fms.selectWaypointList.candidates.size(), 3u);
    EXPECT_LT(fms.selectWaypointList.candidates[0].distance, fms.selectWaypointList.candidates[1].distance);
    // A copy, so the check after the choice does not depend on what the list then holds.
    const Waypoint second = fms.selectWaypointList.candidates[1];

    // Cleared so that the check after the choice shows the direct-to set it.
    fms.routeReady = 0;
    fms.selectDesiredWaypoint(1);
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);
    EXPECT_EQ(fms.route.legsPage, 1);
    const FlightPlanLeg& direct = rig.mod().legs[0];
    EXPECT_TRUE(direct.wpt == second);
    EXPECT_EQ(direct.pathMode, PATH_DIRECT);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "TRIPL -- ADLOX BEREK CUMOL DOBAX");
    EXPECT_FALSE(fms.route.directToSelecting || fms.route.dirIntcMode);
    EXPECT_TRUE(fms.isExecLit());
    EXPECT_TRUE(fms.routeReady);
}

TEST(RouteEditing, DirectToAndInterceptEntriesThatAreNotTaken) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute().activate().exec();
    struct Row {
        const char* scratchpad;
        const char* message;
        const char* why;
    } rows[] = {
        {"", "", "an empty scratchpad"},
        {SCRATCHPAD_DELETE, "", "DELETE"},
        {"AB#", "INVALID ENTRY", "not an identifier"},
        {"QQQQQ", "NOT IN DATA BASE", "no candidate; the text stays"},
    };
    // DIRECT TO and INTERCEPT refuse the same entries the same way: false, the text kept, the
    // route untouched.
    for (bool intercept : {false, true}) {
        for (const Row& r : rows) {
            rig.clearMessages();
            fms.setScratchpad(r.scratchpad);
            EXPECT_FALSE(intercept ? fms.enterInterceptLegTo() : fms.enterDirectTo()) << r.why;
            EXPECT_EQ(fms.scratchpad, r.scratchpad) << r.why;
            EXPECT_EQ(rig.message(), r.message) << r.why;
            EXPECT_EQ(RouteRig::idents(rig.mod()), BASIC) << r.why;
        }
    }
}

// DIRECT TO the fix just flown, keyed on the LEGS page as a crew does: a
// new direct leg to it, a discontinuity after it, MOD and EXEC lit. The
// insertion refused it as a fix beside its own, and the page went back to
// ACT RTE LEGS with nothing changed and no word.
TEST(RouteEditing, DirectToAFixAlreadyFlownMakesANewDirectLeg) {
    // LnavRig is used because this test must fly and sequence a leg before editing.
    LnavRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute().activate().exec();
    // ADLOX flown: LNAV, engaged, takes the leg to it piece by piece and
    // sequences it.
    rig.lnavEngaged(true);
    const std::vector<PathSegment> toAdlox = rig.act().legs[0].path;
    for (const PathSegment& s : toAdlox)
        for (double fraction : {0.25, 0.5, 0.75, 1.02}) {
            const Place p = onPiece(s, fraction);
            const Place ahead = onPiece(s, fraction + 0.01);
            // The course toward a point 1% further on keeps the aircraft's heading along the
            // segment.
            rig.course(gcCourse(p.latitude, p.longitude, ahead.latitude, ahead.longitude));
            rig.lnavAt(p);
        }
    ASSERT_EQ(rig.act().activeLegIndex, 1) << "ADLOX flown, BEREK ahead";
    ASSERT_EQ(rig.mod().activeLegIndex, 1);
    fms.page = PAGE_RTE_LEGS;
    fms.pressKey(KEY_DIR_INTC);
    fms.setScratchpad("ADLOX");
    // KEY_1L + 5 is the sixth left line key.
    fms.pressKey(KEY_1L + 5);
    EXPECT_TRUE(fms.route.modPending);
    EXPECT_TRUE(fms.isExecLit());
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX -- BEREK CUMOL DOBAX") << "the leg flown to it dropped";
    ASSERT_EQ(rig.mod().activeLegIndex, 0);
    const FlightPlanLeg& direct = rig.mod().legs[0];
    EXPECT_EQ(direct.wpt.ident, "ADLOX");
    EXPECT_EQ(direct.pathMode, PATH_DIRECT);
    // EXEC copies the modification into the active route, where the direct leg to ADLOX becomes
    // the active one.
    fms.pressKey(KEY_EXEC);
    EXPECT_EQ(rig.act().legs[rig.act().activeLegIndex].wpt.ident, "ADLOX");
}

// A DIRECT TO the plan cannot make (here: a plan without legs, as a choice
// on SELECT DESIRED WPT completes it) gives its ident back with INVALID ENTRY.
TEST(RouteEditing, ADirectToThePlanCannotMakeGivesItsIdentBack) {
    RouteRig rig;
    rig.build().origin("XALP").destination("XBRV");
    std::vector<Waypoint> adlox;
    // One database match, so no choice list is involved.
    rig.fms.findWaypoints("ADLOX", adlox, true);
    ASSERT_EQ(adlox.size(), 1u);
    // The plan has an origin and a destination but no legs, so directTo has no leg to build on.
    rig.fms.directTo(adlox[0]);
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    EXPECT_EQ(rig.fms.scratchpad, "ADLOX");
}

TEST(RouteEditing, InterceptKeepsTheInboundCourseOfAFixAheadAndOffersACourseOtherwise) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute().activate().exec();
    // Set beforehand so the test can show that the intercept clears it.
    fms.route.interceptCourseEntered = 1;
    fms.routeReady = 0;
    fms.setScratchpad("CUMOL");
    // CUMOL is ahead on the route: the legs before it go, and its own leg becomes the intercept.
    EXPECT_TRUE(fms.enterInterceptLegTo());
    EXPECT_TRUE(fms.routeReady);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "CUMOL DOBAX");
    EXPECT_EQ(rig.mod().legs[0].pathMode, PATH_INTERCEPT);
    EXPECT_FALSE(fms.route.interceptCoursePending) << "the course of the leg to CUMOL is kept";
    EXPECT_FALSE(fms.route.interceptCourseEntered);
    EXPECT_TRUE(fms.isExecLit());

    fms.eraseModification();
    fms.setScratchpad("FIROM");
    // FIROM is off the route, so it goes first, followed by a discontinuity, and its course is the
    // direct one.
    fms.enterInterceptLegTo();
    EXPECT_EQ(RouteRig::idents(rig.mod()), "FIROM -- ADLOX BEREK CUMOL DOBAX");
    EXPECT_EQ(rig.mod().legs[0].pathMode, PATH_INTERCEPT);
    EXPECT_TRUE(fms.route.interceptCoursePending) << "the direct course: a course may be entered";

    fms.eraseModification();
    // ADLOX is the active leg's fix, so the intercept turns into a direct-to.
    fms.setScratchpad("ADLOX");
    fms.enterInterceptLegTo();
    EXPECT_EQ(rig.mod().legs[0].pathMode, PATH_DIRECT) << "to the active leg's own fix: a direct-to";
}

// HOLD AT of a fix off the route leaves its text for a LEGS line, which
// inserts the fix with its hold and opens RTE HOLD on that hold.
TEST(RouteEditing, HoldAtRoundTrip) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute();
    fms.pressKey(KEY_HOLD);
    ASSERT_EQ(fms.page, PAGE_RTE_LEGS) << "no hold: LEGS in HOLD AT mode";
    ASSERT_TRUE(fms.route.holdAtMode);
    fms.setScratchpad("GAMUR");
    // GAMUR is off the route, so it is not inserted yet; its text becomes a HOLD AT entry waiting
    // for a line.
    EXPECT_TRUE(fms.enterHoldAt());
    EXPECT_EQ(fms.scratchpad, "HOLD AT GAMUR");
    EXPECT_FALSE(fms.route.holdAtMode);

    // Index 2 inserts GAMUR before CUMOL, then its hold leg GAMURH and a discontinuity, and RTE
    // HOLD opens on that hold at index 3.
    fms.route.selectedIndex = 2;
    fms.legsLineSelect();
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK GAMUR GAMURH -- CUMOL DOBAX");
    EXPECT_EQ(fms.page, PAGE_RTE_HOLD);
    EXPECT_EQ(fms.holdList.count, 1);
    EXPECT_EQ(fms.holdList.indices, std::vector<std::int32_t>{3});
    EXPECT_EQ(fms.holdList.page, 1);
    EXPECT_EQ(rig.mod().legs[3].trmLeg.legType, LEG_HM);

    // CUMOL is on the route, so its hold goes straight after it, at index 6, and the hold list
    // turns to that hold's page, the second.
    fms.setScratchpad("CUMOL");
    EXPECT_TRUE(fms.enterHoldAt());
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK GAMUR GAMURH -- CUMOL CUMOLH DOBAX");
    EXPECT_EQ(fms.holdList.indices, (std::vector<std::int32_t>{3, 6}));
    EXPECT_EQ(fms.holdList.page, 2) << "the page of the new hold";

    struct Row {
        const char* entry;
        const char* scratchpad;
        const char* message;
    } refused[] = {
        {"CUMOL", "CUMOL", "INVALID ENTRY"},     // a hold stands there
        {"QQQQQ", "QQQQQ", "NOT IN DATABASE"},  // this form of the message
        {"A#", "A#", "INVALID ENTRY"},
    };
    for (const Row& r : refused) {
        fms.setScratchpad(r.entry);
        EXPECT_FALSE(fms.enterHoldAt()) << r.entry;
        EXPECT_EQ(fms.scratchpad, r.scratchpad) << r.entry;
        EXPECT_EQ(rig.message(), r.message) << r.entry;
    }
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK GAMUR GAMURH -- CUMOL CUMOLH DOBAX");

    // Holds behind the active leg are not listed.
    rig.mod().activeLegIndex = 4;
    fms.pressKey(KEY_HOLD);
    EXPECT_EQ(fms.page, PAGE_RTE_HOLD);
    EXPECT_EQ(fms.holdList.indices, std::vector<std::int32_t>{6});
}

// Each kind of pending entry that SELECT DESIRED WPT completes.
TEST(RouteEditing, TheChoiceCompletesWhatOpenedTheList) {
    RouteRig rig;
    Fms& fms = rig.fms;
    // Rebuilds the route, enters on LEGS page 1, copies the candidate before choosing, then
    // chooses; at() throws if choice is not a candidate.
    auto chooseOn = [&](int index, const char* entry, int choice) {
        rig.basicRoute();
        fms.showPage(PAGE_RTE_LEGS, 1);
        fms.insertWaypoint(index, entry);
        EXPECT_EQ(fms.page, PAGE_SELECT_DESIRED_WPT) << entry;
        const Waypoint chosen = fms.selectWaypointList.candidates.at(choice);
        fms.selectDesiredWaypoint(choice);
        return chosen;
    };

    Waypoint w = chooseOn(1, "TRIPL", 2);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX TRIPL -- BEREK CUMOL DOBAX");
    EXPECT_TRUE(rig.mod().legs[1].wpt == w);
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);

    chooseOn(2, "HOLD AT TRIPL", 0);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK TRIPL TRIPLH -- CUMOL DOBAX");
    EXPECT_EQ(fms.page, PAGE_RTE_HOLD);
    EXPECT_FALSE(fms.route.holdAtMode);

    // The point is made 10 from the chosen TRIPL on bearing 090; checking distance and course
    // against that candidate shows which one was used.
    w = chooseOn(4, "TRIPL090/10", 1);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX TRI01");
    const Waypoint& made = rig.mod().legs[4].wpt;
    EXPECT_NEAR(gcDistance(w.latitude, w.longitude, made.latitude, made.longitude), 10.0, 1e-6);
    EXPECT_NEAR(gcCourse(w.latitude, w.longitude, made.latitude, made.longitude), 90.0, 1e-6);
    // The pending pilot-entry flag is cleared once the choice completes it.
    EXPECT_FALSE(fms.route.pilotEntryPending);

    // Both places with several candidates: one choice for each.
    rig.basicRoute();
    fms.showPage(PAGE_RTE_LEGS, 1);
    // Both halves of the place-bearing crossing are ambiguous, so two choices are needed in turn.
    fms.insertWaypoint(4, "TRIPL045/TRIPL090");
    ASSERT_EQ(fms.page, PAGE_SELECT_DESIRED_WPT);
    EXPECT_TRUE(fms.route.selectingPt1 && fms.route.selectingPt2);
    fms.selectDesiredWaypoint(1);  // 46.5 N 7.5 E
    EXPECT_EQ(fms.page, PAGE_SELECT_DESIRED_WPT) << "open again on the second place";
    EXPECT_EQ(fms.selectWaypointList.requestText, "TRIPL");
    fms.selectDesiredWaypoint(2);  // 48.5 N 9.5 E
    EXPECT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK CUMOL DOBAX TRI01");
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);
    const Waypoint& crossing = rig.mod().legs[4].wpt;
    // The crossing must lie on course 045 from the first choice and 090 from the second.
    EXPECT_NEAR(gcCourse(46.5, 7.5, crossing.latitude, crossing.longitude), 45.0, 1e-6);
    EXPECT_NEAR(gcCourse(48.5, 9.5, crossing.latitude, crossing.longitude), 90.0, 1e-6);

    // A crossing out of reach gives the entry back.
    rig.basicRoute();
    fms.showPage(PAGE_RTE_LEGS, 1);
    // The 180 radial from TRIPL and the 000 radial from ADLOX meet nowhere usable; the whole entry
    // returns with INVALID ENTRY and LEGS.
    fms.insertWaypoint(4, "TRIPL180/ADLOX000");
    fms.selectDesiredWaypoint(0);
    EXPECT_EQ(RouteRig::idents(rig.mod()), BASIC);
    EXPECT_EQ(fms.scratchpad, "TRIPL180/ADLOX000");
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);

    // An index that is no candidate changes nothing.
    rig.basicRoute();
    fms.insertWaypoint(1, "TRIPL");
    // 3 and -1 lie outside the three candidates.
    fms.selectDesiredWaypoint(3);
    fms.selectDesiredWaypoint(-1);
    EXPECT_EQ(fms.page, PAGE_SELECT_DESIRED_WPT);
    EXPECT_EQ(RouteRig::idents(rig.mod()), BASIC);

    // REF NAV DATA and FIX INFO take the choice as their item.
    fms.selectWaypointList.requestingPage = PAGE_REF_NAV_DATA;
    fms.selectWaypointList.requestingSubPage = 1;
    fms.selectDesiredWaypoint(0);
    EXPECT_EQ(refNavData.waypoint.ident, "TRIPL");
    EXPECT_EQ(fms.page, PAGE_REF_NAV_DATA);
    fms.selectWaypointList.requestingPage = PAGE_FIX_INFO;
    // Subpage 2 stands for fixInfo.entries[1]; the radial flag is set first so the test can show
    // the choice resets that entry.
    fms.selectWaypointList.requestingSubPage = 2;
    fms.fixInfo.entries[1].radialEntered[0] = 1;
    fms.selectDesiredWaypoint(1);
    EXPECT_EQ(fms.fixInfo.entries[1].fix.latitude, 46.5);
    EXPECT_EQ(fms.fixInfo.entries[1].radialEntered[0], 0) << "a fresh entry";
    EXPECT_EQ(fms.page, PAGE_FIX_INFO);
}

TEST(RouteEditing, RefNavDataReadsANavaidChoiceAgainByItsKey) {
    RouteRig rig;
    Fms& fms = rig.fms;
    std::vector<Waypoint> candidates;
    // ALP matches two database rows, the VOR and an NDB, and the VOR comes first.
    fms.findWaypoints("ALP", candidates, false);
    ASSERT_EQ(candidates.size(), 2u);
    fms.showPage(PAGE_REF_NAV_DATA, 1);
    fms.openChoiceList("ALP", candidates);
    fms.selectDesiredWaypoint(0);
    EXPECT_EQ(refNavData.waypoint.kind, WAYPOINT_NAVAID);
    EXPECT_EQ(refNavData.navaid.navaidClass, NAVAID_VOR);
    EXPECT_EQ(refNavData.waypoint.elevation, 1500) << "the database row, not the search's";
    EXPECT_EQ(fms.page, PAGE_REF_NAV_DATA);
}

TEST(RouteEditing, LegConstraintEntries) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute().destinationRunway("20");
    FlightPlanLeg runwayLeg;
    // A runway leg at the destination with an AT 1600 constraint, appended after the route's fixes
    // at index 4.
    runwayLeg.wpt = rig.mod().destRwy;
    runwayLeg.vnav.altitude = 1600;
    runwayLeg.vnav.altitudeType = ALTITUDE_AT;
    runwayLeg.vnav.altitudeValid = 1;
    rig.build().leg(runwayLeg).activate().exec();
    // Selects the leg, types the text, enters it, and returns that leg's VNAV record after the
    // entry.
    auto enter = [&](int index, const std::string& text) {
        fms.route.selectedIndex = index;
        fms.setScratchpad(text);
        rig.clearMessages();
        fms.enterLegConstraint();
        return rig.mod().legs[index].vnav;
    };

    // Speed/altitude: both halves are set, the altitude is AT by default, and the path angle is
    // the route's default.
    VnavRecord v = enter(1, "250/10000");
    EXPECT_EQ(v.speed, 250);
    EXPECT_TRUE(v.speedValid);
    EXPECT_EQ(v.altitude, 10000);
    EXPECT_EQ(v.altitudeType, ALTITUDE_AT);
    EXPECT_TRUE(v.altitudeValid);
    EXPECT_EQ(v.pathAngle, rig.mod().defaultPathAngle);
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_TRUE(rig.mod().changed);
    EXPECT_TRUE(fms.isExecLit());

    // FL240 is 24000; the trailing B makes it at-or-below, and with no speed given the speed is 0.
    v = enter(2, "FL240B");
    EXPECT_EQ(v.altitude, 24000);
    EXPECT_EQ(v.altitudeType, ALTITUDE_AT_OR_BELOW);
    EXPECT_EQ(v.speed, 0);
    // A number alone is taken as a speed, and the altitude type stays none.
    v = enter(3, "210");
    EXPECT_EQ(v.speed, 210);
    EXPECT_EQ(v.altitudeType, ALTITUDE_NONE);
    // BAD is refused, and the leg keeps its 210.
    v = enter(3, "BAD");
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    EXPECT_EQ(fms.scratchpad, "BAD");
    EXPECT_EQ(v.speed, 210);

    // A runway takes a speed alone and keeps its altitude.
    v = enter(4, "160/");
    EXPECT_EQ(v.speed, 160);
    EXPECT_EQ(v.altitude, 1600);
    v = enter(4, "5000");
    EXPECT_EQ(rig.message(), "INVALID ENTRY") << "no altitude on a runway";
    // DELETE on the runway clears the speed only; the runway's altitude stays valid.
    v = enter(4, SCRATCHPAD_DELETE);
    EXPECT_EQ(v.speed, 0);
    EXPECT_FALSE(v.speedValid);
    EXPECT_EQ(v.altitude, 1600);
    EXPECT_TRUE(v.altitudeValid);
    // DELETE on an ordinary leg clears its altitude as well.
    v = enter(1, SCRATCHPAD_DELETE);
    EXPECT_EQ(v.altitudeType, ALTITUDE_NONE);
    EXPECT_FALSE(v.altitudeValid);

    // Copied back as it would be entered: the speed only with complete data.
    enter(1, "250/10000");
    // An empty scratchpad copies the constraint; before performance data is complete, only the
    // altitude comes back.
    enter(1, "");
    EXPECT_EQ(fms.scratchpad, "10000");
    // Zero-fuel weight, reserves, cost index and cruise altitude together make the data complete.
    fms.modPerf.zeroFuelWeight = 90000;
    fms.modPerf.reserves = 5000;
    fms.modPerf.costIndex = 30;
    fms.modPerf.cruiseAltitude = 33000;
    enter(1, "");
    EXPECT_EQ(fms.scratchpad, "250/10000");
    rig.mod().legs[2].vnav.altitudeType = ALTITUDE_WINDOW;
    enter(2, "");
    EXPECT_EQ(fms.scratchpad, "") << "a window cannot be entered again";

    // A discontinuity takes no constraint.
    fms.setScratchpad(SCRATCHPAD_DELETE);
    fms.route.selectedIndex = 2;
    fms.legsLineSelect();
    ASSERT_TRUE(rig.mod().legs[2].isDiscontinuity());
    // The constraint is refused and its text stays in the scratchpad.
    enter(2, "250");
    EXPECT_EQ(fms.scratchpad, "250");
}

namespace {

// The cells of a row from a column to the end, and their sizes as 'L'/'s'.
std::string cellsFrom(int row, int column) {
    std::string text;
    // Each cell's character is cut to one byte, which is enough for the ASCII this test compares.
    for (int c = column; c < CDU_COLUMNS; ++c) text += char(cduScreen[row * CDU_COLUMNS + c].character);
    return text;
}
std::string sizesFrom(int row, int column) {
    std::string sizes;
    // Any nonzero size counts as large.
    for (int c = column; c < CDU_COLUMNS; ++c) sizes += cduScreen[row * CDU_COLUMNS + c].size ? 'L' : 's';
    return sizes;
}

}  // namespace

// Predicted constraints give way to dashes for 2000 ms after a prediction
// run; entered ones show throughout, large.
TEST(RouteEditing, ConstraintTextOnLegsAndHoldLines) {
    RouteRig rig;
    Fms& fms = rig.fms;
    // Complete performance data, so predicted values can show.
    fms.modPerf.zeroFuelWeight = 90000;
    fms.modPerf.reserves = 5000;
    fms.modPerf.costIndex = 30;
    fms.modPerf.cruiseAltitude = 33000;
    // none keeps a default VNAV record, which shows as dashes.
    FlightPlanLeg predicted, entered, mach, window, none;
    predicted.vnav.altitude = 5000;
    predicted.vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
    predicted.vnav.speed = 210;
    entered.vnav.altitude = 10000;
    entered.vnav.altitudeType = ALTITUDE_AT;
    entered.vnav.altitudeValid = 1;
    entered.vnav.speed = 250;
    entered.vnav.speedValid = 1;
    mach.vnav.altitude = 30000;
    mach.vnav.altitudeType = ALTITUDE_AT;
    mach.vnav.speed = 280;
    // A mach target of 0.78 is drawn as .780 in place of the speed.
    mach.vnav.mach = 0.78f;
    window = predicted;
    window.vnav.altitudeType = ALTITUDE_WINDOW;
    window.vnav.secondAltitude = 24000;

    struct Row {
        const FlightPlanLeg* leg;
        bool fresh;
        const char* text;
        const char* sizes;
    } rows[] = {
        {&predicted, true, "----/------", "LLLLLLLLLLL"},
        {&entered, true, "250/10000 ", "LLLLLLLLLL"},
        {&predicted, false, "210/ 5000A", "sssLssssss"},
        {&entered, false, "250/10000 ", "LLLLLLLLLL"},
        {&mach, false, ".780/FL300 ", "ssssLssssss"},
        {&window, false, "210/ 5000 FL240", "sssLsssssssssss"},
        {&none, false, "----/------", "LLLLLLLLLLL"},
    };
    for (const Row& r : rows) {
        fms.clearScreen();
        const std::int32_t now = static_cast<std::int32_t>(rig.aircraft->getTime());
        // 1999 ms ago is still inside the 2000 ms window, and dashes hide predictions; at 2000 ms
        // the window has ended.
        fms.modPerf.lastPredictionTime = r.fresh ? now - 1999 : now - 2000;
        fms.formatLegConstraint(3, *r.leg);
        // The text ends at the last column, so the comparison starts that many cells from the
        // right.
        const int from = CDU_COLUMNS - static_cast<int>(std::string(r.text).size());
        EXPECT_EQ(cellsFrom(4, from), r.text);
        EXPECT_EQ(sizesFrom(4, from), r.sizes) << r.text;
    }
    // Incomplete performance data: only entered values show. RTE HOLD has
    // fixed columns, the speed ending in 17 and "/" in 18.
    fms.modPerf.cruiseAltitude = -1;
    struct Incomplete {
        bool hold;
        const FlightPlanLeg* leg;
        const char* text;
        const char* sizes;
    } incomplete[] = {
        {false, &predicted, "----/------", "LLLLLLLLLLL"},
        {false, &entered, "250/10000 ", "LLLLLLLLLL"},
        {true, &predicted, "210/-----", "sssLLLLLL"},
        {true, &none, "---/-----", "LLLLLLLLL"},
        {true, &entered, "250/10000", "LLLLLLLLL"},
    };
    for (const Incomplete& r : incomplete) {
        fms.clearScreen();
        if (r.hold)
            fms.formatHoldConstraint(1, *r.leg);
        else
            fms.formatLegConstraint(1, *r.leg);
        const int from = CDU_COLUMNS - static_cast<int>(std::string(r.text).size());
        EXPECT_EQ(cellsFrom(2, from), r.text) << (r.hold ? "hold" : "legs");
        EXPECT_EQ(sizesFrom(2, from), r.sizes) << r.text;
    }
}

TEST(RouteEditing, ExecWithoutAnActiveRouteCopiesOnlyThePerformanceData) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute();
    // Forced pending, so the test can show EXEC clears it even with no active route.
    fms.route.modPending = 1;
    fms.modPerf.costIndex = 35;
    // The ratio 0.7 in the modified record arrives in the active record as 1.0.
    fms.modPerf.cruiseAltitudeChangeFuelRatio = 0.7;
    fms.modPerf.sidSelected = fms.modPerf.departureRunwaySelected = fms.modPerf.sidTransitionSelected = 1;
    fms.executeModification();
    EXPECT_EQ(rig.act().legCount(), 0);
    EXPECT_FALSE(fms.route.modPending);
    EXPECT_EQ(fms.actPerf.costIndex, 35);
    EXPECT_EQ(fms.actPerf.cruiseAltitudeChangeFuelRatio, 1.0);
    EXPECT_FALSE(fms.actPerf.sidSelected || fms.actPerf.departureRunwaySelected ||
                 fms.actPerf.sidTransitionSelected);
    EXPECT_TRUE(fms.modPerf.sidSelected) << "the modified record keeps its selections";

    // On PERF INIT with complete data, the reference weight takes the fuel.
    fms.modPerf.zeroFuelWeight = 90000;
    fms.modPerf.reserves = 5000;
    fms.modPerf.cruiseAltitude = 33000;
    fms.page = PAGE_PERF_INIT;
    fms.executeModification();
    const double fuel = tank1Lb(rig.aircraft) + tank2Lb(rig.aircraft) + centreTankLb(rig.aircraft);
    EXPECT_DOUBLE_EQ(fms.modPerf.referenceGrossWeight, 90000 + fuel);

    // Without power, EXEC and ERASE leave the pending modification as it was.
    rig.powerOff();
    fms.route.modPending = 1;
    fms.executeModification();
    fms.eraseModification();
    EXPECT_TRUE(fms.route.modPending) << "nothing without power";
}

TEST(RouteEditing, ExecAndEraseOnPosShiftAndTakeoffRef) {
    RouteRig rig;
    Fms& fms = rig.fms;
    rig.basicRoute().runway("27L").activate();
    fms.page = PAGE_POS;
    // A pending shift on POS page 3 of 10 on bearing 090.
    fmsPosition.posPage = 3;
    fmsPosition.shiftPending = 1;
    fmsPosition.shiftBearing = 90;
    fmsPosition.shiftDistance = 10;
    fms.executeModification();
    // Measured from 47.0 N 8.0 E, the position the shift starts from.
    EXPECT_NEAR(gcDistance(47.0, 8.0, fmsPosition.latitude, fmsPosition.longitude), 10.0, 1e-9);
    EXPECT_FALSE(fmsPosition.shiftPending);
    EXPECT_TRUE(fmsPosition.updateComplete);
    EXPECT_TRUE(fms.route.modPending) << "the route's modification waits";
    fmsPosition.shiftPending = 1;
    fms.eraseModification();
    // ERASE on POS drops the shift and the completed-update flag together.
    EXPECT_FALSE(fmsPosition.shiftPending || fmsPosition.updateComplete);

    fms.page = PAGE_TAKEOFF_REF;
    // TAKEOFF REF page 1 with a pending EXEC moves the position to the departure runway's
    // threshold.
    takeoffData.page = 1;
    takeoffData.execPending = 1;
    fms.executeModification();
    EXPECT_EQ(fmsPosition.latitude, 46.994) << "the threshold of 27L";
    EXPECT_EQ(fmsPosition.longitude, 8.03);
    EXPECT_FALSE(takeoffData.execPending);
    EXPECT_TRUE(fms.route.modPending);
    takeoffData.execPending = 1;
    fms.eraseModification();
    EXPECT_FALSE(takeoffData.execPending);
    EXPECT_TRUE(fms.route.modPending);

    // Anywhere else EXEC runs for the route.
    fms.page = PAGE_RTE_LEGS;
    fms.executeModification();
    EXPECT_FALSE(fms.route.modPending);
    EXPECT_EQ(RouteRig::idents(rig.act()), BASIC);
}

TEST(RouteEditing, TheAutopilotsNumberIsAPromptOnTheCruisePagesOnly) {
    RouteRig rig;
    Fms& fms = rig.fms;
    for (std::int32_t cruisePage : {PAGE_CRZ, PAGE_CRZ_CLB, PAGE_CRZ_DES}) {
        fms.messages.clear();
        fms.page = cruisePage;
        fms.setScratchpad("ABC");
        // One alert under two prompts, so the test can show that only prompts above the alert are
        // removed.
        fms.postMessage("ALERT", MESSAGE_ALERT);
        fms.postMessage("OLD", MESSAGE_PROMPT);
        fms.postMessage("OLDER", MESSAGE_PROMPT);
        // On a cruise page, the number replaces the stacked prompts, becomes a prompt itself and
        // empties the scratchpad.
        fmsPushScratchpadNumber(rig.aircraft, 35000);
        ASSERT_EQ(fms.messages.size(), 2u) << "the prompts on top go, the alert stays";
        EXPECT_EQ(fms.messages.back().text, "35000");
        EXPECT_EQ(fms.messages.back().kind, MESSAGE_PROMPT);
        EXPECT_EQ(fms.scratchpad, "");
        // A second number replaces the first instead of adding a message, and it is drawn with
        // five digits: 8000 as 08000.
        fmsPushScratchpadNumber(rig.aircraft, 8000);
        EXPECT_EQ(fms.messages.size(), 2u);
        EXPECT_EQ(rig.scratchpadLine(), "08000");
    }
    fms.messages.clear();
    // CLB is not a cruise page, so the number is ignored and the scratchpad kept.
    fms.page = PAGE_CLB;
    fms.setScratchpad("ABC");
    fmsPushScratchpadNumber(rig.aircraft, 35000);
    EXPECT_TRUE(fms.messages.empty());
    EXPECT_EQ(fms.scratchpad, "ABC");
}
