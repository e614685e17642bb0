/*
 * Tests for the TAKEOFF REF page, driven the way a pilot would use it. Each test builds a
 * TakeoffRefRig, types into the scratchpad and presses a line key with enter, and then checks the
 * rows that screenRow draws, the attribute strings from look, and the global takeoffData and
 * thrustLimits records. Those globals are shared, but each rig saves them when it is built and
 * puts them back when it is destroyed, so every test and every table case starts from the same
 * records. The tests cover page one with the FMC speeds, the position update and its EXEC, entry
 * of the speeds and flaps, paging, and the entries on page two.
 */
#include <gtest/gtest.h>

#include <string>

#include "module/SystemQueries.h"
#include "tests/fms/TakeoffPagesRig.h"

namespace {

// TAKEOFF REF from XALP runway 27L with PERF INIT complete; the FMC speeds
// are written by the test (ours), not computed.
class TakeoffRefRig : public TakeoffPagesRig {
public:
    // The four PERF INIT fields make the takeoff data complete. Setting any one of them to its
    // empty value, such as a cost index of -1 in IncompleteDataOffersNoUpdate, removes the update
    // offer and the FMC speeds. The origin runway is filled straight into orgRwy rather than
    // chosen on RTE.
    TakeoffRefRig() {
        fms.page = PAGE_TAKEOFF_REF;
        fms.modPerf.zeroFuelWeight = 90000.0;
        fms.modPerf.reserves = 5000.0;
        fms.modPerf.costIndex = 45;
        fms.modPerf.cruiseAltitude = 35000;
        fms.getRunwayInfoByIdent("XALP", "27L", fms.route.modFpl.orgRwy);
        takeoffData.computedV1 = 142;
        takeoffData.computedVr = 145;
        takeoffData.computedV2 = 150;
    }
    // The gross weight is the zero fuel weight plus the fuel in the tanks. Page one shows this
    // same string as both GW and TOW.
    std::string weight() {
        return fms.parser.formatWeight(fms.modPerf.zeroFuelWeight + fuelOnBoardLb(aircraft), false);
    }
    std::string trim() {  // the build's trim table at CG 20 % and flaps 5
        return fms.parser.formatTwoDecimals(fms.modPerf.takeoffTrim(20.0f, 5.0f));
    }
    // This hides the base class's takeoffN1(bool) and always formats the full-rating N1. pair
    // prints that one value twice, so a value v reads as v/v.
    std::string takeoffN1() {
        float full = 0, selected = 0;
        fms.computeTakeoffN1(full, selected);
        return pair("%5.1f/%5.1f", full);
    }
};

}  // namespace

TEST(TakeoffRefPage, PageOneWithFmcSpeeds) {
    TakeoffRefRig rig;
    ASSERT_EQ(rig.fms.route.modFpl.orgRwy.kind, WAYPOINT_RUNWAY);
    takeoffData.selectedV1 = 140;
    const std::pair<int, std::string> rows[] = {
        {0, cduRow("      TAKEOFF REF", "1/2", 23)},
        {1, cduRow(" FLAPS        VSPDS", "V1")},
        {2, cduRow("5°            142>", "140KT")},
        {3, cduRow(" 23.5K N1", "VR")},
        {4, cduRow(rig.takeoffN1() + "   145>", "KT")},
        {5, cduRow(" CG    TRIM", "V2")},
        {6, cduRow("20.0%  " + rig.trim(), "150>    KT")},
        {7, cduRow("", "GW   /   TOW")},
        {8, cduRow("", rig.weight() + " /      " + rig.weight())},
        {9, cduRow("", "FMC POS UPDATE")},
        {10, cduRow("", "RW27L>")},
        {11, "------------------SELECT"},
        {12, cduRow("<INDEX", "VSPDS OFF>")},
    };
    // screenRow draws the page on each call. That drawing is what arms posUpdateArmed, which the
    // next check reads.
    for (const auto& [row, text] : rows) EXPECT_EQ(rig.screenRow(row), text) << "row " << row;
    EXPECT_TRUE(takeoffData.posUpdateArmed);
    // look returns one attribute code per column. These checks fix the codes of the FMC V1 column,
    // the selected V1 field and the SELECT prompt.
    EXPECT_EQ(rig.look(2).substr(14, 4), "ssss");
    EXPECT_EQ(rig.look(2).substr(19, 5), "LLLss");
    EXPECT_EQ(rig.look(11).substr(18, 6), "ssssss");

    // VSPDS OFF: the FMC speeds go.
    rig.enter("", rightKey(6));
    // Turning VSPDS off removes the FMC speed column and the VSPDS header. The selected V1 of 140
    // stays on the screen.
    EXPECT_FALSE(takeoffData.vspdsOn);
    EXPECT_EQ(rig.screenRow(1), cduRow(" FLAPS", "V1"));
    EXPECT_EQ(rig.screenRow(2), cduRow("5°", "140KT"));
    EXPECT_EQ(rig.screenRow(12), cduRow("<INDEX", "VSPDS ON>"));
}

TEST(TakeoffRefPage, IncompleteDataOffersNoUpdate) {
    TakeoffRefRig rig;
    rig.fms.modPerf.costIndex = -1;
    EXPECT_EQ(rig.screenRow(9), "");
    EXPECT_EQ(rig.screenRow(10), "");
    EXPECT_EQ(rig.screenRow(11), cduRow("", "SELECT"));
    EXPECT_FALSE(takeoffData.posUpdateArmed);
    // The FMC speeds appear only when the position update is offered, so incomplete data hides
    // them as well.
    EXPECT_EQ(rig.screenRow(2), cduRow("5°", "KT")) << "no FMC speeds without the update offered";
    rig.enter("", rightKey(5));
    EXPECT_FALSE(takeoffData.execPending);

    // Once the aircraft is airborne, even the SELECT row is blank.
    rig.setOnGround(false);
    EXPECT_EQ(rig.screenRow(11), "");
}

TEST(TakeoffRefPage, PositionUpdateAndCancel) {
    TakeoffRefRig rig;
    rig.screenRow(0);  // the page offers the update
    // R5 arms the update: execPending is set, EXEC lights, and the R6 prompt becomes CANCEL UPD.
    rig.enter("", rightKey(5));
    EXPECT_TRUE(takeoffData.execPending);
    EXPECT_TRUE(rig.fms.isExecLit());
    EXPECT_EQ(rig.screenRow(12), cduRow("<INDEX", "CANCEL UPD>"));
    // The handler returns false while an update is already pending, so a second R5 press does
    // nothing.
    EXPECT_FALSE(rig.fms.handleTakeoffRefPageKey(rightKey(5))) << "already pending";

    rig.enter("", rightKey(6));  // CANCEL UPD
    EXPECT_FALSE(takeoffData.execPending);
    EXPECT_TRUE(takeoffData.vspdsOn) << "the cancel does not toggle VSPDS";

    rig.enter("", rightKey(5));
    // EXEC carries out the pending update and moves the FMS position to the latitude and longitude
    // of the origin runway.
    rig.fms.pressKey(KEY_EXEC);
    EXPECT_FALSE(takeoffData.execPending);
    const Runway& runway = rig.fms.route.modFpl.orgRwy;
    EXPECT_DOUBLE_EQ(fmsPosition.latitude, runway.latitude);
    EXPECT_DOUBLE_EQ(fmsPosition.longitude, runway.longitude);
}

// An origin alone is no departure runway: the plan's empty runway carries
// the runway kind all the same. Without one chosen on RTE the page offers no
// update to a threshold and shows no runway heading; an update armed for a
// runway that a new origin then took away moves nothing at EXEC.
TEST(TakeoffRefPage, WithoutADepartureRunwayNoThresholdIsOfferedOrTaken) {
    TakeoffRefRig rig;
    Fms& fms = rig.fms;
    // This reaches TAKEOFF REF through INIT/REF INDEX L4, the route a pilot takes, so the page is
    // entered fresh each time.
    auto openTakeoffRef = [&](int subPage) {
        fms.showPage(PAGE_INIT_REF_INDEX, 1);
        rig.enter("", leftKey(4));
        ASSERT_EQ(fms.page, PAGE_TAKEOFF_REF);
        if (subPage == 2) rig.enter("", KEY_NEXT_PAGE);
    };
    // Entering the origin again on RTE clears the departure runway. The asserts confirm this
    // before the page is opened.
    auto newOrigin = [&] {
        fms.pressKey(KEY_RTE);
        rig.enter("XALP", leftKey(1));
        ASSERT_EQ(fms.route.modFpl.org.ident, "XALP");
        ASSERT_FALSE(fms.route.modFpl.hasDepartureRunway());
    };

    newOrigin();
    openTakeoffRef(1);
    EXPECT_EQ(rig.screenRow(9), "") << "no FMC POS UPDATE";
    EXPECT_EQ(rig.screenRow(10), "") << "no runway prompt";
    EXPECT_EQ(rig.screenRow(11), cduRow("", "SELECT")) << "the takeoff data are not complete";
    rig.enter("", rightKey(5));
    EXPECT_FALSE(fms.isExecLit());
    openTakeoffRef(2);
    EXPECT_EQ(rig.screenRow(4), cduRow("--.-%", "WET/DRY")) << "no runway heading";

    // The runway chosen on RTE: offered; then armed, and the origin entered anew.
    fms.pressKey(KEY_RTE);
    rig.enter("27L", leftKey(3));
    ASSERT_TRUE(fms.route.modFpl.hasDepartureRunway());
    openTakeoffRef(1);
    EXPECT_EQ(rig.screenRow(10), cduRow("", "RW27L>"));
    rig.enter("", rightKey(5));
    ASSERT_TRUE(fms.isExecLit());
    // A new origin is entered while an update is armed, so EXEC still has an update to carry out
    // but no runway to move to.
    newOrigin();
    openTakeoffRef(1);
    ASSERT_TRUE(fms.isExecLit()) << "the update still waits";
    fms.pressKey(KEY_EXEC);
    EXPECT_FALSE(takeoffData.execPending);
    EXPECT_EQ(fmsPosition.latitude, 47.0) << "the FMS position stays where it was";
    EXPECT_EQ(fmsPosition.longitude, 8.0);
}

TEST(TakeoffRefPage, SpeedKeys) {
    struct Case {
        const char* name;
        bool onGround;
        bool vspdsOn;
        std::int32_t selected;  // V1 before
        const char* entry;      // "" empty scratchpad
        std::int32_t selectedAfter;
        const char* scratchpadAfter;  // null: the dispatcher's (a refused DELETE)
        const char* message;
    };
    // V1 entries from 75 to 450 kt are accepted, while 74 and 451 give INVALID ENTRY and stay in
    // the scratchpad. With an empty scratchpad, the key copies the FMC speed when VSPDS is on, or
    // else the selected speed. In the air, an entry is ignored without a message, and DELETE is
    // refused.
    const Case cases[] = {
        {"FMC speed offered", true, true, 0, "", 0, "142", ""},
        {"FMC speed with VSPDS off", true, false, 0, "", 0, "", ""},
        {"selected speed offered", true, false, 140, "", 140, "140", ""},
        {"entry", true, true, 0, "145", 145, "", ""},
        {"entry 75", true, true, 0, "75", 75, "", ""},
        {"entry 74", true, true, 0, "74", 0, "74", "INVALID ENTRY"},
        {"entry 450", true, true, 0, "450", 450, "", ""},
        {"entry 451", true, true, 0, "451", 0, "451", "INVALID ENTRY"},
        {"DELETE", true, true, 140, "DELETE", 0, "", ""},
        {"entry in the air", false, true, 140, "145", 140, "145", ""},
        {"DELETE in the air", false, true, 140, "DELETE", 140, nullptr, "INVALID DELETE"},
    };
    for (const Case& c : cases) {
        TakeoffRefRig rig;
        // Drawing the page before the key press lets the page work out what it offers, as in
        // PositionUpdateAndCancel.
        rig.screenRow(0);
        rig.setOnGround(c.onGround);
        takeoffData.vspdsOn = c.vspdsOn;
        takeoffData.selectedV1 = c.selected;
        rig.enter(c.entry, rightKey(1));
        EXPECT_EQ(takeoffData.selectedV1, c.selectedAfter) << c.name;
        // The scratchpad is checked only where the case gives a value. After a refused DELETE its
        // contents are left to the dispatcher.
        if (c.scratchpadAfter) {
            EXPECT_EQ(rig.fms.scratchpad, c.scratchpadAfter) << c.name;
        }
        EXPECT_EQ(rig.message(), c.message) << c.name;
    }
}

TEST(TakeoffRefPage, FlapsChangeDeletesTheSpeeds) {
    TakeoffRefRig rig;
    takeoffData.selectedV1 = 140;
    // With an empty scratchpad, L1 copies the present flap setting, 5, into the scratchpad.
    rig.enter("", leftKey(1));
    EXPECT_EQ(rig.fms.scratchpad, "5");
    rig.enter("15", leftKey(1));
    EXPECT_EQ(takeoffData.flaps, 15);
    // An accepted flap change deletes the selected speeds and shows no message here.
    EXPECT_EQ(takeoffData.selectedV1, 0);
    EXPECT_EQ(rig.message(), "") << "no TAKEOFF SPEEDS DELETED on this page";
    rig.enter("10", leftKey(1));
    EXPECT_EQ(rig.message(), "INVALID ENTRY");
    EXPECT_EQ(takeoffData.flaps, 15);
    takeoffData.selectedV2 = 150;
    // DELETE puts the flaps back to 5 and also clears the selected V2.
    rig.enter("DELETE", leftKey(1));
    EXPECT_EQ(takeoffData.flaps, 5);
    EXPECT_EQ(takeoffData.selectedV2, 0);
}

TEST(TakeoffRefPage, PagingAndIndex) {
    TakeoffRefRig rig;
    // PREV PAGE from page 1 wraps round to page 2, and NEXT PAGE steps through both pages in turn.
    rig.enter("", KEY_PREV_PAGE);
    EXPECT_EQ(takeoffData.page, 2);
    EXPECT_EQ(rig.screenRow(0), cduRow("      TAKEOFF REF", "2/2", 23));
    rig.enter("", KEY_NEXT_PAGE);
    EXPECT_EQ(takeoffData.page, 1);
    rig.enter("", KEY_NEXT_PAGE);
    EXPECT_EQ(takeoffData.page, 2);
    rig.enter("", leftKey(6));
    EXPECT_EQ(rig.fms.page, PAGE_INIT_REF_INDEX);
}

TEST(TakeoffRefPage, PageTwo) {
    TakeoffRefRig rig;
    takeoffData.page = 2;
    // The runway's heading (the fixture's), its degree sign as the screen reads back.
    std::string heading = rig.fms.parser.formatCourse(rig.fms.route.modFpl.orgRwy.rwData.magneticHeading, false);
    // formatCourse writes the degree sign as the single byte 0xB0, while screenRow returns it in
    // UTF-8. The expected rows therefore use the UTF-8 sign.
    heading.replace(heading.find('\xB0'), 1, "\u00B0");
    const std::pair<int, std::string> rows[] = {
        {0, cduRow("      TAKEOFF REF", "2/2", 23)},
        {1, " RW WIND"},
        {2, "---°/---"},
        {3, cduRow(" RW SLOPE/HDG", "RW COND")},
        {4, cduRow("--.-%/" + heading, "WET/DRY")},
        {7, cduRow(" SEL/OAT", "23.5K N1")},
        {8, cduRow("----/+15°", rig.takeoffN1())},
        {9, cduRow("", "THR REDUCTION")},
        {10, cduRow("           CLB", "1500AGL")},
        {12, "<INDEX"},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(rig.screenRow(row), text) << "row " << row;
    EXPECT_EQ(rig.look(4).substr(17, 7), "ssssLLL");

    struct Case {
        const char* entry;
        int key;
        int row;
        std::string shown;  // "" the row is not checked
        const char* message;
    };
    // In the thrust reduction cases, a short entry such as 8 is read as hundreds of feet, so it
    // shows as 800. An entry of 1000 is taken as feet, and DELETE goes back to 1500.
    const Case cases[] = {
        {"270/10", leftKey(1), 2, "270°/ 10", ""},
        {"DELETE", leftKey(1), 2, "---°/---", ""},
        {"270/251", leftKey(1), -1, "", "INVALID ENTRY"},
        {"U1.5", leftKey(2), 4, "U1.5%/" + heading, ""},
        {"U2.1", leftKey(2), -1, "", "INVALID ENTRY"},
        {"DELETE", leftKey(2), 4, "--.-%/" + heading, ""},
        {"WET", rightKey(2), -1, "", ""},
        {"DRY", rightKey(2), -1, "", ""},
        {"DAMP", rightKey(2), -1, "", "INVALID ENTRY"},
        {"8", rightKey(5), 10, cduRow("           CLB", "800AGL"), ""},
        {"1000", rightKey(5), 10, cduRow("           CLB", "1000AGL"), ""},
        {"DELETE", rightKey(5), 10, cduRow("           CLB", "1500AGL"), ""},
        {"29", leftKey(4), -1, "", "INVALID ENTRY"},
    };
    for (const Case& c : cases) {
        // The selected V1 is reset before each case, so the deletion check below sees the effect
        // of that entry alone.
        takeoffData.selectedV1 = 140;
        rig.enter(c.entry, c.key);
        EXPECT_EQ(rig.message(), c.message) << c.entry;
        if (c.row < 0) continue;
        const std::string row = rig.screenRow(c.row);
        EXPECT_EQ(row.substr(0, c.shown.size()), c.shown) << c.entry;
        // Every checked entry except the thrust reduction deletes the takeoff speeds.
        if (c.key != rightKey(5)) {
            EXPECT_EQ(takeoffData.selectedV1, 0) << c.entry << ": the speeds are deleted";
        }
    }
    // After the DELETE in the table, the thrust reduction counts as not entered, so R5 with an
    // empty scratchpad copies the 1500 default.
    EXPECT_FALSE(takeoffData.thrustReductionEntered);
    rig.enter("", rightKey(5));
    EXPECT_EQ(rig.fms.scratchpad, "1500");
    rig.enter("WET", rightKey(2));
    EXPECT_TRUE(takeoffData.wetRunway);
    // After WET is entered, the attributes of the WET and DRY words change places, which shows the
    // chosen condition.
    EXPECT_EQ(rig.look(4).substr(17, 7), "LLLssss");
    // An entry of 30 at L4 is accepted as an assumed temperature, unlike the 29 in the table
    // above.
    rig.enter("30", leftKey(4));
    EXPECT_TRUE(thrustLimits.assumedTemperatureEntered);
}
