// A cruise descent to a new, lower cruise level typed on CRZ, flown on CMD A
// in LNAV and VNAV from FL330 on the whole flight's route. Before the mend
// the speed envelope's Mach was taken at the new level instead of where the
// aircraft flew: VNAV flew .716 where CRZ showed .757, the thrust went to
// idle and DRAG REQUIRED was posted with the aircraft 12 kt slow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "guidance/AutopilotModes.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "tests/flight/ProcedureChangeBed.h"
#include "tests/flight/VerticalBounds.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/ScenarioRun.h"

namespace {

// Level at FL330 20 NM short of KAT, in the cruise with FL330 on PERF INIT.
Placement cruisingAtFl330() {
    Placement p;
    p.from = fix::BEKOS;
    p.to = fix::KAT;
    p.before = 20;
    p.feet = 33000;
    p.knots = 265;
    p.cruise = "FL330";
    p.mcpFeet = 33000;
    return p;
}

// The target speed CRZ shows on its TGT SPD line (".757"), as a Mach; 0 when
// it shows none.
double cruisePageMach(const std::vector<std::string>& rows) {
    if (rows.size() < 5) return 0;
    const size_t dot = rows[4].find('.');
    return dot == std::string::npos ? 0 : std::atof(rows[4].c_str() + dot);
}

}  // namespace

TEST(CruiseDescent, FliesTheEconomyMachAndAsksForDragOnlyWhenFast) {
    ProcedureChangeFlight f(cruisingAtFl330());
    VerticalBounds watch(*f.aircraft);
    f.run("run 20\n");
    ASSERT_TRUE(f.fms.actPerf.cruisePhase) << "in the cruise at FL330";

    // The crew's new level: MCP 29000, FL290 on CRZ, EXEC.
    f.run("call autopilot adjustAltitude -4000\ncdu key CRZ\nrun 0.2\ncdu type FL290\ncdu key 1L\nrun 0.2\n"
          "cdu key EXEC\nrun 1\n");
    const std::vector<std::string> crz = cduRows(f.run("print cdu\n"));
    const double shown = cruisePageMach(crz);
    ASSERT_GT(shown, 0.7) << (crz.size() > 4 ? crz[4] : std::string());
    ASSERT_TRUE(f.fms.actPerf.cruiseDescentActive) << "a cruise descent";
    EXPECT_NEAR(f.fms.actVnav.targetMach, shown, 0.0006) << "VNAV's target is the Mach CRZ shows";

    // VNAV's target against the cruise's economy Mach (the one of the
    // present altitude in a cruise descent, which CRZ formats).
    double worstMachOff = 0, slowest = 1e9, dragWhileSlowKt = 0;
    bool sawMachTarget = false;
    f.flyUntil(
        400, [&] { return f.world().flight.state.altitude < 29100; },
        [&] {
            watch.measure(f.bed.sim());
            const VnavPath& r = f.fms.actVnav;
            if (f.ap->pitchMode != PITCH_VNAV || !r.targetIsMach) return;
            sawMachTarget = true;
            worstMachOff = std::max(worstMachOff, std::fabs(r.targetMach - f.fms.actPerf.cruiseTarget.mach[0]));
            const double ias = indicatedAirspeed(f.aircraft);
            const double target = casFromMach(r.targetMach, baroAltitude(f.aircraft));
            slowest = std::min(slowest, ias - target);
            if (messageShown(f.fms, "DRAG REQUIRED") && ias < target + 8)
                dragWhileSlowKt = std::max(dragWhileSlowKt, target + 8 - ias);
        });
    std::printf("[ flight   ] FL330 to FL290: CRZ shows .%03.0f, VNAV's Mach off it by %.3f at most, the speed "
                "%.1f kt from its target at the slowest\n",
                shown * 1000, worstMachOff, slowest);
    ASSERT_LT(f.world().flight.state.altitude, 29100) << "the descent made";
    EXPECT_TRUE(sawMachTarget);
    EXPECT_LT(worstMachOff, 0.0005) << "VNAV flies the economy Mach";
    EXPECT_EQ(dragWhileSlowKt, 0) << "DRAG REQUIRED shown with the aircraft slow";
    EXPECT_GT(slowest, -6) << "the speed held near its target in the descent";
    // The watch sees the same: the page's Mach flown, no drag asked while slow.
    EXPECT_GE(watch.machOffPage.time, 0) << "the cruise's Mach not watched";
    EXPECT_LE(watch.machOffPage.value, VerticalBounds::OFF_PAGE_MACH) << watch.report();
    EXPECT_LE(watch.dragWhileSlow.value, VerticalBounds::DRAG_WHILE_SLOW_KT) << watch.report();
}
