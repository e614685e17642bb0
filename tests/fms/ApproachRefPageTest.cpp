#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "tests/fms/RefPagesRig.h"

namespace {

// APPROACH REF with XALP runway 27L and its ILS as the destination of the
// modified plan, PERF INIT not complete.
class ApproachRig : public RefPagesRig {
public:
    ApproachRig() {
        fms.page = PAGE_APPROACH_REF;
        FlightPlan& plan = fms.route.modFpl;
        plan.dest.kind = WAYPOINT_AIRPORT;
        plan.dest.ident = "XALP";
        fms.getRunwayInfoByIdent("XALP", "27L", plan.destRwy);
        fms.getIlsInfo(1, plan.destIls);
    }
    void enterWeight(double thousands) {
        approachRef.grossWeight = thousands * 1000.0;
        approachRef.grossWeightEntered = 1;
    }
};

// A VREF line: the flap setting at column 13 (three cells), the speed ending
// at column 22, "KT" at 22 and 23.
std::string vrefRow(const std::string& left, int flaps, const std::string& speed) {
    const std::string flapText = std::to_string(flaps) + "\u00B0";
    return left + std::string(13 - left.size(), ' ') + flapText + std::string(22 - 16 - speed.size(), ' ') + speed +
           "KT";
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The VREF of the build's table (ours beyond the few values the aircraft's
// documents give): the page's numbers are compared with it, not written out.
std::string vref(double pounds, int flaps) {
    char text[16];
    std::snprintf(text, sizeof text, "%1.0f", double(Adc::performanceLookupByWeight(float(pounds), float(flaps))));
    return text;
}

}  // namespace

TEST(ApproachRefPage, WithoutAGrossWeight) {
    ApproachRig rig;
    float full = 0, selected = 0;
    rig.fms.computeGoAroundN1(full, selected);
    char n1[32];
    std::snprintf(n1, sizeof n1, "%5.1f/%5.1f%%", double(full), double(full));
    const std::pair<int, std::string> rows[] = {
        {0, "      APPROACH REF  1/1"},
        {1, " GROSS WT   FLAPS   VREF"},
        {2, "\u041F\u041F\u041F.\u041F        15\u00B0"},
        {3, " GA N1"},
        {4, std::string(n1) + " 30\u00B0"},
        {5, ""},
        {6, "             40\u00B0"},
        {7, " XALP 27L       FLAP/SPD"},
        {8, "11000FT3353M      --/---"},
        {9, " ILS 27L/CRS   WIND CORR"},
        {10, "110.30IALP/275\u00B0    +05KT"},
        {11, "------------------------"},
        {12, "<INDEX"},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(rig.screenRow(row), text) << "row " << row;
    EXPECT_EQ(rig.look(8), "LLLLLssLLLLsLLLLLLssssss");
    EXPECT_EQ(rig.look(10), "LLLLLLLLLLLLLLLLLLLsssss");

    // Without a gross weight a flap line has no speed to offer.
    rig.enter("", rightKey(1));
    EXPECT_EQ(rig.fms.scratchpad, "");

    // Without the ILS record the ILS lines go; without a runway the rest.
    rig.fms.route.modFpl.destIls = Ils();
    EXPECT_EQ(rig.screenRow(9), "               WIND CORR");
    EXPECT_EQ(rig.screenRow(10), "                   +05KT");
    rig.fms.route.modFpl.destRwy = Runway();
    EXPECT_EQ(rig.screenRow(7), "                FLAP/SPD");
    EXPECT_EQ(rig.screenRow(8), "                  --/---");
}

// Entered or from PERF INIT (fuel and ZFW), the gross weight brings the three
// VREFs: the selected one large as "%03d", the others small.
TEST(ApproachRefPage, VrefLinesAndTheSelection) {
    ApproachRig rig;
    rig.enterWeight(60.0);
    const double lb = 60000.0;
    EXPECT_EQ(rig.screenRow(2), vrefRow("60.0", 15, vref(lb, 15)));
    EXPECT_EQ(rig.screenRow(6), vrefRow("", 40, vref(lb, 40)));

    // Two presses of the 30 line select its VREF.
    rig.enter("", rightKey(2));
    EXPECT_EQ(rig.fms.scratchpad, vref(lb, 30));
    rig.fms.pressKey(rightKey(2));
    EXPECT_EQ(approachRef.flapSetting, 30);
    EXPECT_EQ(std::to_string(approachRef.vref), vref(lb, 30));
    char selected[8];
    std::snprintf(selected, sizeof selected, "%03d", approachRef.vref);
    EXPECT_TRUE(endsWith(rig.screenRow(4), std::string(" 30\u00B0   ") + selected + "KT")) << rig.screenRow(4);
    EXPECT_EQ(rig.look(4).substr(19), "LLLss");
    EXPECT_EQ(rig.look(2).substr(22 - vref(lb, 15).size()), std::string(vref(lb, 15).size(), 's') + "ss");
    EXPECT_EQ(rig.screenRow(8), std::string("11000FT3353M      30/") + selected);

    // PERF INIT complete: fuel on board and ZFW, shown in kilograms when set.
    approachRef.grossWeightEntered = 0;
    rig.fms.modPerf.zeroFuelWeight = 90000;
    rig.fms.modPerf.reserves = 5000;
    rig.fms.modPerf.costIndex = 30;
    rig.fms.modPerf.cruiseAltitude = 33000;
    const double total = 90000 + fuelOnBoardLb(rig.aircraft);
    char weight[16];
    std::snprintf(weight, sizeof weight, "%3.1f", total * 0.001 * 0.453592);
    rig.fms.fuelUseKg = 1;
    EXPECT_EQ(rig.screenRow(2), vrefRow(weight, 15, vref(total, 15)));
}

// Scratchpad x key -> the record, message and scratchpad.
TEST(ApproachRefPage, Entries) {
    const struct {
        const char* entry;
        int key;
        int flaps;  // selected before: flaps and vref 142
        bool kg;
        const char* message;
        const char* scratchpad;
        int flapsAfter;
        int vrefAfter;
        int windAfter;
        double weightAfter;  // lb, -1 not entered
    } cases[] = {
        {"79", rightKey(1), 0, false, "INVALID ENTRY", "79", 0, 0, 5, -1},
        {"301", rightKey(3), 0, false, "INVALID ENTRY", "301", 0, 0, 5, -1},
        {"300", rightKey(1), 0, false, "", "", 15, 300, 5, -1},
        {"80", rightKey(3), 30, false, "", "", 40, 80, 5, -1},
        {"DELETE", rightKey(2), 15, false, "", "", 15, 142, 5, -1},  // not this line's: scratchpad only
        {"DELETE", rightKey(1), 15, false, "", "", 0, 0, 5, -1},
        {"150", rightKey(4), 30, false, "", "", 30, 150, 5, -1},     // the speed alone
        {"79", rightKey(4), 30, false, "INVALID ENTRY", "79", 30, 142, 5, -1},
        {"DELETE", rightKey(4), 30, false, "", "", 0, 0, 5, -1},
        {"0", rightKey(5), 0, false, "INVALID ENTRY", "0", 0, 0, 5, -1},
        {"1", rightKey(5), 0, false, "", "", 0, 0, 1, -1},
        {"20", rightKey(5), 0, false, "", "", 0, 0, 20, -1},
        {"21", rightKey(5), 0, false, "INVALID ENTRY", "21", 0, 0, 5, -1},
        {"DELETE", rightKey(5), 0, false, "INVALID DELETE", "", 0, 0, 5, -1},
        {"145.5", leftKey(1), 0, false, "", "", 0, 0, 5, 145500},
        {"145.5", leftKey(1), 0, true, "", "", 0, 0, 5, 145500 / 0.453592},
        {"150.1", leftKey(1), 0, false, "INVALID ENTRY", "150.1", 0, 0, 5, -1},
        {"DELETE", leftKey(1), 0, false, "", "", 0, 0, 5, -1},
        {"DELETE", leftKey(6), 0, false, "", "DELETE", 0, 0, 5, -1},  // INDEX uses the key
    };
    for (const auto& c : cases) {
        ApproachRig rig;
        rig.fms.fuelUseKg = c.kg;
        approachRef.flapSetting = c.flaps;
        approachRef.vref = c.flaps ? 142 : 0;
        if (c.key == leftKey(1) && std::string(c.entry) == "DELETE") rig.enterWeight(120.0);
        rig.enter(c.entry, c.key);
        const std::string what = std::string(c.entry) + " on key " + std::to_string(c.key);
        EXPECT_EQ(rig.message(), c.message) << what;
        EXPECT_EQ(rig.fms.scratchpad, c.scratchpad) << what;
        EXPECT_EQ(approachRef.flapSetting, c.flapsAfter) << what;
        EXPECT_EQ(approachRef.vref, c.vrefAfter) << what;
        EXPECT_EQ(approachRef.windCorrection, c.windAfter) << what;
        EXPECT_EQ(approachRef.grossWeightEntered ? approachRef.grossWeight : -1.0, c.weightAfter) << what;
    }
}

TEST(ApproachRefPage, FlapSpeedAndWindLines) {
    ApproachRig rig;
    const struct {
        int flaps;
        int vref;
        int wind;
        const char* flapSpeed;
        const char* windText;
    } cases[] = {{30, 142, 5, "30/142", "+05KT"}, {0, 98, 20, "098", "+20KT"}, {0, 0, 1, "--/---", "+01KT"}};
    for (const auto& c : cases) {
        approachRef.flapSetting = c.flaps;
        approachRef.vref = c.vref;
        approachRef.windCorrection = c.wind;
        EXPECT_TRUE(endsWith(rig.screenRow(8), std::string("M") + std::string(12 - std::string(c.flapSpeed).size(), ' ') +
                                                   c.flapSpeed))
            << rig.screenRow(8);
        EXPECT_TRUE(endsWith(rig.screenRow(10), std::string("    ") + c.windText)) << rig.screenRow(10);
    }
    rig.enter("", leftKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_INIT_REF_INDEX);
}
