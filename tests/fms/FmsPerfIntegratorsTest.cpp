#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "fms/FmsPerf.h"
#include "fms/FmsStatics.h"
#include "systems/Adc.h"
#include "systems/RadAlt.h"
#include "tests/fms/FmsRig.h"
#include "tests/support/FmsSetup.h"

namespace {

constexpr float PI = 3.14159265f;

// Every speed's node at each altitude row set to value(altitude ft).
void fillIntegratorTable(int table, const std::function<float(int)>& value) {
    for (int r = 1; r < PERF_TABLE_ROWS; ++r)
        for (int c = 1; c < PERF_TABLE_COLUMNS; ++c) perfTables[table][r * PERF_TABLE_COLUMNS + c] = value(1000 * r);
}

// An FMS flying selected speeds (250 kt climb and descent, 280 kt cruise,
// CAS alone) at cruise altitude 3000 ft, on tables the test fills; far from
// the origin, so the takeoff speeds do not hold the climb.
class Integrators : public ::testing::Test {
protected:
    Integrators() : fms(rig.fms), perf(rig.fms.perf) {
        rig.aircraft->adc()->grossWeight = 100000;
        rig.aircraft->radAlt()->radioAltitude = 0;
        completePerfInit(rig.aircraft, {50, 3000, 5000});
        PerfData& d = fms.modPerf;
        d.climbSpeedMode = 3;
        d.climbTarget.cas[0] = 250;
        d.climbTarget.mach[0] = 0;
        d.cruiseSpeedMode = 2;
        d.cruiseTarget.cas[0] = 280;
        d.cruiseTarget.mach[0] = 0;
        d.descentSpeedMode = 1;
        d.descentTarget.cas[0] = 250;
        d.descentTarget.mach[0] = 0;
        d.climbRestrictionSpeed = 0;
        d.descentRestrictionSpeed = 0;
        clearPerfTables();
    }
    ~Integrators() override { clearPerfTables(); }

    TfdRecord climb(float from, float to, float weight = 100000) {
        return perf.predictClimb(from, to, weight, 0, 100, 0, true, 0);
    }

    FmsRig rig;
    Fms& fms;
    FmsPerf& perf;
};

}  // namespace

// Steps of 500 ft up to the lower of the altitude asked and the cruise
// altitude, each reading the node of its end (nearest 1000 ft, 500 up).
TEST_F(Integrators, ClimbStepsToTheCruiseAltitude) {
    fillIntegratorTable(PERF_CLIMB_TIME_23_5K, [](int altitude) { return altitude == 2000 ? 10.0f : altitude == 3000 ? 100.0f : 1000.0f; });
    // 1500-2000 reads 2000 ft, 2000-2500 and 2500-3000 read 3000 ft.
    EXPECT_FLOAT_EQ(climb(1500, 3200).time, 5 + 50 + 50) << "three steps of 500 ft, up to 3000 ft";
    EXPECT_FLOAT_EQ(climb(1500, 1800).time, 10 * 0.3f) << "a part step";
    EXPECT_FLOAT_EQ(climb(1700, 2900).time, 10 * 0.5f + 100 * 0.5f + 100 * 0.2f) << "steps from where it starts";
    const TfdRecord none = climb(3000, 5000);
    EXPECT_EQ(none.time + none.fuelUsed + none.distance, 0.0f) << "at the cruise altitude already";
    EXPECT_EQ(climb(2500, 2000).time, 0.0f);
}

// The fuel burned lightens each later step.
TEST_F(Integrators, ClimbFuelAndWeight) {
    fillIntegratorTable(PERF_CLIMB_FUEL_23_5K, [](int) { return 400.0f; });
    fillIntegratorTable(PERF_CLIMB_TIME_23_5K, [](int) { return 30.0f; });
    const TfdRecord heavy = climb(1000, 3000, 144000);
    const float k = 1.2f;
    EXPECT_LT(heavy.fuelUsed, 4 * 200 * k);
    EXPECT_GT(heavy.fuelUsed, 4 * 200 * std::sqrt((144000 - 800 * k) / 100000));
    EXPECT_NEAR(heavy.time, 4 * 15 * k, 0.5);
    EXPECT_EQ(heavy.fuelRemaining, 0.0f) << "left to the per-leg passes";
}

// Distance from the mean ground speed of each step; a headwind, growing
// toward the cruise altitude, shortens it.
TEST_F(Integrators, ClimbDistanceAndWind) {
    fillIntegratorTable(PERF_CLIMB_TIME_23_5K, [](int) { return 60.0f; });
    const TfdRecord calm = climb(1000, 3000);
    const float tas = float(Adc::groundSpeedFromCas(250, 2000, isaTemperature(2000), 0, 0, 0));
    EXPECT_NEAR(calm.distance, tas * 120 / 3600, 0.05);
    fms.modPerf.cruiseWindDirection = 0;  // on the nose
    fms.modPerf.cruiseWindSpeed = 60;
    const TfdRecord windy = climb(1000, 3000);
    EXPECT_EQ(windy.time, calm.time);
    EXPECT_NEAR(calm.distance - windy.distance, 60.0f * (2.0f / 3) * 120 / 3600, 0.05) << "the wind at 2000 ft on average";
}

TEST_F(Integrators, ClimbOverADistance) {
    fillIntegratorTable(PERF_CLIMB_TIME_23_5K, [](int) { return 60.0f; });
    fillIntegratorTable(PERF_CLIMB_FUEL_23_5K, [](int) { return 100.0f; });
    float reached = 0;
    const TfdRecord full = climb(1000, 3000);
    TfdRecord r = perf.predictClimbOverDistance(1000, reached, 100000, 0, 1000, 100, 0, true, 0);
    EXPECT_EQ(reached, 3000.0f) << "the cruise altitude within the distance";
    EXPECT_FLOAT_EQ(r.distance, full.distance);
    r = perf.predictClimbOverDistance(1000, reached, 100000, 0, full.distance / 2, 100, 0, true, 0);
    EXPECT_NEAR(reached, 2000.0f, 20.0f) << "half the distance, the steps a little longer higher up";
    EXPECT_FLOAT_EQ(r.distance, full.distance / 2);
    EXPECT_NEAR(r.time, 60.0f + 30.0f * (reached - 2000) / 500, 0.01f);
    r = perf.predictClimbOverDistance(1000, reached, 100000, 0, 0, 100, 0, true, 0);
    EXPECT_EQ(reached, 1000.0f) << "no distance: where it starts";
    EXPECT_EQ(r.time, 0.0f);
}

// A descent on the path angle: the distance from the angle, the time from
// the rate down it (or 1000 ft/min), the fuel from the node nearest each
// step's top.
TEST_F(Integrators, DescentStepsRateAndFuel) {
    fillIntegratorTable(PERF_DESCENT_FUEL, [](int altitude) { return altitude / 100.0f; });
    const TfdRecord fixed = perf.predictDescent(10000, 5000, 3.0f, 0, 100, true, 0, true);
    EXPECT_FLOAT_EQ(fixed.time, 300.0f);
    EXPECT_NEAR(fixed.distance, 5000 / std::tan(3 * PI / 180) / 3.28084f / 1853, 1e-3);
    // Steps from 10000, 9500, ... 5500 ft read 10000, 10000, 9000, 9000, ... 6000 ft.
    EXPECT_FLOAT_EQ(fixed.fuelUsed, 0.5f * 2 * (100 + 90 + 80 + 70 + 60));

    const TfdRecord path = perf.predictDescent(10000, 5000, 3.0f, 0, 100, true, 0, false);
    EXPECT_FLOAT_EQ(path.distance, fixed.distance);
    EXPECT_LT(path.time, fixed.time) << "about 1500 ft/min at 250 kt on 3 degrees";
    EXPECT_GT(path.time, 150.0f);
    const TfdRecord none = perf.predictDescent(5000, 5000, 3.0f, 0, 100, true, 0, false);
    EXPECT_EQ(none.time + none.distance, 0.0f);
}

// Nothing divides by a rate or an angle of 0.
TEST_F(Integrators, DescentWithoutARateOrAnAngle) {
    fms.modPerf.forecastAltitudes[0] = 10000;
    fms.modPerf.forecastWinds[0] = {0, 900};  // a headwind faster than the aircraft
    const TfdRecord r = perf.predictDescent(10000, 5000, 3.0f, 0, 100, true, 0, false);
    EXPECT_FLOAT_EQ(r.time, 300.0f) << "no rate down the path: the fixed rate";

    for (float angle : {0.0f, -3.0f, NAN}) {
        const TfdRecord flat = perf.predictDescent(10000, 5000, angle, 0, 100, true, 0, true);
        EXPECT_NEAR(flat.distance, 5000 / std::tan(vnavMinPathAngle * PI / 180) / 3.28084f / 1853, 1e-3) << angle;
    }
}

TEST_F(Integrators, DescentOverADistance) {
    const float step = perf.predictDescent(10000, 9500, 3.0f, 0, 100, true, 0, true).distance;
    float reached = 0;
    TfdRecord r = perf.predictDescentOverDistance(10000, reached, 3.0f, 0, 4.5f * step, 100, true, 0, true);
    EXPECT_NEAR(reached, 7750.0f, 0.5f);
    EXPECT_NEAR(r.time, 135.0f, 0.01f);
    EXPECT_FLOAT_EQ(r.distance, 4.5f * step);
    r = perf.predictDescentOverDistance(10000, reached, 3.0f, 0, 1000, 100, true, 0, true);
    EXPECT_EQ(reached, -2000.0f) << "the walk's floor";
    EXPECT_NEAR(r.time, 720.0f, 0.01f);
    perf.predictDescentOverDistance(10000, reached, 3.0f, 0, 0, 100, true, 0, true);
    EXPECT_EQ(reached, 10000.0f);
}

// A cruise at one ground speed in one-minute steps, the last one a part.
TEST_F(Integrators, CruiseInMinuteSteps) {
    fillIntegratorTable(PERF_CRUISE_FUEL_FLOW, [](int) { return 50.0f; });
    const float g = float(Adc::groundSpeedFromCas(280, 3000, isaTemperature(3000), 90, 0, 0));
    const TfdRecord r = perf.predictCruise(3000, 100000, 90, 100, true, 5);
    EXPECT_FLOAT_EQ(r.distance, 100.0f);
    EXPECT_NEAR(r.time, 100 / g * 3600, 0.05);
    EXPECT_NEAR(r.fuelUsed / (r.time / 60), 50.0f, 0.1f) << "about the table's flow, lighter as it goes";
    EXPECT_LT(r.fuelUsed / (r.time / 60), 50.0f);

    EXPECT_EQ(perf.predictCruise(3000, 100000, 90, 0, true, 5).time, 0.0f);
    EXPECT_EQ(perf.predictCruise(3000, 100000, 90, -5, true, 5).time, 0.0f);
}

// The leg's own wind where it has one; without ground speed no cruise.
TEST_F(Integrators, CruiseWinds) {
    fillIntegratorTable(PERF_CRUISE_FUEL_FLOW, [](int) { return 50.0f; });
    FlightPlanLeg windy, calm;
    windy.windDirection = 90;  // on the nose of course 90
    windy.windSpeed = 100;
    fms.route.modFpl.legs = {calm, windy};
    fms.modPerf.cruiseWindDirection = 270;
    fms.modPerf.cruiseWindSpeed = 50;
    const float tas = float(Adc::groundSpeedFromCas(280, 3000, isaTemperature(3000), 90, 0, 0));
    EXPECT_NEAR(perf.predictCruise(3000, 100000, 90, 100, true, 1).time, 100 / (tas - 100) * 3600, 0.5);
    EXPECT_NEAR(perf.predictCruise(3000, 100000, 90, 100, true, 0).time, 100 / (tas + 50) * 3600, 0.5)
        << "a leg without wind: the cruise wind";
    EXPECT_NEAR(perf.predictCruise(3000, 100000, 90, 100, true, 2).time, 100 / (tas + 50) * 3600, 0.5)
        << "beyond the last leg";

    fms.route.modFpl.legs[1].windSpeed = 1000;
    const TfdRecord stopped = perf.predictCruise(3000, 100000, 90, 100, true, 1);
    EXPECT_EQ(stopped.time + stopped.fuelUsed + stopped.distance, 0.0f) << "no ground speed: the zeros";
}
