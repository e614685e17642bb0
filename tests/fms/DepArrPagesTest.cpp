#include <gtest/gtest.h>

#include <string>

#include "tests/fms/RoutePagesFixture.h"

// DEP/ARR INDEX, DEPARTURES and ARRIVALS on the fixture database with, of
// the test's: five more SIDs at XALP (so the SID list runs onto page 2), an
// ILS approach with one transition at XBRV, and an airport without
// procedures or runways. A right-aligned text here ends before the column
// the page gives, so "ending at 24" means the last column.
namespace {

const char* const DEP_ARR_SQL =
    "INSERT INTO Airports (ID, ICAO, Latitude, Longtitude, Elevation, PrimaryID) VALUES "
    "(3, 'XNIL', 46.0, 7.0, 500, NULL);"
    "INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES "
    "(101, 1, 'XALP', 2, 'SIDA1', NULL, NULL, NULL), (102, 1, 'XALP', 2, 'SIDA2', NULL, NULL, NULL), "
    "(103, 1, 'XALP', 2, 'SIDA3', NULL, NULL, NULL), (104, 1, 'XALP', 2, 'SIDA4', NULL, NULL, NULL), "
    "(105, 1, 'XALP', 2, 'SIDA5', NULL, NULL, NULL), (201, 2, 'XBRV', 3, 'I20', 'ILS 20', '20', 22);"
    "INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon, TurnDir, "
    "NavID, NavLat, NavLon, NavBear, NavDist, Course, Distance, Alt, Vnav) VALUES "
    "(30001, 201, 'A', 'MEG', 'IF', NULL, 48.4, 10.9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '3000', NULL), "
    "(30002, 201, 'F', NULL, 'CF', NULL, 48.515, 11.001, NULL, NULL, NULL, NULL, NULL, NULL, 182.0, 5.0, 'MAP', "
    "-3.0);";

class DepArrPages : public RoutePagesFixture {
protected:
    DepArrPages()
        : RoutePagesFixture([](TestBed& bed) {
              bed.navDatabase(buildNavDb(bed.folder(), std::string(ROUTE_TEST_SQL) + DEP_ARR_SQL, true, "deparr.mdb"));
          }) {}
    void SetUp() override {
        rig.basicRoute().runway("27L");
        fms.pressKey(KEY_DEP_ARR);
    }
};

}  // namespace

TEST_F(DepArrPages, IndexRowsAndKeys) {
    render();
    EXPECT_EQ(screenText(0), "      DEP/ARR INDEX 1/1");
    EXPECT_EQ(screenText(2), "<DEP      XALP      ARR>");
    EXPECT_EQ(screenText(4), "          XBRV      ARR>");
    EXPECT_EQ(screenText(11), " DEP     OTHER      ARR");
    EXPECT_EQ(screenLook(11, 1, 3), "LLL");
    EXPECT_EQ(screenText(12), "<----              ---->");

    // scratchpad x key -> the page opened, its airport, the message, the scratchpad.
    struct Row {
        std::int32_t key;
        const char* entry;
        std::int32_t page;
        const char* airport;  // depIcao on DEPARTURES, arrIcao on ARRIVALS
        bool ofRoute;
        const char* message;
        const char* scratchpadAfter;
    } rows[] = {
        {KEY_1L, "", PAGE_DEPARTURES, "XALP", true, "", ""},
        {KEY_1R, "", PAGE_ARRIVALS, "XALP", true, "", ""},
        {KEY_1R + 1, "", PAGE_ARRIVALS, "XBRV", true, "", ""},
        {KEY_1L + 5, "XNIL", PAGE_DEPARTURES, "XNIL", false, "", ""},
        {KEY_1R + 5, "XALP", PAGE_ARRIVALS, "XALP", false, "", ""},
        {KEY_1L + 5, "ZZZZ", PAGE_DEP_ARR_INDEX, "", false, "NOT IN DATA BASE", "ZZZZ"},
        {KEY_1R + 5, "A.B", PAGE_DEP_ARR_INDEX, "", false, "INVALID ENTRY", "A.B"},
        {KEY_1L + 5, "", PAGE_DEP_ARR_INDEX, "", false, "", ""},
        {KEY_1L, "DELETE", PAGE_DEP_ARR_INDEX, "", false, "INVALID DELETE", ""},
        {KEY_1R + 1, "DELETE", PAGE_DEP_ARR_INDEX, "", false, "INVALID DELETE", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " on key " + std::to_string(row.key));
        fms.page = PAGE_DEP_ARR_INDEX;
        fms.modPerf.depIcao.clear();
        fms.modPerf.arrIcao.clear();
        press(row.key, row.entry);
        EXPECT_EQ(fms.page, row.page);
        EXPECT_EQ(rig.message(), row.message);
        EXPECT_EQ(fms.scratchpad, row.scratchpadAfter);
        if (row.page == PAGE_DEPARTURES) {
            EXPECT_EQ(fms.modPerf.depIcao, row.airport);
            EXPECT_EQ(fms.modPerf.departuresOfOrigin != 0, row.ofRoute);
        } else if (row.page == PAGE_ARRIVALS) {
            EXPECT_EQ(fms.modPerf.arrIcao, row.airport);
            EXPECT_EQ(fms.modPerf.arrivalsOfRoute != 0, row.ofRoute);
        }
    }
}

TEST_F(DepArrPages, IndexWithoutADestinationShowsNoAirports) {
    rig.build().origin("XALP");
    render();
    EXPECT_EQ(screenText(2), "<DEP                ARR>");
    EXPECT_EQ(screenText(4), "                    ARR>");
    for (std::int32_t key : {std::int32_t{KEY_1L}, std::int32_t{KEY_1R}, KEY_1R + 1}) fms.pressKey(key);
    EXPECT_EQ(fms.page, PAGE_DEP_ARR_INDEX);
}

// The fixture's SID ADL2B has a row for each of its two runways, and the
// database's list names it once per row.
TEST_F(DepArrPages, DeparturesOfTheOrigin) {
    fms.pressKey(KEY_1L);
    render();
    EXPECT_EQ(screenText(0), "   XALP DEPARTURES  1/2");
    EXPECT_EQ(screenText(1), " SIDS            RUNWAYS");
    EXPECT_EQ(screenText(2), "ADL2B                09L");
    EXPECT_EQ(screenText(4), "ADL2B                09R");
    EXPECT_EQ(screenText(6), "BRK1A        <SEL>   27L") << "the route's runway";
    EXPECT_EQ(screenText(8), "ELV1D                27R");
    EXPECT_EQ(screenText(10), "SIDA1");
    EXPECT_EQ(screenText(11), "------------------------");
    EXPECT_EQ(screenText(12), "<INDEX         ACTIVATE>");

    fms.pressKey(KEY_NEXT_PAGE);
    render();
    EXPECT_EQ(screenText(0), "   XALP DEPARTURES  2/2");
    EXPECT_EQ(screenText(1), " SIDS            RUNWAYS");
    EXPECT_EQ(screenText(2), "SIDA2");
    EXPECT_EQ(screenText(8), "SIDA5");
    EXPECT_EQ(screenText(10), "");
    // Page 2's lines pass list positions 5 to 9.
    fms.pressKey(KEY_1L + 2);
    EXPECT_EQ(fms.modPerf.sid, "SIDA4");
    EXPECT_EQ(fms.modPerf.departuresPage, 1) << "a choice reopens page 1";

    fms.loadDepartureLists("XALP", true);
    fms.pressKey(KEY_NEXT_PAGE);
    fms.pressKey(KEY_1L + 4);  // position 9: past the list
    EXPECT_EQ(fms.modPerf.sid, "");
    EXPECT_EQ(fms.modPerf.departuresPage, 2);

    // A SID without transitions: it stands alone on page 1 with "-NONE-" below.
    fms.pressKey(KEY_PREV_PAGE);
    fms.pressKey(KEY_1L + 3);
    ASSERT_EQ(fms.modPerf.sid, "ELV1D");
    render();
    EXPECT_EQ(screenText(2), "ELV1D  <SEL>         09L");
    EXPECT_EQ(screenText(3), " TRANS");
    EXPECT_EQ(screenText(4), "-NONE-               09R");
}

TEST_F(DepArrPages, AnAirportWithNothingHasNoPagesAndNoNegativeLine) {
    press(KEY_1L + 5, "XNIL");
    render();
    EXPECT_EQ(screenText(0), "   XNIL DEPARTURES  1/0");
    EXPECT_EQ(screenText(1), " SIDS            RUNWAYS");
    EXPECT_EQ(screenText(2), "-NONE-            -NONE-");
    fms.pressKey(KEY_PREV_PAGE);
    EXPECT_EQ(fms.modPerf.departuresPage, 1) << "page 0 would pass line -5";
    fms.pressKey(KEY_NEXT_PAGE);
    EXPECT_EQ(fms.modPerf.departuresPage, 1);
    fms.modPerf.departuresPage = 0;  // as a flight saved before the mend holds it
    for (std::int32_t key = KEY_1L; key < KEY_1L + 5; ++key) fms.pressKey(key);
    render();
    EXPECT_EQ(fms.modPerf.departuresPage, 1);
    EXPECT_EQ(fms.modPerf.sid, "");

    // Another airport's page: its keys change nothing of the route, and 6L
    // opens the index even while EXEC is lit.
    rig.build().activate();
    fms.pressKey(KEY_1L + 5);
    EXPECT_EQ(fms.page, PAGE_DEP_ARR_INDEX);
}

TEST_F(DepArrPages, ArrivalsRightColumnCases) {
    fms.pressKey(KEY_1R + 1);
    render();
    // Nothing chosen: the approach, then the runways from the second line.
    EXPECT_EQ(screenText(0), "   XBRV ARRIVALS    1/1");
    EXPECT_EQ(screenText(1), " STARS        APPROACHES");
    EXPECT_EQ(screenText(2), "-NONE-            I20 20");
    EXPECT_EQ(screenText(3), "                 RUNWAYS");
    EXPECT_EQ(screenText(4), "                      02");
    EXPECT_EQ(screenText(6), "                      20");
    EXPECT_EQ(screenText(8), "");

    // An approach chosen: it and its transitions.
    fms.pressKey(KEY_1R);
    ASSERT_EQ(fms.modPerf.iap, "I20");
    render();
    EXPECT_EQ(screenText(1), " STARS        APPROACHES");
    EXPECT_EQ(screenText(2), "-NONE-      <SEL> I20 20");
    EXPECT_EQ(screenText(3), "                   TRANS");
    EXPECT_EQ(screenText(4), "                     MEG");

    // Its transition chosen.
    fms.pressKey(KEY_1R + 1);
    ASSERT_EQ(fms.modPerf.iapTransition, "MEG");
    render();
    EXPECT_EQ(screenText(2), "-NONE-      <SEL> I20 20");
    EXPECT_EQ(screenText(3), "                   TRANS");
    EXPECT_EQ(screenText(4), "            <SEL>    MEG");

    // A runway chosen instead, with its extension.
    fms.pressKey(KEY_1L + 5);  // the index (nothing to erase)
    fms.pressKey(KEY_1R + 1);
    fms.pressKey(KEY_1R + 1);  // position 1: the first runway
    ASSERT_TRUE(fms.modPerf.arrivalRunwaySelected);
    render();
    EXPECT_EQ(screenText(1), " STARS           RUNWAYS");
    EXPECT_EQ(screenText(2), "-NONE-      <SEL>     02");
    EXPECT_EQ(screenText(5), "                 RWY EXT");
    EXPECT_EQ(screenText(6), "                  --.-NM");
    EXPECT_EQ(screenLook(6, 18, 23), "LLLLss");
    press(KEY_1R + 2, "5");
    render();
    EXPECT_EQ(screenText(6), "                   5.0NM");
}

TEST_F(DepArrPages, DeleteIsRefusedOnEveryKey) {
    for (std::int32_t page : {std::int32_t{PAGE_DEPARTURES}, std::int32_t{PAGE_ARRIVALS}}) {
        fms.page = PAGE_DEP_ARR_INDEX;
        fms.pressKey(page == PAGE_DEPARTURES ? KEY_1L : KEY_1R + 1);
        for (std::int32_t key : {std::int32_t{KEY_1L}, std::int32_t{KEY_1R}, KEY_1L + 5, KEY_1R + 5, std::int32_t{KEY_NEXT_PAGE}}) {
            SCOPED_TRACE(std::to_string(page) + " key " + std::to_string(key));
            press(key, "DELETE");
            EXPECT_EQ(rig.message(), "INVALID DELETE");
            EXPECT_EQ(fms.page, page);
            EXPECT_EQ(fms.modPerf.sid, "");
            EXPECT_EQ(fms.modPerf.iap, "");
            EXPECT_FALSE(fms.route.routeActive);
        }
    }
}
