#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"
#include "systems/Pneumatic.h"
#include "systems/Pressure.h"
#include "tests/fms/PerfPagesRows.h"
#include "tests/fms/PerfPagesFixture.h"

// DES and DES FORECASTS on a route of plain fixes 10 NM apart due east of
// XALP (F0 ... F5), the aircraft at the first leg's start. The records the
// pages read are written straight (no tick runs between writing and
// drawing). Ours: 15000 ft, gear placard 270 kt, maximum speed 340 kt, flap
// placard 190 kt, the descent target 280/.780 with its CAS governing, the
// restriction 240 kt below 10000 ft (the record's default), T/D 45 NM and
// 600 s ahead. A right-aligned text's column is that of its last character.
namespace {

const std::string BOX = "\u041F";
const std::string DEG = "\u00B0";

class DescentPages : public PerfPagesFixture {
protected:
    void SetUp() override {
        ASSERT_NE(fms.adc, nullptr);
        ASSERT_NE(fms.mechanisation, nullptr);
        ASSERT_NE(fms.irsOwn, nullptr);
        fms.page = PAGE_DES;
        setWorld(15000.0f, 0.0f);
        approachRef.reset();
    }
    // The route flown with complete data and computed paths; F5 is the first
    // descent leg at 4000 ft.
    void activeRoute() {
        flyActiveRoute();
        if (HasFatalFailure()) return;
        ASSERT_LT(a + 5, rig.mod().legCount());
        fms.actVnav.reset();
        fms.modVnav.reset();
        fms.actVnav.computed = fms.modVnav.computed = 1;
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->descentTarget.cas[0] = 280;
            d->descentTarget.mach[0] = 0.78;
            d->descentTarget.casControls = 1;
            d->summaries[0].topOfDescent.distance = 45.0f;
            d->summaries[0].topOfDescent.time = 600.0f;
        }
        FlightPlanLeg& end = rig.mod().legs[a + 5];
        end.vnav.altitudeValid = 1;
        end.vnav.altitudeType = ALTITUDE_AT;
        end.vnav.altitudePhase = ALTITUDE_PHASE_DESCENT;
        end.vnav.altitude = 4000;
        rig.mod().descentStartFound = 1;
        rig.mod().descentStartIndex = a + 5;
        rig.act() = rig.mod();  // ERASE brings the active plan back
        fms.lnavState.computed = 1;
        fms.lnavState.timeToGo = 150.0;
        fms.lnavState.distanceToGo = 10.0;
    }
    void phases(bool cruise, bool descent) {
        for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
            d->cruisePhase = cruise;
            d->descentPhase = descent;
        }
    }
    // The next descent constraint, F3 at 8000 ft and 250 kt, on both paths.
    void constraintAt(int index) {
        for (VnavPath* p : {&fms.actVnav, &fms.modVnav}) {
            p->descentConstraintFound = 1;
            p->descentConstraintLeg = index;
            p->descentConstraintDistance = 23.6;
        }
        if (index >= rig.mod().legCount()) return;
        FlightPlanLeg& c = rig.mod().legs[index];
        c.vnav.altitudeValid = c.vnav.speedValid = 1;
        c.vnav.altitudeType = ALTITUDE_AT;
        c.vnav.altitude = 8000;
        c.vnav.speed = 250;
        c.arrivalTime = 14 * 3600 + 32 * 60 + 30;
    }
    void pathFigures(double deviation, double flightPathAngle, double bearing, double verticalSpeed) {
        for (VnavPath* p : {&fms.actVnav, &fms.modVnav}) {
            p->verticalDeviation = std::int32_t(deviation);
            p->flightPathAngle = flightPathAngle;
            p->requiredPathAngle = bearing;
            p->requiredVerticalSpeed = verticalSpeed;
        }
    }
    void groundSpeed(float knots) { g_aircraft->gps()->groundSpeed = knots; }
    std::string ident(int index) { return rig.mod().legs[index].wpt.ident; }
};

}  // namespace

// ---- DES --------------------------------------------------------------------

TEST_F(DescentPages, DesNothingEntered) {
    render();
    EXPECT_EQ(screenText(0), "      ECON PATH DES 1/1") << "no prefix without an active route";
    EXPECT_EQ(screenText(1), " E/D ALT");
    EXPECT_EQ(screenText(2), "");
    EXPECT_EQ(screenText(3), " TGT SPD");
    EXPECT_EQ(screenText(4), "");
    EXPECT_EQ(screenText(5), cduRow(" SPD REST", "WPT/ALT"));
    EXPECT_EQ(screenLook(5, 17, 23), "sssssss");
    EXPECT_EQ(screenText(6), "");
    EXPECT_EQ(screenText(7), cduRow("", "FPA V/B  V/S"));
    EXPECT_EQ(screenText(8), "");
    EXPECT_EQ(screenText(9), std::string(24, '-'));
    EXPECT_EQ(screenText(10), "") << "no ECON prompt while the mode is economy; no SPEED prompt while incomplete";
    EXPECT_EQ(screenText(12), "<FORECAST");
}

// In the descent with path descent: the constraint ahead, the deviation and
// the path figures.
TEST_F(DescentPages, DesPathDescentRows) {
    activeRoute();
    phases(true, true);
    constraintAt(a + 3);
    fms.inFlight = 1;
    fms.irsOwn->verticalSpeed = -1500.0f;
    pathFigures(-123, -2.5, 3.14, -1834.0);
    render();
    const std::string f3 = ident(a + 3);
    EXPECT_EQ(screenText(0), "  ACT ECON PATH DES 1/1");
    EXPECT_EQ(screenText(1), cduRow(" E/D ALT", "AT " + f3));
    // The leg's constraint as LEGS draws it (an "at" altitude keeps a blank
    // after it), the altitudes in formatAltitude's five columns.
    EXPECT_EQ(screenText(2), cduRow("4000", "250/ 8000", 23));
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO " + f3));
    EXPECT_EQ(screenText(4), "280/.780  1432.5Z/  24NM") << "23.6 NM from the leg's start, F3's ETA";
    EXPECT_EQ(screenLook(4, 0, 7), "LLLLIIII") << "the CAS governs: the Mach is highlighted";
    EXPECT_EQ(screenText(5), cduRow(" SPD REST", "WPT/ALT"));
    EXPECT_EQ(screenText(6), cduRow("240/10000", f3 + "/ 8000"));
    EXPECT_EQ(screenLook(6, 0, 2), "LLL") << "above 12000 ft the restriction does not limit";
    EXPECT_EQ(screenText(7), cduRow(" VERT DEV", "FPA V/B  V/S"));
    EXPECT_EQ(screenText(8), "  120LO     2.5 3.1 1830");
    EXPECT_EQ(screenLook(8, 0, 6), "LLLLLss");
    EXPECT_EQ(screenText(10), cduRow("", "SPEED>"));
    EXPECT_EQ(screenText(12), "<FORECAST") << "no DES NOW once descending";

    // T/D found while descending: its name and the time at the ground speed.
    for (VnavPath* p : {&fms.actVnav, &fms.modVnav}) {
        p->todFound = 1;
        p->todName = "T/D";
        p->distanceToTod = 20.0;
    }
    groundSpeed(400.0f);
    render();
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO T/D"));
    EXPECT_EQ(screenText(4), "280/.780  " + zulu(now() + 180.0) + "Z/  20NM");
    groundSpeed(0.0f);  // no GPS: no time, the distance stays
    render();
    EXPECT_EQ(screenText(4), "280/.780         /  20NM");
}

// Path descent without a first descent leg (here one restored outside the
// legs): no target speed, the end of the descent 1000 ft above the
// destination, no constraint lines.
TEST_F(DescentPages, DesWithoutFirstDescentLeg) {
    activeRoute();
    phases(true, true);
    constraintAt(a + 3);
    rig.mod().descentStartIndex = 500;
    rig.mod().dest.elevation = 1500;
    render();
    EXPECT_EQ(screenText(2), cduRow("2500", "250/ 8000", 23));
    EXPECT_EQ(screenText(1), cduRow(" E/D ALT", "AT " + ident(a + 3)));
    EXPECT_EQ(screenText(3), " TGT SPD") << "no TO line";
    EXPECT_EQ(screenText(4), "") << "path descent selected without a first descent leg";
    EXPECT_EQ(screenText(6), cduRow("240/10000", "------/-----"));
    EXPECT_EQ(screenText(7), cduRow("", "FPA V/B  V/S")) << "no VERT DEV";

    fms.actPerf.pathDescentSelected = 0;  // speed descent: the target shows
    render();
    EXPECT_EQ(screenText(0), "      ECON SPD DES  1/1") << "flags unequal: no ACT";
    EXPECT_EQ(screenText(4), "280/.780");
}

// T/D's time as CRZ gives it: within the current leg by LNAV's time to go,
// beyond it at the ground speed once the climb is behind, else LNAV's time
// to the leg's fix and the prediction from there (T/D's 600 s counted from
// the aircraft, less the 75 s of the leg).
TEST_F(DescentPages, DesTopOfDescentAhead) {
    activeRoute();
    phases(true, false);
    rig.mod().legs[a].time = 75.0;
    struct Row {
        const char* what;
        float topOfClimb, todDistance;
        double timeToGo;
        float groundSpeed;
        std::string row4;  // from column 8
    };
    const Row rows[] = {
        {"beyond the leg: at the ground speed", 0.0f, 45.0f, 150.0, 450.0f, "  " + zulu(now() + 360.0) + "Z/  45NM"},
        {"beyond the leg, no GPS", 0.0f, 45.0f, 150.0, 0.0f, "         /  45NM"},
        {"beyond the leg, the climb too: the prediction", 20.0f, 45.0f, 150.0, 450.0f,
         "  " + zulu(now() + 150.0 + 600.0 - 75.0) + "Z/  45NM"},
        // LNAV's time for the share of the leg's length left (the leg
        // measured round the turn at its end).
        {"within the leg: LNAV's time", 0.0f, 4.0f, 150.0, 450.0f,
         "  " + zulu(now() + 150.0 * 4.0 / rig.mod().legs[a].distance) + "Z/   4NM"},
        {"LNAV's time not computed", 0.0f, 4.0f, -1.0, 450.0f, "         /   4NM"},
        {"999 NM", 0.0f, 999.0f, 150.0, 450.0f, "  " + zulu(now() + 7992.0) + "Z/ 999NM"},
    };
    for (const Row& r : rows) {
        fms.actPerf.summaries[0].topOfClimb.distance = r.topOfClimb;
        fms.actPerf.summaries[0].topOfDescent.distance = r.todDistance;
        fms.lnavState.timeToGo = r.timeToGo;
        groundSpeed(r.groundSpeed);
        render();
        EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO T/D")) << r.what;
        EXPECT_EQ(screenText(4).substr(8), r.row4) << r.what;
        EXPECT_EQ(screenLook(4, 0, 7), "LLLLLLLL") << r.what << ": nothing highlighted before the descent";
    }
    fms.actPerf.summaries[0].topOfDescent.distance = 999.5f;
    render();
    EXPECT_EQ(screenText(3), " TGT SPD") << "999.5 NM or more is not shown";

    // The plan's constraint ahead in cruise: its time and distance instead.
    fms.actPerf.summaries[0].topOfDescent.distance = 45.0f;
    constraintAt(a + 3);
    render();
    EXPECT_EQ(screenText(1), " E/D ALT") << "the AT line only while descending on the path";
    EXPECT_EQ(screenText(3), cduRow(" TGT SPD", "TO " + ident(a + 3)));
    EXPECT_EQ(screenText(4), "280/.780  1432.5Z/  24NM");
    rig.mod().legs[a + 3].arrivalTime = -1.0;  // not predicted: no time
    render();
    EXPECT_EQ(screenText(4), "280/.780         /  24NM");
}

// A hold of no length as the current leg: the term divided by its length
// counts as 0; with LNAV's time not computed no time is drawn.
TEST_F(DescentPages, DesHoldAsCurrentLeg) {
    activeRoute();
    phases(true, false);
    FlightPlanLeg& current = rig.mod().legs[a];
    current.trmLeg.legType = LEG_HM;
    current.distance = 0.0;
    current.time = 0.0;
    fms.actPerf.summaries[0].topOfDescent.distance = 0.0f;
    fms.lnavState.timeToGo = -1.0;
    render();
    EXPECT_EQ(screenText(4).substr(8), "         /   0NM");
    fms.lnavState.timeToGo = 120.0;
    render();
    EXPECT_EQ(screenText(4).substr(8), "  " + zulu(now()) + "Z/   0NM");
    fms.actPerf.summaries[0].topOfDescent.distance = 30.0f;
    render();
    EXPECT_EQ(screenText(4).substr(8), "  " + zulu(now() + 600.0) + "Z/  30NM");
}

TEST_F(DescentPages, DesSelectedSpeedTitle) {
    activeRoute();
    struct Row {
        bool descending;
        std::int32_t cas;
        double mach;
        float altitude;
        std::int32_t cruise;
        std::int32_t mode;
        bool path;
        const char* title;  // from column 6
    };
    // The CAS of M.780 is near 260 kt at 35000 ft and far above 280 kt at
    // 20000 ft (ours, from the air data's atmosphere).
    const Row rows[] = {
        {false, 280, 0.78, 20000.0f, 35000, 1, true, "M.780 PATH DES"},  // the cruise altitude's crossover
        {true, 280, 0.78, 20000.0f, 35000, 1, true, "280KT PATH DES"},   // the present altitude's
        {true, 280, 0.78, 36000.0f, 20000, 1, true, "M.780 PATH DES"},
        {true, 300, 0.0, 36000.0f, 35000, 1, false, "300KT SPD DES"},
        {true, 0, 0.80, 20000.0f, 35000, 1, true, "M.800 PATH DES"},
        {true, 280, 0.78, 20000.0f, 35000, 0, false, "ECON SPD DES"},
        {true, 280, 0.78, 20000.0f, 35000, 2, true, " PATH DES"},  // no such mode: no speed
    };
    for (const Row& r : rows) {
        phases(true, r.descending);
        fms.actPerf.descentSpeedMode = r.mode;
        fms.actPerf.descentTarget.cas[0] = r.cas;
        fms.actPerf.descentTarget.mach[0] = r.mach;
        fms.actPerf.cruiseAltitude = r.cruise;
        fms.actPerf.pathDescentSelected = r.path;
        setWorld(r.altitude, 0.0f);
        render();
        std::string title = r.title;
        title.resize(14, ' ');
        EXPECT_EQ(screenText(0).substr(6, 14), title) << r.title;
    }
}

// The limit speed L and the speed-limit line: restriction below 12000 ft, the
// current leg's constraint once its slow-down has begun, flaps, and VREF +
// correction while descending.
TEST_F(DescentPages, DesSpeedLimitLine) {
    activeRoute();
    const std::string f0 = ident(a);
    struct Row {
        const char* what;
        float altitude;
        float flaps;
        bool descending;
        double decel;   // the current leg's slow-down distance; < 0 no constraint
        double toGo;    // LNAV's distance to go
        std::int32_t flapSetting, vref;
        const char* line;
        const char* look;    // of the speed
        const char* target;  // look of "280/.780"
    };
    const Row rows[] = {
        {"above 12000 ft: shown, not limiting", 12500, 0, true, -1, 10, 0, 0, "240/10000", "LLL", "LLLLIIII"},
        {"below 12000 ft: limited", 11999, 0, true, -1, 10, 0, 0, "240/10000", "III", "LLLLLLLL"},
        {"limited before the descent: not highlighted", 11999, 0, false, -1, 10, 0, 0, "240/10000", "LLL",
         "LLLLLLLL"},
        {"constraint slowing down", 15000, 0, true, 5, 3, 0, 0, "230/", "LLL", "LLLLIIII"},
        {"constraint not yet", 15000, 0, true, 5, 8, 0, 0, "240/10000", "LLL", "LLLLIIII"},
        {"distance to go not computed", 15000, 0, true, 5, -1, 0, 0, "240/10000", "LLL", "LLLLIIII"},
        {"flaps", 15000, 5, true, -1, 10, 0, 0, "190/FLAPS", "LLL", "LLLLIIII"},
        {"VREF at flaps 15 none selected", 15000, 15, true, -1, 10, 0, 140, "145/FLAPS", "LLL", "LLLLIIII"},
        {"VREF below flaps 15", 15000, 10, true, -1, 10, 0, 140, "190/FLAPS", "LLL", "LLLLIIII"},
        {"VREF of flaps 30 at 15", 15000, 15, true, -1, 10, 30, 140, "190/FLAPS", "LLL", "LLLLIIII"},
        {"VREF of flaps 15 at 15", 15000, 15, true, -1, 10, 15, 140, "145/FLAPS", "LLL", "LLLLIIII"},
        {"VREF not before the descent", 15000, 15, false, -1, 10, 15, 140, "190/FLAPS", "LLL", "LLLLLLLL"},
        {"VREF below 12000 ft limits", 11000, 30, true, -1, 10, 15, 140, "145/FLAPS", "III", "LLLLLLLL"},
    };
    for (const Row& r : rows) {
        setWorld(r.altitude, r.flaps);
        phases(true, r.descending);
        VnavRecord& v = rig.mod().legs[a].vnav;
        v.speedValid = r.decel >= 0.0;
        v.speed = 230;
        v.speedValue = r.decel;
        fms.lnavState.distanceToGo = r.toGo;
        approachRef.flapSetting = r.flapSetting;
        approachRef.vref = r.vref;
        approachRef.windCorrection = 5;
        render();
        const std::string line = std::string(r.line) == "230/" ? r.line + f0 : r.line;
        EXPECT_EQ(screenText(6).substr(0, line.size()), line) << r.what;
        EXPECT_EQ(screenLook(6, 0, 2), r.look) << r.what;
        EXPECT_EQ(screenLook(4, 0, 7), r.target) << r.what;
    }
    // The restriction deleted: dashes; one above the gear placard shows L.
    fms.actPerf.descentRestrictionSpeed = 0;
    setWorld(15000, 0);
    render();
    EXPECT_EQ(screenText(6).substr(0, 9), "---/-----");
    fms.actPerf.descentRestrictionSpeed = 300;
    render();
    EXPECT_EQ(screenText(6).substr(0, 9), "270/10000");
}

TEST_F(DescentPages, DesVerticalDeviation) {
    activeRoute();
    phases(true, true);
    fms.inFlight = 0;
    struct Row {
        double deviation;
        const char* row8;
    };
    const Row rows[] = {
        {-123, "  120LO"}, {3, "    0FT"}, {-3, "    0FT"}, {7, "    5HI"}, {-9999, " 9995LO"},
    };
    for (const Row& r : rows) {
        pathFigures(r.deviation, 0, 0, 0);
        render();
        EXPECT_EQ(screenText(8), r.row8) << r.deviation;
    }
    fms.actPerf.pathDescentSelected = fms.actPerf.pathDescentInEffect = 0;
    render();
    EXPECT_EQ(screenText(7), cduRow("", "FPA V/B  V/S")) << "speed descent: no deviation";
    EXPECT_EQ(screenText(8), "");
}

TEST_F(DescentPages, DesPathFigures) {
    activeRoute();
    phases(true, true);
    fms.inFlight = 1;
    struct Row {
        const char* what;
        float irsVerticalSpeed;
        double angle, bearing, rate;
        const char* right;  // row 8 from column 12
    };
    const Row rows[] = {
        {"descending", -1000, -2.46, 3.0, -1834, "2.5 3.0 1830"},
        {"climbing: no angle", 500, -2.46, 3.0, -1834, "0.0 3.0 1830"},
        {"limits", -1000, -2.0, 12.0, -7000, "2.0 9.9 6000"},
        {"never a sign", -1000, -2.0, -1.0, 1834, "2.0 0.0 1830"},
    };
    for (const Row& r : rows) {
        fms.irsOwn->verticalSpeed = r.irsVerticalSpeed;
        pathFigures(0, r.angle, r.bearing, r.rate);
        render();
        EXPECT_EQ(screenText(8).substr(12), r.right) << r.what;
    }
    pathFigures(0, NAN, NAN, INFINITY);  // a damaged path draws nothing
    render();
    EXPECT_EQ(screenText(8), "    0FT");
    rig.mod().descentStartFound = 0;  // no first descent leg: the angle alone
    pathFigures(0, -2.0, 3.0, -1000);
    render();
    EXPECT_EQ(screenText(8), cduRow("", "2.0", 15));
    fms.inFlight = 0;
    render();
    EXPECT_EQ(screenText(8), "");
}

TEST_F(DescentPages, DesEntries) {
    activeRoute();
    phases(true, false);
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
        {leftKey(2), ".800/300", "", 1, 300, 0.80, 240, 10000, true},  // Mach first
        {leftKey(2), "310", "INVALID ENTRY", 0, 280, 0.78, 240, 10000, false},  // alone it is a Mach
        {leftKey(2), "/300", "", 1, 300, 0.78, 240, 10000, true},
        {leftKey(2), "300/.800", "INVALID ENTRY", 0, 280, 0.78, 240, 10000, false},
        {leftKey(2), "DELETE", "INVALID DELETE", 0, 280, 0.78, 240, 10000, false},
        {leftKey(3), "250/9000", "", 0, 280, 0.78, 250, 9000, true},
        {leftKey(3), "250/", "INVALID ENTRY", 0, 280, 0.78, 240, 10000, false},
        {leftKey(3), "DELETE", "", 0, 280, 0.78, 0, 0, true},
        {leftKey(1), "5000", "", 0, 280, 0.78, 240, 10000, false},
        {leftKey(4), "300", "", 0, 280, 0.78, 240, 10000, false},
        {leftKey(5), "", "", 0, 280, 0.78, 240, 10000, false},  // already economy
        {rightKey(2), "", "", 0, 280, 0.78, 240, 10000, false},
    };
    const PerfData active = fms.actPerf;
    for (const Row& r : rows) {
        fms.modPerf = active;
        fms.route.modPending = 0;
        press(r.key, r.entry);
        EXPECT_EQ(rig.message(), r.message) << r.entry;
        EXPECT_EQ(fms.modPerf.descentSpeedMode, r.mode) << r.entry;
        EXPECT_EQ(fms.modPerf.descentTarget.cas[0], r.cas) << r.entry;
        EXPECT_DOUBLE_EQ(fms.modPerf.descentTarget.mach[0], r.mach) << r.entry;
        EXPECT_EQ(fms.modPerf.descentRestrictionSpeed, r.restrictionSpeed) << r.entry;
        EXPECT_EQ(fms.modPerf.descentRestrictionAltitude, r.restrictionAltitude) << r.entry;
        EXPECT_EQ(bool(fms.route.modPending), r.modified) << r.entry;
        EXPECT_EQ(fms.actPerf, active) << "the ACTIVE record stays until EXEC";
    }

    fms.modPerf = active;
    fms.modPerf.descentSpeedMode = 1;
    press(leftKey(5), "");
    EXPECT_EQ(fms.modPerf.descentSpeedMode, 0) << "5L selects economy";
    EXPECT_TRUE(fms.route.modPending);
}

TEST_F(DescentPages, DesPathSpeedSwitchAndDesNow) {
    activeRoute();
    phases(true, false);
    render();
    EXPECT_EQ(screenText(10), cduRow("", "SPEED>"));
    EXPECT_EQ(screenText(12), cduRow("<FORECAST", "DES NOW>"));

    rig.mod().changed = 0;
    press(rightKey(5), "");
    EXPECT_FALSE(fms.modPerf.pathDescentSelected);
    EXPECT_TRUE(fms.modPerf.pathDescentInEffect) << "only changed while descending";
    EXPECT_TRUE(fms.route.modPending);
    EXPECT_FALSE(rig.mod().changed) << "the plan is not marked changed";
    render();
    EXPECT_EQ(screenText(0).substr(0, 19), "  MOD ECON SPD DES ");
    EXPECT_EQ(screenText(10), cduRow("", "PATH>"));
    EXPECT_EQ(screenText(12), cduRow("<FORECAST", "ERASE>")) << "ERASE takes DES NOW's place";
    press(rightKey(6), "");
    EXPECT_FALSE(fms.route.modPending);
    EXPECT_TRUE(fms.modPerf.pathDescentSelected) << "erased";

    press(rightKey(6), "");  // DES NOW
    EXPECT_TRUE(fms.modPerf.descentPhase);
    EXPECT_TRUE(fms.modPerf.descendNow);
    EXPECT_TRUE(fms.modPerf.pathDescentInEffect);
    EXPECT_TRUE(fms.route.modPending);
    EXPECT_FALSE(fms.actPerf.descentPhase) << "until EXEC";
    press(KEY_EXEC, "");
    EXPECT_TRUE(fms.actPerf.descentPhase);
    rig.mod().descentStartFound = 1;
    rig.mod().descentStartIndex = a + 5;

    // Descending, 5R sets path descent in effect by the selection and the plan.
    press(rightKey(5), "");
    EXPECT_FALSE(fms.modPerf.pathDescentInEffect);
    press(rightKey(5), "");
    EXPECT_TRUE(fms.modPerf.pathDescentInEffect);
    fms.route.modPending = 0;
    rig.mod().descentStartFound = 0;
    press(rightKey(5), "");
    press(rightKey(5), "");
    EXPECT_TRUE(fms.modPerf.pathDescentSelected);
    EXPECT_FALSE(fms.modPerf.pathDescentInEffect) << "no first descent leg";
}

// DES NOW needs the cruise, no descent yet, path descent selected and a
// first descent leg.
TEST_F(DescentPages, DesNowConditions) {
    activeRoute();
    struct Row {
        bool cruise, descent, path, firstLeg, shown;
    };
    const Row rows[] = {
        {true, false, true, true, true},   {false, false, true, true, false}, {true, true, true, true, false},
        {true, false, false, true, false}, {true, false, true, false, false},
    };
    for (const Row& r : rows) {
        phases(r.cruise, r.descent);
        fms.modPerf.pathDescentSelected = fms.actPerf.pathDescentSelected = r.path;
        rig.mod().descentStartFound = r.firstLeg;
        fms.route.modPending = 0;
        render();
        EXPECT_EQ(screenText(12).find("DES NOW>") != std::string::npos, r.shown) << r.cruise << r.descent << r.path
                                                                                  << r.firstLeg;
        press(rightKey(6), "");
        EXPECT_EQ(bool(fms.modPerf.descentPhase), r.descent || r.shown);
        EXPECT_EQ(bool(fms.route.modPending), r.shown);
    }
}

TEST_F(DescentPages, DesDeleteConstraint) {
    activeRoute();
    phases(true, true);
    constraintAt(a + 3);
    FlightPlanLeg& c = rig.mod().legs[a + 3];
    press(rightKey(1), "8000");
    EXPECT_TRUE(c.vnav.altitudeValid) << "only DELETE acts on 1R";
    fms.actPerf.pathDescentSelected = 0;
    press(rightKey(1), "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE") << "not on a speed descent";
    fms.actPerf.pathDescentSelected = 1;
    press(rightKey(1), "DELETE");
    EXPECT_EQ(rig.message(), "");
    EXPECT_FALSE(c.vnav.altitudeValid);
    EXPECT_EQ(c.vnav.altitudeType, ALTITUDE_AT);
    EXPECT_TRUE(fms.route.modPending);
    EXPECT_TRUE(rig.mod().changed);
    EXPECT_TRUE(fms.scratchpad.empty());
}

// A path restored raw may name a leg the plan does not have: the constraint
// counts as none.
TEST_F(DescentPages, DesConstraintLegOutsideThePlan) {
    activeRoute();
    phases(true, true);
    constraintAt(500);
    render();
    EXPECT_EQ(screenText(1), " E/D ALT");
    EXPECT_EQ(screenText(3), " TGT SPD");
    EXPECT_EQ(screenText(6), cduRow("240/10000", "------/-----"));
    press(rightKey(1), "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    EXPECT_FALSE(fms.route.modPending);
}

TEST_F(DescentPages, DesIncompleteDataMakeKeysInert) {
    rig.build().origin("XALP").destination("XBRV");
    rig.appendFixes(3);
    fms.modVnav.computed = 1;
    for (std::int32_t key : {leftKey(2), leftKey(3), leftKey(5), rightKey(5)}) {
        press(key, ".780/280");
        EXPECT_EQ(fms.modPerf.descentSpeedMode, 0);
        EXPECT_TRUE(fms.modPerf.pathDescentSelected);
        EXPECT_EQ(fms.scratchpad, ".780/280") << "nothing taken";
        EXPECT_FALSE(fms.route.modPending);
    }
    press(leftKey(6), "");
    EXPECT_EQ(fms.page, PAGE_DES_FORECASTS) << "FORECAST needs no data";
}

// ---- DES FORECASTS ----------------------------------------------------------

TEST_F(DescentPages, ForecastsEmpty) {
    fms.page = PAGE_DES_FORECASTS;
    render();
    EXPECT_EQ(screenText(0), "      DES FORECASTS 1/1");
    EXPECT_EQ(screenText(1), cduRow(" TRANS LVL", "TAI ON/OFF"));
    EXPECT_EQ(screenText(2), cduRow("FL180", "-----/-----"));
    EXPECT_EQ(screenText(3), cduRow(" CABIN RATE", "ISA DEV/QNH"));
    EXPECT_EQ(screenText(4), cduRow("", "---" + DEG + "C/------"));
    EXPECT_EQ(screenText(5), " ALT-----WIND----DIR/SPD");
    EXPECT_EQ(screenLook(5, 1, 23), "sssLLLLLssssLLLLsssssss");
    for (int row : {6, 8, 10}) {
        EXPECT_EQ(screenText(row), cduRow("-----", "---" + DEG + "/---KT")) << row;
        EXPECT_EQ(screenLook(row, 14, 23), "LLLLLLLLss") << row;
    }
    EXPECT_EQ(screenText(12), "");
}

TEST_F(DescentPages, ForecastEntries) {
    fms.page = PAGE_DES_FORECASTS;
    struct Row {
        std::int32_t key;
        const char* entry;
        const char* message;
        const char* line6;  // the first forecast line
        const char* line8;
    };
    const std::string none = cduRow("-----", "---" + DEG + "/---KT");
    auto line = [](const std::string& altitude, const std::string& wind) { return cduRow(altitude, wind + "KT"); };
    const std::string w270 = "270" + DEG + "/ 35";
    const Row rows[] = {
        {rightKey(3), "270/35", "INVALID ENTRY", "", ""},  // a wind before its altitude
        {leftKey(3), "8000", "", "8000", ""},
        {rightKey(3), "270/35", "", "8000 270/35", ""},
        {rightKey(3), "270/300", "INVALID ENTRY", "8000 270/35", ""},
        {leftKey(4), "250", "", "FL250", "8000 270/35"},  // sorted: the higher line first
        {rightKey(4), "DELETE", "", "FL250", "8000"},     // the wind alone
        {leftKey(3), "DELETE", "", "8000", ""},           // the whole line
        {rightKey(3), "/20", "", "8000 /20", ""},
        {leftKey(3), "ABC", "INVALID ENTRY", "8000 /20", ""},
    };
    for (const Row& r : rows) {
        press(r.key, r.entry);
        EXPECT_EQ(rig.message(), r.message) << r.entry;
        render();
        auto expected = [&](const std::string& want) {
            if (want.empty()) return none;
            const auto space = want.find(' ');
            const std::string altitude = want.substr(0, space);
            if (space == std::string::npos) return line(altitude, "---" + DEG + "/---");
            const std::string wind = want.substr(space + 1);
            if (wind == "270/35") return line(altitude, w270);
            return line(altitude, "---" + DEG + "/ 20");  // the direction not entered
        };
        EXPECT_EQ(screenText(6), expected(r.line6)) << r.entry;
        EXPECT_EQ(screenText(8), expected(r.line8)) << r.entry;
    }
    EXPECT_FALSE(fms.route.modPending) << "incomplete data light no EXEC";
}

TEST_F(DescentPages, ForecastTransitionLevelAndMod) {
    activeRoute();
    fms.page = PAGE_DES_FORECASTS;
    rig.mod().changed = 0;
    press(leftKey(1), "150");
    EXPECT_EQ(fms.modPerf.transitionAltitude, 15000);
    EXPECT_TRUE(fms.route.modPending) << "complete data: EXEC lit";
    EXPECT_FALSE(rig.mod().changed);
    EXPECT_TRUE(fms.scratchpad.empty());
    render();
    EXPECT_EQ(screenText(0), "  MOD DES FORECASTS 1/1");
    EXPECT_EQ(screenText(2), cduRow("FL150", "-----/-----"));
    EXPECT_EQ(screenText(12), cduRow("", "ERASE>"));
    // The predictions rerun after each entry and may post their own messages.
    press(leftKey(1), "DELETE");
    EXPECT_FALSE(rig.shown("INVALID DELETE"));
    EXPECT_EQ(fms.modPerf.transitionAltitude, 18000);
    press(leftKey(1), "ABC");
    EXPECT_TRUE(rig.shown("INVALID ENTRY"));
    press(leftKey(2), "DELETE");
    EXPECT_EQ(rig.message(), "INVALID DELETE");
    press(KEY_EXEC, "");
    EXPECT_FALSE(fms.route.modPending);
    render();
    EXPECT_EQ(screenText(0), "  ACT DES FORECASTS 1/1");
}

// The cabin's rate: from the cabin altitude down to the schedule's cabin at
// the first descent leg's altitude, over the predicted descent time.
TEST_F(DescentPages, ForecastCabinRate) {
    activeRoute();
    fms.page = PAGE_DES_FORECASTS;
    phases(true, false);
    // 1800 s of legs to the first descent leg, T/D at 600 s: 20 minutes.
    for (int i = a; i <= a + 5; ++i) rig.mod().legs[i].tfd.time = 300.0f;
    // A cabin high enough to descend at every row (ours).
    g_aircraft->pressure()->cabinAltitude = 20000.0;
    g_aircraft->pressure()->landingAltitude = 0;
    struct Row {
        int packsL, packsR;
        std::int32_t altitude;
        double differential;  // psi
    };
    const Row rows[] = {
        {1, 1, 31000, 7.8},
        {1, 0, 31000, 6.4},  // one pack: 7.8 - 2.8 x 0.5
        {0, 1, 40000, 5.0},  // one pack above 37000 ft: 7.8 - 2.8
        {2, 0, 31000, 7.8},  // one pack at high flow counts as two
        {1, 0, 28000, 7.45 - 2.8 / 4.0},
        {1, 0, 25000, 7.45},
    };
    for (const Row& r : rows) {
        g_aircraft->pneumatic()->packFlowL = r.packsL;
        g_aircraft->pneumatic()->packFlowR = r.packsR;
        rig.mod().legs[a + 5].vnav.altitude = r.altitude;
        render();
        const double cabin = std::trunc(altitudeAfterPressureChange(g_aircraft, r.altitude, r.differential));
        ASSERT_LT(cabin, 20000.0);
        char rate[16];
        std::snprintf(rate, sizeof rate, "%.0f", (20000.0 - cabin) / 20.0);
        EXPECT_EQ(screenText(4), cduRow(std::string(rate) + "FPM", "---" + DEG + "C/------")) << r.altitude;
    }
    // The cabin already below the schedule: 0.
    g_aircraft->pressure()->cabinAltitude = 0.0;
    render();
    EXPECT_EQ(screenText(4).substr(0, 4), "0FPM");

    g_aircraft->pressure()->cabinAltitude = 20000.0;
    phases(true, true);  // descending without a ground speed: no time to go by
    groundSpeed(0.0f);
    render();
    EXPECT_EQ(screenText(4), cduRow("", "---" + DEG + "C/------"));
    phases(false, false);  // before the cruise: none
    render();
    EXPECT_EQ(screenText(4), cduRow("", "---" + DEG + "C/------"));
    phases(true, false);
    for (int i = a; i <= a + 5; ++i) rig.mod().legs[i].tfd.time = 100.0f;  // the descent already over
    render();
    EXPECT_EQ(screenText(4), cduRow("", "---" + DEG + "C/------"));

    // Without a first descent leg the destination leg is the reference; one
    // restored outside the legs gives none.
    for (int i = a; i <= a + 5; ++i) rig.mod().legs[i].tfd.time = 300.0f;
    rig.mod().descentStartFound = 0;
    rig.mod().destinationLegIndex = a + 5;
    render();
    EXPECT_NE(screenText(4).find("FPM"), std::string::npos);
    rig.mod().destinationLegIndex = 500;
    render();
    EXPECT_EQ(screenText(4), cduRow("", "---" + DEG + "C/------"));
}
