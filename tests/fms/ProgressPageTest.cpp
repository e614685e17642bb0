/*
 * Tests the PROGRESS page's two sub-pages by writing values straight into the FMS, plan,
 * performance and sensor records, rendering, and comparing each screen row's text and look codes
 * with the expected strings. SetUp selects sub-page 1 and fills the tanks. flying() makes the
 * route active and fills its predictions, at() places the present position along a leg, and
 * inTheAir() sets the IRS wind and heading. Table-driven tests loop over rows, re-render after
 * every change and tag a failure with the row's description or value. The key tests press a key
 * and check the page, sub-page and scratchpad message that follow.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "displays/Ehsi.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/FuelSystem.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"
#include "tests/fms/PerfPagesRows.h"
#include "tests/fms/RoutePagesFixture.h"

// PROGRESS on a route of plain fixes 10 NM apart due east of XALP (F0 ...
// F5), flown on the leg to F2 (index 2) from its start: 20 NM of legs lie
// behind. Every value the page shows is written into the records by the
// test (no tick runs between writing and drawing); the numbers are ours.
// A right-aligned text's column is that of its last character.
namespace {

// 14 × 3600 + 5 × 60 = 50700 s after midnight; flying() spaces the legs' arrival times 200 s apart
// from it, so leg 2 arrives at 50700 + 400 s, shown as 1411Z.
constexpr double T0 = 14 * 3600 + 5 * 60;  // 1405Z

class ProgressPage : public RoutePagesFixture {
protected:
    // Every test dereferences these five records, so a missing one stops the test here rather than
    // crashing later.
    void SetUp() override {
        ASSERT_NE(fms.adc, nullptr);
        ASSERT_NE(fms.irsOwn, nullptr);
        ASSERT_NE(fms.mechanisation, nullptr);
        ASSERT_NE(fms.fuelSystem, nullptr);
        ASSERT_NE(fms.gps, nullptr);
        fms.page = PAGE_PROGRESS;
        fms.route.progressPage = 1;
        // 6000 + 6000 + 8000 = 20000 lb, which FUEL QTY shows as 20.0.
        fms.fuelSystem->tank1Lb = 6000;
        fms.fuelSystem->tank2Lb = 6000;
        fms.fuelSystem->centreLb = 8000;
        // True reference, so courses carry the T suffix unless a test turns magnetic on.
        fms.irsOwn->magneticReference = false;
    }
    // The route flown with complete data and computed paths: ACTIVE shown.
    void flying() {
        activePerformanceRoute();
        // Both plans get the same active index so that whichever one the page reads, leg 2 is the
        // leg flown.
        for (FlightPlan* plan : {&rig.mod(), &rig.act()}) plan->activeLegIndex = 2;
        FlightPlan& p = rig.mod();
        p.flownDistance = p.legs[0].distance + p.legs[1].distance;  // about 20
        p.totalDistance = 60.0;
        p.destinationFound = 1;
        p.destinationLegIndex = 5;
        p.descentStartFound = 0;
        // Leg k gets course 90 + k, altitude 4000 + 2000k, arrival T0 + 200k and fuel 21000 −
        // 300k; for F3 (k = 3) that is 10000 ft, 1415Z and 20.1 thousand lb.
        for (int k = 0; k < p.legCount(); ++k) {
            FlightPlanLeg& leg = p.legs[k];
            leg.course = 90.0 + k;
            leg.vnav.altitude = 4000 + 2000 * k;
            leg.arrivalTime = T0 + 200.0 * k;
            leg.tfd.fuelRemaining = 21000.0f - 300.0f * k;
            // Legs behind the aircraft have no time left; the others take 100 s each.
            leg.tfd.time = k < 2 ? 0.0f : 100.0f;
        }
        p.legs[1].predictedValue = T0 - 60.0;  // F1 passed at 1404Z
        // At the start of leg 2, that is over F1, so LNAV's 7.6 NM is the whole distance still to
        // fly to F2.
        at(2, 0.0);
        // With interceptWarn cleared the page drops the DTG, ETA and fuel of the active and next
        // legs, as Page1Rows checks.
        fms.lnavState.computed = fms.lnavState.interceptWarn = 1;
        // 7.6 shows as 8 on F2's row, and 7.6 plus F3's leg of about 10 NM shows as 18 on F3's
        // row.
        fms.lnavState.distanceToGo = 7.6;
        fms.lnavState.timeToGo = 150.0;
        // The FROM row shows this as 20.5, not the leg's own predicted fuel.
        fms.actPerf.referenceFuel = 20500.0;
        // Both records get the same summary so the page shows the same values whichever one it
        // reads: T/C at 45 NM and 600 s, T/D at 100 NM and 1500 s, 15200 lb at the destination.
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->summaries[0].topOfClimb.distance = 45.0f;
            d->summaries[0].topOfClimb.time = 600.0f;
            d->summaries[0].topOfDescent.distance = 100.0f;
            d->summaries[0].topOfDescent.time = 1500.0f;
            d->summaries[0].destinationFuel = 15200.0f;
        }
    }
    // The aircraft on leg n of the modified plan, NM past its start.
    void at(int n, double along) {
        // Projects along the great-circle course from the leg's start fix toward its fix, writing
        // the result into the global present position that the page reads.
        const Waypoint start = rig.mod().legStartFix(n);
        GcNav(start.latitude, start.longitude)
            .project(gcCourse(start.latitude, start.longitude, rig.mod().legs[n].wpt.latitude,
                              rig.mod().legs[n].wpt.longitude),
                     along, fmsPosition.latitude, fmsPosition.longitude);
    }
    // Leaves the ground, puts the own IRS in NAV and sets its wind and true heading, the inputs of
    // both pages' wind rows.
    void inTheAir(float windDirection, float windSpeed, float heading) {
        fms.mechanisation->onGround = 0;
        fms.irsOwn->state = IrsState::Nav;
        fms.irsOwn->windDirection = windDirection;
        fms.irsOwn->windSpeed = windSpeed;
        fms.irsOwn->trueHeading = heading;
    }
    Ehsi* ehsi1() { return static_cast<Ehsi*>(rig.aircraft->getEhsi1()); }
    std::string zulu(double seconds) { return fms.parser.formatZulu(seconds); }
    // Expected times are built from this same clock, so the checks do not depend on when the test
    // runs.
    double now() { return zuluTimeSeconds(g_aircraft); }
    // Rows 9 and 10's left side: the label, then the time and distance.
    std::string nextPoint() { return screenText(9).substr(0, 13) + "|" + screenText(10).substr(0, 12); }
};

}  // namespace

// With no route and the aircraft on the ground, only the labels, the fuel quantity and a blank
// wind row remain.
TEST_F(ProgressPage, NothingEntered) {
    render();
    EXPECT_EQ(screenText(0), "        PROGRESS    1/2");
    EXPECT_EQ(screenText(1), " FROM     ALT  ATA  FUEL");
    EXPECT_EQ(screenText(2), "");
    EXPECT_EQ(screenText(3), "          DTG  ETA  FUEL");
    for (int row : {4, 5, 6, 7, 8}) EXPECT_EQ(screenText(row), "") << row;
    EXPECT_EQ(screenText(9), endingAt("FUEL QTY", 24));
    EXPECT_EQ(screenText(10), endingAt("20.0", 24)) << "the three tanks";
    EXPECT_EQ(screenText(11), " WIND");
    EXPECT_EQ(screenText(12), endingAt("NAV STATUS>", 24)) << "on the ground: no wind";
    EXPECT_EQ(screenLook(1, 0, 17), "ssssssssssssssssss");
    EXPECT_EQ(screenLook(1, 20, 23), "ssss");
    EXPECT_EQ(screenLook(10, 20, 23), "LLLL");
}

TEST_F(ProgressPage, Page1Rows) {
    flying();
    render();
    EXPECT_EQ(screenText(1), " FROM     ALT  ATA  FUEL");
    EXPECT_EQ(screenText(2), "F1       6000 1404Z 20.5") << "F1 passed, the ACTIVE reference fuel";
    EXPECT_EQ(screenLook(2, 14, 18), "LLLLs");
    EXPECT_EQ(screenText(3), " 092\xC2\xB0T    DTG  ETA  FUEL") << "the course replaces the label's blanks";
    EXPECT_EQ(screenLook(3, 1, 5), "sssss");
    EXPECT_EQ(screenText(4), "F2          8 1411Z 20.4");
    EXPECT_EQ(screenText(5), " 093\xC2\xB0T");
    EXPECT_EQ(screenText(6), "F3         18 1415Z 20.1") << "its length and LNAV's distance to F2";
    EXPECT_EQ(screenText(7), "");
    EXPECT_EQ(screenText(8), "XBRV       40 1421Z 15.2") << "the destination leg F5's time";
    EXPECT_EQ(screenText(9), "TO T/C          FUEL QTY");
    // T/C lies beyond the leg: its predicted time from the leg's start.
    EXPECT_EQ(screenText(10), zulu(now() + 600.0) + "Z/  25NM        20.0");
    EXPECT_EQ(screenLook(10, 0, 11), "LLLLsLLLLLss");

    // A magnetic reference keeps the degree sign but drops the T.
    fms.irsOwn->magneticReference = true;
    render();
    EXPECT_EQ(screenText(3).substr(0, 7), " 092\xC2\xB0 ") << "magnetic: no suffix";

    // Without capture, the F2 and F3 rows keep only the ident, losing distance, ETA and fuel.
    fms.lnavState.interceptWarn = 0;
    render();
    EXPECT_EQ(screenText(4), "F2") << "no capture: only the fix";
    EXPECT_EQ(screenText(6), "F3");
}

TEST_F(ProgressPage, HeadingLegAndOriginAsFrom) {
    flying();
    // With leg 0 active and nothing flown, there is no passed fix, so FROM falls back to the
    // origin with its elevation as ALT.
    for (FlightPlan* plan : {&rig.mod(), &rig.act()}) plan->activeLegIndex = 0;
    rig.mod().flownDistance = 0.0;
    rig.mod().org.elevation = 1400;
    // Turns leg 1 into a heading leg, which changes only its course suffix.
    rig.mod().legs[1].trmLeg.legType = LEG_VA;
    at(0, 0.0);
    render();
    EXPECT_EQ(screenText(2), "XALP     1400       20.5") << "the origin, and no ATA";
    EXPECT_EQ(screenText(5), " 091\xC2\xB0HDG") << "the heading leg's HDG replaces the T";
    EXPECT_EQ(screenText(6), "F1         18 1408Z 20.7") << "a heading leg to a fix is a regular leg";
}

// With no destination found, row 8's time and fuel are extrapolated from F5; only their direction
// is checked: not earlier than 1421Z and not more than 15.2.
TEST_F(ProgressPage, DestinationBeyondTheLegs) {
    flying();
    FlightPlan& p = rig.mod();
    p.destinationFound = 0;
    render();
    const std::string row = screenText(8);
    ASSERT_EQ(row.size(), 24u) << row;
    EXPECT_EQ(row.substr(0, 13), "XBRV       40");
    // F5's time and the destination fuel, each moved by a cruise from F5 on
    // (the amounts are the performance tables').
    const int hhmm = std::stoi(row.substr(14, 4));
    EXPECT_GE(hhmm, 1421);
    EXPECT_EQ(row[18], 'Z');
    EXPECT_LE(std::stod(row.substr(19)), 15.2);

    // Legs ending in a discontinuity: the cruise starts at the fix before it.
    FlightPlanLeg gap;
    // A discontinuity appended as the last leg must leave row 8 unchanged, since the extrapolation
    // starts from the fix before it.
    gap.setDiscontinuity(true);
    p.legs.push_back(gap);
    p.destinationLegIndex = p.legCount() - 1;
    render();
    EXPECT_EQ(screenText(8), row);
    p.legs.pop_back();
    // Removes the gap again so the descent case below uses the original five legs.
    p.destinationLegIndex = p.legCount() - 1;

    // The first descent leg is the reference once there is one.
    p.destinationFound = 1;
    p.descentStartFound = 1;
    // Leg 4 arrives at T0 + 800 s, 1418:20, hence 1418Z; the fuel stays the destination fuel,
    // 15.2.
    p.descentStartIndex = 4;
    render();
    EXPECT_EQ(screenText(8), "XBRV       40 1418Z 15.2");
}

// Each row sets the step and the T/C and T/D distances, then checks the label on row 9 and the
// time/distance on row 10, or NOW once the point is behind.
TEST_F(ProgressPage, StepAndTopOfDescent) {
    flying();
    fms.actPerf.cruisePhase = 1;
    fms.inFlight = 1;
    // 480 kt ground speed: 60 NM to the step at 80 NM takes 60 / 480 h = 450 s, and 80 NM to T/D
    // takes 600 s.
    fms.gps->groundSpeed = 480.0f;
    PerfData& m = fms.modPerf;
    // A ratio under 1 marks the step as saving fuel, which keeps it shown.
    m.stepFuelRatio = 0.98;
    struct Row {
        const char* what;
        bool step;
        double stepPoint;
        float topOfClimb, topOfDescent;
        double toGo;  // s, -1 for no time
        const char* label;
        const char* distance;
    };
    const Row rows[] = {
        {"step ahead at the ground speed", true, 80.0, 45.0f, 100.0f, 450.0, "TO STEP POINT", "  60"},
        {"step passed", true, 15.0, 45.0f, 100.0f, -1.0, "TO STEP POINT", ""},
        {"T/D within the leg by LNAV", false, 0.0, 5.0f, 25.0f, 75.0, "TO T/D", "   5"},
        {"T/D ahead, T/C behind: the ground speed", false, 0.0, 5.0f, 100.0f, 600.0, "TO T/D", "  80"},
        {"T/D ahead, T/C ahead: the prediction", false, 0.0, 45.0f, 100.0f, 1500.0, "TO T/D", "  80"},
    };
    // The rows reuse one flown distance of 20 NM: a step at 15 NM is behind and shows NOW, and T/D
    // at 25 NM lies 5 NM into the current leg, whose time is LNAV's 150 s scaled by 5 NM over the
    // leg's length.
    for (const Row& r : rows) {
        m.stepPointFound = r.step;
        m.stepPoint = r.stepPoint;
        fms.actPerf.summaries[0].topOfClimb.distance = r.topOfClimb;
        fms.actPerf.summaries[0].topOfDescent.distance = r.topOfDescent;
        render();
        EXPECT_EQ(screenText(9).substr(0, 13), std::string(r.label) + std::string(13 - strlen(r.label), ' '))
            << r.what;
        const std::string expected =
            *r.distance ? zulu(now() + r.toGo) + "Z/" + r.distance + "NM" : std::string("NOW");
        EXPECT_EQ(screenText(10).substr(0, expected.size()), expected) << r.what;
    }

    // The step is the ACTIVE record's, in flight, and only while it saves.
    m.stepPointFound = 1;
    m.stepPoint = 80.0;
    // A ratio above 1 means the step saves nothing, so the page moves on to T/D.
    m.stepFuelRatio = 1.02;
    render();
    EXPECT_EQ(screenText(9).substr(0, 7), "TO T/D ");
}

TEST_F(ProgressPage, EndOfDescent) {
    flying();
    // In descent, E/D needs a first descent leg; without one row 9 keeps only FUEL QTY.
    fms.actPerf.cruisePhase = fms.actPerf.descentPhase = 1;
    render();
    EXPECT_EQ(screenText(9), endingAt("FUEL QTY", 24)) << "no first descent leg: no E/D";
    FlightPlan& p = rig.mod();
    p.descentStartFound = 1;
    p.descentStartIndex = 4;
    render();
    // E/D at F4: 50 NM from the origin, 300 s from F2's start (F2, F3, F4).
    EXPECT_EQ(screenText(9), "TO E/D          FUEL QTY");
    EXPECT_EQ(screenText(10).substr(0, 12), zulu(now() + 300.0) + "Z/  30NM");

    // F2 lies 30 NM out: 30 − 20 flown = 10 NM, timed by LNAV's 150 s.
    p.descentStartIndex = 2;  // within the current leg: by LNAV's time
    render();
    EXPECT_EQ(screenText(10).substr(0, 12), zulu(now() + 150.0) + "Z/  10NM");
    // A negative LNAV time leaves the time columns blank but keeps the distance.
    fms.lnavState.timeToGo = -1.0;  // not computed: the distance alone
    render();
    EXPECT_EQ(screenText(10).substr(0, 12), "     /  10NM");

    // An index past the legs drops the E/D row and leaves row 8 without time or fuel, rather than
    // reading outside the legs.
    p.descentStartIndex = 500;  // a restored index outside the legs
    render();
    EXPECT_EQ(screenText(9), endingAt("FUEL QTY", 24));
    EXPECT_EQ(screenText(8), "XBRV       40") << "no reference leg: no time, no fuel";
}

// A hold of no length as the current leg, with the GPS absent (ground speed
// 0) and LNAV's times not computed: no time is drawn, the distances stay.
TEST_F(ProgressPage, HoldAsCurrentLegWithoutGroundSpeed) {
    flying();
    FlightPlanLeg& current = rig.mod().legs[2];
    current.trmLeg.legType = LEG_HM;
    current.distance = 0.0;
    current.time = 0.0;
    fms.gps->groundSpeed = 0.0f;
    fms.lnavState.timeToGo = -1.0;
    fms.lnavState.distanceToGo = -1.0;
    FlightPlan& p = rig.mod();
    // Exactly 20 NM flown, so distances are round numbers: T/C at 45 NM is 25 NM ahead.
    p.flownDistance = 20.0;

    render();
    // A negative distance to go blanks the DTG of both the hold and the next leg, while ETA and
    // fuel stay.
    EXPECT_EQ(screenText(4), "F2            1411Z 20.4") << "no distance to go while not computed";
    EXPECT_EQ(screenText(6), "F3            1415Z 20.1");
    EXPECT_EQ(nextPoint(), "TO T/C       |" + zulu(now() + 600.0) + "Z/  25NM") << "beyond: no share of the hold";

    fms.actPerf.cruisePhase = 1;
    // With T/C behind, the time would come from the ground speed, which is 0, so only the 80 NM
    // (100 − 20) are drawn.
    fms.actPerf.summaries[0].topOfClimb.distance = 5.0f;  // behind: the ground speed
    render();
    EXPECT_EQ(nextPoint(), "TO T/D       |     /  80NM");

    // T/D at 20 NM lies on the hold itself, 0 NM ahead.
    fms.actPerf.summaries[0].topOfDescent.distance = 20.0f;  // at the hold: LNAV's time
    render();
    EXPECT_EQ(nextPoint(), "TO T/D       |     /   0NM");
    fms.lnavState.timeToGo = 120.0;  // a term over a length of 0 counts as 0
    render();
    EXPECT_EQ(nextPoint(), "TO T/D       |" + zulu(now()) + "Z/   0NM");

    // In flight, with a fuel ratio of 0.98 from flying(), a step at 50 NM is 30 NM ahead; again no
    // time without ground speed.
    fms.inFlight = 1;
    fms.modPerf.stepPointFound = 1;
    fms.modPerf.stepPoint = 50.0;
    fms.actPerf.summaries[0].topOfDescent.distance = 100.0f;
    render();
    EXPECT_EQ(nextPoint(), "TO STEP POINT|     /  30NM");
}

// Once the last leg is passed the active index equals the leg count: the
// last leg is FROM, there is no active or next leg to read.
TEST_F(ProgressPage, ActiveIndexAtTheLegCount) {
    flying();
    FlightPlan& p = rig.mod();
    // n is one past the last leg index; the FROM row then shows F5 with altitude 4000 + 2000 × 5 =
    // 14000 and ATA T0 + 900 s, 1420Z.
    const int n = p.legCount();
    p.activeLegIndex = rig.act().activeLegIndex = n;
    p.legs[n - 1].predictedValue = T0 + 900.0;
    render();
    EXPECT_EQ(screenText(2), "F5      14000 1420Z 20.5");
    EXPECT_EQ(screenText(3), "          DTG  ETA  FUEL");
    for (int row : {4, 5, 6}) EXPECT_EQ(screenText(row), "") << row;
    EXPECT_EQ(screenText(8).substr(0, 4), "XBRV");
}

// Row 12 shows the wind only in the air with an IRS in NAV; invalid wind gives dashes.
TEST_F(ProgressPage, WindOnPage1) {
    flying();
    struct Row {
        const char* what;
        bool ground;
        IrsState state;
        bool valid;
        const char* line;
    };
    const std::string noWind = "---\xC2\xB0/---KT   NAV STATUS>";
    const std::string blank = endingAt("NAV STATUS>", 24);
    const Row rows[] = {
        {"in the air, valid", false, IrsState::Nav, true, "270\xC2\xB0/ 20KT   NAV STATUS>"},
        {"not valid", false, IrsState::Nav, false, noWind.c_str()},
        {"on the ground", true, IrsState::Nav, true, blank.c_str()},
        {"no IRS in NAV", false, IrsState::Attitude, true, blank.c_str()},
    };
    ASSERT_NE(ehsi1(), nullptr);
    ASSERT_NE(fms.irsOther, nullptr);
    for (const Row& r : rows) {
        // 270.6° and 20.7 kt are drawn as 270° and 20 KT, so the fractions are dropped.
        inTheAir(270.6f, 20.7f, 90.0f);
        fms.mechanisation->onGround = r.ground;
        // Both IRS take the row's state so that no IRS is left in NAV in the attitude case.
        fms.irsOwn->state = fms.irsOther->state = r.state;
        ehsi1()->windValid = r.valid;
        render();
        EXPECT_EQ(screenText(12), r.line) << r.what;
    }
}

// The wind is from 270° at 20 kt; the heading sets the components: 270 gives 20 kt headwind, 90
// tailwind, 180 puts the wind on the right, 0 on the left.
TEST_F(ProgressPage, WindComponentsOnPage2) {
    fms.route.progressPage = 2;
    struct Row {
        float direction, speed, heading;
        const char* row1;
        const char* row2;
    };
    const std::string head = cduRow(" HEADWIND", "CROSSWIND"), tail = cduRow(" TAILWIND", "CROSSWIND");
    const std::string ahead = cduRow("20 KT", "R 0 KT");
    const std::string fromRight = cduRow("0  KT", "R 20 KT"), fromLeft = cduRow("0  KT", "L 20 KT");
    const Row rows[] = {
        {270, 20, 270, head.c_str(), ahead.c_str()},
        {270, 20, 90, tail.c_str(), ahead.c_str()},
        {270, 20, 180, head.c_str(), fromRight.c_str()},  // from the right
        {270, 20, 0, head.c_str(), fromLeft.c_str()},
        {270, 4, 180, head.c_str(), ""},  // 4 kt: not shown
    };
    for (const Row& r : rows) {
        inTheAir(r.direction, r.speed, r.heading);
        render();
        EXPECT_EQ(screenText(1), r.row1) << r.heading << " " << r.speed;
        EXPECT_EQ(screenText(2), r.row2) << r.heading << " " << r.speed;
        // At 4 kt the crosswind row and the wind value are both blank.
        EXPECT_EQ(screenText(4).substr(0, 9), r.speed > 4 ? "270\xC2\xB0/ 20" : "         ") << r.heading;
    }
    EXPECT_EQ(screenText(0), "        PROGRESS    2/2");
    EXPECT_EQ(screenText(3), " WIND        SAT/ISA DEV");
    EXPECT_EQ(screenText(12), "") << "no NAV STATUS prompt on page 2";
}

TEST_F(ProgressPage, Page2Values) {
    fms.route.progressPage = 2;
    fms.adc->sat = -5.0f;
    fms.adc->isaDeviation = 10.0f;
    fms.adc->tas = 452.4f;
    fms.lnavState.computed = fms.lnavState.interceptWarn = 1;
    struct Row {
        double crossTrack;
        const char* row6;
    };
    // Cross-track is shown to one decimal with L or R for sign; values near zero show as 0.0 with
    // no side, and anything rounding to 100.0 or more, or NaN, leaves the row blank.
    const Row rows[] = {
        {0.04, "0.0  NM"},
        {-0.04, "0.0  NM"},
        {-1.23, "L1.2 NM"},
        {12.34, "R12.3NM"},
        {99.94, "R99.9NM"},
        {99.95, ""},
        {100.0, ""},
        {NAN, ""},
    };
    for (const Row& r : rows) {
        fms.lnavState.crossTrack = r.crossTrack;
        render();
        EXPECT_EQ(screenText(6), r.row6) << r.crossTrack;
    }
    EXPECT_EQ(screenText(4), "              -5\xC2\xB0" "C/+10\xC2\xB0" "C");
    EXPECT_EQ(screenText(5), " XTK ERROR");
    EXPECT_EQ(screenText(7), endingAt("TAS", 24));
    // 452.4 kt true airspeed shows as 452, right-aligned at column 21 before the KT unit.
    EXPECT_EQ(screenText(8), endingAt("452", 21) + " KT");
    EXPECT_EQ(screenLook(8, 18, 23), "LLLLss");

    fms.lnavState.crossTrack = 1.0;
    fms.lnavState.interceptWarn = 0;
    render();
    EXPECT_EQ(screenText(6), "") << "no capture: no cross-track error";
}

TEST_F(ProgressPage, VerticalDeviation) {
    flying();
    fms.route.progressPage = 2;
    fms.actPerf.cruisePhase = fms.actPerf.descentPhase = 1;
    rig.mod().descentStartFound = 1;
    rig.mod().descentStartIndex = 4;
    struct Row {
        std::int32_t deviation;
        const char* row6;
    };
    // INT_MIN is shown by its magnitude, 2147483648, so negating it must not overflow.
    const Row rows[] = {
        {-123, "123 LO"},
        {0, "0 FT"},
        {45, "45 HI"},
        {INT_MIN, "2147483648 LO"},
    };
    // Clearing capture blanks the cross-track value, so row 6 holds only the vertical deviation.
    fms.lnavState.interceptWarn = 0;  // no cross-track error beside it
    for (const Row& r : rows) {
        fms.actVnav.verticalDeviation = r.deviation;
        render();
        EXPECT_EQ(screenText(5), cduRow(" XTK ERROR", "VERT DEV")) << r.deviation;
        EXPECT_EQ(screenText(6), endingAt(r.row6, 24)) << r.deviation;
    }
    fms.actPerf.descentPhase = 0;
    render();
    EXPECT_EQ(screenText(5), " XTK ERROR") << "before T/D";
}

// NEXT and PREV toggle between the two sub-pages; a DELETE in the scratchpad is refused with a
// message and leaves the sub-page; the right sixth key opens NAV OPTIONS only from sub-page 1.
TEST_F(ProgressPage, Keys) {
    struct Row {
        std::int32_t key;
        const char* scratchpad;
        std::int32_t fromPage;
        std::int32_t page;
        std::int32_t subPage;
        const char* message;
    };
    const Row rows[] = {
        {KEY_NEXT_PAGE, "", 1, PAGE_PROGRESS, 2, ""},
        {KEY_NEXT_PAGE, "", 2, PAGE_PROGRESS, 1, ""},
        {KEY_PREV_PAGE, "", 1, PAGE_PROGRESS, 2, ""},
        {KEY_PREV_PAGE, "", 2, PAGE_PROGRESS, 1, ""},
        {KEY_NEXT_PAGE, "DELETE", 1, PAGE_PROGRESS, 1, "INVALID DELETE"},
        {rightKey(6), "", 1, PAGE_NAV_OPTIONS, 1, ""},
        {rightKey(6), "", 2, PAGE_PROGRESS, 2, ""},
        {leftKey(1), "", 1, PAGE_PROGRESS, 1, ""},
    };
    for (const Row& r : rows) {
        fms.page = PAGE_PROGRESS;
        fms.route.progressPage = r.fromPage;
        // Set to 2 beforehand so that the NAV OPTIONS rows prove the key resets it to 1.
        navOptions.page = 2;
        press(r.key, r.scratchpad);
        EXPECT_EQ(fms.page, r.page) << r.key << " on " << r.fromPage;
        EXPECT_EQ(fms.route.progressPage, r.subPage) << r.key << " on " << r.fromPage;
        EXPECT_EQ(rig.message(), r.message) << r.key << " on " << r.fromPage;
        if (r.page == PAGE_NAV_OPTIONS) {
            EXPECT_EQ(navOptions.page, 1);
        }
    }

    fms.route.progressPage = 2;
    // PROG from sub-page 2 returns to sub-page 1.
    fms.pressKey(KEY_PROG);
    EXPECT_EQ(fms.route.progressPage, 1) << "PROG shows page 1";
}

TEST_F(ProgressPage, ExecRunsAPendingModification) {
    flying();
    fms.modPerf.costIndex = 80;
    fms.route.modPending = 1;
    // EXEC on this page still executes the modification, carrying the cost index of 80 into the
    // active performance record.
    press(KEY_EXEC, "");
    EXPECT_FALSE(fms.route.modPending);
    EXPECT_EQ(fms.actPerf.costIndex, 80);
}

TEST_F(ProgressPage, DamagedSubPageIsShownInRange) {
    // A sub-page of 7 is drawn as the last, 2, and a page count of 0 is drawn as 1/1.
    fms.route.progressPage = 7;
    render();
    EXPECT_EQ(screenText(0), "        PROGRESS    2/2");
    fms.route.progressPageCount = 0;
    render();
    EXPECT_EQ(screenText(0), "        PROGRESS    1/1");
}
