/*
 * Tests the N1 LIMIT page through N1Rig, which opens that page and drives it as a crew would:
 * enter() types scratchpad text and presses a line key, and screenRow() and look() read back a
 * row's text and its large/small character sizes. The assertions check the shared thrustLimits and
 * takeoffData records that the keys change, the message line, and which layout is drawn. The
 * ground layout offers the takeoff ratings and assumed temperature, while the flight layout offers
 * GA/CON/CLB/CRZ and the reduced climbs. Steps inside one test build on each other, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/fms/TakeoffPagesRig.h"

namespace {

// Only sets the page; the build variant, engine type and world state come from TakeoffPagesRig.
class N1Rig : public TakeoffPagesRig {
public:
    // The defaults give three takeoff ratings (23.5K, 22K, 20K), while kVariant735 with engine
    // type 1 gives the single 18.5K rating seen in OneRatingOffersOnlyTo.
    explicit N1Rig(const Variant& build = kVariant734, int engineType = 0) : TakeoffPagesRig(build, engineType) {
        fms.page = PAGE_N1_LIMIT;
    }
};

}  // namespace

TEST(N1LimitPage, TakeoffLayoutOfThreeRatings) {
    N1Rig rig;
    // Rows 3, 5 and 7 are label rows, and row 11 is the dashed separator in the takeoff layout.
    const std::pair<int, std::string> rows[] = {
        {0, cduRow("      N1 LIMIT", "1/1", 23)},
        {1, cduRow(" SEL/OAT", "23.5K N1")},
        {2, cduRow("----/+15°", rig.takeoffN1(false))},
        {3, " 23.5K"},
        {4, cduRow("<TO   <ACT>", "<SEL>CLB>")},
        {5, " 22K  DERATE"},
        {6, cduRow("<TO-1", "CLB-1>")},
        {7, " 20K  DERATE"},
        {8, cduRow("<TO-2", "CLB-2>")},
        {9, ""},
        {10, ""},
        {11, std::string(24, '-')},
        {12, cduRow("<PERF INIT", "TAKEOFF>")},
    };
    // The row number is streamed so that a failing comparison names its row.
    for (const auto& [row, text] : rows) EXPECT_EQ(rig.screenRow(row), text) << "row " << row;
    // The air data's OAT is small until the pilot enters one.
    EXPECT_EQ(rig.look(2).substr(0, 9), "LLLLLssss");

    // TO-1 also sets the climb derate to 1, so a takeoff derate brings its matching CLB derate,
    // marked <SEL> beside <ACT> on row 6.
    rig.enter("", leftKey(3));
    EXPECT_EQ(thrustLimits.takeoffDerate, 1);
    EXPECT_EQ(thrustLimits.climbDerate, 1);
    EXPECT_EQ(rig.screenRow(6), cduRow("<TO-1 <ACT>", "<SEL>CLB-1>"));
    // A climb derate can then be picked on its own: CLB-2 gets <SEL> while TO-2 stays unselected.
    rig.enter("", rightKey(4));
    EXPECT_EQ(thrustLimits.climbDerate, 2);
    EXPECT_EQ(rig.screenRow(8), cduRow("<TO-2", "<SEL>CLB-2>"));
}

TEST(N1LimitPage, OneRatingOffersOnlyTo) {
    N1Rig rig(kVariant735, 1);
    EXPECT_EQ(rig.screenRow(1), cduRow(" SEL/OAT", "18.5K N1"));
    EXPECT_EQ(rig.screenRow(3), " 18.5K");
    EXPECT_EQ(rig.screenRow(4), cduRow("<TO   <ACT>", "<SEL>CLB>"));
    EXPECT_EQ(rig.screenRow(5), "");
    EXPECT_EQ(rig.screenRow(6), cduRow("", "CLB-1>"));
    // With one rating, the TO-1 and TO-2 keys do nothing: the derate stays 0 and no message is
    // raised.
    for (int key : {leftKey(3), leftKey(4)}) {
        rig.enter("", key);
        EXPECT_EQ(thrustLimits.takeoffDerate, 0);
        EXPECT_EQ(rig.message(), "");
    }
}

TEST(N1LimitPage, AssumedTemperatureRange) {
    struct Case {
        float altitude;
        const char* entry;
        bool taken;
    };
    // The lowest allowed: 30 °C at sea level, 30 - 15 x 1400/8000 = 27.4 at 1400 ft.
    const Case cases[] = {
        {0.0f, "29", false}, {0.0f, "30", true}, {1400.0f, "27", false}, {1400.0f, "28", true},
        {-500.0f, "29", false},  // below sea level counts as sea level
        {0.0f, "99", false},     // above the maximum
    };
    for (const Case& c : cases) {
        // A fresh rig per case keeps an accepted entry from one case out of the next.
        N1Rig rig;
        rig.adc().baroAltitude = c.altitude;
        // If the maximum were below 30, valid entries would be refused for the wrong reason.
        ASSERT_GE(rig.maximumAssumed(), 30.0f) << "the maximum (ours) allows the cases";
        rig.enter(c.entry, leftKey(1));
        const std::string label = std::string(c.entry) + " at " + std::to_string(int(c.altitude));
        EXPECT_EQ(bool(thrustLimits.assumedTemperatureEntered), c.taken) << label;
        EXPECT_EQ(rig.message(), c.taken ? "" : "INVALID ENTRY") << label;
        // A refused entry stays in the scratchpad, while an accepted one clears it.
        EXPECT_EQ(rig.fms.scratchpad.empty(), c.taken) << label;
    }
}

TEST(N1LimitPage, ReducedTakeoffAndDelete) {
    N1Rig rig;
    thrustLimits.oat = 20.0;
    ASSERT_GE(rig.maximumAssumed(), 40.0f) << "the maximum (ours) allows 40 °C";
    // The slash splits an assumed temperature from an OAT, and both are stored with their entered
    // flags.
    rig.enter("40/20", leftKey(1));
    ASSERT_TRUE(thrustLimits.assumedTemperatureEntered);
    EXPECT_DOUBLE_EQ(thrustLimits.assumedTemperature, 40.0);
    EXPECT_TRUE(thrustLimits.oatEntered);
    EXPECT_DOUBLE_EQ(thrustLimits.oat, 20.0);
    EXPECT_EQ(rig.screenRow(1), cduRow(" SEL/OAT", "RED 23.5K N1"));
    EXPECT_EQ(rig.screenRow(2), cduRow("+40°/+20°", rig.takeoffN1(true)));
    // Once an OAT is entered the whole field shows large, unlike the five large and four small
    // characters in the first test.
    EXPECT_EQ(rig.look(2).substr(0, 9), "LLLLLLLLL");

    // An OAT alone is kept; the assumed temperature stays.
    rig.enter("/25", leftKey(1));
    EXPECT_DOUBLE_EQ(thrustLimits.oat, 25.0);
    EXPECT_TRUE(thrustLimits.assumedTemperatureEntered);

    // DELETE clears both temperatures and the scratchpad, and row 2 falls back to the air data's
    // OAT.
    rig.enter("DELETE", leftKey(1));
    EXPECT_FALSE(thrustLimits.assumedTemperatureEntered);
    EXPECT_FALSE(thrustLimits.oatEntered);
    EXPECT_EQ(rig.fms.scratchpad, "");
    EXPECT_EQ(rig.screenRow(2), cduRow("----/+15°", rig.takeoffN1(false))) << "the air data's OAT again";

    rig.enter("ABC", leftKey(1));
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
}

TEST(N1LimitPage, TakeoffRatingChangeDeletesSpeeds) {
    N1Rig rig;
    takeoffData.selectedV1 = 140;
    // Reselecting the rating already in force keeps V1, while a different rating zeroes it.
    rig.enter("", leftKey(2));  // TO again: the speeds stay
    EXPECT_EQ(takeoffData.selectedV1, 140);
    rig.enter("", leftKey(3));
    EXPECT_EQ(takeoffData.selectedV1, 0);
    // DELETE on a rating key is refused with a message, not taken as a deselection.
    rig.enter("DELETE", leftKey(2));
    EXPECT_EQ(thrustLimits.takeoffDerate, 1) << "DELETE selects nothing";
    EXPECT_EQ(rig.message(), "INVALID DELETE");

    rig.enter("", leftKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_PERF_INIT);
    // The page is reset because the PERF INIT key left the N1 page.
    rig.fms.page = PAGE_N1_LIMIT;
    rig.enter("", rightKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_TAKEOFF_REF);
    EXPECT_EQ(takeoffData.page, 1);
}

TEST(N1LimitPage, InFlightLayout) {
    N1Rig rig;
    rig.setOnGround(false);
    thrustLimits.mode = THRUST_MODE_CLB;
    // The expected figures come from the FMS's own compute functions, so the test needs no fixed
    // N1 values; selected is shared and never checked.
    float ga = 0, con = 0, clb = 0, crz = 0, selected = 0;
    rig.fms.computeGoAroundN1(ga, selected);
    rig.fms.computeContinuousN1(con, selected);
    rig.fms.computeClimbN1(clb, selected);
    rig.fms.computeCruiseN1(crz, selected);
    const char* f = "%3.1f/%3.1f%%";
    // Rows 3, 5, 7 and 9 are left unchecked.
    const std::pair<int, std::string> rows[] = {
        {0, cduRow("      N1 LIMIT", "1/1", 23)},
        {1, ""},
        {2, "<AUTO<ACT>"},
        {4, cduRow("<GA", rig.pair(f, ga))},
        {6, cduRow("<CON", rig.pair(f, con))},
        {8, cduRow("<CLB <SEL>", rig.pair(f, clb))},
        {10, cduRow("<CRZ", rig.pair(f, crz))},
        {11, "--------REDUCED-CLB-----"},
        {12, cduRow("<CLB-1", "CLB-2>")},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(rig.screenRow(row), text) << "row " << row;
    EXPECT_EQ(rig.look(11), std::string(24, 's'));

    struct Case {
        int key;
        std::int32_t mode;
        std::int32_t climbDerate;
        int row;
        std::string text;
    };
    // Each key picks a mode and turns automatic selection off; CLB-1 and CLB-2 keep CLB and set
    // the climb derate instead.
    const Case cases[] = {
        {leftKey(2), THRUST_MODE_GA, 0, 4, cduRow("<GA  <ACT>", rig.pair(f, ga))},
        {leftKey(3), THRUST_MODE_CON, 0, 6, cduRow("<CON <ACT>", rig.pair(f, con))},
        {leftKey(4), THRUST_MODE_CLB, 0, 8, cduRow("<CLB <ACT>", rig.pair(f, clb))},
        {leftKey(5), THRUST_MODE_CRZ, 0, 10, cduRow("<CRZ <ACT>", rig.pair(f, crz))},
        {leftKey(6), THRUST_MODE_CLB, 1, 12, cduRow("<CLB-1<ACT>", "CLB-2>")},
        {rightKey(6), THRUST_MODE_CLB, 2, 12, cduRow("<CLB-1", "<ACT>CLB-2>")},
    };
    for (const Case& c : cases) {
        // Both flags are set before each press so that each case shows the press clearing them;
        // goAroundReduced is checked only for GA.
        thrustLimits.autoMode = 1;
        thrustLimits.goAroundReduced = 1;
        rig.enter("", c.key);
        EXPECT_FALSE(thrustLimits.autoMode) << c.row;
        EXPECT_EQ(thrustLimits.mode, c.mode) << c.row;
        EXPECT_EQ(thrustLimits.climbDerate, c.climbDerate) << c.row;
        if (c.mode == THRUST_MODE_GA) {
            EXPECT_FALSE(thrustLimits.goAroundReduced);
        }
        EXPECT_EQ(rig.screenRow(c.row), c.text) << c.row;
        EXPECT_EQ(rig.screenRow(2), "<AUTO");
    }
    // CLB-2 chosen, flying CRZ: marked chosen, not in force.
    rig.enter("", leftKey(5));
    // CRZ leaves climbDerate at 2 from the last case, so CLB-2 keeps <SEL> without <ACT>.
    EXPECT_EQ(rig.screenRow(12), cduRow("<CLB-1", "<SEL>CLB-2>"));
    // In flight, DELETE on CLB-2 is accepted, clearing the derate and the scratchpad, and plain
    // CLB gets <SEL> back.
    rig.enter("DELETE", rightKey(6));
    EXPECT_EQ(thrustLimits.climbDerate, 0);
    EXPECT_EQ(rig.fms.scratchpad, "");
    EXPECT_EQ(rig.screenRow(8), cduRow("<CLB <SEL>", rig.pair(f, clb)));
    // DELETE on a mode key is refused, and the mode flown stays CRZ.
    rig.enter("DELETE", leftKey(3));
    EXPECT_EQ(thrustLimits.mode, THRUST_MODE_CRZ) << "DELETE is ignored";
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    rig.enter("", leftKey(1));
    EXPECT_TRUE(thrustLimits.autoMode);
}

// The takeoff layout needs both mode TO and being on the ground; losing either one gives the
// flight layout.
TEST(N1LimitPage, TakeoffLayoutLeavesWithTheModeOrTheGround) {
    N1Rig rig;
    ASSERT_EQ(rig.screenRow(12), cduRow("<PERF INIT", "TAKEOFF>"));
    thrustLimits.mode = THRUST_MODE_CLB;
    EXPECT_EQ(rig.screenRow(12), cduRow("<CLB-1", "CLB-2>"));
    thrustLimits.mode = THRUST_MODE_TO;
    rig.setOnGround(false);
    EXPECT_EQ(rig.screenRow(12), cduRow("<CLB-1", "CLB-2>"));
    // Just after a touchdown the in-flight layout stays a second.
    rig.setOnGround(true);
    // Touchdown stamped at the current time keeps the flight layout although the aircraft is on
    // the ground.
    rig.adc().touchdownTime = rig.aircraft->getTime();
    EXPECT_EQ(rig.screenRow(12), cduRow("<CLB-1", "CLB-2>"));
}
