#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "nav/GcNav.h"
#include "systems/Adc.h"
#include "systems/Gps.h"
#include "tests/support/ScenarioRun.h"
#include "tests/fms/RefPagesRig.h"

namespace {

// A position page on a powered FMS at XALP, both IRSs powered and off, the
// zulu time 12:34:56 of 1 March.
class PosRig : public RefPagesRig {
public:
    explicit PosRig(int posPage = 1) {
        fms.page = PAGE_POS;
        fmsPosition.posPage = posPage;
        fmsPosition.lastLatitude = 47.5;
        fmsPosition.lastLongitude = 8.25;
        setIrs(1, IrsState::Off);
        setIrs(2, IrsState::Off);
        aircraft->adc()->zuluTime = 12 * 3600 + 34 * 60 + 56.0;
    }
    void expectRows(const std::vector<std::pair<int, std::string>>& rows) {
        for (const auto& [row, text] : rows) EXPECT_EQ(screenRow(row), text) << "row " << row;
    }
};

const std::string POSITION_BOXES = "      \u041F\u041F\u041F\u00B0\u041F\u041F.\u041F \u041F\u041F\u041F\u041F\u00B0\u041F\u041F.\u041F";

}  // namespace

TEST(PosInitPage, OnTheGroundWhileAligning) {
    PosRig rig;
    rig.setIrs(1, IrsState::Aligning);
    rig.expectRows({{0, "        POS INIT    1/3"},
                    {1, "                LAST POS"},
                    {2, "      N47\u00B030.0 E008\u00B015.0"},
                    {3, " REF AIRPORT"},
                    {4, "----"},
                    {7, "             SET IRS POS"},
                    {8, POSITION_BOXES},
                    {9, " GMT-MON/DY"},
                    {10, "1234.9Z 03/01"},
                    {11, "------------------------"},
                    {12, "<INDEX            ROUTE>"}});
    EXPECT_EQ(rig.look(10), "LLLLLLsLLLLLLLLLLLLLLLLL");

    rig.enter("XALP", leftKey(2));
    EXPECT_EQ(posInitRefWpt.ident, "XALP");
    EXPECT_EQ(rig.fms.scratchpad, "");
    EXPECT_EQ(rig.screenRow(4), "XALP  N47\u00B000.0 E008\u00B000.0");

    // Both IRSs with the entered position show it instead of the boxes.
    rig.enter("N4701.0E00802.0", rightKey(4));
    ASSERT_TRUE(rig.irs(1).latitudeEntered && rig.irs(2).longitudeEntered);
    EXPECT_EQ(rig.screenRow(8), "      N47\u00B001.0 E008\u00B002.0");
}

// In the air there is no reference airport and no SET IRS POS, and their
// keys are not used.
TEST(PosInitPage, InTheAir) {
    PosRig rig;
    rig.setIrs(1, IrsState::Aligning);
    posInitRefWpt.kind = WAYPOINT_AIRPORT;
    posInitRefWpt.ident = "XALP";
    rig.setOnGround(false);
    rig.expectRows({{4, ""}, {7, "             SET IRS POS"}, {8, ""}, {10, "1234.9Z 03/01"}});
    for (int key : {leftKey(2), rightKey(2), rightKey(4)}) {
        rig.enter("XBRV", key);
        EXPECT_EQ(rig.fms.scratchpad, "XBRV") << key;
        EXPECT_EQ(posInitRefWpt.ident, "XALP") << key;
        rig.enter("DELETE", key);
        EXPECT_EQ(rig.message(), "INVALID DELETE") << key;
    }
}

TEST(PosInitPage, ReferenceAirportAndPositionsIntoTheScratchpad) {
    PosRig rig;
    const struct {
        const char* entry;
        int key;
        const char* message;
        const char* scratchpad;
        const char* reference;
    } cases[] = {
        {"XBRV", leftKey(2), "", "", "XBRV"},
        {"QQQQ", leftKey(2), "NOT IN DATABASE", "QQQQ", ""},
        {"-XA", leftKey(2), "INVALID ENTRY", "-XA", ""},
        {"", leftKey(2), "", "", ""},
        {"DELETE", leftKey(2), "INVALID DELETE", "", ""},
        {"", rightKey(1), "", "N4730.0E00815.0", ""},
        {"ABC", rightKey(1), "", "N4730.0E00815.0", ""},
        {"DELETE", rightKey(1), "INVALID DELETE", "", ""},
        {"", rightKey(2), "", "", ""},  // no reference airport: not used
    };
    for (const auto& c : cases) {
        posInitRefWpt = Waypoint();
        rig.enter(c.entry, c.key);
        EXPECT_EQ(rig.message(), c.message) << c.entry << " " << c.key;
        EXPECT_EQ(rig.fms.scratchpad, c.scratchpad) << c.entry << " " << c.key;
        EXPECT_EQ(posInitRefWpt.ident, c.reference) << c.entry << " " << c.key;
    }
    rig.enter("XBRV", leftKey(2));
    rig.enter("", rightKey(2));
    EXPECT_EQ(rig.fms.scratchpad, "N4830.0E01100.0");
}

// SET IRS POS: the FMS position valid x an IRS aligning x the entry x on the
// ground -> the key used, message, scratchpad, the IRSs and the FMS position.
TEST(PosInitPage, SetIrsPos) {
    const struct {
        bool valid;
        bool aligning;
        bool onGround;
        const char* entry;
        bool used;
        const char* message;
        const char* scratchpad;
        bool entered;
    } cases[] = {
        {true, false, true, "", true, "", "N4659.0E00759.0", false},   // the last SET IRS POS
        {true, false, true, "N4710.0E00820.0", true, "", "", true},  // valid: any IRS state
        {true, true, true, "N4710.0E00820.0", true, "", "", true},
        {false, true, true, "N4710.0E00820.0", true, "", "", true},
        {false, false, true, "N4710.0E00820.0", false, "", "N4710.0E00820.0", false},
        {false, true, true, "", false, "", "", false},
        {false, true, true, "N9910.0E00820.0", true, "INVALID ENTRY", "N9910.0E00820.0", false},
        {false, true, true, "XALP", true, "INVALID ENTRY", "XALP", false},
        {true, true, false, "N4710.0E00820.0", false, "", "N4710.0E00820.0", false},
        {true, true, true, "DELETE", false, "", "DELETE", false},
    };
    for (const auto& c : cases) {
        PosRig rig;
        fmsPosition.valid = c.valid;
        fmsPosition.irsSetLatitude = 46.0 + 59.0 / 60;
        fmsPosition.irsSetLongitude = 7.0 + 59.0 / 60;
        rig.setIrs(2, c.aligning ? IrsState::AwaitingPosition : IrsState::Nav);
        rig.setOnGround(c.onGround);
        rig.fms.setScratchpad(c.entry);
        const std::string what = std::string(c.entry) + (c.valid ? " valid" : "") + (c.aligning ? " aligning" : "");
        EXPECT_EQ(rig.fms.handlePosInitPageKey(rightKey(4)), c.used) << what;
        EXPECT_EQ(rig.message(), c.message) << what;
        EXPECT_EQ(rig.fms.scratchpad, c.scratchpad) << what;
        EXPECT_EQ(rig.irs(1).latitudeEntered && rig.irs(2).longitudeEntered, c.entered) << what;
        if (c.entered) {
            EXPECT_DOUBLE_EQ(rig.irs(1).latitude, 47.0 + 10.0 / 60) << what;
            EXPECT_DOUBLE_EQ(rig.irs(2).longitude, 8.0 + 20.0 / 60) << what;
            EXPECT_DOUBLE_EQ(fmsPosition.latitude, 47.0 + 10.0 / 60) << what;
            EXPECT_DOUBLE_EQ(fmsPosition.irsSetLongitude, 8.0 + 20.0 / 60) << what;
        } else {
            EXPECT_EQ(fmsPosition.latitude, 47.0) << what;
        }
    }
}

// SET IRS POS with both IRSs in NAV, on the real units through the CDU keys:
// the IRSs jump to the entry and the FMS position goes there once, not again
// by the IRSs' jump at the next update. The entries in turn: 0.7 NM east of
// where the IRSs stand (aligned on XALP, 47 N 8 E), then a wrong one and
// the right one again.
TEST(PosInitPage, SetIrsPosInNavTakesTheFmsPositionThereOnce) {
    TestBed bed;
    const ScenarioOutcome aligned = runScenario(bed, std::string("runway 46.9940 8.0300 275 1395\n") + kOnGroundPower +
                                                         "call irs1 modeSelectorRight\n"
                                                         "call irs1 modeSelectorRight\n"
                                                         "call irs2 modeSelectorRight\n"
                                                         "call irs2 modeSelectorRight\n"
                                                         "run 10\n"
                                                         "cdu key 6R\n"
                                                         "cdu type N4700.0E00800.0\n"
                                                         "cdu key 4R\n"
                                                         "run 150\n");
    ASSERT_TRUE(aligned.ok) << aligned.error;
    Aircraft& aircraft = *bed.aircraft();
    ASSERT_EQ(aircraft.irs1()->state, IrsState::Nav);
    ASSERT_EQ(aircraft.irs2()->state, IrsState::Nav);
    ASSERT_TRUE(fmsPosition.valid);
    ASSERT_LT(gcDistance(fmsPosition.latitude, fmsPosition.longitude, 47.0, 8.0), 0.01);

    const struct {
        const char* entry;
        double latitude, longitude;
    } entries[] = {
        {"N4700.0E00801.0", 47.0, 8.0 + 1.0 / 60},  // 0.7 NM east
        {"S4700.0W17200.0", -47.0, -172.0},          // the wrong one
        {"N4700.0E00801.0", 47.0, 8.0 + 1.0 / 60},
    };
    for (const auto& e : entries) {
        const ScenarioOutcome entered =
            runScenario(bed, std::string("cdu type ") + e.entry + "\ncdu key 4R\nrun 0.2\n");
        ASSERT_TRUE(entered.ok) << entered.error;
        for (const Irs* irs : {aircraft.irs1(), aircraft.irs2()})
            ASSERT_LT(gcDistance(irs->latitude, irs->longitude, e.latitude, e.longitude), 0.01) << e.entry;
        EXPECT_LT(gcDistance(fmsPosition.latitude, fmsPosition.longitude, e.latitude, e.longitude), 0.01)
            << e.entry << ": the FMS position is the entry";
    }
    bed.runFor(10);
    EXPECT_LT(gcDistance(fmsPosition.latitude, fmsPosition.longitude, 47.0, 8.0 + 1.0 / 60), 0.01)
        << "and stays with the IRSs";
}

// SET IRS HDG, shown and taken while an IRS is in attitude mode: a course of
// three characters ("90" is not one, 361 is beyond).
TEST(PosInitPage, SetIrsHeading) {
    PosRig rig;
    rig.enter("090", rightKey(5));
    EXPECT_EQ(rig.fms.scratchpad, "090") << "no IRS in attitude mode";
    EXPECT_EQ(rig.screenRow(9), " GMT-MON/DY");

    rig.setIrs(2, IrsState::Attitude);
    rig.expectRows({{9, " GMT-MON/DY  SET IRS HDG"}, {10, "1234.9Z 03/01       ---\u00B0"}});
    const struct {
        const char* entry;
        const char* message;
        double heading;
    } cases[] = {{"90", "INVALID ENTRY", -1.0}, {"361", "INVALID ENTRY", -1.0}, {"090", "", 90.0}};
    for (const auto& c : cases) {
        rig.enter(c.entry, rightKey(5));
        EXPECT_EQ(rig.message(), c.message) << c.entry;
        EXPECT_EQ(fmsPosition.irsHeading, c.heading) << c.entry;
    }
    EXPECT_EQ(rig.screenRow(10), "1234.9Z 03/01       090\u00B0");
    EXPECT_FLOAT_EQ(rig.irs(1).trueHeading, 90.0f);
    EXPECT_FLOAT_EQ(rig.irs(2).trueHeading, 90.0f);
    rig.enter("DELETE", rightKey(5));
    EXPECT_EQ(rig.message(), "INVALID DELETE");

    // Opening the page again forgets the entry.
    rig.fms.showPage(PAGE_POS, 1);
    EXPECT_EQ(rig.screenRow(10), "1234.9Z 03/01       ---\u00B0");
}

// The prompts leave the key unused: a DELETE in the scratchpad is refused.
TEST(PosInitPage, PromptsAndPages) {
    PosRig rig;
    rig.enter("DELETE", leftKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_INIT_REF_INDEX);
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    rig.fms.page = PAGE_POS;
    rig.enter("", rightKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_RTE);
    EXPECT_EQ(rig.fms.route.routePage, 1);

    rig.fms.page = PAGE_POS;
    const int steps[][3] = {{1, KEY_PREV_PAGE, 3}, {3, KEY_NEXT_PAGE, 1}, {2, KEY_NEXT_PAGE, 3}, {9, KEY_PREV_PAGE, 2},
                            {0, KEY_NEXT_PAGE, 2}};
    for (const auto& s : steps) {
        fmsPosition.posPage = s[0];
        rig.enter("", s[1]);
        EXPECT_EQ(fmsPosition.posPage, s[2]) << s[0];
    }
    fmsPosition.posPage = 7;
    EXPECT_EQ(rig.screenRow(0), "      POS SHIFT     3/3");
}

TEST(PosRefPage, PositionsAndGroundSpeed) {
    PosRig rig(2);
    rig.setIrs(1, IrsState::Nav, 47.01, 8.0);
    rig.setIrs(2, IrsState::Aligning, 47.02, 8.0);
    rig.aircraft->gps()->groundSpeed = 12.0f;
    fmsPosition.radioValid = 1;
    fmsPosition.radioLatitude = 47.0;
    fmsPosition.radioLongitude = 8.02;
    rig.expectRows({{0, "      POS REF       2/3"},
                    {1, " FMC POS              GS"},
                    {2, "N47\u00B000.0 E008\u00B000.0  12KT"},
                    {3, " IRS L"},
                    {4, "N47\u00B000.6 E008\u00B000.0  12KT"},
                    {7, " IRS R"},
                    {8, ""},
                    {11, " RADIO"},
                    {12, "N47\u00B000.0 E008\u00B001.2"}});
    EXPECT_EQ(rig.look(2), "LLLLLLLLLLLLLLLLLLLLLLss");

    const struct {
        const char* entry;
        int key;
        const char* scratchpad;
        const char* message;
    } cases[] = {
        {"", leftKey(1), "N4700.0E00800.0", ""},
        {"ABC", leftKey(1), "ABC", ""},
        {"ABC", leftKey(2), "N4700.6E00800.0", ""},
        {"", leftKey(4), "", ""},  // the right IRS is not navigating
        {"", leftKey(6), "N4700.0E00801.2", ""},
        {"DELETE", leftKey(2), "", "INVALID DELETE"},
        {"DELETE", leftKey(6), "", "INVALID DELETE"},
    };
    for (const auto& c : cases) {
        rig.enter(c.entry, c.key);
        EXPECT_EQ(rig.fms.scratchpad, c.scratchpad) << c.entry << " " << c.key;
        EXPECT_EQ(rig.message(), c.message) << c.entry << " " << c.key;
    }

    fmsPosition.valid = 0;
    fmsPosition.radioValid = 0;
    rig.expectRows({{2, ""}, {12, ""}});
}

// IRS L 0.6 NM north, IRS R 0.4 NM west, the radio position 0.8 NM east of
// the FMS position.
TEST(PosShiftPage, OffsetsAndAPendingShift) {
    PosRig rig(3);
    rig.setIrs(1, IrsState::Nav, 47.01, 8.0);
    rig.setIrs(2, IrsState::Nav, 47.0, 7.99);
    fmsPosition.radioValid = 1;
    fmsPosition.radioLatitude = 47.0;
    fmsPosition.radioLongitude = 8.02;
    fmsPosition.rnp = 2.0;
    fmsPosition.anp = 0.1;
    fmsPosition.updateComplete = 1;
    rig.expectRows({{0, "      POS SHIFT     3/3"},
                    {5, " IRS-L   IRS (L)  IRS-R"},
                    {6, "<000\u00B0/0.6NM  270\u00B0/0.4NM>"},
                    {7, " RNP/ACTUAL       RADIO"},
                    {8, "2.00/0.10NM  090\u00B0/0.8NM>"},
                    {9, "------UPDATE COMPLETE---"},
                    {10, "             NAV STATUS>"},
                    {12, "<INDEX"}});
    EXPECT_EQ(rig.look(6), "LLLLLLLLLssLLLLLLLLLLssL");
    EXPECT_EQ(rig.look(8), "sssssssssssLLLLLLLLLLssL");
    EXPECT_EQ(rig.look(9), "LLLLLLsssssssssssssssLLL");
    EXPECT_FALSE(rig.fms.isExecLit());

    rig.enter("", leftKey(3));
    ASSERT_TRUE(fmsPosition.shiftPending);
    EXPECT_TRUE(rig.fms.isExecLit());
    rig.expectRows({{6, " 000\u00B0/0.6NM  270\u00B0/0.4NM>"}, {9, "------------------------"}, {12, "<INDEX           CANCEL>"}});
    EXPECT_EQ(rig.look(6), "LIIIIIIIIssLLLLLLLLLLssL");

    // RADIO moves the inverse line and the source.
    rig.enter("", rightKey(4));
    EXPECT_EQ(fmsPosition.shiftSource, 2);
    rig.expectRows({{6, "<000\u00B0/0.6NM  270\u00B0/0.4NM>"}, {8, "2.00/0.10NM  090\u00B0/0.8NM"}});
    EXPECT_EQ(rig.look(8), "sssssssssssLLIIIIIIIIssL");

    // EXEC moves the FMS position onto the radio position.
    rig.enter("", KEY_EXEC);
    EXPECT_FALSE(fmsPosition.shiftPending);
    EXPECT_NEAR(fmsPosition.longitude, 8.02, 1e-6);
    EXPECT_NEAR(fmsPosition.latitude, 47.0, 1e-6);
    EXPECT_EQ(rig.screenRow(9), "------UPDATE COMPLETE---");

    // CANCEL forgets a pending shift.
    rig.enter("", rightKey(3));
    EXPECT_EQ(fmsPosition.shiftSource, 1);
    rig.enter("", rightKey(6));
    EXPECT_FALSE(fmsPosition.shiftPending);
    EXPECT_NEAR(fmsPosition.longitude, 8.02, 1e-6);
}

// The actual navigation performance keeps to four characters as it grows,
// so the RNP/ACTUAL field keeps to the left half of its row and never cuts
// into the RADIO line beside it (up to 9999 NM away): an FMS
// position thousands of miles off (a wrong SET IRS POS) gives thousands of
// miles of ANP.
TEST(PosShiftPage, RnpActualStaysInItsCellsWhateverTheAnp) {
    const struct {
        double rnp, anp;
        const char* field;
    } cases[] = {
        {2.0, 0.1, "2.00/0.10NM"},    {2.0, 9.994, "2.00/9.99NM"},   {1.0, 9.995, "1.00/10.0NM"},
        {1.0, 99.94, "1.00/99.9NM"},  {1.0, 99.95, "1.00/100NM"},    {1.0, 6272.2, "1.00/6272NM"},
        {1.0, 9999.4, "1.00/9999NM"}, {1.0, 11880.0, "1.00/9999NM"}, {12.0, 6272.2, "12.00/6272NM"},
    };
    PosRig rig(3);
    fmsPosition.radioValid = 1;
    fmsPosition.radioLatitude = 0.0;  // 2851 NM from XALP, where the FMS position is
    fmsPosition.radioLongitude = 0.0;
    for (const auto& c : cases) {
        fmsPosition.rnp = c.rnp;
        fmsPosition.anp = c.anp;
        const std::string field = c.field;
        const std::string row = rig.screenRow(8);
        EXPECT_EQ(row.substr(0, field.size()), field) << c.anp;
        // Drawn after the RADIO line, the field would cut into it.
        EXPECT_EQ(row.substr(row.size() - 13), "191\u00B0/2851NM>") << c.anp << ": the RADIO line whole";
    }
}

TEST(PosShiftPage, KeysAndWhatIsNotOffered) {
    PosRig rig(3);
    rig.setIrs(1, IrsState::Aligning, 47.01, 8.0);
    fmsPosition.rnp = 2.0;
    // Nothing to shift to: no line drawn, no key used.
    rig.expectRows({{6, ""}, {8, "2.00/0.00NM"}});
    for (int key : {leftKey(3), rightKey(3), rightKey(4)}) {
        rig.enter("", key);
        EXPECT_FALSE(fmsPosition.shiftPending) << key;
    }
    // Without a valid FMS position the IRSs are not offered, the radio is.
    rig.setIrs(1, IrsState::Nav, 47.01, 8.0);
    fmsPosition.valid = 0;
    fmsPosition.radioValid = 1;
    fmsPosition.radioLatitude = 47.0;
    fmsPosition.radioLongitude = 8.0;
    rig.expectRows({{6, ""}, {7, "                  RADIO"}, {8, "             000\u00B0/0.0NM>"}});
    rig.enter("", leftKey(3));
    EXPECT_FALSE(fmsPosition.shiftPending);

    rig.enter("DELETE", rightKey(4));
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    rig.enter("", rightKey(5));
    EXPECT_EQ(rig.fms.page, PAGE_NAV_OPTIONS);
    EXPECT_EQ(navOptions.page, 1);
}
