#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fms/FmsPerf.h"
#include "fms/FmsStatics.h"

namespace {

// A node of a learned table by its axis values: speed kt, altitude ft.
float& node(int table, int speed, int altitude) {
    return perfTables[table][altitude / 1000 * PERF_TABLE_COLUMNS + (speed - 100) / 10 + 1];
}

int learnedCells(int table) {
    int n = 0;
    for (int r = 1; r < PERF_TABLE_ROWS; ++r)
        for (int c = 1; c < PERF_TABLE_COLUMNS; ++c) n += perfTables[table][r * PERF_TABLE_COLUMNS + c] != 0.0f;
    return n;
}

// The module's tables as a fresh load has them, the engine's rating unset.
class LearnedTables : public ::testing::Test {
protected:
    void SetUp() override {
        clearPerfTables();
        thrustLimits = ThrustLimits();
    }
    void TearDown() override {
        clearPerfTables();
        thrustLimits = ThrustLimits();
    }
};

}  // namespace

TEST_F(LearnedTables, AxesAndZerosAfterConstruction) {
    for (auto& table : perfTables)
        for (float& cell : table) cell = 7.0f;
    FmsPerf perf;
    for (int t = 0; t < PERF_TABLE_COUNT; ++t) {
        EXPECT_EQ(perfTables[t][0], 0.0f);
        EXPECT_EQ(perfTables[t][1], 100.0f);
        EXPECT_EQ(perfTables[t][PERF_TABLE_COLUMNS - 1], 340.0f);
        EXPECT_EQ(perfTables[t][PERF_TABLE_COLUMNS], 1000.0f);
        EXPECT_EQ(perfTables[t][(PERF_TABLE_ROWS - 1) * PERF_TABLE_COLUMNS], 37000.0f);
    }
    EXPECT_EQ(node(0, 250, 10000), 7.0f) << "the constructor rewrites the axes only";
    clearPerfTables();
    EXPECT_EQ(learnedCells(0) + learnedCells(9), 0);
    EXPECT_TRUE(perf.climbFuelTable.isBound() && perf.climbTimeTable.isBound());
    EXPECT_TRUE(perf.cruiseFuelFlowTable.isBound() && perf.descentFuelTable.isBound()) << "never unbound";
}

// The speed column: the nearest 10 kt, halves upwards, within the axis.
TEST_F(LearnedTables, SpeedNodes) {
    struct Case {
        float speed;
        int column;  // kt of the axis
    };
    const Case cases[] = {{244.9f, 240}, {245.0f, 250}, {249.99f, 250}, {340.0f, 340},
                          {355.0f, 340}, {400.0f, 340}, {96.0f, 100},   {20.0f, 100}};
    FmsPerf perf;
    for (const Case& c : cases) {
        clearPerfTables();
        perf.learnCruiseFuelFlow(100000, c.speed, 10000, 50);
        EXPECT_EQ(node(PERF_CRUISE_FUEL_FLOW, c.column, 10000), 50.0f) << c.speed << " kt";
        EXPECT_EQ(learnedCells(PERF_CRUISE_FUEL_FLOW), 1) << c.speed << " kt";
    }
}

TEST_F(LearnedTables, AltitudeNodesAndTheCeiling) {
    FmsPerf perf;
    perf.learnDescent(100000, 250, 37500, 40);
    EXPECT_EQ(learnedCells(PERF_DESCENT_FUEL), 0) << "above 37000 ft nothing is learned";
    perf.learnDescent(100000, 250, 37000, 40);
    EXPECT_EQ(node(PERF_DESCENT_FUEL, 250, 37000), 40.0f) << "37000 ft is the last row";
    perf.learnDescent(100000, 250, 15500, 30);
    EXPECT_EQ(node(PERF_DESCENT_FUEL, 250, 15000), 30.0f) << "the node at or below";
    perf.learnDescent(100000, 250, 400, 20);
    EXPECT_EQ(node(PERF_DESCENT_FUEL, 250, 1000), 20.0f) << "below the axis: its first row";
}

TEST_F(LearnedTables, AnEmptyNodeTakesTheValueAFilledOneMovesHalfWay) {
    FmsPerf perf;
    perf.learnDescent(90000, 250, 8000, 40);
    EXPECT_EQ(node(PERF_DESCENT_FUEL, 250, 8000), 40.0f) << "the descent is not scaled by weight";
    perf.learnDescent(140000, 250, 8000, 60);
    EXPECT_FLOAT_EQ(node(PERF_DESCENT_FUEL, 250, 8000), 50.0f);
    node(PERF_DESCENT_FUEL, 260, 8000) = 100.0f;  // a filled neighbour changes nothing
    node(PERF_DESCENT_FUEL, 250, 9000) = 100.0f;
    perf.learnDescent(100000, 250, 8000, 50);
    EXPECT_FLOAT_EQ(node(PERF_DESCENT_FUEL, 250, 8000), 50.0f);
}

// Climb and cruise figures are kept at 100000 lb: the climb divided by the
// square root of W / 100000; the 2000 ft band also fills the 1000 ft one,
// divided once more (as it always has been).
TEST_F(LearnedTables, WeightFactorsAndTheFirstBand) {
    FmsPerf perf;
    const float k = std::sqrt(1.44f);  // 144000 lb
    perf.learnClimb(144000, 250, 2000, 120, 60);
    EXPECT_FLOAT_EQ(node(PERF_CLIMB_FUEL_23_5K, 250, 2000), 120 / k);
    EXPECT_FLOAT_EQ(node(PERF_CLIMB_TIME_23_5K, 250, 2000), 60 / k);
    EXPECT_FLOAT_EQ(node(PERF_CLIMB_FUEL_23_5K, 250, 1000), 120 / k / k);
    EXPECT_FLOAT_EQ(node(PERF_CLIMB_TIME_23_5K, 250, 1000), 60 / k / k);
    perf.learnClimb(144000, 250, 3000, 120, 60);
    EXPECT_EQ(node(PERF_CLIMB_FUEL_23_5K, 250, 2000), 120 / k) << "only 2000 ft repeats";

    perf.learnDescent(100000, 250, 2000, 30);
    EXPECT_EQ(node(PERF_DESCENT_FUEL, 250, 1000), 30.0f);
    perf.learnCruiseFuelFlow(144000, 250, 2000, 60);
    EXPECT_FLOAT_EQ(node(PERF_CRUISE_FUEL_FLOW, 250, 2000), 60 / k);
    EXPECT_EQ(node(PERF_CRUISE_FUEL_FLOW, 250, 1000), 0.0f) << "the cruise has no repeat";

    // The cruise look-up scales by the fourth root, not the square root it
    // learned with: kept as the tables have always been.
    EXPECT_FLOAT_EQ(perf.cruiseFuelFlow(144000, 250, 2000), 60 / k * std::sqrt(k));
}

// Nothing that is not a number, or not a weight, reaches a table.
TEST_F(LearnedTables, UnusableMeasurementsAreDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    FmsPerf perf;
    perf.learnClimb(0, 250, 5000, 100, 60);
    perf.learnClimb(-100000, 250, 5000, 100, 60);
    perf.learnClimb(nan, 250, 5000, 100, 60);
    perf.learnClimb(100000, 250, 5000, nan, 60);
    perf.learnClimb(100000, 250, 5000, 100, -1);
    perf.learnClimb(50000, 250, 5000, 3e38f, 60);  // beyond a float once scaled
    perf.learnCruiseFuelFlow(0, 250, 5000, 100);
    perf.learnCruiseFuelFlow(100000, 250, 5000, inf);
    perf.learnCruiseFuelFlow(100000, 250, nan, 50);
    perf.learnDescent(-1, 250, 5000, 100);
    perf.learnDescent(100000, 250, 5000, -3);
    for (int t = 0; t < PERF_TABLE_COUNT; ++t) EXPECT_EQ(learnedCells(t), 0) << "table " << t;

    perf.learnClimb(100000, nan, 5000, 100, 60);
    EXPECT_EQ(node(PERF_CLIMB_FUEL_23_5K, 100, 5000), 100.0f) << "a speed that is no number: the first column";
    float fuel = 1, time = 1;
    perf.climbTimeFuel(nan, 250, 4500, 500, fuel, time);
    EXPECT_EQ(fuel, 0.0f);
    EXPECT_EQ(time, 0.0f);
    EXPECT_EQ(perf.cruiseFuelFlow(-5, 250, 5000), 0.0f);
}

// A climb step reads the node of its end, rounded to 1000 ft (500 up), and
// scales by the step and the weight factor.
TEST_F(LearnedTables, ClimbStepReadsTheNodeOfItsEnd) {
    FmsPerf perf;
    node(PERF_CLIMB_FUEL_23_5K, 250, 2000) = 100;
    node(PERF_CLIMB_TIME_23_5K, 250, 2000) = 60;
    node(PERF_CLIMB_FUEL_23_5K, 250, 3000) = 200;
    node(PERF_CLIMB_TIME_23_5K, 250, 3000) = 90;
    float fuel, time;
    perf.climbTimeFuel(100000, 250, 2000, 499, fuel, time);
    EXPECT_FLOAT_EQ(fuel, 100 * 0.499f);
    EXPECT_FLOAT_EQ(time, 60 * 0.499f);
    perf.climbTimeFuel(121000, 250, 2000, 500, fuel, time);
    EXPECT_FLOAT_EQ(fuel, 200 * 0.5f * 1.1f);
    EXPECT_FLOAT_EQ(time, 90 * 0.5f * 1.1f);
}

// The climb pair follows the engine's own rating when the tables load.
TEST_F(LearnedTables, TheClimbPairFollowsTheFirstRatingName) {
    struct Case {
        const char* rating;
        int fuelTable;
    };
    const Case cases[] = {{"23.5K", 0}, {"22K", 2}, {"20K", 4}, {"18.5K", 6}, {"24K", 0}, {"", 0}};
    for (const Case& c : cases) {
        clearPerfTables();
        thrustLimits.ratingNames[0] = c.rating;
        thrustLimits.ratingNames[1] = "22K";
        FmsPerf perf;
        perf.loadTables();
        perf.learnClimb(100000, 250, 5000, 80, 40);
        EXPECT_EQ(node(c.fuelTable, 250, 5000), 80.0f) << c.rating;
        EXPECT_EQ(node(c.fuelTable + 1, 250, 5000), 40.0f) << c.rating;
        int learned = 0;
        for (int t = 0; t < PERF_TABLE_COUNT; ++t) learned += learnedCells(t);
        EXPECT_EQ(learned, 2) << c.rating;
        // A later change of engine does not rebind them.
        thrustLimits.ratingNames[0] = "18.5K";
        perf.learnClimb(100000, 250, 6000, 80, 40);
        EXPECT_EQ(node(c.fuelTable, 250, 6000), 80.0f) << c.rating;
    }
}
