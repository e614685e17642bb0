#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fms/FmsPerf.h"
#include "guidance/Autopilot.h"
#include "module/SystemQueries.h"
#include "tests/guidance/AutopilotBed.h"
#include "tests/support/FmsSetup.h"
#include "tests/support/TestBed.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* PERF_FILE = "Kovrant/PerfDB/737.perf";

using Tables = std::vector<float>;
Tables snapshot() {
    Tables t(PERF_TABLE_COUNT * PERF_TABLE_CELLS);
    std::memcpy(t.data(), perfTables, sizeof perfTables);
    return t;
}
float at(const Tables& t, int table, int speed, int altitude) {
    return t[table * PERF_TABLE_CELLS + altitude / 1000 * PERF_TABLE_COLUMNS + (speed - 100) / 10 + 1];
}

// Run 1: logic734, PERF INIT complete, CMD A in LVL CHG from 5000 ft to
// 15000 ft at 250 kt with the A/T in N1; the module then unloads.
struct FirstRun {
    Tables learned;
    std::string file;
};
FirstRun flyTheClimb() {
    FirstRun run;
    EngagedBed b({250, 5000, 0});
    Autopilot& ap = *b.ap;
    completePerfInit(b.aircraft);
    ap.setMcpIas(250);
    ap.setMcpAltitude(5000);
    ap.pressAltHold();
    b.flyUntil(5, [] { return false; }, [] {});
    ap.setMcpAltitude(15000);
    ap.pressLvlChg();
    b.bed.frame(0.05);
    EXPECT_EQ(ap.pitchMode, PITCH_LVL_CHG);
    EXPECT_EQ(ap.atMode, AT_N1);
    b.flyUntil(900, [&] { return ap.pitchMode == PITCH_ALT_HOLD_CAPTURED; }, [] {});
    EXPECT_EQ(ap.pitchMode, PITCH_ALT_HOLD_CAPTURED) << "at " << baroAltitude(b.aircraft) << " ft";
    run.learned = snapshot();
    b.bed.detach();
    run.file = b.bed.folder().read(PERF_FILE);
    return run;
}

// Run 2: a fresh module on that file holds the same tables, bit for bit,
// and predicts the climb over those bands from them.
void secondRun(const FirstRun& run) {
    SCOPED_TRACE("run 2");
    TestBed bed;
    bed.folder().write(PERF_FILE, run.file);
    bed.inAir(250, 5000).start().runFor(1);
    EXPECT_EQ(snapshot(), run.learned);

    Aircraft* a = bed.aircraft();
    Fms& fms = *a->fms();
    completePerfInit(a, {50, 15000, 5000});
    fms.modPerf.climbSpeedMode = 3;  // 250 kt selected, the speed the bands were flown at
    fms.modPerf.climbTarget.cas[0] = 250;
    fms.modPerf.climbTarget.mach[0] = 0;
    const TfdRecord climb = fms.perf.predictClimb(5000, 15000, 100000, 0, 100, 0, true, 0);
    float time = 0, fuel = 0;
    for (int band = 6000; band <= 15000; band += 1000) {
        time += at(run.learned, PERF_CLIMB_TIME_23_5K, 250, band);
        fuel += at(run.learned, PERF_CLIMB_FUEL_23_5K, 250, band);
    }
    // At 100000 lb, a little lighter with each step's fuel.
    EXPECT_NEAR(climb.time, time, 0.01 * time);
    EXPECT_NEAR(climb.fuelUsed, fuel, 0.01 * fuel);
    EXPECT_LE(climb.fuelUsed, fuel);
    EXPECT_GT(climb.distance, 0.0f);
    std::printf("learned climb 5000-15000 ft at 100000 lb: %.0f s, %.0f lb; predicted %.0f s, %.0f lb, %.1f NM\n",
                time, fuel, climb.time, climb.fuelUsed, climb.distance);
}

// Run 3: over a damaged file the module keeps it aside and writes a fresh one.
void thirdRun(const FirstRun& run) {
    SCOPED_TRACE("run 3");
    std::string damaged = run.file;
    const float nan = NAN;
    std::memcpy(&damaged[4 * (PERF_TABLE_CELLS + 8 * PERF_TABLE_COLUMNS + 16)], &nan, 4);
    TestBed bed;
    bed.folder().write(PERF_FILE, damaged);
    bed.inAir(250, 5000).start().runFor(1);
    EXPECT_EQ(bed.folder().read(std::string(PERF_FILE) + ".bad"), damaged);
    EXPECT_FALSE(fs::exists(bed.folder().path() + "/" + PERF_FILE));
    for (float v : snapshot()) ASSERT_TRUE(std::isfinite(v));
    completePerfInit(bed.aircraft());
    bed.detach();
    const std::string fresh = bed.folder().read(PERF_FILE);
    ASSERT_EQ(fresh.size(), 39520u);
    EXPECT_EQ(std::memcmp(fresh.data(), snapshot().data(), fresh.size()), 0);
}

}  // namespace

// Learning persists across runs. Run 1: the climb fills the nodes of the
// bands it flew, at the speed it flew them; the module's unload writes them.
TEST(PerfLearningFlight, LearningPersistsAcrossRuns) {
    const FirstRun run = flyTheClimb();
    for (int band = 6000; band <= 15000; band += 1000) {
        EXPECT_GT(at(run.learned, PERF_CLIMB_TIME_23_5K, 250, band), 0.0f) << band << " ft";
        EXPECT_GT(at(run.learned, PERF_CLIMB_FUEL_23_5K, 250, band), 0.0f) << band << " ft";
    }
    // Nothing outside the bands flown and the climb pair of the engine's rating.
    for (int t = 0; t < PERF_TABLE_COUNT; ++t)
        for (int r = 1; r < PERF_TABLE_ROWS; ++r)
            for (int c = 1; c < PERF_TABLE_COLUMNS; ++c) {
                const float v = run.learned[t * PERF_TABLE_CELLS + r * PERF_TABLE_COLUMNS + c];
                if (v == 0.0f) continue;
                EXPECT_TRUE((t == 0 || t == 1) && r >= 6 && r <= 15) << "table " << t << " row " << r;
            }
    ASSERT_EQ(run.file.size(), 39520u);
    EXPECT_EQ(std::memcmp(run.file.data(), run.learned.data(), run.file.size()), 0) << "the tables in order";

    secondRun(run);
    thirdRun(run);
}
