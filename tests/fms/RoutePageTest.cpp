/*
 * Tests the RTE page through RoutePagesFixture: each test builds a route with the rig, renders the
 * page and compares screen rows, or presses a line key with a scratchpad and checks the route, the
 * message and the scratchpad afterwards. press clears the message stack before the key, so
 * rig.message() shows only what that key produced. Page numbers, the MOD and ACT titles, the
 * runway line, highlighting, the activate and takeoff prompts, and company routes saved to and
 * loaded from the CustomDB folder are each covered. Several tests rebuild the route inside a loop,
 * so each table row starts from the same active route.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fms/RoutePagesFixture.h"

// The RTE page on the fixture database: rows written from the page's layout
// (right-aligned texts end in column 23), keys by scratchpad, and company
// routes in the simulator folder's CustomDB.
namespace {

// Puts every test on the RTE page and gives the company-route folder under the test bed's
// simulator folder.
class RoutePage : public RoutePagesFixture {
protected:
    // Key presses and renders are dispatched by fms.page, so without this they would reach another
    // page's handlers.
    void SetUp() override { fms.page = PAGE_RTE; }
    // The save and load tests build their file names inside this folder, and one test removes it
    // to make saving fail.
    std::string customDb() const { return rig.bed.folder().path() + "/Kovrant/CustomDB"; }
    // create_directories makes the missing parents too and does nothing if the folder already
    // exists.
    void makeCustomDb() const { std::filesystem::create_directories(customDb()); }

};

}  // namespace

TEST_F(RoutePage, PageOneShowsTheRouteEndsRunwayAndPrompts) {
    // No origin or destination yet: page 1 is the only page, and the lower prompts stand alone.
    render();
    EXPECT_EQ(screenText(0), "      RTE           1/1");
    EXPECT_EQ(screenText(1), " ORIGIN             DEST");
    EXPECT_EQ(screenText(2), "ПППП                ПППП");
    EXPECT_EQ(screenText(4), "----------");
    EXPECT_EQ(screenText(5), "") << "no runway line without an origin";
    EXPECT_EQ(screenText(9), "                   ROUTE");
    EXPECT_EQ(screenText(10), "                REQUEST>");
    EXPECT_EQ(screenText(12), "              PERF INIT>");

    // Four fix rows plus the empty row are five rows, which fit one page of rows, so the count is
    // 1/2.
    rig.basicRoute().runway("27L");
    render();
    EXPECT_EQ(screenText(0), "      RTE           1/2") << "four rows and the empty one: one page of rows";
    EXPECT_EQ(screenText(2), "XALP                XBRV") << "a runway origin shows its airport";
    EXPECT_EQ(screenText(3), " CO ROUTE");
    EXPECT_EQ(screenText(5), " RUNWAY");
    EXPECT_EQ(screenText(6), "27L");
    EXPECT_EQ(screenText(7), "------------------------");
    EXPECT_EQ(screenText(9), "ROUTE              ROUTE");
    EXPECT_EQ(screenText(10), "<SAVE           REQUEST>");
    EXPECT_EQ(screenText(12), "               ACTIVATE>");
    EXPECT_EQ(screenLook(1, 1, 6), "ssssss");
    EXPECT_EQ(screenLook(2, 0, 3), "LLLL");

    // The route is activated and executed first, so that adding ELVAS is a modification over an
    // active route.
    rig.build().activate().exec();
    rig.build().fix("ELVAS");
    render();
    // ELVAS makes five fix rows, and the empty row after them spills onto a second page of rows,
    // so the count becomes 1/3.
    EXPECT_EQ(screenText(0), "  MOD RTE           1/3") << "a fifth row needs a page for the empty row";
    EXPECT_EQ(screenLook(0, 2, 4), "III");
    EXPECT_EQ(screenText(12), "<ERASE        PERF INIT>");
    // EXEC commits the modification, so the title turns from MOD to ACT and the look of its
    // letters changes.
    fms.pressKey(KEY_EXEC);
    render();
    EXPECT_EQ(screenText(0), "  ACT RTE           1/3");
    EXPECT_EQ(screenLook(0, 2, 4), "LLL");
}

TEST_F(RoutePage, NewRunwayAndDestinationAreHighlightedWhileModified) {
    rig.basicRoute().runway("27L").activate().exec();
    // KEY_1L + 2 is the runway line, 3L; a new runway on an active route leaves a modification
    // pending.
    press(KEY_1L + 2, "09R");
    // Entering XALP as the destination as well gives the modified route a new destination, which
    // the look check below expects to be highlighted.
    press(KEY_1R, "XALP");
    render();
    EXPECT_EQ(screenText(2), "XALP                XALP");
    EXPECT_EQ(screenLook(2, 20, 23), "IIII");
    EXPECT_EQ(screenText(6), "09R");
    EXPECT_EQ(screenLook(6, 0, 2), "III");
    EXPECT_TRUE(fms.isExecLit());
}

// Page 2 starts the VIA and TO rows; each page shows five rows on screen rows 2, 4, 6, 8 and 10.
TEST_F(RoutePage, LaterPagesShowRowsDiscontinuitiesAndAPendingAirway) {
    rig.basicRoute();
    // ELVAS on the third line, with the discontinuity an insertion leaves.
    fms.insertWaypoint(2, "ELVAS");
    ASSERT_EQ(RouteRig::idents(rig.mod()), "ADLOX BEREK ELVAS -- CUMOL DOBAX");
    // Sets the page directly instead of paging there with NEXT PAGE.
    fms.route.routePage = 2;
    render();
    EXPECT_EQ(screenText(0), "      RTE           2/3");
    EXPECT_EQ(screenText(1), " VIA                  TO");
    EXPECT_EQ(screenText(2), "DIRECT             ADLOX");
    EXPECT_EQ(screenText(6), "DIRECT             ELVAS");
    EXPECT_EQ(screenText(7), "         THEN");
    // The discontinuity takes the row after ELVAS: a TO placeholder on screen row 8 and the banner
    // on row 9.
    EXPECT_EQ(screenText(8), "-----              ППППП");
    EXPECT_EQ(screenText(9), "-- ROUTE DISCONTINUITY -");
    EXPECT_EQ(screenLook(9, 0, 23), std::string(24, 's'));
    EXPECT_EQ(screenText(10), "-----              CUMOL");
    EXPECT_EQ(screenText(11), "------------------------");

    // Page 3 holds DOBAX and the empty row that closes the list.
    fms.pressKey(KEY_NEXT_PAGE);
    render();
    EXPECT_EQ(screenText(2), "DIRECT             DOBAX");
    EXPECT_EQ(screenText(4), "-----              -----") << "the empty row after the last";
    EXPECT_EQ(screenText(6), "") << "nothing past the empty row";

    // KEY_1L + 1 on page 3 is the VIA field of the empty row; the airway is held in viaEntry until
    // a TO fix is given.
    press(KEY_1L + 1, "UZ100");
    render();
    EXPECT_EQ(fms.route.viaEntry, "UZ100");
    EXPECT_EQ(screenText(4), "UZ100              ППППП");

    // From page 3 of 3, NEXT PAGE returns to 1 and PREV PAGE from 1 goes to 3.
    fms.pressKey(KEY_NEXT_PAGE);
    EXPECT_EQ(fms.route.routePage, 1) << "NEXT PAGE on the last page wraps";
    fms.pressKey(KEY_PREV_PAGE);
    EXPECT_EQ(fms.route.routePage, 3);
}

// Each row starts from the same active basic route and sends one scratchpad to one page-1 key.
TEST_F(RoutePage, PageOneEntries) {
    // scratchpad x key -> what the route holds, the message, the scratchpad.
    struct Row {
        std::int32_t key;
        const char* entry;
        const char* message;
        const char* scratchpadAfter;
        const char* origin;  // ident of modFpl's origin afterwards
        const char* dest;
    } rows[] = {
        {KEY_1L, "XBRV", "", "", "XBRV", ""},
        {KEY_1L, "ZZZZ", "NOT IN DATA BASE", "ZZZZ", "XALP", "XBRV"},
        {KEY_1L, "A.B", "INVALID ENTRY", "A.B", "XALP", "XBRV"},
        {KEY_1L, "DELETE", "INVALID DELETE", "", "XALP", "XBRV"},
        {KEY_1L, "", "", "XALP", "XALP", "XBRV"},
        {KEY_1R, "XALP", "", "", "XALP", "XALP"},
        {KEY_1R, "ZZZZ", "NOT IN DATA BASE", "ZZZZ", "XALP", "XBRV"},
        {KEY_1R, "", "", "XBRV", "XALP", "XBRV"},
        {KEY_1L + 2, "27L", "", "", "RW27L", "XBRV"},
        {KEY_1L + 2, "RW9R", "", "", "RW09R", "XBRV"},
        {KEY_1L + 2, "27X", "INVALID ENTRY", "27X", "XALP", "XBRV"},
        {KEY_1L + 2, "36", "NOT IN DATA BASE", "36", "XALP", "XBRV"},
        {KEY_1L + 1, "A.B", "INVALID ENTRY", "A.B", "XALP", "XBRV"},
        {KEY_1L + 1, "../X", "INVALID ENTRY", "../X", "XALP", "XBRV"},
        {KEY_1L + 1, "ABCDEFGHIJKLMNOPQ", "INVALID ENTRY", "ABCDEFGHIJKLMNOPQ", "XALP", "XBRV"},
        {KEY_1L + 1, "NO-SUCH-ROUTE", "ROUTE NOT LOADED", "NO-SUCH-ROUTE", "XALP", "XBRV"},
        {KEY_1L + 4, "A.B", "INVALID ENTRY", "A.B", "XALP", "XBRV"},
        {KEY_1R + 4, "DELETE", "INVALID DELETE", "", "XALP", "XBRV"},
    };
    // The table covers, for example, a runway given as 27L that becomes origin RW27L, and RW9R
    // padded to RW09R.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " on key " + std::to_string(row.key));
        // Rebuilding the route each time keeps a successful entry in one row from changing the
        // starting point of the next.
        rig.basicRoute().activate().exec();
        // The keys in the table are page-1 keys, so the page is reset in case an earlier entry
        // changed it.
        fms.route.routePage = 1;
        press(row.key, row.entry);
        EXPECT_EQ(rig.message(), row.message);
        EXPECT_EQ(fms.scratchpad, row.scratchpadAfter);
        EXPECT_EQ(rig.mod().org.ident, row.origin);
        EXPECT_EQ(rig.mod().dest.ident, row.dest);
    }
}

TEST_F(RoutePage, ANewOriginStartsANewRouteThatIsNotActive) {
    rig.basicRoute().activate().exec();
    // A new origin clears the modified and the active plan alike and leaves no active route.
    press(KEY_1L, "XBRV");
    EXPECT_EQ(rig.mod().legCount(), 0);
    EXPECT_EQ(rig.act().legCount(), 0) << "the active route goes too";
    EXPECT_FALSE(fms.route.routeActive);
    render();
    EXPECT_EQ(screenText(0), "      RTE           1/1") << "ACT is gone";
}

TEST_F(RoutePage, ThePositionPromptBecomesTheOrigin) {
    // The position reference is an airport, so pressing RTE offers its ident as a message prompt.
    posInitRefWpt.kind = WAYPOINT_AIRPORT;
    posInitRefWpt.ident = "XALP";
    fms.pressKey(KEY_RTE);
    ASSERT_EQ(rig.message(), "XALP");
    // 1L with the prompt showing takes the prompt's ident as the origin and removes the message.
    fms.pressKey(KEY_1L);
    EXPECT_EQ(rig.mod().org.ident, "XALP");
    EXPECT_TRUE(fms.messages.empty()) << "the prompt is taken";
}

TEST_F(RoutePage, ActivateThenTakeoffOrPerfInit) {
    rig.basicRoute().runway("27L");
    // KEY_1R + 5 is 6R, the ACTIVATE prompt: it marks the route active and lights EXEC until EXEC
    // is pressed.
    fms.pressKey(KEY_1R + 5);
    EXPECT_TRUE(fms.route.routeActive);
    EXPECT_TRUE(fms.isExecLit());
    fms.pressKey(KEY_EXEC);
    EXPECT_FALSE(fms.isExecLit());
    // After EXEC the same key leads on: to PERF INIT while the performance data are incomplete.
    fms.pressKey(KEY_1R + 5);
    EXPECT_EQ(fms.page, PAGE_PERF_INIT) << "incomplete performance data";

    fms.page = PAGE_RTE;
    // With zero fuel weight, reserves, cost index and cruise altitude set, the prompt becomes
    // TAKEOFF.
    completePerformance();
    render();
    EXPECT_EQ(screenText(12), "                TAKEOFF>");
    // The takeoff reference page is entered at page 1 even when it was last left on page 2.
    takeoffData.page = 2;
    fms.pressKey(KEY_1R + 5);
    EXPECT_EQ(fms.page, PAGE_TAKEOFF_REF);
    EXPECT_EQ(takeoffData.page, 1);
}

TEST_F(RoutePage, SavedRouteLoadsBackAsANewRoute) {
    rig.basicRoute().runway("27L").activate().exec();
    // No CustomDB folder: the file cannot be written.
    std::filesystem::remove_all(customDb());
    // KEY_1L + 4 is 5L, the SAVE prompt; the scratchpad names the file, written as the name
    // followed by .U10.fpl.
    press(KEY_1L + 4, "XALP-LOCAL");
    EXPECT_EQ(rig.message(), "ROUTE NOT SAVED");
    EXPECT_EQ(fms.messages.back().kind, MESSAGE_ENTRY_ERROR);
    EXPECT_EQ(fms.scratchpad, "XALP-LOCAL") << "kept for another try";
    // The failure also goes to the test bed's log, and one of its lines must name the file.
    bool logged = false;
    for (const std::string& line : rig.bed.logLines())
        logged = logged || line.find("XALP-LOCAL.U10.fpl") != std::string::npos;
    EXPECT_TRUE(logged) << "a log line names the file";

    makeCustomDb();
    press(KEY_1L + 4, "XALP-LOCAL");
    EXPECT_EQ(rig.message(), "ROUTE SAVED");
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_EQ(rig.mod().name, "") << "saving does not name the route";
    const std::string saved = RouteRig::idents(rig.mod());

    // A new origin clears the route first, so a load that changed nothing could not pass the
    // comparison with saved.
    press(KEY_1L, "XBRV");
    // 2L loads the company route: the same legs and runway come back under the saved name, but the
    // route is neither active nor pending.
    press(KEY_1L + 1, "XALP-LOCAL");
    EXPECT_EQ(rig.message(), "");
    EXPECT_EQ(fms.scratchpad, "");
    EXPECT_EQ(RouteRig::idents(rig.mod()), saved);
    EXPECT_EQ(rig.mod().orgRwy.ident, "RW27L");
    EXPECT_EQ(rig.mod().name, "XALP-LOCAL");
    EXPECT_FALSE(fms.route.routeActive);
    EXPECT_FALSE(fms.route.modPending);
    render();
    EXPECT_EQ(screenText(4), "XALP-LOCAL");
    // With an empty scratchpad, 2L copies the loaded route's name into it instead of loading.
    press(KEY_1L + 1, "");
    EXPECT_EQ(fms.scratchpad, "XALP-LOCAL") << "an empty scratchpad takes the name";
}

TEST_F(RoutePage, FailedLoadsLeaveTheRouteAsItWas) {
    makeCustomDb();
    // The file names origin ZZZZ, which the fixture database lacks, so loading it must fail.
    std::ofstream(customDb() + "/DAMAGED.U10.fpl") << "[Origin]\nairport=ZZZZ\n[Destination]\nairport=XBRV\n";
    rig.basicRoute().activate().exec();
    rig.mod().name = "KEPT";
    rig.act().name = "KEPT";
    // A pending modification over a named active route gives a failed load both plans, the name
    // and the lit EXEC to disturb.
    rig.build().fix("ELVAS");  // a modification pending: EXEC lit
    const std::string modified = RouteRig::idents(rig.mod()), active = RouteRig::idents(rig.act());
    // With the simulator GPS plan emptied, 5R with an empty scratchpad has nothing to load.
    rig.bed.sim().gps().clear();

    struct Load {
        std::int32_t key;
        const char* entry;
        const char* message;
    } loads[] = {
        {KEY_1L + 1, "DAMAGED", "ROUTE NOT LOADED"},
        {KEY_1R + 4, "", "FLIGHT PLAN IS EMPTY"},
    };
    // Both loads run one after the other on the same state, so the second also proves the first
    // left everything in place.
    for (const Load& load : loads) {
        SCOPED_TRACE(load.message);
        press(load.key, load.entry);
        EXPECT_EQ(rig.message(), load.message);
        EXPECT_EQ(RouteRig::idents(rig.mod()), modified);
        EXPECT_EQ(RouteRig::idents(rig.act()), active);
        EXPECT_EQ(rig.mod().name, "KEPT");
        EXPECT_TRUE(fms.route.routeActive);
        EXPECT_TRUE(fms.isExecLit());
    }
}
