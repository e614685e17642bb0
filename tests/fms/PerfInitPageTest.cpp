/*
 * Tests the PERF INIT page through PerfInitRig, which opens the page and exposes the modified
 * record fms.modPerf as perf(). Key entries edit that record, EXEC copies it to fms.actPerf, and
 * ERASE restores it from there. The tests check the boxes and dashes shown for unentered fields,
 * the kilogram conversions when fuelUseKg is set, the range checks and their messages, and that
 * completing the record lights EXEC via route.modPending.
 */
#include <gtest/gtest.h>

#include <string>

#include "module/SystemQueries.h"
#include "core/Units.h"
#include "tests/fms/PerfPagesRows.h"
#include "tests/fms/RefPagesRig.h"

namespace {

class PerfInitRig : public RefPagesRig {
public:
    PerfInitRig() { fms.page = PAGE_PERF_INIT; }
    // A reference, so tests can set fields directly and skip the entry checks.
    PerfData& perf() { return fms.modPerf; }
    // The fuel on board (the world's) as the page shows it, ending at column 5.
    std::string fuelText(bool kg = false) {
        return endingAt(fms.parser.formatWeight(fuelOnBoardLb(aircraft), kg), 5);
    }
    // Fills the four fields that CompletionLightsExecAndOpensN1Limit needs for a complete record;
    // the reserves are 5000 kg stored in pounds.
    void complete() {
        perf().zeroFuelWeight = 100000.0;
        perf().reserves = 5000.0 / KG_PER_LB;
        perf().costIndex = 45;
        perf().cruiseAltitude = 35000;
    }
};

}  // namespace

TEST(PerfInitPage, EmptyRecordShowsBoxes) {
    PerfInitRig rig;
    // The CG after the slash comes from the air data, not from the record.
    const std::string cg = "20.0%";  // the air data's stand-in centre of gravity (ours)
    const std::pair<int, std::string> rows[] = {
        {0, cduRow("      PERF INIT", "1/1", 23)},
        {1, cduRow(" GW/CRZ CG", "CRZ ALT")},
        {2, cduRow("ППП.П/" + cg, "ППППП")},
        {3, cduRow(" FUEL", "CRZ WIND")},
        {4, cduRow(rig.fuelText(), "---°/---")},
        {5, cduRow(" ZFW", "ISA DEV")},
        {6, cduRow("ППП.П", "---°F---°C")},
        {7, cduRow(" RESERVES", "T/C OAT")},
        {8, cduRow("ПП.П", "---°F---°C")},
        {9, cduRow(" COST INDEX", "TRANS ALT")},
        {10, cduRow("ППП", "18000")},
        {11, std::string(24, '-')},
        {12, "<INDEX"},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(rig.screenRow(row), text) << "row " << row;
    // Labels small, values large.
    EXPECT_EQ(rig.look(1).substr(1, 9), "sssssssss");
    EXPECT_EQ(rig.look(1).substr(17, 7), "sssssss");
    EXPECT_EQ(rig.look(2).substr(0, 11), "LLLLLLLLLLL");
    EXPECT_EQ(rig.look(2).substr(19, 5), "LLLLL");
}

TEST(PerfInitPage, CompleteRecordInKilograms) {
    PerfInitRig rig;
    rig.complete();
    rig.perf().isaDeviation = 10.0;
    rig.perf().isaDeviationEntered = 1;
    rig.perf().cruiseWindDirection = 270;
    rig.perf().cruiseWindSpeed = 50;
    rig.fms.fuelUseKg = 1;
    // Gross weight is the zero-fuel weight plus the world's fuel, formatted in kilograms.
    const std::string gw = rig.fms.parser.formatWeight(100000.0 + fuelOnBoardLb(rig.aircraft), true);
    // A 10 °C ISA DEV shows as 18 °F because a difference scales by 1.8 with no 32 offset; -44.3
    // °C is -47.7 °F, shown as -48.
    const std::pair<int, std::string> rows[] = {
        {0, cduRow("  ACT PERF INIT", "1/1", 23)},
        {2, cduRow(gw + "/20.0%", "FL350")},
        {4, cduRow(rig.fuelText(true), "270°/ 50")},
        {6, cduRow(" 45.4", " 18°F 10°C")},        // 100000 lb
        {8, cduRow(" 5.0", "-48°F-44°C")},          // ISA -54.3 °C at FL350, +10
        {10, cduRow(" 45", "18000")},
        {12, cduRow("<INDEX", "N1 LIMIT>")},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(rig.screenRow(row), text) << "row " << row;

    // A trip altitude shows beside the cruise altitude.
    rig.perf().tripAltitude = 31000;
    EXPECT_EQ(rig.screenRow(1), cduRow(" GW/CRZ CG", "TRIP/CRZ ALT"));
    EXPECT_EQ(rig.screenRow(2), cduRow(gw + "/20.0%", "FL310/FL350"));

    // A pending modification: no ACT, ERASE in place of INDEX.
    rig.fms.route.modPending = 1;
    EXPECT_EQ(rig.screenRow(0), cduRow("      PERF INIT", "1/1", 23));
    EXPECT_EQ(rig.screenRow(12), cduRow("<ERASE", "N1 LIMIT>"));
}

TEST(PerfInitPage, WeightEntries) {
    PerfInitRig rig;
    const double fuel = fuelOnBoardLb(rig.aircraft);
    // The ASSERT stops the test if the later gross weight of 1.0 would not fall below the fuel.
    ASSERT_GT(fuel, 1000.0) << "the world's fuel (ours) must exceed the 1.0 entered below";

    // ZFW is entered in thousands, so 120.5 becomes 120500 lb.
    rig.enter("120.5", leftKey(3));
    EXPECT_DOUBLE_EQ(rig.perf().zeroFuelWeight, 120500.0);
    EXPECT_EQ(rig.fms.scratchpad, "");

    // A gross weight entry stores ZFW = 130000 - fuel, since the fuel comes from the world.
    rig.enter("130", leftKey(1));
    EXPECT_DOUBLE_EQ(rig.perf().zeroFuelWeight, 130000.0 - fuel);

    // A gross weight below the fuel on board: boxes, the record incomplete.
    rig.complete();
    // 1000 lb minus more than 1000 lb of fuel leaves a negative ZFW, which counts as not entered,
    // so boxes return on rows 2 and 6.
    rig.enter("1.0", leftKey(1));
    EXPECT_LT(rig.perf().zeroFuelWeight, 0.0);
    EXPECT_FALSE(rig.perf().isDataComplete());
    EXPECT_EQ(rig.screenRow(6).rfind("ППП.П", 0), 0u);
    EXPECT_EQ(rig.screenRow(2).rfind("ППП.П/", 0), 0u);

    rig.fms.fuelUseKg = 1;
    // In kilograms, 50.0 means 50000 kg and is stored in pounds.
    rig.enter("50.0", leftKey(3));
    EXPECT_DOUBLE_EQ(rig.perf().zeroFuelWeight, 50000.0 / KG_PER_LB);
    rig.enter("5.0", leftKey(4));
    EXPECT_DOUBLE_EQ(rig.perf().reserves, 5000.0 / KG_PER_LB);
}

TEST(PerfInitPage, EntryTable) {
    struct Case {
        const char* name;
        bool withCruiseAltitude;
        const char* entry;
        int key;
        const char* message;  // "" none
        bool taken;           // the scratchpad was cleared
    };
    const Case cases[] = {
        {"gross weight above 150", false, "150.1", leftKey(1), "INVALID ENTRY", false},
        {"DELETE on gross weight", false, "DELETE", leftKey(1), "INVALID DELETE", false},
        {"fuel is not entered", false, "12", leftKey(2), "", false},
        {"reserves above 20", false, "20.1", leftKey(4), "INVALID ENTRY", false},
        {"cost index 200", false, "200", leftKey(5), "", true},
        {"cost index 201", false, "201", leftKey(5), "INVALID ENTRY", false},
        {"wind 270/0", false, "270/0", rightKey(2), "INVALID ENTRY", false},
        {"wind 0/0", false, "0/0", rightKey(2), "INVALID ENTRY", false},
        {"wind 361/20", false, "361/20", rightKey(2), "INVALID ENTRY", false},
        {"wind 360/250", false, "360/250", rightKey(2), "", true},
        {"ISA DEV without cruise altitude", false, "10", rightKey(3), "", false},
        {"T/C OAT without cruise altitude", false, "-40", rightKey(4), "", false},
        {"ISA DEV with cruise altitude", true, "10", rightKey(3), "", true},
        {"T/C OAT with cruise altitude", true, "-40", rightKey(4), "", true},
        {"transition altitude", false, "10000", rightKey(5), "", true},
        {"transition altitude, garbage", false, "ABC", rightKey(5), "INVALID ENTRY", false},
    };
    // A fresh rig per case means each case starts from an empty record.
    for (const Case& c : cases) {
        PerfInitRig rig;
        if (c.withCruiseAltitude) rig.perf().cruiseAltitude = 35000;
        // Compared through PerfDataRecord, so a refused entry must leave every record field as it
        // was.
        const PerfData before = rig.perf();
        rig.enter(c.entry, c.key);
        EXPECT_EQ(rig.message(), c.message) << c.name;
        // A refused DELETE is the dispatcher's to clear.
        if (std::string(c.entry) != "DELETE") {
            EXPECT_EQ(rig.fms.scratchpad.empty(), c.taken) << c.name;
        }
        if (!c.taken) {
            EXPECT_TRUE(static_cast<const PerfDataRecord&>(rig.perf()) == before) << c.name;
        }
    }
}

TEST(PerfInitPage, TemperaturesAndDeletes) {
    PerfInitRig rig;
    rig.perf().cruiseAltitude = 35000;
    // The stored ISA deviation is -40 - (-54.3) = 14.3.
    rig.enter("-40", rightKey(4));  // T/C OAT: ISA at FL350 is -54.3 °C
    EXPECT_NEAR(rig.perf().isaDeviation, 14.3, 0.05);
    EXPECT_TRUE(rig.perf().isaDeviationEntered);
    rig.enter("DELETE", rightKey(3));
    EXPECT_FALSE(rig.perf().isaDeviationEntered);
    // Deleting ISA DEV brings back the dashes on row 6.
    EXPECT_EQ(rig.screenRow(6), cduRow("ППП.П", "---°F---°C"));

    rig.enter("250/40", rightKey(2));
    // DELETE on the wind field zeroes both the direction and the speed.
    rig.enter("DELETE", rightKey(2));
    EXPECT_EQ(rig.perf().cruiseWindDirection, 0);
    EXPECT_EQ(rig.perf().cruiseWindSpeed, 0);

    rig.enter("10000", rightKey(5));
    EXPECT_EQ(rig.perf().transitionAltitude, 10000);
    // DELETE on the transition altitude restores 18000, not zero.
    rig.enter("DELETE", rightKey(5));
    EXPECT_EQ(rig.perf().transitionAltitude, 18000);
}

TEST(PerfInitPage, CompletionLightsExecAndOpensN1Limit) {
    PerfInitRig rig;
    rig.fms.pressKey(rightKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_PERF_INIT) << "N1 LIMIT waits for a complete record";

    rig.enter("100", leftKey(3));
    rig.enter("5", leftKey(4));
    rig.enter("45", leftKey(5));
    EXPECT_FALSE(rig.fms.route.modPending);
    // The cruise altitude is the last of the four needed fields, so this entry sets modPending.
    rig.enter("FL350", rightKey(1));
    EXPECT_EQ(rig.perf().cruiseAltitude, 35000);
    EXPECT_TRUE(rig.fms.route.modPending) << "the complete record lights EXEC";
    EXPECT_TRUE(rig.fms.isExecLit());

    // EXEC clears the pending flag and copies the record to actPerf, which then allows N1 LIMIT.
    rig.fms.pressKey(KEY_EXEC);
    EXPECT_FALSE(rig.fms.route.modPending);
    EXPECT_EQ(rig.fms.actPerf.cruiseAltitude, 35000);

    rig.fms.pressKey(rightKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_N1_LIMIT);
}

TEST(PerfInitPage, EraseRestoresTheActiveRecord) {
    PerfInitRig rig;
    rig.complete();
    // Matching the active record to perf() gives ERASE a known state to restore.
    rig.fms.actPerf = rig.perf();
    rig.enter("99", leftKey(5));
    ASSERT_TRUE(rig.fms.route.modPending);
    EXPECT_EQ(rig.screenRow(12).substr(0, 6), "<ERASE");
    // The first left-6 press erases and stays on the page, while the second, with nothing pending,
    // goes to the index.
    rig.fms.pressKey(leftKey(6));
    EXPECT_EQ(rig.perf().costIndex, 45);
    EXPECT_FALSE(rig.fms.route.modPending);
    EXPECT_EQ(rig.fms.page, PAGE_PERF_INIT);
    rig.fms.pressKey(leftKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_INIT_REF_INDEX);
}
