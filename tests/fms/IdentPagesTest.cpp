#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "systems/Radio.h"
#include "tests/fms/RefPagesRig.h"

namespace {

// Each row written from the pages' layout: texts at their columns, a text
// "ending at column N" with its last character in column N - 1.
void expectRows(RefPagesRig& rig, const std::vector<std::pair<int, std::string>>& rows) {
    for (const auto& [row, text] : rows) EXPECT_EQ(rig.screenRow(row), text) << "row " << row;
}

}  // namespace

TEST(IdentPage, ShowsTheModelRatingCycleAndProgram) {
    RefPagesRig rig;
    rig.fms.page = PAGE_IDENT;
    // The fixture's cycle 2402, 15 February to 14 March 2024.
    expectRows(rig, {{0, "      IDENT         1/1"},
                     {1, " MODEL        ENG RATING"},
                     {2, "737-400            23.5K"},
                     {3, " NAV DATA         ACTIVE"},
                     {4, "AIRAC-2402 FEB15MAR14/24"},
                     {7, " OP PROGRAM"},
                     {8, "548925-08-01 (U10.4)"},
                     {9, "               SUPP DATA"},
                     {12, "<INDEX         POS INIT>"}});
    EXPECT_EQ(rig.look(1), "LsssssLLLLLLLLssssssssss");
    EXPECT_EQ(rig.look(0), "LLLLLLLLLLLLLLLLLLLLsssL");
}

// Only two day-month-year texts of seven characters make a range; a short or
// malformed text is not read past its end.
TEST(IdentPage, ActiveRangeFromTheCycleTexts) {
    RefPagesRig rig;
    rig.fms.page = PAGE_IDENT;
    const struct {
        const char* start;
        const char* end;
        const char* row4;
    } cases[] = {
        {"10JAN08", "06FEB08", "AIRAC-2402 JAN10FEB06/08"},
        {"20DEC23", "17JAN24", "AIRAC-2402 DEC20JAN17/24"},  // the end's year alone
        {"5JAN08", "06FEB08", "AIRAC-2402"},
        {"10JAN08", "", "AIRAC-2402"},
        {"10JAN08X", "06FEB08", "AIRAC-2402"},
        {"1X0JAN8", "06FEB08", "AIRAC-2402"},
    };
    for (const auto& c : cases) {
        rig.fms.cycleStartText = c.start;
        rig.fms.cycleEndText = c.end;
        EXPECT_EQ(rig.screenRow(4), c.row4) << c.start << " " << c.end;
    }
}

TEST(IdentPage, WithoutADatabaseTheCycleNameIsItsPrefixAlone) {
    FmsRig rig([](TestBed& bed) { bed.withoutNavDatabase(); });
    rig.powerOn();
    ASSERT_EQ(rig.fms.page, PAGE_IDENT);
    rig.fms.renderPage();
    EXPECT_EQ(FmsRig::row(4), "AIRAC-");
}

TEST(IdentPage, IndexAndPosInitPromptsAndNothingElse) {
    RefPagesRig rig;
    rig.fms.page = PAGE_IDENT;
    rig.enter("DELETE", leftKey(1));
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    EXPECT_EQ(rig.fms.page, PAGE_IDENT);

    rig.enter("", leftKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_INIT_REF_INDEX);

    rig.fms.page = PAGE_IDENT;
    fmsPosition.irsHeading = 90.0;
    fmsPosition.posPage = 3;
    rig.enter("DELETE", rightKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_POS);
    EXPECT_EQ(fmsPosition.posPage, 1);
    EXPECT_EQ(fmsPosition.irsHeading, -1.0);
    EXPECT_EQ(rig.message(), "") << "the prompt used the key";
}

TEST(InitRefIndexPage, RowsAndPrompts) {
    RefPagesRig rig;
    rig.fms.page = PAGE_INIT_REF_INDEX;
    expectRows(rig, {{0, "    INIT/REF INDEX  1/1"},
                     {2, "<IDENT         NAV DATA>"},
                     {4, "<POS"},
                     {6, "<PERF"},
                     {8, "<TAKEOFF"},
                     {10, "<APPROACH"},
                     {12, ""}});

    const struct {
        int key;
        int page;
    } prompts[] = {
        {leftKey(1), PAGE_IDENT}, {leftKey(2), PAGE_POS},        {leftKey(3), PAGE_PERF_INIT},
        {leftKey(4), PAGE_TAKEOFF_REF}, {leftKey(5), PAGE_APPROACH_REF}, {rightKey(1), PAGE_REF_NAV_DATA},
    };
    for (const auto& p : prompts) {
        rig.fms.page = PAGE_INIT_REF_INDEX;
        approachRef.grossWeight = 140000;
        approachRef.grossWeightEntered = 1;
        takeoffData.page = 2;
        fmsPosition.posPage = 2;
        fmsPosition.irsHeading = 90;
        rig.enter("", p.key);
        EXPECT_EQ(rig.fms.page, p.page) << p.key;
        if (p.page == PAGE_APPROACH_REF) {
            EXPECT_EQ(approachRef.grossWeightEntered, 0);
        }
        if (p.page == PAGE_TAKEOFF_REF) {
            EXPECT_EQ(takeoffData.page, 1);
        }
        if (p.page == PAGE_POS) {
            EXPECT_EQ(fmsPosition.posPage, 1);
            EXPECT_EQ(fmsPosition.irsHeading, -1.0);
        }
    }
    for (int key : {leftKey(6), rightKey(2), rightKey(6), int(KEY_NEXT_PAGE)}) {
        rig.fms.page = PAGE_INIT_REF_INDEX;
        rig.enter("DELETE", key);
        EXPECT_EQ(rig.message(), "INVALID DELETE") << key;
        EXPECT_EQ(rig.fms.page, PAGE_INIT_REF_INDEX);
    }
}

namespace {

// A receiver tuned and hearing a station, with or without its DME.
void tune(Radio::Half& receiver, BcdFrequency frequency, const char* ident, bool dme) {
    receiver.navActive = frequency;
    receiver.stationIdent = ident;
    receiver.signalStrength = ident[0] ? 1 : 0;
    receiver.dmeValid = dme;
}

}  // namespace

// The identifier and letter of each side: M retuned by hand, T tuned by the
// FMS for a procedure or the destination ILS, A tuned by the FMS otherwise
// (the FMS's own station while the receiver hears none).
TEST(NavStatusPage, EachSideWithItsTuningLetter) {
    RefPagesRig rig;
    Radio& radio = *rig.aircraft->radio();
    rig.fms.page = PAGE_NAV_OPTIONS;
    navOptions.page = 1;
    NearbyNavdata& n = rig.fms.nearbyNavdata;

    tune(radio.half1, 0x01168000, "KOR", true);
    tune(radio.half2, 0x01103000, "IALP", true);
    n.nav1Auto = true;
    n.nav2Manual = true;
    fmsPosition.dme1Used = 1;
    expectRows(rig, {{0, "      NAV STATUS    1/2"},
                     {1, " VOR-L          ILS-R"},
                     {2, "KOR T116.80  IALPM110.30"},
                     {3, " DME-L          DME-R"},
                     {4, "KOR  116.80  IALP 110.30"},
                     {10, "              IRS (L)"},
                     {12, "<INDEX        POS SHIFT>"}});
    EXPECT_EQ(rig.look(2), "LLLLsLLLLLLLLLLLLsLLLLLL");
    EXPECT_EQ(rig.look(4), "IIILLLLLLLLLLLLLLLLLLLLL") << "the DME the radio position uses";

    // Left: the FMS's tuning on a receiver that hears nothing; right: the
    // pilot's tuning, its station heard without a DME.
    tune(radio.half1, 0x01136000, "", false);
    n.nav1Ident = "ALP";
    n.nav1Auto = false;
    radio.half2.dmeValid = false;
    fmsPosition.dme1Used = 0;
    expectRows(rig, {{2, "ALP A113.60  IALPM110.30"}, {4, "     113.60       110.30"}});

    // The right IRS on both sides, navigating.
    rig.setIrs(2, IrsState::Nav);
    Irs::transferSwitch = IRS_BOTH_ON_R;
    EXPECT_EQ(rig.screenRow(10), "              IRS (R)");
    Irs::transferSwitch = IRS_NORMAL;
}

TEST(NavOptionsPage, InhibitsAndUpdateSwitches) {
    RefPagesRig rig;
    rig.fms.page = PAGE_NAV_OPTIONS;
    navOptions.page = 2;
    navOptions.inhDme1 = "KOR";
    navOptions.inhVor2 = "ALP";
    navOptions.vorUpdate = 0;
    expectRows(rig, {{0, "      NAV OPTIONS   2/2"},
                     {1, "       DME INHIBIT"},
                     {2, "KOR                 ----"},
                     {3, "       VOR INHIBIT"},
                     {4, "----                 ALP"},
                     {5, " DME UPDATE"},
                     {6, "<ON/OFF"},
                     {7, " VOR UPDATE"},
                     {8, "<ON/OFF"},
                     {12, "<INDEX"}});
    EXPECT_EQ(rig.look(6), "LIILLLLLLLLLLLLLLLLLLLLL");
    EXPECT_EQ(rig.look(8), "LLLLIIILLLLLLLLLLLLLLLLL");
}

// Scratchpad x key -> field, message and scratchpad. A DME inhibit takes a
// navaid with a DME or an ILS with one; a VOR inhibit a navaid with a VOR.
TEST(NavOptionsPage, InhibitEntries) {
    const struct {
        const char* before;  // the field's text before
        const char* entry;
        int key;
        bool vor;
        const char* after;
        const char* message;
        const char* scratchpad;
    } cases[] = {
        {"", "KOR", leftKey(1), false, "KOR", "", ""},           // VORTAC as a DME
        {"", "KOR", rightKey(2), true, "KOR", "", ""},           // and as a VOR
        {"", "MEG", rightKey(1), false, "MEG", "", ""},          // NDB with DME
        {"", "MEG", leftKey(2), true, "", "INVALID ENTRY", "MEG"},
        {"", "LUP", leftKey(2), true, "", "INVALID ENTRY", "LUP"},  // an NDB is no VOR
        {"", "LUP", leftKey(1), false, "", "INVALID ENTRY", "LUP"},
        {"", "IALP", leftKey(1), false, "IALP", "", ""},         // an ILS with a DME
        {"", "IBRV", leftKey(1), false, "", "INVALID ENTRY", "IBRV"},
        {"", "IALP", leftKey(2), true, "", "INVALID ENTRY", "IALP"},
        {"", "ADLOX", leftKey(1), false, "", "INVALID ENTRY", "ADLOX"},  // a fix has no DME
        {"", "TAC", rightKey(1), false, "TAC", "", ""},
        {"", "TAC", rightKey(2), true, "", "INVALID ENTRY", "TAC"},
        {"", "DLP", leftKey(1), false, "DLP", "", ""},           // a DME alone
        {"", "ALP", leftKey(2), true, "ALP", "", ""},            // the nearer of two, a VOR
        {"", "QQQQQ", leftKey(1), false, "", "NOT IN DATABASE", "QQQQQ"},
        {"", "-AB", leftKey(1), false, "", "", "-AB"},           // not an identifier: key not used
        {"", "DELETE", leftKey(1), false, "", "INVALID DELETE", ""},
        {"KOR", "DELETE", leftKey(1), false, "", "", ""},
        {"KOR", "BRV", leftKey(1), false, "BRV", "", ""},
    };
    for (const auto& c : cases) {
        RefPagesRig rig;
        rig.fms.page = PAGE_NAV_OPTIONS;
        navOptions.page = 2;
        const int line = c.key % 6;
        const bool right = c.key >= KEY_1R;
        std::string& field = line == 0 ? (right ? navOptions.inhDme2 : navOptions.inhDme1)
                                       : (right ? navOptions.inhVor2 : navOptions.inhVor1);
        ASSERT_EQ(line == 1, c.vor);
        field = c.before;
        rig.enter(c.entry, c.key);
        EXPECT_EQ(field, c.after) << c.entry;
        EXPECT_EQ(rig.message(), c.message) << c.entry;
        EXPECT_EQ(rig.fms.scratchpad, c.scratchpad) << c.entry;
    }
}

TEST(NavOptionsPage, KeysOfBothPages) {
    RefPagesRig rig;
    rig.fms.page = PAGE_NAV_OPTIONS;
    navOptions.page = 1;
    // NAV STATUS has no inhibit lines.
    rig.enter("KOR", leftKey(1));
    EXPECT_EQ(navOptions.inhDme1, "");
    EXPECT_EQ(rig.fms.scratchpad, "KOR");
    rig.enter("", leftKey(3));
    EXPECT_EQ(navOptions.dmeUpdate, 1);

    rig.enter("", KEY_PREV_PAGE);
    EXPECT_EQ(navOptions.page, 2);
    rig.enter("", leftKey(3));
    rig.enter("", leftKey(4));
    EXPECT_EQ(navOptions.dmeUpdate * 10 + navOptions.vorUpdate, 0);
    rig.enter("DELETE", leftKey(3));
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    EXPECT_EQ(navOptions.dmeUpdate, 0);
    rig.enter("", leftKey(3));
    EXPECT_EQ(navOptions.dmeUpdate, 1);
    // NEXT PAGE on NAV OPTIONS comes back to NAV STATUS.
    rig.enter("", KEY_NEXT_PAGE);
    EXPECT_EQ(navOptions.page, 1);

    // POS SHIFT from NAV STATUS; on NAV OPTIONS the key is used for nothing.
    rig.enter("", rightKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_POS);
    EXPECT_EQ(fmsPosition.posPage, 3);
    rig.fms.page = PAGE_NAV_OPTIONS;
    navOptions.page = 2;
    rig.enter("DELETE", rightKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_NAV_OPTIONS);
    EXPECT_EQ(rig.message(), "");
    rig.enter("", leftKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_INIT_REF_INDEX);
}

// A page number a damaged flight brought is drawn and used as the nearest page.
TEST(NavOptionsPage, PageNumberKeptInRange) {
    RefPagesRig rig;
    rig.fms.page = PAGE_NAV_OPTIONS;
    for (auto [saved, count, shown] : {std::tuple{7, 2, 2}, {0, 2, 1}, {-3, 0, 1}, {2, 9, 2}}) {
        navOptions.page = saved;
        navOptions.pageCount = count;
        EXPECT_EQ(rig.screenRow(0).substr(20), std::to_string(shown) + "/2") << saved;
        EXPECT_EQ(navOptions.page, shown);
    }
    navOptions.page = 5;
    rig.enter("", KEY_NEXT_PAGE);
    EXPECT_EQ(navOptions.page, 1);
}
