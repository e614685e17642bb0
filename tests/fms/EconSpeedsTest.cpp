/*
 * Checks a static table of economy speeds keyed by cost index, altitude and weight, then the
 * FmsPerf look-up that reads it. The table tests walk EconSpeedTable directly: its sort order, row
 * counts per cost index, weight runs, chosen cells, and plausibility against Adc's Mach conversion
 * and limits. The look-up tests call econSpeeds through a small wrapper and compare its CAS and
 * Mach outputs with rows fetched by the row helper. They cover clamping of cost index, altitude
 * and weight, linear blends, the per-cost-index start index, and repeated calls on one FmsPerf
 * against fresh instances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <set>

#include "fms/EconSpeedTable.h"
#include "fms/FmsPerf.h"
#include "systems/Adc.h"

namespace {

// The table's row of a cost index, altitude and weight; it must exist.
const EconSpeedRow& row(int costIndex, int altitude, int weight) {
    // Linear scan that compares altitude and weight as truncated ints, so a table value such as
    // 1000.0 matches 1000.
    for (const EconSpeedRow& r : EconSpeedTable)
        if (r.costIndex == costIndex && int(r.altitude) == altitude && int(r.weight) == weight) return r;
    // On a miss the test is marked failed but keeps running; returning row 0 keeps the reference
    // valid, so the caller's checks run and fail instead of crashing.
    ADD_FAILURE() << "no row " << costIndex << " " << altitude << " " << weight;
    return EconSpeedTable[0];
}

// Holds both outputs of econSpeeds; zero-initialised so an output the call never writes shows up
// as 0.
struct Speeds {
    float cas = 0, mach = 0;
};
Speeds econ(const FmsPerf& perf, int costIndex, float altitude, float weight) {
    Speeds s;
    // econSpeeds returns its result through the two float references.
    perf.econSpeeds(costIndex, altitude, weight, s.cas, s.mach);
    return s;
}
Speeds of(const EconSpeedRow& r) { return {r.cas, r.mach}; }

void expectSpeeds(const Speeds& got, const Speeds& want, const char* what) {
    // EXPECT_FLOAT_EQ allows a difference of up to 4 ULPs, so a blended value that should land
    // exactly on a row passes despite rounding.
    EXPECT_FLOAT_EQ(got.cas, want.cas) << what;
    EXPECT_FLOAT_EQ(got.mach, want.mach) << what;
}

}  // namespace

// The table's shape: rows per cost index, lowest altitudes, the weights of
// each altitude a run from 70000 lb, the top altitude's heaviest weights.
TEST(EconSpeedTable, ShapeByCostIndexAltitudeAndWeight) {
    // Expected row counts for cost indices 0, 10, ... 200 in order; they sum to 1806, the total
    // checked against FmsPerf below.
    const int rows[21] = {165, 165, 159, 145, 125, 107, 89, 78, 72, 68, 66, 65, 63, 59, 56, 55, 54, 54, 54, 54, 53};
    std::map<int, int> count, lowest;
    std::map<std::pair<int, int>, std::vector<int>> weights;
    // Starting at -1 lets cost index 0 pass the first ordering check; altitude is compared only
    // within one cost index, so it may drop at each new group.
    int previousCostIndex = -1, previousAltitude = 0;
    for (const EconSpeedRow& r : EconSpeedTable) {
        ASSERT_GE(r.costIndex, previousCostIndex) << "ordered by cost index";
        if (r.costIndex == previousCostIndex) {
            ASSERT_GE(int(r.altitude), previousAltitude) << "then by altitude";
        }
        previousCostIndex = r.costIndex;
        previousAltitude = int(r.altitude);
        ++count[r.costIndex];
        // Rows are sorted by altitude inside a group, so the first row seen gives the group's
        // lowest altitude.
        if (!lowest.count(r.costIndex)) lowest[r.costIndex] = int(r.altitude);
        // Weights are appended in table order, so the run check below also checks that they
        // ascend.
        weights[{r.costIndex, int(r.altitude)}].push_back(int(r.weight));
    }
    ASSERT_EQ(count.size(), 21u);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(count[10 * i], rows[i]) << "cost index " << 10 * i;

    // Groups not listed, such as 10 to 40 and 120 to 180, have their lowest altitude left
    // unchecked here.
    const std::map<int, int> lowestAltitude = {{0, 1000},    {50, 1000},   {60, 9000},   {70, 15000},
                                               {80, 19000},  {90, 21000},  {100, 21000}, {110, 23000},
                                               {190, 23000}, {200, 25000}};
    for (auto [ci, altitude] : lowestAltitude) EXPECT_EQ(lowest[ci], altitude) << "cost index " << ci;

    for (const auto& [key, list] : weights) {
        const auto [ci, altitude] = key;
        // Altitudes step by 2000 ft from each group's lowest: group 60, starting at 9000, may hold
        // 11000 but not 10000.
        EXPECT_EQ((altitude - lowest[ci]) % 2000, 0) << ci << " " << altitude;
        ASSERT_GE(list.size(), 2u) << ci << " " << altitude;
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i], 70000 + 10000 * int(i)) << ci << " " << altitude;
        if (altitude == 37000) {
            // At 37000 ft, groups up to 90 reach 120000 lb and the higher groups 110000 lb.
            EXPECT_EQ(list.back(), ci <= 90 ? 120000 : 110000) << "cost index " << ci;
        }
    }
    for (int ci = 0; ci <= 200; ci += 10) EXPECT_TRUE(weights.count({ci, 37000})) << "every group reaches 37000 ft";
}

// The rows the performance data give, exactly at their cells.
TEST(EconSpeedTable, TellingRows) {
    struct Telling {
        int costIndex, altitude, weight;
        float mach, cas;
    };
    // Each entry lists Mach before CAS, the reverse of the Speeds order.
    const Telling rows[] = {
        {0, 1000, 70000, 0.365f, 237},    {0, 1000, 150000, 0.490f, 319},  {0, 3000, 70000, 0.374f, 235},
        {0, 11000, 100000, 0.485f, 263},  {0, 35000, 100000, 0.714f, 240}, {50, 35000, 100000, 0.756f, 256},
        {100, 35000, 100000, 0.766f, 259}, {200, 25000, 100000, 0.786f, 331}, {200, 35000, 100000, 0.782f, 265},
        {200, 37000, 110000, 0.772f, 250},
    };
    for (const Telling& t : rows) {
        const EconSpeedRow& r = row(t.costIndex, t.altitude, t.weight);
        // Exact equality: the table's floats must come from the same decimal literals.
        EXPECT_EQ(r.mach, t.mach) << t.costIndex << " " << t.altitude << " " << t.weight;
        EXPECT_EQ(r.cas, t.cas) << t.costIndex << " " << t.altitude << " " << t.weight;
    }
    // Pinning the first and last rows to the ends of the array catches rows that are reordered or
    // appended.
    EXPECT_EQ(&row(0, 1000, 70000), &EconSpeedTable[0]) << "the first row";
    EXPECT_EQ(&row(200, 37000, 110000), &EconSpeedTable[ECON_SPEED_ROWS - 1]) << "the last row";
}

// Every row's Mach is its CAS at its altitude; CAS never falls with cost
// index or weight; nothing beyond the structural limits.
TEST(EconSpeedTable, PlausibleAndConsistent) {
    std::map<std::tuple<int, int, int>, float> cas;
    for (const EconSpeedRow& r : EconSpeedTable) {
        EXPECT_NEAR(Adc::machFromCasAt(r.cas, r.altitude), r.mach, 0.002)
            << r.costIndex << " " << r.altitude << " " << r.weight;
        EXPECT_LE(r.cas, Adc::VMO);
        EXPECT_LT(r.mach, Adc::MMO);
        EXPECT_GT(r.cas, 150.0f);
        // Keyed by truncated altitude and weight, so neighbours can be found by exact integer
        // offsets.
        cas[{r.costIndex, int(r.altitude), int(r.weight)}] = r.cas;
    }
    for (const auto& [key, value] : cas) {
        const auto [ci, altitude, weight] = key;
        // Compares with the row 10000 lb lighter at the same cost index and altitude; neighbours
        // that do not exist, such as below 70000 lb, are skipped.
        auto lighter = cas.find({ci, altitude, weight - 10000});
        if (lighter != cas.end()) {
            EXPECT_LE(lighter->second, value) << ci << " " << altitude << " " << weight;
        }
        // Likewise compares with the group 10 lower, which may lack this altitude or weight.
        auto cheaper = cas.find({ci - 10, altitude, weight});
        if (cheaper != cas.end()) {
            EXPECT_LE(cheaper->second, value) << ci << " " << altitude << " " << weight;
        }
    }
}

TEST(EconSpeeds, IndexHoldsTheFirstRowOfEachCostIndex) {
    FmsPerf perf;
    // One index entry per cost index group, 21 in all, as in the table shape test.
    ASSERT_EQ(perf.econIndex.size(), 21u);
    EXPECT_EQ(perf.econRowCount, 1806);
    for (const auto& [ci, first] : perf.econIndex) {
        EXPECT_EQ(EconSpeedTable[first].costIndex, ci);
        // Each entry must point at its group's first row: the row just before it belongs to
        // another group.
        EXPECT_TRUE(first == 0 || EconSpeedTable[first - 1].costIndex != ci) << ci;
    }
    // Group 10 starts right after group 0's 165 rows, and group 200 starts 53 rows before the end.
    EXPECT_EQ(perf.econIndex.at(10), 165);
    EXPECT_EQ(perf.econIndex.at(200), 1806 - 53);
}

// The look-up's limits and blends, against the rows themselves.
TEST(EconSpeeds, CostIndexAltitudeAndWeightLimits) {
    FmsPerf perf;
    const EconSpeedRow& ci200 = row(200, 35000, 100000);
    expectSpeeds(econ(perf, 200, 35000, 100000), of(ci200), "cost index 200 is group 200");
    // Cost indices outside 0..200 clamp to the nearer end.
    expectSpeeds(econ(perf, 205, 35000, 100000), of(ci200), "205 counts as 200");
    expectSpeeds(econ(perf, -5, 11000, 100000), of(row(0, 11000, 100000)), "-5 counts as 0");

    // A cost index between groups blends the two neighbouring groups linearly; 45 lies halfway
    // between 40 and 50, so both speeds are plain means.
    const Speeds mean = {(row(40, 35000, 100000).cas + row(50, 35000, 100000).cas) / 2,
                         (row(40, 35000, 100000).mach + row(50, 35000, 100000).mach) / 2};
    const Speeds ci45 = econ(perf, 45, 35000, 100000);
    EXPECT_FLOAT_EQ(ci45.cas, mean.cas) << "45 is the mean of 40 and 50";
    EXPECT_NEAR(ci45.mach, mean.mach, 1e-6);

    // Altitude clamps to the table's range and to the group's own lowest altitude; 38000 is
    // compared with the computed 37000 answer rather than with a row.
    expectSpeeds(econ(perf, 0, 500, 70000), of(row(0, 1000, 70000)), "500 ft is looked up at 1000 ft");
    expectSpeeds(econ(perf, 0, 38000, 100000), econ(perf, 0, 37000, 100000), "38000 ft at 37000 ft");
    expectSpeeds(econ(perf, 100, 10000, 100000), of(row(100, 21000, 100000)), "below the group: its lowest altitude");
    // Weight clamps to the weights listed at that altitude; group 0 at 37000 ft tops out at 120000
    // lb, so 140000 gives that row.
    expectSpeeds(econ(perf, 0, 1000, 160000), of(row(0, 1000, 150000)), "160000 lb counts as 150000");
    expectSpeeds(econ(perf, 0, 1000, 60000), of(row(0, 1000, 70000)), "60000 lb counts as 70000");
    expectSpeeds(econ(perf, 0, 37000, 140000), of(row(0, 37000, 120000)), "no extrapolation past the heaviest");
}

TEST(EconSpeeds, BlendsBetweenWeightsAndAltitudes) {
    FmsPerf perf;
    const EconSpeedRow& w90 = row(0, 11000, 90000);
    const EconSpeedRow& w100 = row(0, 11000, 100000);
    const Speeds between = econ(perf, 0, 11000, 92500);
    // 92500 lb is a quarter of the way from 90000 to 100000, so CAS is w90 plus 0.25 of the step
    // to w100.
    EXPECT_FLOAT_EQ(between.cas, w90.cas + (w100.cas - w90.cas) * 0.25f);
    expectSpeeds(econ(perf, 0, 11000, 100000), of(w100), "a weight on a row");

    const EconSpeedRow& a11 = row(0, 11000, 100000);
    const EconSpeedRow& a13 = row(0, 13000, 100000);
    const Speeds at12 = econ(perf, 0, 12000, 100000);
    // 12000 ft is midway between the 11000 and 13000 ft rows, so both speeds are means.
    EXPECT_FLOAT_EQ(at12.cas, (a11.cas + a13.cas) / 2);
    EXPECT_NEAR(at12.mach, (a11.mach + a13.mach) / 2, 1e-6);
    expectSpeeds(econ(perf, 0, 13000, 100000), of(a13), "an altitude on a row");

    // At 35000 ft cost index 0 has weights to 130000 lb, at 33000 ft to
    // 140000: each end blends its own heaviest.
    const Speeds at34 = econ(perf, 0, 34000, 140000);
    // 34000 ft is midway, so the result is the plain mean of the 33000 ft row at 140000 lb and the
    // 35000 ft row clamped to 130000 lb.
    EXPECT_FLOAT_EQ(at34.cas, (row(0, 33000, 140000).cas + row(0, 35000, 130000).cas) / 2);
}

// The model keeps its last answers: asked again, in any order and for more
// questions than it keeps, each answer is the one a fresh model gives. A key
// that missed one of the three would hand out the speeds of another question.
TEST(EconSpeeds, KeptAnswersMatchFreshLookUps) {
    struct Question {
        int costIndex;
        float altitude, weight;
    };
    // The first four questions each differ from {40, 24800, 110000} in exactly one of altitude,
    // weight or cost index; the last one changes two at once.
    const Question questions[] = {
        {40, 24800, 110000}, {40, 25000, 110000}, {40, 24800, 110500}, {45, 24800, 110000},
        {40, 35000, 110000}, {0, 11000, 92500},   {200, 35000, 100000}, {10, 12000, 100000},
        {30, 12000, 100000}, {10, 35000, 140000}, {30, 35000, 140000},  {45, 25000, 110500},
    };
    FmsPerf kept;
    for (int round = 0; round < 3; ++round) {
        // Twelve questions, and 5 shares no factor with 12, so k * 5 % 12 visits each once: 0, 5,
        // 10, 3, 8, 1, 6, 11, 4, 9, 2, 7.
        for (int k = 0; k < int(std::size(questions)); ++k) {
            // Forwards, backwards, then every fifth: each answer is asked for
            // beside different neighbours.
            const Question& q = questions[round == 0   ? k
                                          : round == 1 ? int(std::size(questions)) - 1 - k
                                                       : k * 5 % int(std::size(questions))];
            // A new FmsPerf for each question gives an answer with nothing carried over from
            // earlier calls.
            FmsPerf fresh;
            const Speeds want = econ(fresh, q.costIndex, q.altitude, q.weight);
            const Speeds got = econ(kept, q.costIndex, q.altitude, q.weight);
            // Exact equality: an answer the model has kept must match the fresh computation bit
            // for bit.
            EXPECT_EQ(got.cas, want.cas) << "round " << round << ", cost index " << q.costIndex << " at "
                                         << q.altitude << " ft, " << q.weight << " lb";
            EXPECT_EQ(got.mach, want.mach) << "round " << round << ", cost index " << q.costIndex;
        }
    }
}
