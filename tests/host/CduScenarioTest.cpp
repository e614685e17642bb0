#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "host/CduCommands.h"
#include "host/SimDate.h"
#include "tests/fms/FmsRig.h"
#include "tests/support/ScenarioRun.h"

namespace {

double calculated(TestBed& bed, const char* code) {
    double value = -1;
    bed.sim().date().calculate(code, bed.sim().simTime(), &value, nullptr);
    return value;
}

std::string line(const std::string& text, int n) {
    std::istringstream in(text);
    std::string l;
    for (int i = 0; i <= n && std::getline(in, l); ++i) {
    }
    return l;
}

}  // namespace

TEST(SimDate, StartsInsideTheFixturesCycleAndRunsWithSimulatedTime) {
    host::SimDate date;
    double v = 0;
    ASSERT_TRUE(date.calculate("(P:ZULU YEAR, number)", 0, &v, nullptr));
    EXPECT_EQ(v, 2024);
    date.calculate("(P:ZULU MONTH OF YEAR, number)", 0, &v, nullptr);
    EXPECT_EQ(v, 3);
    date.calculate("(P:ZULU DAY OF MONTH, number)", 0, &v, nullptr);
    EXPECT_EQ(v, 1);
    std::int32_t whole = 0;
    date.calculate("(P:ZULU TIME, seconds)", 90.5, &v, &whole);
    EXPECT_EQ(v, 12 * 3600 + 90.5);
    EXPECT_EQ(whole, 12 * 3600 + 90);
    EXPECT_FALSE(date.calculate("(A:AIRSPEED INDICATED, knots)", 0, &v, nullptr));

    // Midnight of a leap year's 28 February, then of the year's last day.
    date.setDate(28, 2, 2024, 100);  // at 12:01:40, kept
    int d, m, y;
    double s;
    date.at(100 + 12 * 3600 - 100, d, m, y, s);
    EXPECT_EQ(d * 10000 + m * 100 + y % 100, 290224);
    EXPECT_EQ(s, 0.0);
    date.setDate(31, 12, 2023, 0);
    date.at(12 * 3600 + 1, d, m, y, s);
    EXPECT_EQ(d * 1000000 + m * 10000 + y, 1012024);
    EXPECT_EQ(s, 1.0);

    EXPECT_THROW(date.setDate(29, 2, 2023, 0), std::invalid_argument);
    EXPECT_THROW(date.setDate(31, 4, 2024, 0), std::invalid_argument);
    EXPECT_NO_THROW(date.setDate(29, 2, 2024, 0));
}

TEST(SimDate, ScenarioSetsItAndAResultSetByHandAnswersFirst) {
    TestBed bed;
    bed.start();
    ScenarioOutcome o = runScenario(bed, "set date 15 03 2024\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(calculated(bed, "(P:ZULU DAY OF MONTH, number)"), 15);
    EXPECT_FALSE(runScenario(bed, "set date 30 02 2024\n").ok);
    EXPECT_FALSE(runScenario(bed, "set date 1 13 2024\n").ok);
    EXPECT_FALSE(runScenario(bed, "set date 1 1\n").ok);

    bed.sim().variables().setCalculatorResult("(P:ZULU DAY OF MONTH, number)", 9);
    bed.runFor(0.2);  // the clock reads the date through the simulator's calculator
    double day = 0;
    ASSERT_TRUE(bed.sim().variables().calculate("(P:ZULU DAY OF MONTH, number)", &day, nullptr, nullptr));
    EXPECT_EQ(day, 9);
}

TEST(CduScenario, KeyNames) {
    EXPECT_EQ(host::cduKeyCode("1L"), 0);
    EXPECT_EQ(host::cduKeyCode("6l"), 5);
    EXPECT_EQ(host::cduKeyCode("1R"), 6);
    EXPECT_EQ(host::cduKeyCode("6R"), 11);
    EXPECT_EQ(host::cduKeyCode("init_ref"), 12);
    EXPECT_EQ(host::cduKeyCode("EXEC"), 22);
    EXPECT_EQ(host::cduKeyCode("NEXT_PAGE"), 26);
    EXPECT_EQ(host::cduKeyCode("CLR"), 28);
    for (const char* bad : {"7L", "0R", "1X", "", "ENTER", "28"})
        EXPECT_THROW(host::cduKeyCode(bad), std::invalid_argument) << bad;
}

// A key's name is checked with the rest of the scenario before its first
// line runs; of several typos, the first is named.
TEST(CduScenario, AMisspeltKeyIsRefusedBeforeTheFirstLine) {
    expectScenarioErrors({
        {"start\nrun 1\ncdu key EXCE\n", "line 3: no CDU key 'EXCE' (1L..6L, 1R..6R, INIT_REF,"},
        {"start\ncdu key exec\ncdu key 7L\nwait flight altitde < 1 10\ncdu key LGS\n", "line 3: no CDU key '7L'"},
        {"start\nvariant 733 cdu key PROGRESS\n", "line 2: no CDU key 'PROGRESS'"},
        {"cdu key\n", "line 1: usage: cdu type TEXT | cdu key NAME"},
        {"cdu key LEGS RTE\n", "line 1: usage: cdu type TEXT | cdu key NAME"},
        {"cdu press 1L\n", "line 1: usage: cdu type TEXT | cdu key NAME"},
    });
}

// Typing, keys, the screen as text and its expectations, through a scenario
// on an FMC that has power.
TEST(CduScenario, TypesPressesPrintsAndExpects) {
    FmsRig rig;
    rig.powerOn();
    ScenarioOutcome o = runScenario(rig.bed, "cdu type KAB C\ncdu key CLR\ncdu type 1\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(rig.fms.scratchpad, "KAB 1");
    rig.tick();
    // The scratchpad alone, whatever page the FMS opened at power-up.
    rig.fms.clearScreen();
    rig.fms.drawScratchpadLine();

    o = runScenario(rig.bed,
                    "expect cdu 13 KAB 1\n"
                    "expect cdu 13 |KAB 1   |\n"
                    "expect cdu 13 KAB1\n"
                    "expect cdu 0 |  |\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 1) << o.out;
    EXPECT_NE(o.out.find("FAILED: cdu row 13 is 'KAB 1', expected 'KAB1'"), std::string::npos) << o.out;

    rig.fms.putText(1, 0, "\xB0", CDU_SMALL, 1);
    rig.fms.putText(1, 1, std::u16string(1, CDU_BOX), CDU_LARGE, 1);
    rig.fms.putText(1, 2, "x", CDU_SMALL, 0);
    o = runScenario(rig.bed, "print cdu\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(line(o.out, 1), "|\u00B0\u25A1x                     | iIsLLLLLLLLLLLLLLLLLLLLL") << "the box as a box";
    EXPECT_EQ(line(o.out, 13), "|KAB 1                   | LLLLLLLLLLLLLLLLLLLLLLLL");
    EXPECT_EQ(line(o.out, 14), "") << "14 rows";

    o = runScenario(rig.bed, "cdu key DEL\ncdu key DEL\n");
    ASSERT_TRUE(o.ok) << o.error;
    rig.tick();
    o = runScenario(rig.bed, "expect cdu 13 INVALID DELETE\n");
    EXPECT_EQ(o.failures, 0) << o.out;

    for (const char* bad : {"cdu key 7L\n", "cdu press 1L\n", "cdu\n", "expect cdu 14 X\n", "expect cdu\n"})
        EXPECT_FALSE(runScenario(rig.bed, bad).ok) << bad;
}

// '?' stands for any one cell, a blank past the text included, and for
// nothing more: the row's length and other cells still count.
TEST(CduScenario, ExpectationsWithWildcardsAndTheLook) {
    FmsRig rig;
    rig.powerOn();
    rig.tick();
    rig.fms.clearScreen();  // whatever page the FMS opened at power-up
    rig.fms.putText(1, 0, "1234.5Z 03/01", CDU_SMALL, 0);
    rig.fms.putText(1, 14, std::u16string(2, CDU_BOX), CDU_LARGE, 1);
    const struct {
        const char* line;
        bool passes;
    } rows[] = {
        {"expect cdu 1 ????.?Z 03/01 \u25A1\u25A1", true},  // a box is one cell in UTF-8
        {"expect cdu 1 ????.?Z 03/01 \u041F\u25A1", true},  // the screen's own code for it matches too
        {"expect cdu 1 ????.?Z 03/01 \u25A1", false},
        {"expect cdu 1 ????.?Z 03/01 ??", true},
        {"expect cdu 1 ????.?Z 03/01 ???", true},   // a blank beyond the text
        {"expect cdu 1 ????.?Z 03/01", false},      // the boxes are not blank
        {"expect cdu 1 ???.?Z 03/01 ??", false},    // one cell short moves the rest
        {"expect cdu 1 ????.?Z 03/02 ??", false},
        {"expect cdu 1 |????.?Z 03/01 ??|", true},
        {"expect cdu look 1 sssssssssssssLIIL???????", true},
        {"expect cdu look 1 ????????????????????????", true},
        {"expect cdu look 1 sssssssssssssLIILLLLLLLL", true},
        {"expect cdu look 1 ssssssssssssssIILLLLLLLL", false},
        {"expect cdu look 1 sssssssssssssLLILLLLLLLL", false},
    };
    for (const auto& r : rows) {
        ScenarioOutcome o = runScenario(rig.bed, std::string(r.line) + "\n");
        ASSERT_TRUE(o.ok) << r.line << ": " << o.error;
        EXPECT_EQ(o.failures, r.passes ? 0 : 1) << r.line << "\n" << o.out;
    }
    ScenarioOutcome o = runScenario(rig.bed, "expect cdu look 1 sssssssssssssLIILLLLLLLs\n");
    EXPECT_NE(o.out.find("FAILED: cdu look of row 1 is 'sssssssssssssLIILLLLLLLL'"), std::string::npos) << o.out;

    for (const char* bad : {"expect cdu look 1 LLL\n", "expect cdu look 14 LLLLLLLLLLLLLLLLLLLLLLLL\n",
                            "expect cdu look 1 LLLLLLLLLLLLLLLLLLLLLLLX\n", "expect cdu look 1\n",
                            "expect cdu look 1 LLLLLLLLLLLL LLLLLLLLLLLL\n"})
        EXPECT_FALSE(runScenario(rig.bed, bad).ok) << bad;
}

// A row is matched whole: a text that matches only a stretch of it fails,
// and the failure (of an expect or of a wait) shows the row as a pattern
// that passes, the other cells' letters and digits as '?'.
TEST(CduScenario, AFailureOnAStretchOfTheRowShowsThePatternOfTheWholeRow) {
    FmsRig rig;
    rig.powerOn();
    rig.tick();
    rig.fms.clearScreen();
    rig.fms.putText(2, 0, "BEKOS        123/FL220", CDU_LARGE, 0);
    rig.fms.putText(3, 2, "ALT 2", CDU_SMALL, 0);
    const std::string note = "; the whole row is matched: BEKOS        ??" "?/?????";
    ScenarioOutcome o = runScenario(rig.bed, "expect cdu 2 BEKOS\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_NE(o.out.find("FAILED: cdu row 2 is 'BEKOS        123/FL220', expected 'BEKOS'" + note + "\n"),
              std::string::npos)
        << o.out;
    o = runScenario(rig.bed, "wait cdu 2 0 BEKOS\n");
    EXPECT_EQ(o.error, "line 1: wait: cdu row 2 did not read 'BEKOS' within 0 s (it reads 'BEKOS        123/FL220')" +
                           note);
    o = runScenario(rig.bed, "expect cdu 2 BEKOS        ??" "?/?????\nexpect cdu 3 ALT\nexpect cdu 2 KAT\n");
    EXPECT_EQ(o.failures, 2) << o.out;
    EXPECT_NE(o.out.find("expected 'ALT'; the whole row is matched: |  ALT ?|\n"), std::string::npos)
        << "a row that starts blank is written between bars: " << o.out;
    EXPECT_NE(o.out.find("expected 'KAT'\n"), std::string::npos) << "no stretch matches: no pattern" << o.out;
}

TEST(CduScenario, TheFmsCallTable) {
    FmsRig rig;
    rig.powerOn();
    // The limit the thrust model computed at the last update; the bugs
    // without V-speeds: 60, 63, 66, 80 and the flap-up speed, 210 kt.
    const std::string n1Limit2 = std::to_string(thrustLimits.n1Limit2);
    ScenarioOutcome o = runScenario(rig.bed,
                                    "call fms enterChar 65\n"
                                    "call fms pressKey 40\n"
                                    "call fms thrustModeLabel\n"
                                    "expect call fms getThrustMode 1\n"
                                    "expect call fms getN1Limit2 " + n1Limit2 + " 0.001\n"
                                    "expect call fms getSpeedBug -3 60\n"
                                    "expect call fms getSpeedBug 9 210\n"
                                    "expect call fms hasMessage 0\n"
                                    "expect call fms isExecLit 0\n"
                                    "expect call fms getScreen 1\n"
                                    "expect call fms toggleKeyboardMode 1\n"
                                    "expect call fms isKeyboardMode 1\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_NE(o.out.find("call fms thrustModeLabel = \"  TO \""), std::string::npos) << o.out;
    EXPECT_EQ(rig.fms.scratchpad, "A");
    EXPECT_FALSE(runScenario(rig.bed, "call fms enterChar 70000\n").ok) << "a 16-bit character";
}

// Time runs until a row reads the text, and no longer: POS INIT's clock
// turns to the next tenth of a minute at 12:01:06 (the simulator's date
// starts at 12:00 zulu). One that never reads it stops the run saying what
// the row reads.
TEST(CduScenario, WaitRunsUntilARowReadsTheText) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed, std::string(kOnGroundPower) +
                                             "cdu key 6R\n"
                                             "run 0.2\n"
                                             "expect cdu 10 1201.0Z 03/01\n"
                                             "wait cdu 10 30 1201.1Z ?" "?/01\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_GE(bed.sim().simTime(), 66);
    EXPECT_LT(bed.sim().simTime(), 66.2) << "stopped when the clock turned";

    const double turned = bed.sim().simTime();
    o = runScenario(bed, "wait cdu 10 0 |1201.1Z 03/01|\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(bed.sim().simTime(), turned) << "read at once: no time runs";

    o = runScenario(bed, "wait cdu 10 2 1202.0Z 03/01\nrun 10\n");
    EXPECT_EQ(o.error, "line 1: wait: cdu row 10 did not read '1202.0Z 03/01' within 2 s (it reads '1201.1Z 03/01')");
    EXPECT_NEAR(bed.sim().simTime(), turned + 2, 0.06) << "the whole time ran, and not the line after";

    for (const char* bad : {"wait cdu 0 2\n", "wait cdu 14 2 X\n", "wait cdu 0 -1 X\n"})
        EXPECT_EQ(runScenario(bed, bad).error.rfind("line 1: ", 0), 0u) << bad;
}

TEST(CduScenario, WithoutTheFmsTheCommandsSayWhy) {
    TestBed bed;
    bed.start();
    ScenarioOutcome o = runScenario(bed, "print cdu\n");
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.error.find("no FMS"), std::string::npos) << o.error;
}

// On the battery alone the FMC has no power and its screen is blank: "print
// cdu" says it is unpowered instead of printing fourteen blank rows; on
// ground power it prints the rows again.
TEST(CduScenario, PrintingAnUnpoweredCduSaysSo) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed,
                                    "set aircraft parkingbrake 1\n"
                                    "start\n"
                                    "run 1\n"
                                    "call battery toggleGuard\n"
                                    "run 1\n"
                                    "expect call electric isBatteryOn 1\n"
                                    "print cdu\n");
    ASSERT_TRUE(o.ok && o.failures == 0) << o.error << o.out;
    EXPECT_NE(o.out.find("\ncdu: unpowered ("), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find('|'), std::string::npos) << "no blank rows: " << o.out;

    o = runScenario(bed,
                    "call gpu setAvailable\n"
                    "wait call gpu isPowerReady = 1 70\n"
                    "call electric setGroundPowerSwitch 2\n"
                    "run 1\n"
                    "print cdu\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.out.find("unpowered"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("IDENT"), std::string::npos) << o.out;
}

// The bundled CDU scenarios through simhost: ground power, typing, CLR, DEL
// and an alert, the flight saved; then that flight restored in a second run.
TEST(Simhost, CduScenariosPass) {
    TempFolder out;
    for (const char* scenario : {"cdu.scn", "cdu-restore.scn"}) {
        const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + SCENARIO_DIR + "/" +
                                    scenario + " > " + out.path() + "/run.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << scenario << "\n" << out.read("run.txt");
        EXPECT_EQ(out.read("run.txt").find("FAILED"), std::string::npos) << scenario << "\n" << out.read("run.txt");
    }
}
