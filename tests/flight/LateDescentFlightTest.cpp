// A late descent: level at FL220 past the T/D with the MCP left there (VNAV
// gives ALT HOLD), the crew clears the aircraft to 10000 ft 12.4 NM before
// SOVIL (at or below 15000 ft), presses VNAV and extends the speed brake,
// leaving it out until the path is regained. The A/T keeps idle against the
// brake above VNAV's floor: with the path nearly regained, 40 kt under the
// target, FMC SPD pushed 91 % N1 against it. The steepening comes back to
// the path's rate at a pace the V/S law follows: closed at a pace that grew
// without bound near the margin, the descent entered it at 1.44 times the
// path's rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "module/SystemQueries.h"
#include "tests/flight/ArrivalFlightBed.h"
#include "tests/flight/TraceFile.h"
#include "tests/flight/VerticalBounds.h"

using namespace arrival;

namespace {

// Placed before the T/D of the STAR's path, level at FL220.
constexpr double START_BEFORE_SOVIL_NM = 24;
constexpr double CLEARED_BEFORE_SOVIL_NM = 12.4;
// The path regained, ft above it.
constexpr double REGAINED_FT = 50;

}  // namespace

TEST(LateDescent, TheThrustStaysAtIdleAgainstTheSpeedBrake) {
    ArrivalStart start;
    start.mcpFeet = 22000;
    ArrivalFlight b(MUDEK, SOVIL, START_BEFORE_SOVIL_NM, start);
    VerticalBounds watch(*b.aircraft);
    traceFlight(b.bed, "late descent, speed brake out until the path is regained");
    const auto toSovil = [&] { return host::distanceNm(b.world().flight.state.position, SOVIL.at); };
    const auto measured = [&] { watch.measure(b.bed.sim()); };
    b.cdu("cdu key DES\nrun 0.2\n");
    b.flyUntil(300, [&] { return toSovil() <= CLEARED_BEFORE_SOVIL_NM; }, measured);
    EXPECT_TRUE(b.ap->pitchMode == PITCH_ALT_HOLD || b.ap->pitchMode == PITCH_ALT_HOLD_CAPTURED)
        << "VNAV DISCONNECT at the T/D";
    b.cdu("call autopilot adjustAltitude -12000\ncall autopilot pressVnav\n");
    // The speed brake out as the thrust comes back to idle.
    b.flyUntil(30, [&] { return b.n1() < b.world().idleN1() + VerticalBounds::SPEED_BRAKE_N1_PCT; }, measured);
    b.cdu("event 66064\n");
    const double deviationAtVnav = b.fms.actVnav.verticalDeviation;
    double worstN1 = 0, slowest = 1e9, atSovil = NAN;
    bool floorReached = false;
    const int sovil = b.plan().activeLegIndex;
    ASSERT_EQ(b.plan().legs[std::size_t(sovil)].wpt.ident, "SOVIL");
    b.flyUntil(
        300, [&] { return b.fms.actVnav.verticalDeviation < REGAINED_FT; },
        [&] {
            measured();
            // Until the speed reaches the floor, where thrust may come in.
            floorReached = floorReached || b.ias() <= manoeuvreSpeedForFlaps(b.aircraft);
            if (!floorReached) worstN1 = std::max(worstN1, b.n1() - b.world().idleN1());
            slowest = std::min(slowest, b.ias());
            if (b.plan().activeLegIndex == sovil) atSovil = b.altitude();
        });
    b.cdu("event 66065\n");
    std::printf("late descent, speed brake out: VERT DEV %.0f ft at VNAV, %.1f kt at the slowest, N1 %.1f %% over "
                "idle at most above the floor, SOVIL crossed at %.0f ft\n%s",
                deviationAtVnav, slowest, worstN1, atSovil, watch.report().c_str());
    EXPECT_GT(deviationAtVnav, 2500) << "cleared late";
    EXPECT_LE(worstN1, VerticalBounds::SPEED_BRAKE_N1_PCT);
    EXPECT_EQ(watch.failures(), "");
}
