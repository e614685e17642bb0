// The vertical watch's judges fed faulty flights: the figures the flights
// were recorded with where the laws once failed, as samples, and each judge
// breaking on them. The same judges hold the laws as they are over the
// vertical sweeps (tests/flight/VerticalSweep*).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "guidance/AutopilotModes.h"
#include "host/world/Engines.h"
#include "tests/flight/ConstraintCrossing.h"
#include "tests/flight/PathDescentBounds.h"
#include "tests/flight/PathRate.h"
#include "tests/flight/PathRegain.h"
#include "tests/flight/SequencingStep.h"
#include "tests/flight/SpeedAsShown.h"
#include "tests/flight/Swings.h"
#include "tests/flight/VerticalBounds.h"

// Named: the flight tests are built together, and their fixtures share names.
namespace vertical_watch {

// ---- What the geometry allows ----------------------------------------------

// The steady descent asked once the pitch-over from the vertical speed held
// is done: 6000 ft in two minutes is 3000 fpm without a pitch-over, some 400
// fpm more begun level at 120 fpm per second; beyond what any steady rate
// gives when the pitch-over alone takes longer than the time left.
TEST(ConstraintCrossing, TheDescentAskedCountsThePitchOverFromTheVerticalSpeedHeld) {
    const double infinite = std::numeric_limits<double>::infinity();
    struct Row {
        const char* what;
        double heightFt, seconds, verticalSpeedFpm, rateFpmPerS, askedFpm;
    } rows[] = {
        {"no pitch-over", 6000, 120, 0, 0, 3000},
        {"begun level", 6000, 120, 0, 120, 3401.8},
        {"already at the rate asked", 6000, 120, -3000, 120, 3000},
        {"descending steeper than asked", 6000, 120, -4000, 120, 2962.6},
        {"climbing", 6000, 120, 1000, 120, 3800},
        {"no time for the pitch-over", 6000, 20, 0, 120, infinite},
        {"below the ceiling", -500, 120, 0, 120, 0},
        {"at the fix, above it", 100, 0, 0, 120, infinite},
    };
    for (const Row& r : rows) {
        const double asked = ConstraintCrossing::askedDescent(r.heightFt, r.seconds, r.verticalSpeedFpm, r.rateFpmPerS);
        if (std::isinf(r.askedFpm))
            EXPECT_TRUE(std::isinf(asked)) << r.what << ": " << asked;
        else
            EXPECT_NEAR(asked, r.askedFpm, 0.5) << r.what;
    }
}

// Where the aircraft stood, level, as the watch judged the constraint ahead:
// `aboveFt` over its ceiling `nm` out at `knots`; the path's rate
// `nominalFpm` and the pitch-over's 160 fpm per second (at FL220, as the
// watch measured them).
ConstraintCrossing::Start levelFrom(double aboveFt, double nm, double knots, double nominalFpm) {
    ConstraintCrossing::Start s;
    s.aboveCeilingFt = aboveFt;
    s.belowFloorFt = -1e9;
    s.distanceNm = nm;
    s.groundSpeedKt = knots;
    s.nominalFpm = nominalFpm;
    s.pitchOverFpmPerS = 160;
    return s;
}

constexpr double NO_ALERT = -1;

// Faulty crossings of a constraint, each as the flight was recorded: the
// watch once counted a miss as met once any alert had been shown since the
// last constraint. A miss the geometry allowed counts whatever was shown; one
// it did not allow counts unless an alert came within 5 s of the moment it
// stopped being allowed and before the fix.
TEST(VerticalWatch, BreaksOnAConstraintMissedTheGeometryAllowedOrAnnouncedLate) {
    struct Row {
        const char* what;
        ConstraintCrossing::Start from;
        double alertS;     // after the judgement; NO_ALERT none
        double crossedS;   // the fix passed
        double crossedFt;  // SOVIL's ceiling 15000 ft, or the ceiling given
        double ceilingFt;
        bool allowed;
        double countedFt;
    } rows[] = {
        // Held 2000 ft above the path to 15.8 NM before SOVIL: 3239 fpm asked
        // of the 4137 the correction allows, and SOVIL crossed 388 ft high
        // with DES PATH UNACHIEVABLE shown (as that entry was flown, with
        // the alert in place of DRAG REQUIRED, below).
        {"2000 ft above the path, alerted", levelFrom(7000, 15.8, 405, -2137), 30, 140, 15388, 15000, true, 388},
        // Cleared 12.4 NM out with VERT DEV 3,070 ft (the late descent): the
        // pitch-over from level leaves 4379 fpm to ask of 4145; SOVIL crossed
        // 263 ft high, met only with its alert at once.
        {"3000 ft above, alert at once", levelFrom(7001, 12.4, 407, -2145), 0, 110, 15263, 15000, false, 0},
        {"3000 ft above, alert 8 s late", levelFrom(7001, 12.4, 407, -2145), 8, 110, 15263, 15000, false, 263},
        {"3000 ft above, alert after the fix", levelFrom(7001, 12.4, 407, -2145), 112, 110, 15263, 15000, false,
         263},
        {"3000 ft above, no alert", levelFrom(7001, 12.4, 407, -2145), NO_ALERT, 110, 15263, 15000, false, 263},
        // The detour's 127 degree turn at MUDEK: SOVIL AT 17000 typed at FL330
        // 16 NM before ZUMAT, some 97 NM out at about 470 kt; VERT DEV jumped
        // 4,450 ft as MUDEK was sequenced, VNAV chased the path and crossed
        // SOVIL at 19,317 ft, DES PATH UNACHIEVABLE shown.
        {"SOVIL typed AT 17000 at FL330", levelFrom(16000, 97, 470, -2800), 600, 740, 19317, 17000, true, 2317},
    };
    for (const Row& r : rows) {
        ConstraintCrossing crossing;
        crossing.reference(r.from);
        if (r.alertS != NO_ALERT)
            for (double t = r.alertS; t <= r.crossedS + 5; t += 0.05) crossing.alert(t);
        EXPECT_EQ(crossing.allowed(), r.allowed) << r.what << ": " << crossing.askedFpm() << " fpm asked of "
                                                 << crossing.limitFpm();
        const double counted = crossing.missed(-1e9, r.ceilingFt, r.crossedFt, r.crossedS);
        EXPECT_NEAR(counted, r.countedFt, 0.5) << r.what;
        EXPECT_EQ(counted > VerticalBounds::PAST_ALTITUDE_FT, r.countedFt > VerticalBounds::PAST_ALTITUDE_FT)
            << r.what;
    }
}

// A climb constraint missed counts unless UNABLE NEXT ALTITUDE said so; with
// an engine out it is the lost engine's: the predictions behind that alert
// count on both. The engine-out SID climb from 1300 ft above the runway,
// VEXAR (5000A) 5.5 NM on at 168 kt, crossed at 2,660 ft with no alert.
// A descent missed with an engine out still counts.
TEST(VerticalWatch, AClimbMissedWithAnEngineOutIsTheEnginesADescentIsNot) {
    ConstraintCrossing::Start climb;
    climb.aboveCeilingFt = -1e9;
    climb.belowFloorFt = 2880;
    climb.distanceNm = 5.5;
    climb.groundSpeedKt = 168;
    climb.pitchOverFpmPerS = 70;
    const struct Row {
        const char* what;
        ConstraintCrossing::Start from;
        bool alerted, engineOut;
        double low, high, crossedFt, countedFt;
    } rows[] = {
        {"climb, two engines, no alert", climb, false, false, 5000, 1e9, 2660, 2340},
        {"climb, two engines, alerted", climb, true, false, 5000, 1e9, 2660, 0},
        {"climb, an engine out", climb, false, true, 5000, 1e9, 2660, 0},
        {"descent not allowed, an engine out", levelFrom(7001, 12.4, 407, -2145), false, true, -1e9, 15000, 15263,
         263},
    };
    for (const Row& r : rows) {
        ConstraintCrossing crossing;
        crossing.reference(r.from);
        if (r.alerted) crossing.alert(1);
        if (r.engineOut) crossing.engineOut(1);
        EXPECT_NEAR(crossing.missed(r.low, r.high, r.crossedFt, 110), r.countedFt, 0.5) << r.what << ": "
                                                                                          << crossing.describe();
    }
}

// A descent the geometry allowed, flown at the path law's speed room: over
// the target DRAG REQUIRED asks the crew for drag. Given none, the miss is
// the crew's; given, the law is to meet the constraint (held 4000 ft above
// the path, the brake stowed as the speed fell, DRAG REQUIRED shown again at
// 312 kt and none given: LARIK crossed 434 ft high).
TEST(ConstraintCrossing, AMissTheGeometryAllowedIsTheCrewsWhereDragWasAskedAndNoneGiven) {
    const ConstraintCrossing::Start fromSovil = levelFrom(7141, 17.0, 394, -1928);
    for (bool given : {false, true}) {
        ConstraintCrossing crossing;
        crossing.reference(fromSovil);
        ASSERT_TRUE(crossing.allowed());
        for (double t = 60; t < 150; t += 0.05) crossing.dragAsked(t, given && t < 80);
        EXPECT_NEAR(crossing.missed(10000, 10000, 10434, 160), given ? 434 : 0, 0.5)
            << (given ? "drag given" : "no drag given");
    }
}

// Drag refused excuses only the height the crew put the aircraft above the
// path. Held 2,000 ft above it and cleared with no brake given, SOVIL was
// crossed 397 ft high with the aircraft 398 ft above the path: the crew's.
// On the path at the T/D before a 127 degree turn, the path ran away from
// the aircraft at idle as its distances ran 1.8 times faster than it flew,
// DRAG REQUIRED came at the target + 10 kt and SOVIL was crossed 388 ft
// high: the path's, whatever the crew gave.
TEST(ConstraintCrossing, DragRefusedExcusesOnlyTheHeightTheCrewPutAboveThePath) {
    struct Row {
        const char* what;
        ConstraintCrossing::Start from;
        double crossedFt, crewAboveFt, countedFt;
    } rows[] = {
        {"held 2000 ft above, cleared", levelFrom(6851, 14.6, 405, -2105), 15397, 398, 0},
        {"on the path into a 127 degree turn", levelFrom(11000, 36.8, 438, -2146), 15388, 0, 388},
        {"no path flown since", levelFrom(6851, 14.6, 405, -2105), 15397, INFINITY, 0},
    };
    for (const Row& r : rows) {
        ConstraintCrossing crossing;
        crossing.reference(r.from);
        ASSERT_TRUE(crossing.allowed()) << r.what;
        for (double t = 10; t < 200; t += 0.05) crossing.dragAsked(t, false);
        EXPECT_NEAR(crossing.missed(-1e9, 15000, r.crossedFt, 230, r.crewAboveFt), r.countedFt, 0.5) << r.what;
    }
}

// The geometry judged anew as the route changes: not allowed before, still
// not allowed after, the moment it stopped being allowed stays the first;
// allowed again, a later loss of it starts the clock anew.
TEST(ConstraintCrossing, TheAlertIsTimedFromTheMomentTheGeometryStoppedAllowingIt) {
    ConstraintCrossing crossing;
    ConstraintCrossing::Start s = levelFrom(7001, 12.4, 407, -2145);
    crossing.reference(s);
    ASSERT_FALSE(crossing.allowed());
    s.now = 10;
    s.distanceNm = 11.3;
    crossing.reference(s);
    crossing.alert(12);
    EXPECT_DOUBLE_EQ(crossing.alertAfter(), 12) << "from the first judgement";
    EXPECT_GT(crossing.missed(-1e9, 15000, 15200, 100), 100);

    ConstraintCrossing again;
    ConstraintCrossing::Start far = levelFrom(7000, 40, 407, -2145);
    again.reference(far);
    ASSERT_TRUE(again.allowed());
    s.now = 60;
    again.reference(s);
    again.alert(63);
    EXPECT_DOUBLE_EQ(again.alertAfter(), 3) << "from the judgement that found it lost";
    EXPECT_EQ(again.missed(-1e9, 15000, 15200, 100), 0);
}

// ---- VERT DEV's step at a fix -------------------------------------------------

// The route ahead as the watch writes it (a leg a word: the fix, the
// altitude constraint and its type, the speed constraint).
const std::string FROM_SOVIL = "SOVIL/15000/3/-1 LARIK/10000/1/250 OSMAN/5000/2/210 ";
const std::string FROM_LARIK = "LARIK/10000/1/250 OSMAN/5000/2/210 ";
const std::string TYPED_FROM_SOVIL = "SOVIL/15000/2/-1 LARIK/13000/3/250 OSMAN/5000/2/210 ";
const std::string TYPED_FROM_LARIK = "LARIK/13000/3/250 OSMAN/5000/2/210 ";
const std::string FROM_MUDEK = "MUDEK/-1/-1/-1 SOVIL/17000/1/-1 LARIK/10000/1/250 ";
const std::string DETOUR_FROM_SOVIL = "SOVIL/17000/1/-1 LARIK/10000/1/250 ";

// VERT DEV read on each side of a fix's sequencing, as the faulty flights
// showed it: with /15000A and /13000B typed the line beyond SOVIL lay 1,236
// ft under its floor, VERT DEV went 128 to 1,342 ft HI and VNAV dived to 302
// kt; within the detour's 127 degree turn at MUDEK the distances jumped and
// VERT DEV went 215 LO to 4,450 HI. The step counts where the route ahead is
// the last frame's less the leg passed and was not changed within the second
// before; a route changed in that second, or a leg left by a DIRECT TO, is
// no step of the path.
TEST(VerticalWatch, BreaksOnVertDevSteppingAsAFixIsSequenced) {
    struct Row {
        const char* what;
        double before, after;     // VERT DEV, ft
        std::string from, ahead;  // the route ahead before and after
        double routeChangedS;     // before the sequencing (from another route); < 0 not changed
        int legsOn;               // the active leg moved on by
        double stepFt;            // NaN not counted
    } rows[] = {
        {"typed /15000A /13000B", 128, 1342, TYPED_FROM_SOVIL, TYPED_FROM_LARIK, -1, 1, 1214},
        {"the 127 degree turn at MUDEK", -215, 4450, FROM_MUDEK, DETOUR_FROM_SOVIL, -1, 1, 4665},
        {"the path continuous", 66, 66, FROM_SOVIL, FROM_LARIK, -1, 1, 0},
        {"an EXEC in the same second", 128, 1342, FROM_SOVIL, FROM_LARIK, 0.5, 1, NAN},
        {"an EXEC 2 s before", 128, 160, FROM_SOVIL, FROM_LARIK, 2, 1, 32},
        {"a DIRECT TO past LARIK", 128, 1342, FROM_SOVIL, "OSMAN/5000/2/210 ", -1, 2, NAN},
        {"VERT DEV not read before", NAN, 1342, FROM_SOVIL, FROM_LARIK, -1, 1, NAN},
    };
    for (const Row& r : rows) {
        SequencingStep step;
        constexpr double SEQUENCED_S = 100, FRAME_S = 0.05;
        const double changedAt = SEQUENCED_S - std::max(r.routeChangedS, 0.0);
        const std::string earlier = r.routeChangedS >= 0 ? TYPED_FROM_SOVIL : r.from;
        double t = SEQUENCED_S - 5;
        for (; t < changedAt - 1e-9; t += FRAME_S) step.see(t, 5, earlier, r.before);
        for (; t < SEQUENCED_S - 1e-9; t += FRAME_S) step.see(t, 5, r.from, r.before);
        const double seen = step.see(SEQUENCED_S, 5 + r.legsOn, r.ahead, r.after);
        if (std::isnan(r.stepFt)) {
            EXPECT_TRUE(std::isnan(seen)) << r.what << ": " << seen;
        } else {
            EXPECT_NEAR(seen, r.stepFt, 0.01) << r.what;
            EXPECT_EQ(seen > VerticalBounds::SEQUENCING_STEP_FT, r.stepFt > VerticalBounds::SEQUENCING_STEP_FT)
                << r.what;
        }
    }
}

// A constraint's fix is passed where it is sequenced with the route ahead
// otherwise unchanged, however far out a large turn sequences it; a leg
// left by a DIRECT TO or an edit in the same frame is not passed.
TEST(VerticalWatch, TellsAFixSequencedFromALegLeftByARouteChange) {
    struct Row {
        const char* what;
        std::string ahead;  // after, from FROM_SOVIL
        int legsOn;
        bool sequenced;
    } rows[] = {
        {"SOVIL sequenced", FROM_LARIK, 1, true},
        {"LARIK's constraint typed in the same frame", TYPED_FROM_LARIK, 1, false},
        {"a DIRECT TO past LARIK", "OSMAN/5000/2/210 ", 2, false},
        {"SOVIL's constraint typed, still active", TYPED_FROM_SOVIL, 0, false},
    };
    for (const Row& r : rows) {
        SequencingStep step;
        constexpr double AT_S = 100;
        for (double t = AT_S - 2; t < AT_S - 1e-9; t += 0.05) step.see(t, 5, FROM_SOVIL, 500);
        step.see(AT_S, 5 + r.legsOn, r.ahead, 500);
        EXPECT_EQ(step.sequenced() == AT_S, r.sequenced) << r.what;
    }
}

// ---- A go-around's floor ----------------------------------------------------

// One engine, flaps 30, TO/GA at 750 ft with the MCP below and the gear down
// a minute: the speed fell from 137 to 132.7 kt, VREF 132. Held to VREF, the
// lower of the two, the floor passed it; the go-around's floor is the speed
// it began at.
TEST(VerticalWatch, BreaksOnAGoAroundSlowUnderTheSpeedItBeganAt) {
    constexpr double BEGAN_KT = 137, SLOWEST_KT = 132.7, VREF_KT = 132;
    const double under = VerticalBounds::goAroundFloorKt(BEGAN_KT) - SLOWEST_KT;
    EXPECT_GT(under, VerticalBounds::BELOW_VREF_KT) << "the floor broken by " << under << " kt";
    EXPECT_LE(std::min(BEGAN_KT, VREF_KT) - SLOWEST_KT, VerticalBounds::BELOW_VREF_KT) << "VREF held";
}

// ---- Above the path in silence -------------------------------------------------

// VERT DEV over one stretch of a descent: from `fromFt` to `toFt` over
// `seconds`, an alert shown or not.
struct Stretch {
    double seconds, fromFt, toFt;
    bool alert;
};

constexpr double FRAME_S = 0.05;

// The stretches flown frame by frame from `now`; the time after them.
double fly(PathRegain& regain, double now, const std::vector<Stretch>& stretches) {
    for (const Stretch& s : stretches)
        for (double t = 0; t < s.seconds - 1e-9; t += FRAME_S, now += FRAME_S)
            regain.see(now, s.fromFt + (s.toFt - s.fromFt) * t / s.seconds, s.alert);
    return now;
}

// LARIK's restriction deleted 20 s after SOVIL with MCP 5000: as the faulty
// flight went, the path laid again 820 ft under the aircraft, held 1,060 to
// 1,560 ft above it at the path's rate with no message to OSMAN (AT OR ABOVE
// 5000, crossed at 6,168 ft: met, the path not). Mended, DRAG REQUIRED shows
// 1.1 s after the EXEC with VERT DEV 2,547 ft: with the crew's brake OSMAN is
// crossed 80 ft above the path, without it 1,251 ft above with both alerts
// shown. An alert counts only while the aircraft is above the margin: one
// shown before it rose there, or before the path was regained and left
// again, told the crew nothing of this.
TEST(VerticalWatch, BreaksOnAFixPassedAboveThePathInSilence) {
    struct Row {
        const char* what;
        std::vector<Stretch> stretches;  // from the EXEC to OSMAN
        double countedFt;
    } rows[] = {
        {"held above the new path, no message",
         {{1, 100, 820, false}, {120, 820, 1560, false}, {240, 1560, 1168, false}}, 1168},
        {"DRAG REQUIRED at once, the brake out",
         {{1.1, 2547, 2540, false}, {200, 2540, 150, true}, {160, 150, 80, false}}, 0},
        {"DRAG REQUIRED at once, no brake",
         {{1.1, 2547, 2540, false}, {360, 2540, 1251, true}}, 0},
        {"alerted before it rose above the margin",
         {{5, 200, 250, true}, {1, 250, 820, false}, {360, 820, 1168, false}}, 1168},
        {"alerted, regained, above again in silence",
         {{100, 2540, 100, true}, {60, 100, 100, false}, {200, 100, 700, false}}, 700},
        {"on the path at the fix", {{360, 100, 40, false}}, 0},
    };
    for (const Row& r : rows) {
        PathRegain regain;
        const double atFix = fly(regain, 100, r.stretches);
        const double counted = regain.fixPassed(atFix);
        EXPECT_NEAR(counted, r.countedFt, 1) << r.what;
        EXPECT_EQ(counted > VerticalBounds::PATH_MARGIN_FT, r.countedFt > VerticalBounds::PATH_MARGIN_FT) << r.what;
    }
    // Out of the descent (VNAV left, or a level), nothing is read at the fix.
    PathRegain regain;
    fly(regain, 0, {{60, 1500, 1500, false}});
    regain.see(60, NAN, false);
    EXPECT_EQ(regain.fixPassed(60), 0);
}

// ---- The path's rate -------------------------------------------------------------

// The vertical speed over a stretch of a path law's descent along 3
// degrees: from `fromFpm` to `toFpm` at `knots` over the ground.
struct RateStretch {
    double seconds, fromFpm, toFpm, knots;
};

struct RateFlown {
    double steepest = 0, riseFt = 0;
};

// Flown frame by frame from VERT DEV `deviationFt`, VERT DEV following the
// difference from the path's rate; the largest share and rise read.
RateFlown flyPath(double deviationFt, bool finalApproach, const std::vector<RateStretch>& stretches) {
    PathRate rate;
    RateFlown flown;
    for (const RateStretch& s : stretches)
        for (double t = 0; t < s.seconds - 1e-9; t += FRAME_S) {
            const double fpm = s.fromFpm + (s.toFpm - s.fromFpm) * t / s.seconds;
            const double nominal = PathRate::nominal(s.knots, 3, finalApproach);
            const PathRate::Reading r = rate.see(fpm, nominal, deviationFt);
            if (std::isfinite(r.share)) flown.steepest = std::max(flown.steepest, r.share);
            if (std::isfinite(r.riseFt)) flown.riseFt = std::max(flown.riseFt, r.riseFt);
            deviationFt += (fpm - PathRate::nominal(s.knots, 3, true)) / 60 * FRAME_S;
        }
    return flown;
}

// The path's own rate along its angle; off the final approach never
// shallower than the 1000 fpm down the path law flies at least.
TEST(PathRate, TheNominalRateIsThePathsOwnOnTheFinalApproach) {
    EXPECT_NEAR(PathRate::nominal(159, 3, true), -844, 2);
    EXPECT_NEAR(PathRate::nominal(145, 3, true), -769, 2);
    EXPECT_EQ(PathRate::nominal(145, 3, false), -1000);
    EXPECT_NEAR(PathRate::nominal(420, 3, false), -2229, 3);
}

// The final approach's path on I05's constant 3 degrees, as the faulty
// flight flew it: at 1,036 fpm against the path's 844, 55 ft under it before
// TALIF, then levelled at TALIF's AT 4000 for 20 s (V/S -1,036 to -11) and
// down again; with flaps 30 at 975 ft, 1,114 fpm at 600 ft, 145 kt over the
// ground (1.45 times the path's). Read against the path law's 1000 fpm floor
// the 1.45 was 1.11 and passed; the level drifted above the path at none of
// its rate, 170 ft above it. Mended, the path's rate is flown on the path
// and above it, a little shallower under it; the pitch-over from level at a
// top of descent, a flap's balloon (flaps 30 at 975 ft: 820 fpm to 240 and
// back over some 15 s) and a rejoin from under the path are no rise.
TEST(VerticalWatch, BreaksOnTheFinalApproachsPathLevelledOrFlownSteep) {
    const std::vector<RateStretch> levelled = {{30, -1036, -1036, 159}, {4, -1036, -11, 159}, {16, -11, -11, 159},
                                               {4, -11, -1036, 159},    {40, -1036, -1036, 159}};
    const std::vector<RateStretch> flaps30 = {{10, -1036, -1114, 145}, {20, -1114, -1114, 145}};
    const std::vector<RateStretch> mended = {{60, -844, -844, 159}, {10, -844, -800, 145}, {30, -800, -780, 145}};
    const std::vector<RateStretch> pitchOver = {{14, 0, -2229, 420}, {60, -2229, -2229, 420}};
    const std::vector<RateStretch> balloon = {
        {5, -820, -820, 154}, {6, -820, -240, 152}, {8, -240, -1000, 148}, {10, -1000, -760, 145}};
    const std::vector<RateStretch> rejoin = {{5, -820, -820, 154}, {30, -630, -630, 154}, {10, -820, -820, 154}};
    struct Row {
        const char* what;
        double deviationFt;
        bool finalApproach;
        std::vector<RateStretch> stretches;
        bool steep, rise;  // breaks the bound
    } rows[] = {
        {"levelled at TALIF", 40, true, levelled, false, true},
        {"1.45 times the path's rate at 600 ft", -55, true, flaps30, true, false},
        {"the same read against the 1000 fpm floor", -55, false, flaps30, false, false},
        {"the path's rate flown", 0, true, mended, false, false},
        {"pitched over at a top of descent", 0, false, pitchOver, false, false},
        {"a flap's balloon", 0, true, balloon, false, false},
        {"rejoined from under the path", -100, true, rejoin, false, false},
    };
    for (const Row& r : rows) {
        const RateFlown flown = flyPath(r.deviationFt, r.finalApproach, r.stretches);
        EXPECT_EQ(flown.steepest > VerticalBounds::STEEPEST_SHARE, r.steep) << r.what << ": " << flown.steepest;
        EXPECT_EQ(flown.riseFt > VerticalBounds::PATH_RISE_FT, r.rise) << r.what << ": " << flown.riseFt;
    }
}

// ---- The speed as the pages show it -------------------------------------------

// The cruise descent FL330 to FL290 as the faulty flight flew it: VNAV's
// target .716 where CRZ showed .757, the thrust at idle, the speed falling
// from 268 to 255.8 kt and DRAG REQUIRED posted 12 kt slow. Mended, VNAV
// flies CRZ's Mach and DRAG REQUIRED shows only over the target; above the
// path's margin in a path descent it asks for the drag that regains the path
// whatever the speed.
TEST(VerticalWatch, BreaksOnATargetUnlikeThePagesAndDragAskedWhileSlow) {
    struct MachRow {
        const char* what;
        double vnav, page, off;
    } machs[] = {
        {"converted at the new cruise level", 0.716, 0.757, 0.041},
        {"one digit of the page off", 0.758, 0.757, 0.001},
        {"the page's", 0.757, 0.757, 0},
        {"VNAV flies no Mach", 0, 0.757, 0},
    };
    for (const MachRow& r : machs) {
        const double off = SpeedAsShown::machOffPage(r.vnav, r.page);
        EXPECT_NEAR(off, r.off, 1e-6) << r.what;
        EXPECT_EQ(off > VerticalBounds::OFF_PAGE_MACH, r.off > 0) << r.what;
    }
    struct DragRow {
        const char* what;
        double ias, target;
        bool shown, abovePath;
        double slowKt;
    } drags[] = {
        {"posted 12 kt slow", 255.8, 268, true, false, 12.2},
        {"posted fast", 279, 268, true, false, 0},
        {"slow, not posted", 255.8, 268, false, false, 0},
        {"posted to regain the path", 262, 268, true, true, 0},
    };
    for (const DragRow& r : drags) {
        const double slow = SpeedAsShown::dragWhileSlowKt(r.ias, r.target, r.shown, r.abovePath);
        EXPECT_NEAR(slow, r.slowKt, 1e-6) << r.what;
        EXPECT_EQ(slow > VerticalBounds::DRAG_WHILE_SLOW_KT, r.slowKt > 0) << r.what;
    }
}

// ---- Pitch swings ----------------------------------------------------------

// The pitch through its turning points (s, degrees), flown straight between
// them in 0.1 s frames; the most swings the watch counted at once, plain and
// as an oscillation's.
struct SwingCounts {
    int plain = 0, oscillating = 0;
};
SwingCounts mostSwings(const std::vector<std::pair<double, double>>& turns) {
    Swings plain(VerticalBounds::SWING_DEG, VerticalBounds::SWING_WINDOW_S);
    Swings oscillating(VerticalBounds::SWING_DEG, VerticalBounds::SWING_WINDOW_S, true);
    SwingCounts most;
    for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
        const auto [t0, p0] = turns[i];
        const auto [t1, p1] = turns[i + 1];
        for (double t = t0; t < t1; t += 0.1) {
            const double pitch = p0 + (p1 - p0) * (t - t0) / (t1 - t0);
            plain.add(t, pitch);
            oscillating.add(t, pitch);
            most.plain = std::max(most.plain, plain.count(t));
            most.oscillating = std::max(most.oscillating, oscillating.count(t));
        }
    }
    return most;
}

// The turning points of a pitch swinging about `mean` by `amplitude`, each
// half `period` on, the amplitude kept `ratio` a swing, for `seconds`.
std::vector<std::pair<double, double>> oscillation(double mean, double amplitude, double period, double ratio,
                                                   double seconds) {
    std::vector<std::pair<double, double>> turns{{0, mean}};
    double a = amplitude, sign = 1;
    for (double t = period / 4; t < seconds; t += period / 2, a *= ratio, sign = -sign)
        turns.push_back({t, mean + sign * a});
    return turns;
}

// The pitch swings as an oscillation: each swing comes back to where the one
// before began, within the minute. Moves from one attitude to another in
// quick succession, as the flights were recorded, counted three swings
// within the minute and broke the watch: the pitch-over at the T/D, 0.7
// degrees up in a 25 degree turn and down again at the roll-out as FMC SPD's
// thrust came in; a slow rise of a degree over 85 s before a turn's 0.55
// degree dip and return; the final approach's pitch-over off a level, the
// nose rising as the speed bled at idle with flaps 15, and lowering as the
// thrust brought it back. A pitch that keeps swinging, steadily or damped
// lightly, still breaks it; one whose swings die out at once does not.
TEST(VerticalWatch, BreaksOnAPitchOscillationNotOnMovesFromOneAttitudeToTheNext) {
    struct Row {
        const char* what;
        std::vector<std::pair<double, double>> turns;
        bool oscillates;
    } rows[] = {
        {"1 degree each way every 20 s", oscillation(0, 1, 20, 1, 120), true},
        {"1.5 degrees kept 85 % a swing, every 24 s", oscillation(0, 1.5, 24, 0.85, 120), true},
        {"0.2 degrees each way every 10 s, under a swing", oscillation(-1, 0.2, 10, 1, 120), false},
        {"1.5 degrees halved each swing", oscillation(0, 1.5, 24, 0.5, 120), false},
        {"pitch-over at the T/D, then a turn inside the descent",
         {{30, 0.93}, {53, -1.34}, {79, -1.10}, {91, -0.61}, {115, -1.35}, {140, -1.10}}, false},
        {"a slow rise before the T/D, then a 127 degree turn",
         {{453, -2.04}, {538, -1.06}, {556, -1.48}, {564, -1.26}, {578, -1.61}, {594, -1.06}, {620, -1.10}}, false},
        {"the final approach's pitch-over off a level, the speed bled and regained",
         {{2559, 2.04}, {2566, 0.22}, {2590, 3.19}, {2630, 2.10}, {2660, 2.00}}, false},
    };
    for (const Row& r : rows) {
        const SwingCounts most = mostSwings(r.turns);
        EXPECT_EQ(most.oscillating > VerticalBounds::MAX_PITCH_SWINGS, r.oscillates)
            << r.what << ": " << most.oscillating << " swings counted";
        // The plain count takes every move within the minute for a swing.
        if (r.oscillates) EXPECT_GT(most.plain, VerticalBounds::MAX_PITCH_SWINGS) << r.what;
    }
    EXPECT_GT(mostSwings(rows[4].turns).plain, VerticalBounds::MAX_PITCH_SWINGS) << "as the turn was judged";
    EXPECT_GT(mostSwings(rows[6].turns).plain, VerticalBounds::MAX_PITCH_SWINGS) << "as the approach was judged";
}

}  // namespace vertical_watch

namespace vertical_watch {

// ---- Thrust against the speed brake ---------------------------------------------

// The thrust judged against an extended speed brake is the A/T's command,
// the levers, not the engines' N1: retarded the moment LARIK's restriction
// was deleted, with the brake out a second later, N1 still read 41.4 (7.4 %
// over idle) spooling down with the levers at idle. FMC SPD's 91 % N1 with
// the brake out, 299 ft above the path, is thrust the A/T pushed.
TEST(VerticalWatch, BreaksOnThrustTheAutothrottleCommandsAgainstTheSpeedBrake) {
    constexpr double IDLE_N1 = 34.0;
    const auto leverFor = [](double n1) { return (n1 - IDLE_N1) / (host::Engines::kMaxN1 - IDLE_N1); };
    struct Row {
        const char* what;
        double lever;
        int atMode;
        double commandedPct;
    } rows[] = {
        {"FMC SPD pushing 91 % N1 against the brake", leverFor(91), AT_FMC_SPD, 57},
        {"FMC SPD a touch over idle", leverFor(35.5), AT_FMC_SPD, 1.5},
        {"retarded, the levers at idle, N1 spooling down", 0, AT_ARM, 0},
        {"retarding, the levers on their way to idle", 0.07, AT_RETARD, 0},
        {"MCP SPD's levers forward", leverFor(60), AT_MCP_SPD, 26},
    };
    for (const Row& r : rows) {
        const double commanded = VerticalBounds::commandedThrustPct(r.lever, IDLE_N1, r.atMode);
        EXPECT_NEAR(commanded, r.commandedPct, 0.01) << r.what;
        EXPECT_EQ(commanded > VerticalBounds::SPEED_BRAKE_N1_PCT, r.commandedPct > VerticalBounds::SPEED_BRAKE_N1_PCT)
            << r.what;
    }
}

// The speed over VNAV's target as the target steps down at the top of
// descent (296 to 291 kt, the CDU flight's economy speeds): the aircraft
// found at the old target is not over it while it settles; beyond the old
// target, gained again once slowed, run on while the target stays, or never
// brought down within the settling time, it is.
TEST(PathDescentWatch, ATargetSteppingDownCountsOnlyTheSpeedBeyondTheOldTarget) {
    constexpr double SETTLE_S = 60;
    struct Sample {
        double time, ias, target;
    };
    struct Row {
        const char* what;
        std::vector<Sample> flight;
        double counted;  // at the last sample, kt
    } rows[] = {
        {"at the old target as it steps down", {{0, 296.0, 296}, {1, 296.0, 291}}, 0},
        {"0.35 kt over the old target", {{0, 296.35, 296}, {1, 296.35, 291}}, 0.35},
        {"slowing after the step", {{0, 296.3, 296}, {1, 296.3, 291}, {20, 293.8, 291}}, 0},
        {"gaining again once slowed", {{0, 296.3, 296}, {1, 296.3, 291}, {20, 293.0, 291}, {30, 297.0, 291}}, 4},
        {"slow at the step, then fast", {{0, 289.0, 296}, {1, 289.0, 291}, {20, 298.0, 291}}, 7},
        {"no step: the target held", {{0, 291.0, 291}, {1, 297.5, 291}}, 6.5},
        {"a rise of the target closes what was left",
         {{0, 296.0, 296}, {1, 296.0, 291}, {2, 296.0, 294}, {3, 299.0, 294}},
         3},
        {"never brought down within the settling time", {{0, 296.0, 296}, {1, 296.0, 291}, {62, 296.0, 291}}, 5},
        {"still slowing at the settling time", {{0, 296.0, 296}, {1, 296.0, 291}, {61, 293.5, 291}}, 2.5},
    };
    for (const Row& r : rows) {
        SpeedOverTarget over(SETTLE_S);
        double counted = NAN;
        for (const Sample& s : r.flight) counted = over.measure(s.time, s.ias, s.target);
        EXPECT_NEAR(counted, r.counted, 1e-9) << r.what;
    }
    SpeedOverTarget none(SETTLE_S);
    EXPECT_TRUE(std::isnan(none.measure(0, 296.0, NAN))) << "no target: nothing measured";
}

}  // namespace vertical_watch
