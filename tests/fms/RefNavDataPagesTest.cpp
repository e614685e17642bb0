/*
 * Checks the REF NAV DATA page and the SELECT DESIRED WPT list it opens, using RefNavRig on the
 * reference-pages database. Each test types into the scratchpad and presses a line key with enter.
 * It then compares the rendered rows, the cell sizes from look, and the global refNavData record
 * that the look-up fills. An identifier with several matches sends the FMS to the choice list, and
 * a choice there returns to REF NAV DATA with the chosen item read. The Entries table builds a
 * fresh rig for each case, so every row starts from an empty page.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/fms/RefPagesRig.h"

namespace {

class RefNavRig : public RefPagesRig {
public:
    // Setting the page here sends every later render and key press to REF NAV DATA until a key
    // moves elsewhere.
    RefNavRig() { fms.page = PAGE_REF_NAV_DATA; }
    // Rows 1 to 10 as the page shows them (the frame around is the same for all).
    void expectBody(const std::vector<std::string>& rows) {
        // rows must hold ten strings because it is indexed r - 1. The message names the row and
        // the ident read, so a failure inside a loop still shows which entry drew it.
        for (int r = 1; r <= 10; ++r)
            EXPECT_EQ(screenRow(r), rows[std::size_t(r - 1)]) << "row " << r << " of " << refNavData.waypoint.ident;
    }
};

// Row 5 is this label line whenever a place is shown, so the tests share one copy.
const std::string LAT_LON_LABELS = " LATITUDE      LONGITUDE";

}  // namespace

TEST(RefNavDataPage, NothingShown) {
    RefNavRig rig;
    // With nothing entered, the title reads 1/1 and the data rows below the prompts stay empty.
    EXPECT_EQ(rig.screenRow(0), "   REF NAV DATA     1/1");
    rig.expectBody({" WPT IDENT  NAVAID IDENT", "-----               ----", " AIRPORT IDENT", "----", "", "", "", "",
                    "", ""});
    EXPECT_EQ(rig.screenRow(11), "-------------");
    EXPECT_EQ(rig.screenRow(12), "<INDEX      NAV OPTIONS>");
    EXPECT_EQ(rig.look(1), "LsssssssssLLssssssssssss");
}

// The airport, then one of its runways: its place, elevation and length in
// feet and metres (11000 ft, 3353 m). The fixture has no magnetic variation.
TEST(RefNavDataPage, AirportAndRunway) {
    RefNavRig rig;
    // leftKey(2) is the AIRPORT IDENT line; once an airport is read, row 1 turns into the RUNWAY
    // IDENT prompt.
    rig.enter("XALP", leftKey(2));
    ASSERT_EQ(refNavData.waypoint.kind, WAYPOINT_AIRPORT);
    EXPECT_EQ(refNavData.airport.primaryId, 101) << "the airport's details are read";
    rig.expectBody({" RUNWAY IDENT", "-----", " AIRPORT IDENT", "XALP", LAT_LON_LABELS,
                    "N47\u00B000.0       E008\u00B000.0", "               ELEVATION", "                  1400FT",
                    " MAG VAR", "0\u00B0E"});
    EXPECT_EQ(rig.look(8), "LLLLLLLLLLLLLLLLLLLLLLss");

    // With an airport shown, 1L takes one of its runways: 27L is read as RW27L, and the place and
    // elevation rows switch to the runway's own.
    rig.enter("27L", leftKey(1));
    ASSERT_EQ(refNavData.runway.ident, "RW27L");
    rig.expectBody({" RUNWAY IDENT", "RW27L", " AIRPORT IDENT", "XALP", LAT_LON_LABELS,
                    "N46\u00B059.6       E008\u00B001.8", "               ELEVATION", "                  1395FT",
                    " MAG VAR          LENGHT", "0\u00B0E        11000FT 3353M"});
    EXPECT_EQ(rig.look(10), "LLLLLLLLLLLLLLLLssLLLLLs");
}

TEST(RefNavDataPage, NavaidsAndIls) {
    RefNavRig rig;
    // rightKey(1) is the NAVAID IDENT line; KOR is a VOR-type record, so CLASS, FREQ and ELEVATION
    // rows appear.
    rig.enter("KOR", rightKey(1));
    ASSERT_EQ(refNavData.waypoint.kind, WAYPOINT_NAVAID);
    rig.expectBody({"            NAVAID IDENT", "                     KOR", "                   CLASS",
                    "                     VTH", LAT_LON_LABELS, "N47\u00B030.0       E009\u00B000.0",
                    " FREQ          ELEVATION", "116.80            1800FT", " MAG VAR", "0\u00B0E"});

    // An NDB: no class, variation or elevation; kHz with a tenth and a 0.
    rig.enter("", leftKey(6));
    rig.enter("LUP", rightKey(1));
    rig.expectBody({"            NAVAID IDENT", "                     LUP", "", "", LAT_LON_LABELS,
                    "N47\u00B006.0       E007\u00B048.0", " FREQ", "345.50", "", ""});

    // An ILS found alone is read from the ILS table: its own elevation, not
    // that of the navaid with the same record key (ALP, 1500 ft).
    rig.enter("", leftKey(6));
    rig.enter("IALP", rightKey(1));
    ASSERT_EQ(refNavData.waypoint.kind, WAYPOINT_ILS);
    rig.expectBody({"            NAVAID IDENT", "                    IALP", "                   CLASS",
                    "                      IT", LAT_LON_LABELS, "N46\u00B059.7       E007\u00B057.9",
                    " FREQ          ELEVATION", "110.30            1395FT", " MAG VAR", "0\u00B0E"});
}

TEST(RefNavDataPage, FixAndRunwayWithoutAirport) {
    RefNavRig rig;
    // A fix shows no airport rows, and its last label line offers REF IDENT and RADIAL/DIST with
    // nothing under them.
    rig.enter("ADLOX", leftKey(1));
    ASSERT_EQ(refNavData.waypoint.kind, WAYPOINT_FIX);
    rig.expectBody({" WPT IDENT", "ADLOX", "", "", LAT_LON_LABELS, "N47\u00B012.0       E008\u00B018.0", " MAG VAR",
                    "0\u00B0E", " REF IDENT   RADIAL/DIST", ""});

    rig.enter("", leftKey(6));
    // RW9L with no airport shown is accepted as a lone runway and padded to RW09L, but the place
    // and elevation rows stay blank.
    rig.enter("RW9L", leftKey(1));
    ASSERT_EQ(refNavData.waypoint.kind, WAYPOINT_RUNWAY);
    rig.expectBody({" RUNWAY IDENT", "RW09L", " AIRPORT IDENT", "\u041F\u041F\u041F\u041F", LAT_LON_LABELS, "",
                    "               ELEVATION", "", "", ""});

    // Its airport comes after it, if the runway is there.
    rig.enter("XBRV", leftKey(2));
    // XBRV has no RW09L, so the airport is refused, the lone runway stays and the entry goes back
    // to the scratchpad.
    EXPECT_EQ(rig.message(), "NOT IN DATA BASE");
    EXPECT_EQ(rig.fms.scratchpad, "XBRV");
    EXPECT_EQ(refNavData.waypoint.kind, WAYPOINT_RUNWAY);
    rig.enter("20", leftKey(1));
    EXPECT_EQ(rig.message(), "INVALID ENTRY") << "a lone runway takes a designator only";
    // RW20 first, then XBRV: the airport takes the runway, and row 8 shows the elevation then
    // read, 1600 ft.
    rig.enter("RW20", leftKey(1));
    rig.enter("XBRV", leftKey(2));
    ASSERT_EQ(refNavData.waypoint.kind, WAYPOINT_AIRPORT);
    EXPECT_EQ(rig.screenRow(2), "RW20");
    EXPECT_EQ(rig.screenRow(4), "XBRV");
    EXPECT_EQ(rig.screenRow(8), "                  1600FT");
}

// Shown item x scratchpad x key -> item, message, scratchpad, page.
TEST(RefNavDataPage, Entries) {
    const struct {
        // An empty first means no setup entry; firstKey is then unused.
        const char* first;  // an entry on 2L (airport), 1L (fix) or 1R (navaid) before, or none
        int firstKey;
        const char* entry;
        int key;
        const char* shown;  // the waypoint's ident, or its runway's after a runway entry
        const char* message;
        const char* scratchpad;
        // The page the FMS is on after the key: lookups with several matches move to SELECT
        // DESIRED WPT, and 6L or 6R leave the page when it is empty.
        int page;
    } cases[] = {
        {"XALP", leftKey(2), "9L", leftKey(1), "RW09L", "", "", PAGE_REF_NAV_DATA},
        {"XALP", leftKey(2), "RW27R", leftKey(1), "RW27R", "", "", PAGE_REF_NAV_DATA},
        {"XALP", leftKey(2), "27", leftKey(1), "XALP", "NOT IN DATA BASE", "27", PAGE_REF_NAV_DATA},
        {"XALP", leftKey(2), "KOR", leftKey(1), "XALP", "INVALID ENTRY", "KOR", PAGE_REF_NAV_DATA},
        {"XALP", leftKey(2), "XBRV", leftKey(2), "XBRV", "", "", PAGE_REF_NAV_DATA},
        {"XALP", leftKey(2), "KOR", rightKey(1), "XALP", "", "KOR", PAGE_REF_NAV_DATA},  // not on an airport
        {"", 0, "NOPE1", leftKey(1), "", "NOT IN DATA BASE", "NOPE1", PAGE_REF_NAV_DATA},
        {"", 0, "-AB", leftKey(1), "", "INVALID ENTRY", "-AB", PAGE_REF_NAV_DATA},
        {"", 0, "QQQQ", leftKey(2), "", "NOT IN DATA BASE", "QQQQ", PAGE_REF_NAV_DATA},
        {"", 0, "QQQQQ", rightKey(1), "", "NOT IN DATA BASE", "QQQQQ", PAGE_REF_NAV_DATA},
        {"", 0, "", leftKey(1), "", "", "", PAGE_REF_NAV_DATA},
        {"", 0, "DELETE", leftKey(1), "", "INVALID DELETE", "", PAGE_REF_NAV_DATA},
        {"ADLOX", leftKey(1), "DOBAX", leftKey(1), "DOBAX", "", "", PAGE_REF_NAV_DATA},
        {"ADLOX", leftKey(1), "RW9L", leftKey(1), "ADLOX", "NOT IN DATA BASE", "RW9L", PAGE_REF_NAV_DATA},
        {"ADLOX", leftKey(1), "KOR", rightKey(1), "ADLOX", "", "KOR", PAGE_REF_NAV_DATA},
        {"KOR", rightKey(1), "BRV", rightKey(1), "BRV", "", "", PAGE_REF_NAV_DATA},
        {"KOR", rightKey(1), "XALP", leftKey(2), "KOR", "", "XALP", PAGE_REF_NAV_DATA},
        {"KOR", rightKey(1), "", leftKey(6), "", "", "", PAGE_REF_NAV_DATA},  // clears the page
        {"", 0, "", leftKey(6), "", "", "", PAGE_INIT_REF_INDEX},
        {"", 0, "", rightKey(6), "", "", "", PAGE_NAV_OPTIONS},
        {"KOR", rightKey(1), "", rightKey(6), "KOR", "", "", PAGE_REF_NAV_DATA},
        {"", 0, "ALP", rightKey(1), "", "", "", PAGE_SELECT_DESIRED_WPT},
        {"", 0, "BEREK", leftKey(1), "", "", "", PAGE_SELECT_DESIRED_WPT},  // two regions
    };
    for (const auto& c : cases) {
        // A fresh rig per case, so no item from an earlier row is on the page.
        RefNavRig rig;
        // *c.first is false only for an empty string, which skips the setup entry.
        if (*c.first) rig.enter(c.first, c.firstKey);
        rig.enter(c.entry, c.key);
        const std::string what = std::string(c.first) + " then " + c.entry;
        const Waypoint& w = refNavData.waypoint;
        // With an airport whose runway has been read (nonzero databaseId), the runway ident stands
        // for the item. For example, XALP then 9L gives RW09L; otherwise the waypoint's own ident
        // is compared.
        const std::string shown =
            w.kind == WAYPOINT_AIRPORT && refNavData.runway.databaseId != 0 ? refNavData.runway.ident : w.ident;
        EXPECT_EQ(shown, c.shown) << what;
        EXPECT_EQ(rig.message(), c.message) << what;
        EXPECT_EQ(rig.fms.scratchpad, c.scratchpad) << what;
        EXPECT_EQ(rig.fms.page, c.page) << what;
    }
}

// Seven fixes of one identifier: two pages of six, nearest first; the
// choice completes the look-up.
TEST(SelectDesiredWptPage, SevenCandidates) {
    RefNavRig rig;
    // SEVEN has seven fixture rows, so 1L opens the choice list instead of reading one fix.
    rig.enter("SEVEN", leftKey(1));
    ASSERT_EQ(rig.fms.page, PAGE_SELECT_DESIRED_WPT);
    EXPECT_EQ(rig.fms.selectWaypointList.pageCount, 2);
    EXPECT_EQ(rig.screenRow(0), " SELECT DESIRED WPT 1/2");
    // Candidates are sorted by distance from XALP at 47.0 N 8.0 E. The nearest, at 47.01, is 0.01
    // degree north, which is 0.6 minutes; each next one is 0.6 minutes further.
    const char* minutes[] = {"00.6", "01.2", "01.8", "02.4", "03.0", "03.6"};
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(rig.screenRow(2 * j + 1), " SEVEN WPT") << j;
        EXPECT_EQ(rig.screenRow(2 * j + 2), std::string("       N47\u00B0") + minutes[j] + "E008\u00B000.0") << j;
    }
    EXPECT_EQ(rig.look(1), "LsssssLsssLLLLLLLLLLLLLL");

    rig.enter("", KEY_NEXT_PAGE);
    EXPECT_EQ(rig.screenRow(0), " SELECT DESIRED WPT 2/2");
    // Page 2 holds the seventh fix, at 47.07: 0.07 x 60 = 4.2 minutes.
    EXPECT_EQ(rig.screenRow(2), "       N47\u00B004.2E008\u00B000.0");
    EXPECT_EQ(rig.screenRow(3), "");
    // NEXT on the last page wraps to page 1, and PREV from page 1 wraps to the last page.
    rig.enter("", KEY_NEXT_PAGE);
    EXPECT_EQ(rig.fms.selectWaypointList.page, 1);
    rig.enter("", KEY_PREV_PAGE);
    EXPECT_EQ(rig.fms.selectWaypointList.page, 2);

    // No eighth candidate: the key is used for nothing.
    rig.enter("", leftKey(2));
    EXPECT_EQ(rig.fms.page, PAGE_SELECT_DESIRED_WPT);
    rig.enter("DELETE", leftKey(1));
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    EXPECT_EQ(rig.fms.page, PAGE_SELECT_DESIRED_WPT);

    // 1L on page 2 picks the seventh candidate, the fixture row with ID 50 at 47.07, and the place
    // row shows its 04.2 minutes.
    rig.enter("", leftKey(1));
    EXPECT_EQ(rig.fms.page, PAGE_REF_NAV_DATA);
    EXPECT_EQ(refNavData.waypoint.databaseId, 50);
    EXPECT_EQ(rig.screenRow(6), "N47\u00B004.2       E008\u00B000.0");
}

// Navaids and ILSes with their frequencies: VHF with two decimals, an NDB in
// kHz with a tenth and a 0; an ILS nearer than a VOR of its identifier comes first.
TEST(SelectDesiredWptPage, FrequenciesAndMixedKinds) {
    RefNavRig rig;
    // ALP matches a VOR and an NDB in the database. Each candidate takes two rows: the kind first,
    // then the frequency and place.
    rig.enter("ALP", rightKey(1));
    ASSERT_EQ(rig.fms.page, PAGE_SELECT_DESIRED_WPT);
    EXPECT_EQ(rig.screenRow(0), " SELECT DESIRED WPT 1/1");
    EXPECT_EQ(rig.screenRow(1), " ALP   VOR");
    EXPECT_EQ(rig.screenRow(2), "113.60 N47\u00B003.0E008\u00B006.0");
    EXPECT_EQ(rig.screenRow(3), " ALP   NDB");
    EXPECT_EQ(rig.screenRow(4), "275.00 N35\u00B000.0W100\u00B000.0");
    EXPECT_EQ(rig.screenRow(5), "");

    // The page is set back by hand, so the next entry goes to REF NAV DATA without making a
    // choice.
    rig.fms.page = PAGE_REF_NAV_DATA;
    rig.enter("DUO", rightKey(1));
    ASSERT_EQ(rig.fms.page, PAGE_SELECT_DESIRED_WPT);
    EXPECT_EQ(rig.screenRow(1), " DUO   ILS");
    EXPECT_EQ(rig.screenRow(2), "109.50 N46\u00B059.4E007\u00B059.4");
    EXPECT_EQ(rig.screenRow(3), " DUO   VOR");
    EXPECT_EQ(rig.screenRow(4), "114.00 N47\u00B030.0E008\u00B000.0");
    // rightKey(2) picks the second candidate on page 1, the VOR. It is then read with its 1700 ft
    // elevation and shown on the page.
    rig.enter("", rightKey(2));
    EXPECT_EQ(rig.fms.page, PAGE_REF_NAV_DATA);
    EXPECT_EQ(refNavData.waypoint.kind, WAYPOINT_NAVAID);
    EXPECT_EQ(rig.screenRow(8), "114.00            1700FT");
}

TEST(SelectDesiredWptPage, PageNumberKeptInRange) {
    RefNavRig rig;
    rig.enter("SEVEN", leftKey(1));
    // An out-of-range page is clamped when drawn, so 5 shows as 2/2.
    rig.fms.selectWaypointList.page = 5;
    EXPECT_EQ(rig.screenRow(0), " SELECT DESIRED WPT 2/2");
    // -4 is clamped to page 1, so the first line picks the nearest candidate, ID 51 at 47.01.
    rig.fms.selectWaypointList.page = -4;
    rig.enter("", rightKey(1));
    EXPECT_EQ(refNavData.waypoint.databaseId, 51) << "the first candidate of page 1";

    // An empty list draws its frame alone.
    rig.fms.selectWaypointList = SelectWaypointList();
    // A default list with zero pages still draws 1/1, and a line key finds no candidate, so the
    // page stays.
    rig.fms.selectWaypointList.pageCount = 0;
    rig.fms.page = PAGE_SELECT_DESIRED_WPT;
    EXPECT_EQ(rig.screenRow(0), " SELECT DESIRED WPT 1/1");
    EXPECT_EQ(rig.screenRow(1), "");
    rig.enter("", leftKey(1));
    EXPECT_EQ(rig.fms.page, PAGE_SELECT_DESIRED_WPT);
}
