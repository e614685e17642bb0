/*
 * Tests the CLB performance page. render() draws the page from the ACTIVE or MODIFIED performance
 * record and the VNAV paths, and the test reads the result back with screenText and screenLook.
 * press() sends a line key together with a scratchpad entry. Entries change only modPerf and set
 * route.modPending, and actPerf takes them over only on EXEC. SetUp puts the page on CLB at 5000
 * ft with no derate, and activeRoute fills both records with the same targets and T/C.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/Mechanisation.h"
#include "tests/fms/PerfPagesFixture.h"

// CLB on the performance pages' route at 5000 ft.
// A right-aligned text's column is that of its last character.
namespace {

class ClimbPage : public PerfPagesFixture {
protected:
    // The ASSERTs stop the test before anything uses a missing ADC or mechanisation. thrustLimits
    // is not a member of the fixture, so the derate that ReducedClimb sets has to be reset here.
    void SetUp() override {
        ASSERT_NE(fms.adc, nullptr);
        ASSERT_NE(fms.mechanisation, nullptr);
        fms.page = PAGE_CLB;
        thrustLimits.climbDerate = 0;
        setWorld(5000.0f, 0.0f);
    }
    // Both records get the same values, so rows read the same whether the page shows ACT or MOD:
    // 280 kt/.74 with the CAS in control, and T/C 45 NM and 600 s ahead.
    void activeRoute() {
        flyActiveRoute();
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->climbTarget.cas[0] = 280;
            d->climbTarget.mach[0] = 0.74;
            d->climbTarget.casControls = 1;
            d->summaries[0].topOfClimb.distance = 45.0f;
            d->summaries[0].topOfClimb.time = 600.0f;
        }
    }
    // The next altitude constraint at leg index with its excess, on both paths.
    void constraintAt(int index, int excess) {
        // Both paths are written because the page may read either one. The 23.6 NM shows rounded
        // to "24NM".
        for (VnavPath* p : {&fms.actVnav, &fms.modVnav}) {
            p->climbConstraintFound = 1;
            p->climbConstraintLeg = index;
            p->climbConstraintDistance = 23.6;
            p->climbConstraintExcess = excess;
        }
    }
};

// A number with one decimal, e.g. "92.5".
bool isTenthsNumber(const std::string& text) {
    // std::isdigit is given an unsigned char because a negative char value is undefined behaviour
    // for it.
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // For "92.5", the size is 4, text[2] is '.', the last character is a digit, and "92" is all
    // digits.
    return text.size() >= 3 && text[text.size() - 2] == '.' && isDigit(text.back()) &&
           std::all_of(text.begin(), text.end() - 2, isDigit);
}

// A right-aligned row of one value shown twice, e.g. "   92.5/92.5%".
bool showsTheSameN1Twice(const std::string& row) {
    // For "   92.5/92.5%": first is 3, values is "92.5/92.5", slash is 4, and left is "92.5",
    // which matches the right side.
    const auto first = row.find_first_not_of(' ');
    if (first == std::string::npos || row.back() != '%') return false;
    const std::string values = row.substr(first, row.size() - 1 - first);
    const auto slash = values.find('/');
    if (slash == std::string::npos) return false;
    const std::string left = values.substr(0, slash);
    return isTenthsNumber(left) && values.substr(slash + 1) == left;
}

}  // namespace

// No route has been flown, so the page has no complete data: boxes on the cruise altitude and no
// ACT prefix.
TEST_F(ClimbPage, NothingEntered) {
    render();
    EXPECT_EQ(screenText(0), "      ECON CLB      1/1") << "no prefix without an active route";
    EXPECT_EQ(screenText(1), " CRZ ALT");
    EXPECT_EQ(screenText(2), "\u041F\u041F\u041F\u041F\u041F");
    EXPECT_EQ(screenText(3), " TGT SPD");
    EXPECT_EQ(screenText(4), "");
    EXPECT_EQ(screenText(5), " SPD REST");
    EXPECT_EQ(screenText(6), "");
    EXPECT_EQ(screenText(7), "------------");
    EXPECT_EQ(screenText(8), "") << "no ECON prompt while the mode is economy";
    EXPECT_EQ(screenText(9), "            ------------");
    EXPECT_EQ(screenText(10), "<MAX RATE");
    EXPECT_EQ(screenText(11), "");
    EXPECT_EQ(screenText(12), "<MAX ANGLE") << "no ERASE";
}

TEST_F(ClimbPage, ActiveTopOfClimbRows) {
    activeRoute();
    render();
    EXPECT_EQ(screenText(0), "  ACT ECON CLB      1/1");
    EXPECT_EQ(screenLook(0, 2, 4), "LLL");
    EXPECT_EQ(screenText(1), " CRZ ALT");
    EXPECT_EQ(screenText(2), "FL300");
    EXPECT_EQ(screenText(3), " TGT SPD        TO FL300");
    EXPECT_EQ(screenLook(3, 16, 23), "ssssssss");
    // Beyond the leg: the predicted time to T/C from now, and 45 NM.
    EXPECT_EQ(screenText(4), "280/.740  " + zulu(now() + 600.0) + "Z/  45NM");
    EXPECT_EQ(screenLook(4, 0, 7), "LLLLLLLL") << "limited by the restriction: nothing inverse";
    // The look "LLLLLLsLL" over columns 10 to 18 makes only the 'Z' at column 16 small; "LLss"
    // makes "NM" small.
    EXPECT_EQ(screenLook(4, 10, 18), "LLLLLLsLL");
    EXPECT_EQ(screenLook(4, 20, 23), "LLss");
    EXPECT_EQ(screenText(5), " SPD REST");
    EXPECT_EQ(screenText(6), "250/10000");
    // Only the speed "250" is inverse, marking which limit governs; the altitude stays large.
    EXPECT_EQ(screenLook(6, 0, 8), "IIILLLLLL") << "250 kt below 10000 ft limits the 280 kt target";
    EXPECT_EQ(screenText(7), "------------") << "no reduced climb";
    EXPECT_EQ(screenText(9), "            ------------");
    EXPECT_EQ(screenText(12), "<MAX ANGLE");
}

TEST_F(ClimbPage, TopOfClimbWithinTheLegGoesByLnav) {
    activeRoute();
    // At 4 NM, T/C now lies within the current leg, so its time comes from LNAV's time to go and
    // not from the 600 s prediction.
    fms.modPerf.summaries[0].topOfClimb.distance = fms.actPerf.summaries[0].topOfClimb.distance = 4.0f;
    fms.lnavState.computed = 1;
    // The share of the leg is taken: 150 s × 4 / 10 = 60 s.
    fms.lnavState.timeToGo = 150.0;  // 10 NM to go: 4 NM take 60 s
    render();
    EXPECT_EQ(screenText(4), "280/.740  " + zulu(now() + 60.0) + "Z/   4NM");

    // With no time to go, the seven time characters are blanks and the slash and distance still
    // show.
    fms.lnavState.timeToGo = -1.0;  // not computed: no time, the distance stays
    render();
    EXPECT_EQ(screenText(4), "280/.740         /   4NM");
}

TEST_F(ClimbPage, ConstraintAndErrorRows) {
    activeRoute();
    // An excess of -350 shows as "350LO" on the error line.
    constraintAt(a + 2, -350);
    FlightPlanLeg& f2 = rig.mod().legs[a + 2];
    f2.vnav.altitudeValid = 1;
    f2.vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
    f2.vnav.altitude = 8000;
    // 14:32:30 in seconds is shown as "1432.5Z", the 30 s as half a minute.
    f2.arrivalTime = 14 * 3600 + 32 * 60 + 30;
    render();
    EXPECT_EQ(screenText(1), " CRZ ALT           AT F2");
    EXPECT_EQ(screenText(2), "FL300              8000A");
    EXPECT_EQ(screenText(3), " TGT SPD           TO F2");
    EXPECT_EQ(screenText(4), "280/.740  1432.5Z/  24NM") << "23.6 NM from the leg's start";
    EXPECT_EQ(screenText(5), " SPD REST      ERR AT F2");
    EXPECT_EQ(screenText(6), "250/10000          350LO");
    // "350" is large and "LO" is small.
    EXPECT_EQ(screenLook(6, 19, 23), "LLLss");

    // With no excess, the error line goes. A window shows both altitudes, and an arrival time of
    // -1 leaves the time blank.
    constraintAt(a + 2, 0);
    f2.vnav.altitudeType = ALTITUDE_WINDOW;
    f2.vnav.secondAltitude = 12000;
    f2.arrivalTime = -1.0;  // not predicted
    render();
    EXPECT_EQ(screenText(2), "FL300         8000 12000");
    EXPECT_EQ(screenText(4), "280/.740         /  24NM");
    EXPECT_EQ(screenText(5), " SPD REST") << "no excess: no error line";
    EXPECT_EQ(screenText(6), "250/10000");
}

TEST_F(ClimbPage, SelectedSpeedTitle) {
    activeRoute();
    // Mode 3 is the selected speed. The title names whichever of the CAS and the Mach is lower at
    // the present altitude, and shows only the nonzero one when the other is 0.
    struct Row {
        std::int32_t cas;
        double mach;
        float altitude;
        const char* title;
    };
    const Row rows[] = {
        {280, 0.74, 10000.0f, "280KT CLB"},  // the Mach's CAS is above 280 kt
        {280, 0.74, 35000.0f, "M.740 CLB"},  // and below it here
        {300, 0.0, 35000.0f, "300KT CLB"},
        {0, 0.78, 10000.0f, "M.780 CLB"},
    };
    for (const Row& r : rows) {
        fms.actPerf.climbSpeedMode = 3;
        fms.actPerf.climbTarget.cas[0] = r.cas;
        fms.actPerf.climbTarget.mach[0] = r.mach;
        setWorld(r.altitude, 0.0f);
        render();
        // Only the title part is compared: the page number's columns are left out.
        EXPECT_EQ(screenText(0).substr(0, 15), std::string("  ACT ") + r.title) << r.title;
    }
    fms.actPerf.climbSpeedMode = 1;
    render();
    EXPECT_EQ(screenText(0), "  ACT MAX RATE CLB  1/1");
    fms.actPerf.climbSpeedMode = 2;
    render();
    EXPECT_EQ(screenText(0), "  ACT MAX ANGLE CLB 1/1");
}

TEST_F(ClimbPage, SpeedLimitLine) {
    activeRoute();
    // A hold of 200 kt follows the current leg, which may carry 230 kt.
    FlightPlanLeg hold = rig.mod().legs[a + 1];
    hold.trmLeg.legType = LEG_HM;
    hold.vnav.speed = 200;
    rig.mod().legs.insert(rig.mod().legs.begin() + a + 1, hold);
    // The current leg's ident is appended to "230/" when its constraint is the limit.
    const std::string ident = rig.mod().legs[a].wpt.ident;
    fms.lnavState.computed = 1;
    struct Row {
        const char* what;
        float altitude;
        float flaps;
        bool constraint;
        double holdIn;  // s to the hold
        const char* line;
        const char* look;  // of the speed
        const char* target;  // look of "280/.740"
    };
    // The hold counts only with 180 s or less to go, so 181 leaves it out and 180 shows it; -1,
    // not computed, never shows it. Flaps come before the hold and the constraint. Above 10000 ft
    // the line's speed is never inverse, and the target's CAS turns inverse instead.
    const Row rows[] = {
        {"restriction", 5000, 0, false, 181, "250/10000", "III", "LLLLLLLL"},
        {"hold at 180 s", 5000, 0, false, 180, "200/HOLD", "III", "LLLLLLLL"},
        {"constraint", 5000, 0, true, 181, "230/", "III", "LLLLLLLL"},
        {"flaps first", 5000, 5, true, 180, "190/FLAPS", "III", "LLLLLLLL"},
        {"above the restriction, flaps", 12000, 5, false, 181, "190/FLAPS", "LLL", "IIILLLLL"},
        {"above the restriction", 12000, 0, false, 181, "---/-----", "LLL", "IIILLLLL"},
        {"not computed hold", 12000, 0, false, -1, "---/-----", "LLL", "IIILLLLL"},
    };
    for (const Row& r : rows) {
        setWorld(r.altitude, r.flaps);
        rig.mod().legs[a].vnav.speedValid = r.constraint;
        rig.mod().legs[a].vnav.speed = 230;
        fms.lnavState.timeToGo = r.holdIn;
        render();
        // The ident is added only when the constraint wins: no flaps and the hold more than 180 s
        // away.
        const std::string line = r.constraint && !r.flaps && r.holdIn > 180 ? r.line + ident : r.line;
        EXPECT_EQ(screenText(6), line) << r.what;
        EXPECT_EQ(screenLook(6, 0, 2), r.look) << r.what;
        EXPECT_EQ(screenLook(4, 0, 7), r.target) << r.what;
    }
}

TEST_F(ClimbPage, Entries) {
    activeRoute();
    struct Row {
        std::int32_t key;
        const char* entry;
        const char* message;
        std::int32_t mode;
        std::int32_t cas;
        double mach;
        std::int32_t restrictionSpeed;
        std::int32_t restrictionAltitude;
        bool modified;
    };
    const Row rows[] = {
        {leftKey(2), "300/.780", "", 3, 300, 0.78, 250, 10000, true},
        {leftKey(2), "310", "", 3, 310, 0.74, 250, 10000, true},
        {leftKey(2), "ABC", "INVALID ENTRY", 0, 280, 0.74, 250, 10000, false},
        {leftKey(2), "DELETE", "INVALID DELETE", 0, 280, 0.74, 250, 10000, false},
        {leftKey(3), "240/8000", "", 0, 280, 0.74, 240, 8000, true},
        {leftKey(3), "240/", "INVALID ENTRY", 0, 280, 0.74, 250, 10000, false},
        {leftKey(3), "DELETE", "", 0, 280, 0.74, 0, 0, true},
        {leftKey(4), "", "", 0, 280, 0.74, 250, 10000, false},  // already economy
        {leftKey(5), "", "", 1, 280, 0.74, 250, 10000, true},
        {leftKey(6), "", "", 2, 280, 0.74, 250, 10000, true},
        {leftKey(5), "DELETE", "INVALID DELETE", 0, 280, 0.74, 250, 10000, false},
        {rightKey(2), "", "", 0, 280, 0.74, 250, 10000, false},
    };
    // Every row starts from the same ACTIVE copy with modPending cleared, so no row sees the
    // changes of an earlier one.
    const PerfData active = fms.actPerf;
    for (const Row& r : rows) {
        fms.modPerf = active;
        fms.route.modPending = 0;
        press(r.key, r.entry);
        EXPECT_EQ(rig.message(), r.message) << r.entry;
        EXPECT_EQ(fms.modPerf.climbSpeedMode, r.mode) << r.entry;
        EXPECT_EQ(fms.modPerf.climbTarget.cas[0], r.cas) << r.entry;
        EXPECT_DOUBLE_EQ(fms.modPerf.climbTarget.mach[0], r.mach) << r.entry;
        EXPECT_EQ(fms.modPerf.climbRestrictionSpeed, r.restrictionSpeed) << r.entry;
        EXPECT_EQ(fms.modPerf.climbRestrictionAltitude, r.restrictionAltitude) << r.entry;
        EXPECT_EQ(bool(fms.route.modPending), r.modified) << r.entry;
        // The dispatcher's "INVALID DELETE" takes the DELETE away.
        const bool taken = r.modified || !*r.entry || std::string(r.message) == "INVALID DELETE";
        EXPECT_EQ(fms.scratchpad.empty(), taken) << r.entry;
        EXPECT_EQ(fms.actPerf, active) << "the ACTIVE record stays until EXEC";
    }
}

TEST_F(ClimbPage, EntryShowsModUntilExec) {
    activeRoute();
    // 5L selects MAX RATE.
    press(leftKey(5), "");
    render();
    // The pending change puts MOD in inverse in the title. The ECON prompt appears, the MAX RATE
    // prompt goes and ERASE shows.
    EXPECT_EQ(screenText(0), "  MOD MAX RATE CLB  1/1") << "the MODIFIED record is shown";
    EXPECT_EQ(screenLook(0, 2, 4), "III");
    EXPECT_EQ(screenText(8), "<ECON");
    EXPECT_EQ(screenText(10), "");
    EXPECT_EQ(screenText(12), "<MAX ANGLE        ERASE>");
    EXPECT_EQ(fms.actPerf.climbSpeedMode, 0);
    // EXEC clears modPending and copies the MODIFIED mode into actPerf.
    press(KEY_EXEC, "");
    EXPECT_FALSE(fms.route.modPending);
    EXPECT_EQ(fms.actPerf.climbSpeedMode, 1);
}

TEST_F(ClimbPage, IncompleteDataMakeKeysInert) {
    // A route is built but activeRoute is not called, so the data stay incomplete: the keys take
    // nothing and post no message.
    rig.build().origin("XALP").destination("XBRV");
    rig.appendFixes(3);
    fms.modVnav.computed = 1;
    for (std::int32_t key : {leftKey(2), leftKey(3), leftKey(5)}) {
        press(key, "300/.780");
        EXPECT_EQ(fms.modPerf.climbSpeedMode, 0);
        EXPECT_EQ(fms.scratchpad, "300/.780") << "nothing taken";
        EXPECT_EQ(rig.message(), "");
    }
    // DELETE on 3L still reaches the dispatcher, which posts INVALID DELETE and leaves the 250 kt
    // restriction in place.
    press(leftKey(3), "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    EXPECT_EQ(fms.modPerf.climbRestrictionSpeed, 250);
}

TEST_F(ClimbPage, DeleteConstraint) {
    activeRoute();
    constraintAt(a + 2, 0);
    FlightPlanLeg& f2 = rig.mod().legs[a + 2];
    f2.vnav.altitudeValid = 1;
    f2.vnav.altitudeType = ALTITUDE_AT_OR_BELOW;
    f2.vnav.altitude = 9000;
    // A plain entry on 1R is ignored; only DELETE removes the constraint.
    press(rightKey(1), "9000");
    EXPECT_TRUE(f2.vnav.altitudeValid) << "only DELETE acts on 1R";
    press(rightKey(1), "DELETE");
    EXPECT_EQ(rig.message(), "");
    EXPECT_FALSE(f2.vnav.altitudeValid);
    // Removing the constraint also sets the type back to ALTITUDE_AT, and marks both the route and
    // the plan as changed.
    EXPECT_EQ(f2.vnav.altitudeType, ALTITUDE_AT);
    EXPECT_TRUE(fms.route.modPending);
    EXPECT_TRUE(rig.mod().changed);
    EXPECT_TRUE(fms.scratchpad.empty());
}

// A path restored raw may name a leg the plan does not have: the constraint
// counts as none.
TEST_F(ClimbPage, ConstraintLegOutsideThePlan) {
    // Leg index 500 lies past the plan's legs, so the rows fall back to "TO FL300" and DELETE on
    // 1R has nothing to act on.
    activeRoute();
    constraintAt(500, -350);
    render();
    EXPECT_EQ(screenText(1), " CRZ ALT");
    EXPECT_EQ(screenText(3), " TGT SPD        TO FL300");
    EXPECT_EQ(screenText(5), " SPD REST");
    press(rightKey(1), "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    EXPECT_FALSE(fms.route.modPending);
}

// A hold of no length as the current leg with LNAV's time not computed: the
// time has nothing to go by and is left out; with a time, the term of no
// length counts as 0.
TEST_F(ClimbPage, HoldAsCurrentLeg) {
    // A hold of zero distance and time as the current leg, with T/C 0 NM away.
    activeRoute();
    FlightPlanLeg& current = rig.mod().legs[a];
    current.trmLeg.legType = LEG_HM;
    current.distance = 0.0;
    current.time = 0.0;
    fms.modPerf.summaries[0].topOfClimb.distance = fms.actPerf.summaries[0].topOfClimb.distance = 0.0f;
    fms.lnavState.computed = 0;
    fms.lnavState.timeToGo = -1.0;
    render();
    // substr(8) skips the target "280/.740" and compares only the time and the distance.
    EXPECT_EQ(screenText(4).substr(8), "         /   0NM");

    fms.lnavState.timeToGo = 120.0;
    render();
    // With 120 s to go, T/C 0 NM into a leg of no length takes 0 s, so the time shown is now.
    EXPECT_EQ(screenText(4).substr(8), "  " + zulu(now()) + "Z/   0NM");

    // Beyond a hold of no length: T/C's time, no share of the leg taken off.
    fms.modPerf.summaries[0].topOfClimb.distance = fms.actPerf.summaries[0].topOfClimb.distance = 30.0f;
    render();
    EXPECT_EQ(screenText(4).substr(8), "  " + zulu(now() + 600.0) + "Z/  30NM");
}

TEST_F(ClimbPage, ReducedClimb) {
    activeRoute();
    // Derates 1 and 2 show as "CLB-1" and "CLB-2" in row 7's small label.
    thrustLimits.climbDerate = 1;
    render();
    EXPECT_EQ(screenText(7), "------------    CLB-1 N1");
    EXPECT_EQ(screenLook(7, 16, 23), "ssssssss");
    const std::string row8 = screenText(8);
    // A size of 24 means the N1 pair is right-aligned to the last column.
    ASSERT_EQ(row8.size(), 24u);
    EXPECT_TRUE(showsTheSameN1Twice(row8))
        << row8 << ": the reduced N1 twice (the value is the thrust model's)";
    thrustLimits.climbDerate = 2;
    render();
    EXPECT_EQ(screenText(7), "------------    CLB-2 N1");
}

TEST_F(ClimbPage, CruisePhaseSwitchesToCruiseNextFrame) {
    activeRoute();
    // In the cruise phase, render switches the page to CRZ for the next frame but still draws CLB
    // now, with boxes for the cruise altitude.
    fms.actPerf.cruisePhase = 1;
    render();
    EXPECT_EQ(fms.page, PAGE_CRZ);
    EXPECT_EQ(screenText(0), "  ACT ECON CLB      1/1") << "this frame still drawn";
    EXPECT_EQ(screenText(2), "\u041F\u041F\u041F\u041F\u041F") << "cruise phase: the climb data are incomplete";
}

TEST_F(ClimbPage, DeletedRestrictionShowsDashes) {
    activeRoute();
    // Deleting the restriction leaves dashes, and the target's CAS turns inverse because nothing
    // limits it any more.
    press(leftKey(3), "DELETE");
    render();
    EXPECT_EQ(screenText(6), "---/-----");
    EXPECT_EQ(screenLook(4, 0, 2), "III") << "nothing limits the CAS-governed target now";
}

// A selected CAS without a Mach (or a Mach without a CAS) is still limited
// below the restriction altitude.
TEST_F(ClimbPage, SelectedPartAloneIsLimited) {
    activeRoute();
    // Only the CAS is selected, with the Mach at 0; below 10000 ft the 250 kt restriction still
    // shows inverse.
    fms.actPerf.climbSpeedMode = 3;
    fms.actPerf.climbTarget.cas[0] = 300;
    fms.actPerf.climbTarget.mach[0] = 0.0;
    render();
    EXPECT_EQ(screenText(6), "250/10000");
    EXPECT_EQ(screenLook(6, 0, 2), "III");
    // The other way round, with only the Mach selected, gives the same inverse restriction speed.
    fms.actPerf.climbTarget.cas[0] = 0;
    fms.actPerf.climbTarget.mach[0] = 0.74;
    render();
    EXPECT_EQ(screenLook(6, 0, 2), "III");
}
