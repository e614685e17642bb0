#include <gtest/gtest.h>

#include <string>

#include "fms/FmsPerf.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

float cell(int table, int altitudeRow, int speedColumn) {
    return perfTables[table][altitudeRow * PERF_TABLE_COLUMNS + speedColumn];
}

}  // namespace

// "perf learned" puts a whole learned file in the folder before the start,
// and the FMS takes it at its first update: the axes where they belong, and
// figures in every table the predictions read, the climb slower per 1000 ft
// higher up, the cruise burning less.
TEST(LearnedPerfFile, TheFmsStartsWithTheFiguresOfAFlownInstallation) {
    TestBed bed;
    const ScenarioOutcome outcome = runScenario(bed, std::string("perf learned\n") + kOnGroundPower + "run 2\n");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(bed.folder().read("Kovrant/PerfDB/737.perf").size(), 39520u);
    for (int table = 0; table < PERF_TABLE_COUNT; ++table) {
        EXPECT_EQ(cell(table, 0, 1), 100.0f) << table;
        EXPECT_EQ(cell(table, 0, PERF_TABLE_COLUMNS - 1), 340.0f) << table;
        EXPECT_EQ(cell(table, 1, 0), 1000.0f) << table;
        EXPECT_EQ(cell(table, PERF_TABLE_ROWS - 1, 0), 37000.0f) << table;
        for (int column : {1, 15, PERF_TABLE_COLUMNS - 1}) EXPECT_GT(cell(table, 10, column), 0.0f) << table;
    }
    EXPECT_GT(cell(PERF_CLIMB_TIME_23_5K, 35, 15), cell(PERF_CLIMB_TIME_23_5K, 5, 15));
    EXPECT_LT(cell(PERF_CRUISE_FUEL_FLOW, 35, 15), cell(PERF_CRUISE_FUEL_FLOW, 5, 15));
}

TEST(LearnedPerfFile, CommandErrors) {
    expectScenarioErrors({
        {"start\nperf learned\n", "line 2: perf comes before start"},
        {"perf\n", "line 1: usage: perf learned"},
        {"perf flown\n", "line 1: usage: perf learned"},
    });
}
