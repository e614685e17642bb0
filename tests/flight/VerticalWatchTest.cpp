// The vertical watch's judges fed faulty flights: the figures the flights
// were recorded with where the laws once failed, as samples, and each judge
// breaking on them. The same judges hold the laws as they are over the
// vertical sweeps (tests/flight/VerticalSweep*).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/flight/ConstraintCrossing.h"
#include "tests/flight/SequencingStep.h"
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

}  // namespace vertical_watch
