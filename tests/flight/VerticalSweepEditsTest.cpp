// Constraints typed, changed and deleted on LEGS while VNAV flies the path
// down the whole flight's arrival (UY300 to SOVIL, the STAR to LARIK), flown
// closed loop from a placed aircraft and held to the vertical watch: the
// path laid again after the edit is the one VERT DEV reads, continuous
// through every fix passed after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/flight/ArrivalFlightBed.h"
#include "tests/flight/PathDescentBounds.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/TraceFile.h"
#include "tests/flight/VerticalBounds.h"

using namespace arrival;

namespace typed_constraints {

// Level at FL220 this far before SOVIL, some 12 NM before the T/D.
constexpr double START_BEFORE_SOVIL_NM = 35;
// The edit is made this far before SOVIL, on the path.
constexpr double EDIT_BEFORE_SOVIL_NM = 8;
// After the fix the V/S is watched this long, s.
constexpr double AFTER_FIX_S = 60;

// Constraints typed on LEGS over the STAR's, the aircraft on the path before
// SOVIL.
struct TypedCase {
    const char* name;
    const char* sovil;  // typed on 1R, SOVIL
    const char* larik;  // typed on 2R, LARIK
    bool corner;
};

std::vector<TypedCase> typedGrid() {
    return sweepCasesFlown<TypedCase>({
        // LARIK's ceiling above where the path from below crosses it: the
        // leg after SOVIL was laid to the ceiling and its line ended 1,300
        // ft under SOVIL. The first is VnavArrivalFlight's own case; the
        // ceiling at SOVIL the corner.
        {"SOVIL at or above, LARIK at or below above the path", "/15000A", "/13000B", false},
        {"SOVIL at, LARIK at or below above the path", "/15000", "/12000B", false},
        {"SOVIL at or above, LARIK at or below on the path", "/15000A", "/10000B", false},
        {"SOVIL at or below, LARIK at or below above the path", "/15000B", "/13000B", true},
    });
}

class VerticalSweepTypedConstraints : public ::testing::TestWithParam<TypedCase> {};


// VERT DEV steps by no more than the watch's bound at SOVIL, and the V/S
// after it keeps within the watch's share of the path's rate.
TEST_P(VerticalSweepTypedConstraints, VertDevIsContinuousAtTheFixPassed) {
    const TypedCase& c = GetParam();
    ArrivalFlight b(MUDEK, SOVIL, START_BEFORE_SOVIL_NM);
    VerticalBounds watch(*b.aircraft);
    const auto fly = [&](double seconds, auto done) {
        b.flyUntil(seconds, done, [&] { watch.measure(b.bed.sim()); });
    };
    fly(900, [&] { return host::distanceNm(b.world().flight.state.position, SOVIL.at) < EDIT_BEFORE_SOVIL_NM; });
    ASSERT_EQ(b.ap->pitchMode, PITCH_VNAV);
    ASSERT_TRUE(b.fms.actPerf.descentPhase);
    traceFlight(b.bed, std::string("typed constraints ") + c.name);
    b.cdu(std::string("cdu key LEGS\nrun 0.2\ncdu type ") + c.sovil + "\ncdu key 1R\nrun 0.2\ncdu type " + c.larik +
          "\ncdu key 2R\nrun 0.2\ncdu key EXEC\nrun 0.5\n");
    const int sovil = legTo(b.plan(), "SOVIL");
    ASSERT_GE(sovil, 0);
    // VERT DEV from the frame before SOVIL is passed to the frame after,
    // whatever VNAV's phase: levelling at SOVIL's floor the path law does
    // not fly, and the watch's own figure does not see the fix.
    double lastDeviation = b.fms.actVnav.verticalDeviation;
    fly(600, [&] {
        const double deviation = b.fms.actVnav.verticalDeviation;
        const bool passed = b.plan().activeLegIndex > sovil;
        if (!passed) lastDeviation = deviation;
        return passed;
    });
    ASSERT_GT(b.plan().activeLegIndex, sovil) << "SOVIL not passed";
    const double sovilFeet = b.altitude();
    const double step = std::fabs(b.fms.actVnav.verticalDeviation - lastDeviation);
    // The V/S against the rate of the line VERT DEV reads, as the path law
    // flies it, while it flies.
    double steepestShare = 0;
    b.flyUntil(AFTER_FIX_S, [] { return false; }, [&] {
        watch.measure(b.bed.sim());
        if (pathLawFlies(*b.aircraft))
            steepestShare = std::max(steepestShare, b.world().flight.state.verticalSpeed /
                                                        nominalPathRate(*b.aircraft, deviationLineAngle(*b.aircraft)));
    });
    std::printf("typed %s %s: SOVIL at %.0f ft, VERT DEV stepped %.0f ft there, after it %.2f of the path's rate at "
                "the steepest\n%s",
                c.sovil, c.larik, sovilFeet, step, steepestShare, watch.report().c_str());
    std::vector<SweepFigure> figures = watch.figures();
    figures.push_back({"fixPassedStepFt", step, VerticalBounds::SEQUENCING_STEP_FT});
    // A dive is one from the path: arrived at the fix above its margin (the
    // zone's slowdown laid under the aircraft by the edit), the aircraft
    // regains it under the watch's correction bound instead.
    if (std::fabs(lastDeviation) <= VerticalBounds::PATH_MARGIN_FT)
        figures.push_back({"afterFixShare", steepestShare, VerticalBounds::STEEPEST_SHARE});
    EXPECT_EQ(reportSweepCase("vertical", std::string("typed constraints: ") + c.name, figures), "")
        << watch.report();
}

INSTANTIATE_TEST_SUITE_P(, VerticalSweepTypedConstraints, ::testing::ValuesIn(typedGrid()));

}  // namespace typed_constraints

namespace deleted_restriction {

// The crew's speed brake comes in once the path is regained within this, ft.
constexpr double REGAINED_FT = 200;

// LARIK's restriction cancelled 20 s after SOVIL with the descent cleared on
// to 5000 ft (MCP, LEGS DEL on LARIK, EXEC): the path is laid again with the
// slowdown to the zone's 240 kt from the zone's top, as VNAV flies it, some
// 2,500 ft under the aircraft, and VERT DEV reads it at once, continuous
// through the slowdown; DRAG REQUIRED asks for the crew's speed brake at once,
// and with it held out VNAV regains the path, LARIK is crossed where LEGS
// predicts and OSMAN is made.
TEST(VerticalEditsFlight, ADeletedRestrictionLaysThePathWithTheZonesSlowdownAndAsksForDrag) {
    ArrivalFlight b(MUDEK, SOVIL, typed_constraints::START_BEFORE_SOVIL_NM);
    const int sovil = legTo(b.plan(), "SOVIL");
    ASSERT_GE(sovil, 0);
    b.flyUntil(900, [&] { return b.plan().activeLegIndex > sovil; }, [] {});
    ASSERT_GT(b.plan().activeLegIndex, sovil) << "SOVIL not passed";
    b.flyUntil(20, [] { return false; }, [] {});
    traceFlight(b.bed, "deleted restriction");
    VerticalBounds watch(*b.aircraft);
    b.cdu("call autopilot adjustAltitude -5000\nrun 0.2\ncdu key LEGS\nrun 0.2\ncdu key DEL\ncdu key 1R\nrun 0.2\n"
          "cdu key EXEC\nrun 0.5\n");
    ASSERT_EQ(b.ap->pitchMode, PITCH_VNAV);
    const double editedAt = b.fms.actVnav.verticalDeviation;
    const int larik = legTo(b.plan(), "LARIK"), osman = legTo(b.plan(), "OSMAN");
    ASSERT_GE(larik, 0);
    ASSERT_GE(osman, 0);
    const double larikPredicted = b.plan().legs[std::size_t(larik)].vnav.predictedAltitude;
    const double osmanAt = b.plan().legs[std::size_t(osman)].vnav.altitude;
    double seconds = 0, dragAfterS = -1, largestStep = 0, highestInZone = -1e9, larikFt = 0, osmanFt = 0;
    double lastPath = b.altitude() - editedAt;
    bool extended = false, stowed = false;
    std::string lastIdent = b.activeIdent();
    b.flyUntil(900, [&] { return b.activeIdent() != "LARIK" && b.activeIdent() != "OSMAN"; }, [&] {
        watch.measure(b.bed.sim());
        seconds += 0.05;
        const double deviation = b.fms.actVnav.verticalDeviation;
        // The path under the aircraft, frame to frame along one leg (a fix's
        // sequencing is the typed-constraint sweep's to watch).
        const double path = b.altitude() - deviation;
        if (b.activeIdent() == lastIdent) largestStep = std::max(largestStep, std::fabs(path - lastPath));
        lastPath = path;
        if (b.fms.actVnav.decelerating) highestInZone = std::max(highestInZone, deviation);
        if (dragAfterS < 0 && b.messageSeen("DRAG REQUIRED")) dragAfterS = seconds;
        if (dragAfterS >= 0 && !extended) {
            b.cdu("event 66064\n");
            extended = true;
        }
        if (extended && !stowed && deviation < REGAINED_FT) {
            b.cdu("event 66065\n");
            stowed = true;
        }
        if (b.activeIdent() != lastIdent) {
            (lastIdent == "LARIK" ? larikFt : osmanFt) = b.altitude();
            lastIdent = b.activeIdent();
        }
    });
    if (lastIdent == "OSMAN") osmanFt = b.altitude();
    std::printf("deleted restriction: VERT DEV %.0f ft after EXEC, DRAG REQUIRED %.1f s after, %.0f ft HI at the most "
                "in the slowdown; the path moved %.0f ft in a frame at most; LARIK %.0f ft (LEGS %.0f), OSMAN %.0f ft\n%s",
                editedAt, dragAfterS, highestInZone, largestStep, larikFt, larikPredicted, osmanFt,
                watch.report().c_str());
    // Without the slowdown the line lay some 800 ft under the aircraft.
    EXPECT_GT(editedAt, 1500) << "the slowdown from the zone's top is not in the path VERT DEV reads";
    EXPECT_GE(dragAfterS, 0) << "no DRAG REQUIRED";
    EXPECT_LT(dragAfterS, 5) << "DRAG REQUIRED late";
    EXPECT_LT(largestStep, 50) << "the path VERT DEV reads stepped";
    // With the brake VNAV flies the path LEGS shows, and makes OSMAN.
    EXPECT_NEAR(larikFt, larikPredicted, VerticalBounds::PAST_ALTITUDE_FT) << "LARIK off its predicted altitude";
    EXPECT_NEAR(osmanFt, osmanAt, VerticalBounds::PAST_ALTITUDE_FT) << "OSMAN missed";
    // Told at once and regained: no fix passed above the path in silence.
    EXPECT_GE(watch.aboveInSilence.time, 0) << "no constraint's fix watched";
    EXPECT_LE(watch.aboveInSilence.value, VerticalBounds::PATH_MARGIN_FT) << watch.report();
    // Retarded at the EXEC, before the crew's brake came out: no thrust
    // against it, only the engines spooling down.
    EXPECT_GE(watch.speedBrakeThrust.time, 0) << "the brake never watched";
    EXPECT_LE(watch.speedBrakeThrust.value, VerticalBounds::SPEED_BRAKE_N1_PCT) << watch.report();
}

}  // namespace deleted_restriction
