/*
 * Checks the RTE HOLD page for a hold inserted at F2. The fixture builds the route, uses HOLD AT
 * through the scratchpad to add the hold leg, and fixes its inbound course. Each test then presses
 * line keys with scratchpad entries, or sets plan fields directly, before rendering. It compares
 * whole rows and per-character look strings, where screenLook(row, first, last) covers both end
 * columns: columns 0 to 5 give six letters. leg() and hold() always read index HOLD of the
 * modified plan, so a test that deletes or adds legs changes what they reach.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/fms/RoutePagesFixture.h"

// RTE HOLD on a hold at F2 of a route of plain fixes 10 NM apart due east of
// XALP: F0 F1 F2, the hold at F2, F3. Courses are true (no magnetic
// reference); a right-aligned text's column is that of its last character.
namespace {

// F2H, the hold leg, is the fourth ident in "F0 F1 F2 F2H F3", so its index is 3.
constexpr int HOLD = 3;  // the hold leg's index

class HoldPage : public RoutePagesFixture {
protected:
    void SetUp() override {
        rig.build().origin("XALP").destination("XBRV");
        rig.appendFixes(4);
        fms.setScratchpad("F2");
        // A fatal failure here skips the test body, so no test runs against a plan without the
        // hold.
        ASSERT_TRUE(fms.enterHoldAt());
        ASSERT_EQ(RouteRig::idents(rig.mod()), "F0 F1 F2 F2H F3");
        ASSERT_EQ(fms.page, PAGE_RTE_HOLD);
        // The inbound course the hold took from the aircraft's track.
        hold().inboundCourse = hold().inboundCourseMag = 95.0;
    }
    // Reads the modified plan, so edits made by page keys show here before EXEC.
    FlightPlanLeg& leg() { return rig.mod().legs[HOLD]; }
    HoldRecord& hold() { return leg().holding; }
};

}  // namespace

TEST_F(HoldPage, TimedHoldRows) {
    render();
    EXPECT_EQ(screenText(0), "      RTE   HOLD    1/1");
    EXPECT_EQ(screenText(1), " FIX         SDP/TGT ALT");
    EXPECT_EQ(screenText(2), "F2             ---/-----");
    EXPECT_EQ(screenText(3), " QUAD/RADIAL     FIX ETA");
    // A hold with no radial entered shows the quadrant and radial as dashes in small characters.
    EXPECT_EQ(screenText(4), "--/---") << "no radial given; no ETA without performance data";
    EXPECT_EQ(screenLook(4, 0, 5), "ssssss");
    EXPECT_EQ(screenText(5), " INBD CRS/DIR   EFC TIME");
    EXPECT_EQ(screenText(6), "095°/R TURN        ----Z") << "the slash stands on the true course's T";
    EXPECT_EQ(screenLook(6, 0, 3), "ssss") << "a course not entered is small";
    EXPECT_EQ(screenText(7), " LEG TIME     HOLD AVAIL");
    EXPECT_EQ(screenText(8), "1.0MIN");
    EXPECT_EQ(screenLook(8, 0, 5), "ssssss");
    EXPECT_EQ(screenText(9), " LEG DIST     BEST SPEED");
    EXPECT_EQ(screenText(10), "--.-NM             230KT");
    // Columns 19 to 23 hold "230KT": the digits are large and the unit small.
    EXPECT_EQ(screenLook(10, 19, 23), "LLLss");
    EXPECT_EQ(screenText(11), "------------------------");
    EXPECT_EQ(screenText(12), "<NEXT HOLD");
}

// The 5L entry of 5 NM makes a distance hold, and the radial 270 entry turns the inbound course to
// its reciprocal. That gives 270 - 180 = 090 and replaces the 095 set up, with quadrant W. "/L"
// changes only the turn direction.
TEST_F(HoldPage, DistanceHoldRadialAndEta) {
    press(KEY_1L + 4, "5");
    press(KEY_1L + 1, "270");
    press(KEY_1L + 2, "/L");
    completePerformance();
    // The arrival time is in seconds of the day: 14:32:30 is shown as 1432.5Z, the 30 seconds
    // being half a minute.
    leg().arrivalTime = 14 * 3600 + 32 * 60 + 30;
    render();
    EXPECT_EQ(screenText(4), "W /270°T         1432.5Z");
    EXPECT_EQ(screenLook(4, 0, 7), "LLLLLLLL");
    EXPECT_EQ(screenLook(4, 17, 23), "LLLLLLs");
    EXPECT_EQ(screenText(6), "090°/L TURN        ----Z");
    EXPECT_EQ(screenLook(6, 0, 3), "LLLL") << "an entered course is large";
    // With a distance entered, the leg time row shows dashes instead of a time.
    EXPECT_EQ(screenText(8), "-.-");
    EXPECT_EQ(screenText(10), "5.0NM              230KT");
    EXPECT_EQ(screenLook(10, 0, 4), "LLLss");

    leg().arrivalTime = -1.0;  // not predicted
    render();
    EXPECT_EQ(screenText(4), "W /270°T") << "no time of day for -1";
}

TEST_F(HoldPage, Entries) {
    // scratchpad x key -> message, scratchpad, and what the hold keeps.
    struct Row {
        std::int32_t key;
        const char* entry;
        std::int32_t constraintAltitude;
        const char* message;
        const char* scratchpadAfter;
        double legTime;  // minutes
        bool timed;
    } rows[] = {
        {KEY_1L + 3, "DELETE", 13999, "", "", 1.0, true},
        {KEY_1L + 3, "DELETE", 14000, "", "", 1.5, true},
        {KEY_1L + 3, "2.5", 0, "", "", 2.5, true},
        {KEY_1L + 3, "3.5", 0, "INVALID ENTRY", "3.5", 1.0, true},
        {KEY_1L + 3, "", 0, "", "", 1.0, true},
        // 5 NM at the hold speed the plan gives (250 kt): 1.2 min.
        {KEY_1L + 4, "5", 0, "", "", 1.2, false},
        {KEY_1L + 4, "25", 0, "INVALID ENTRY", "25", 1.0, true},
        {KEY_1L + 4, "DELETE", 0, "", "", 1.0, true},
        {KEY_1L + 1, "361", 0, "INVALID ENTRY", "361", 1.0, true},
        {KEY_1R, "ABC", 0, "INVALID ENTRY", "ABC", 1.0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " on key " + std::to_string(row.key));
        hold().legTime = 1.0;
        hold().timed = 1;
        hold().legEntered = 0;
        // Sets the altitude that the DELETE rows compare against the 14000 ft boundary.
        leg().vnav.altitude = row.constraintAltitude;
        press(row.key, row.entry);
        EXPECT_EQ(rig.message(), row.message);
        EXPECT_EQ(fms.scratchpad, row.scratchpadAfter);
        EXPECT_NEAR(hold().legTime, row.legTime, 1e-9);
        EXPECT_EQ(hold().timed != 0, row.timed);
    }
}

// A damaged flight's leg speed reaches the hold speed (only 0 is replaced
// when the plan is rebuilt).
TEST_F(HoldPage, ADamagedHoldSpeedCountsAs230Knots) {
    // Both a zero and a negative stored speed are replaced by 230 kt. So 4.6 NM gives 4.6 / 230 =
    // 0.02 h, which is 1.2 min.
    for (double speed : {0.0, -250.0}) {
        SCOPED_TRACE(speed);
        hold().speed = speed;
        press(KEY_1L + 4, "4.6");
        EXPECT_FALSE(hold().timed);
        EXPECT_DOUBLE_EQ(hold().legLength, 4.6);
        EXPECT_NEAR(hold().legTime, 4.6 / 230.0 * 60.0, 1e-12);
    }
}

// 1R takes a speed/altitude pair as an AT constraint, and DELETE clears both parts.
TEST_F(HoldPage, ConstraintAndCourseDeletes) {
    press(KEY_1R, "220/12000");
    EXPECT_EQ(leg().vnav.speed, 220);
    EXPECT_EQ(leg().vnav.altitude, 12000);
    EXPECT_EQ(leg().vnav.altitudeType, ALTITUDE_AT);
    render();
    EXPECT_EQ(screenText(2), "F2             220/12000");
    press(KEY_1R, "DELETE");
    EXPECT_EQ(leg().vnav.speed, 0);
    EXPECT_EQ(leg().vnav.altitudeType, ALTITUDE_NONE);

    // A course with "/L" sets both the course and left turns. DELETE then restores the leg's own
    // course, right turns and both not-entered flags.
    press(KEY_1L + 2, "100/L");
    EXPECT_DOUBLE_EQ(hold().inboundCourse, 100.0);
    EXPECT_FALSE(hold().rightTurns);
    press(KEY_1L + 2, "DELETE");
    EXPECT_NEAR(hold().inboundCourse, leg().course, 1e-9) << "back to the leg's own course";
    EXPECT_TRUE(hold().rightTurns);
    EXPECT_FALSE(hold().courseEntered);
    EXPECT_FALSE(hold().directionEntered);
    press(KEY_1L + 1, "");
    EXPECT_EQ(rig.message(), "") << "an empty scratchpad changes nothing";
}

// EXIT HOLD is offered and acts only when the hold is the active leg. Both the modified and the
// active plan need the index, as the title turns to ACT.
TEST_F(HoldPage, ExitHoldOnTheActiveHold) {
    rig.build().activate().exec();
    fms.pressKey(KEY_1R + 5);
    EXPECT_FALSE(hold().exitArmed) << "not the active leg";
    rig.mod().activeLegIndex = HOLD;
    rig.act().activeLegIndex = HOLD;
    render();
    EXPECT_EQ(screenText(0), "  ACT RTE   HOLD    1/1");
    EXPECT_EQ(screenText(12), "<NEXT HOLD    EXIT HOLD>");
    // Arming the exit is a modification, so EXEC lights and 6L becomes ERASE until it is executed.
    fms.pressKey(KEY_1R + 5);
    EXPECT_TRUE(hold().exitArmed);
    EXPECT_TRUE(fms.isExecLit());
    render();
    EXPECT_EQ(screenText(12), "<ERASE        EXIT ARMED");
    EXPECT_EQ(screenLook(12, 14, 23), "LLLLLLLLLL");
    fms.pressKey(KEY_EXEC);
    render();
    EXPECT_EQ(screenLook(12, 14, 23), "IIIIIIIIII");
}

// NEXT HOLD on a one-hold plan goes to LEGS in HOLD AT mode. A fix entered there adds a second
// hold and returns to HOLD on the new hold's page, 2 of 2.
TEST_F(HoldPage, NextHoldAndTwoHolds) {
    fms.pressKey(KEY_1L + 5);
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);
    EXPECT_TRUE(fms.route.holdAtMode);
    press(KEY_1L + 5, "F3");  // HOLD AT on the LEGS page
    ASSERT_EQ(RouteRig::idents(rig.mod()), "F0 F1 F2 F2H F3 F3H");
    EXPECT_EQ(fms.page, PAGE_RTE_HOLD);
    EXPECT_EQ(fms.holdList.page, 2);
    // Both page keys wrap between the two holds.
    fms.pressKey(KEY_NEXT_PAGE);
    EXPECT_EQ(fms.holdList.page, 1);
    fms.pressKey(KEY_PREV_PAGE);
    EXPECT_EQ(fms.holdList.page, 2);
    render();
    EXPECT_EQ(screenText(0), "      RTE   HOLD    2/2");
    EXPECT_EQ(screenText(2).substr(0, 2), "F3");
}

// Deleting the hold leaves the "--" placeholder at index 3, so the page's hold list goes stale.
// The next key press collects the list again, finds no hold and falls back to LEGS in HOLD AT mode
// without touching the plan.
TEST_F(HoldPage, AListLeftStaleByLegsIsCollectedAgain) {
    rig.mod().deleteLeg(HOLD);
    ASSERT_EQ(RouteRig::idents(rig.mod()), "F0 F1 F2 -- F3");
    press(KEY_1L + 3, "2.0");
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS) << "no hold left: HOLD AT, as the HOLD key gives";
    EXPECT_TRUE(fms.route.holdAtMode);
    EXPECT_EQ(RouteRig::idents(rig.mod()), "F0 F1 F2 -- F3") << "no leg changed";

    fms.page = PAGE_RTE_HOLD;
    // An index beyond the plan's end is collected again at render time, with the same fall back to
    // LEGS and its HOLD AT line.
    fms.holdList.indices = {7};  // a list from a longer plan
    fms.holdList.count = 1;
    render();
    EXPECT_EQ(fms.page, PAGE_RTE_LEGS);
    EXPECT_EQ(screenText(11), "--------HOLD AT---------");
}
