// The takeoff derates with and without an assumed temperature, as a crew
// selects them on N1 LIMIT and flies them on the roll: the thrust selected is
// never above the derate's alone, the page shows what is flown, and the
// takeoff speeds are deleted and computed again for the thrust.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "module/SystemQueries.h"
#include "tests/flight/SweepReport.h"
#include "tests/flight/VerticalBounds.h"
#include "tests/fms/RunwayBed.h"

namespace {

struct DerateCase {
    int derate;        // 0 TO, 1 TO-1, 2 TO-2
    double oat;        // °C at sea level
    double assumed;    // °C, 0: none
    bool corner;       // flown under CTest too
};

std::string caseName(const DerateCase& c) {
    char text[64];
    std::snprintf(text, sizeof text, "TO%s, OAT %.0f, %s", c.derate == 0 ? "" : c.derate == 1 ? "-1" : "-2", c.oat,
                  c.assumed > 0 ? (std::to_string(int(c.assumed)) + " C assumed").c_str() : "no assumed temperature");
    return text;
}

std::vector<DerateCase> derateGrid() {
    std::vector<DerateCase> grid;
    // 60 °C is within what an OAT of 13 or 30 allows at sea level; 30 the least.
    for (int derate : {0, 1, 2})
        for (double oat : {13.0, 30.0})
            for (double assumed : {0.0, 35.0, 40.0, 50.0, 60.0})
                // The cases of the mend: TO-2 with 40 °C over 13 (it gave
                // more thrust than TO-2 alone), and the most reduction of all.
                grid.push_back({derate, oat, assumed,
                                (derate == 2 && oat == 13 && assumed == 40) ||
                                    (derate == 1 && oat == 30 && assumed == 60)});
    return sweepCasesFlown(grid);
}

// The takeoff N1 a page shows on a row (the same value twice: N1 LIMIT's row
// 2, TAKEOFF REF's 4), %.
double pageN1(const std::vector<std::string>& rows, std::size_t at = 2) {
    double left = 0, right = 0;
    if (rows.size() <= at) return 0;
    const std::string& row = rows[at];
    const std::size_t slash = row.rfind('/');
    if (slash == std::string::npos || slash < 5) return 0;
    if (std::sscanf(row.c_str() + slash - 5, "%lf/%lf", &left, &right) != 2) return 0;
    return left;
}

class VerticalSweepDerate : public ::testing::TestWithParam<DerateCase> {};

}  // namespace

TEST_P(VerticalSweepDerate, TheRollIsFlownAtTheThrustShownAndNeverAboveTheDerateAlone) {
    const DerateCase& c = GetParam();
    RunwayBed r({}, c.oat - 15);
    TakeoffSetup().apply(*r.fms);
    VerticalBounds watch(*r.aircraft);
    const auto run = [&](const std::string& lines) { return runWatched(r.bed, watch, lines); };
    const std::string selectSpeeds =
        "cdu key 1R\ncdu key 1R\ncdu key 2R\ncdu key 2R\ncdu key 3R\ncdu key 3R\nrun 0.2\n";
    const char* derateKey[3] = {"2L", "3L", "4L"};
    // The derate, then TAKEOFF REF's speeds selected for it.
    const double alone = pageN1(cduRows(
        run(std::string("cdu key N1_LIMIT\nrun 0.2\ncdu key ") + derateKey[c.derate] + "\nrun 0.2\nprint cdu\n")));
    run("cdu key 6R\nrun 0.2\n" + selectSpeeds);
    ASSERT_GT(takeoffData.selectedV1, 0) << "TAKEOFF REF's speeds";
    double shown = alone;
    bool speedsKept = false, noneComputed = false;
    if (c.assumed > 0) {
        shown = pageN1(cduRows(run("cdu key N1_LIMIT\nrun 0.2\ncdu type " + std::to_string(int(c.assumed)) +
                                   "\ncdu key 1L\nrun 0.2\nprint cdu\n")));
        EXPECT_EQ(thrustLimits.assumedTemperatureEntered, 1) << caseName(c);
        // The speeds selected for the thrust before are gone, the FMC's
        // computed again for the temperature.
        speedsKept = takeoffData.selectedV1 != 0;
        noneComputed = takeoffData.computedV1 == 0;
    }
    const double takeoffRef =
        pageN1(cduRows(run("cdu key N1_LIMIT\nrun 0.2\ncdu key 6R\nrun 0.2\nprint cdu\n")), 4);
    if (c.assumed > 0) run(selectSpeeds);
    ASSERT_GT(alone, 80);
    ASSERT_GT(shown, 80);

    run("call autopilot toggleFd1\ncall autopilot toggleAtArm\nrun 1\nthrottle 0.4\nrun 3\n"
        "call autopilot pressToga\n");
    // The limit the autothrottle is given through the roll, and the N1 it
    // holds once THR HLD leaves the levers where they are.
    double mostLimit = 0;
    for (double t = 0; indicatedAirspeed(r.aircraft) < 100 && t < 120; t += 0.1) {
        r.bed.runFor(0.1);
        watch.measure(r.bed.sim());
        mostLimit = std::max(mostLimit, double(fmsN1Limit(r.aircraft)));
    }
    const double held = std::max(engineN1(r.aircraft, 1), engineN1(r.aircraft, 2));
    // The stand-in's engines top out near 97 % N1: with the levers at their
    // stop a shortfall is the world's, not the limit's.
    const double lever = std::min(r.bed.sim().world().engines.engine[0].lever, r.bed.sim().world().engines.engine[1].lever);
    const double offPage = lever >= 0.99 ? std::max(0.0, held - shown) : std::fabs(held - shown);
    EXPECT_EQ(r.aircraft->autopilot()->pitchMode, PITCH_TOGA);
    EXPECT_EQ(r.aircraft->autopilot()->atMode, AT_THR_HLD);

    std::vector<SweepFigure> figures = watch.figures();
    figures.push_back({"takeoffN1OverDerateAlonePct", mostLimit - alone, 0.05});
    figures.push_back({"takeoffN1OffPagePct", offPage, 0.5});
    figures.push_back({"takeoffRefN1OffN1LimitPct", std::fabs(takeoffRef - shown), 0.05});
    figures.push_back({"speedsKeptAfterAssumed", speedsKept ? 1.0 : 0.0, 0});
    figures.push_back({"noSpeedsComputedForAssumed", noneComputed ? 1.0 : 0.0, 0});
    const std::string broken = reportSweepCase("vertical", "derate: " + caseName(c), figures);
    EXPECT_EQ(broken, "") << caseName(c) << ": derate alone " << alone << ", shown " << shown << ", limit "
                          << mostLimit << " at most, " << held << " held at 100 kt";
}

INSTANTIATE_TEST_SUITE_P(, VerticalSweepDerate, ::testing::ValuesIn(derateGrid()));
