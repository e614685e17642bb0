/*
 * Times the great-circle distance and course functions and one pass of altitude-constraint
 * propagation over a 150-leg plan; the plan is built once, outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include "core/FlightFile.h"
#include "nav/FlightPlan.h"
#include "nav/GcNav.h"

namespace {

void BM_GcDistance(benchmark::State& state) {
    double lat = 50.03, lon = 8.57;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gcDistance(lat, lon, 48.35, 11.78));
        // Nudging the latitude by 1e-9 each pass changes the call's input, so the compiler cannot
        // hoist one constant call out of the loop.
        lat += 1e-9;
    }
}
BENCHMARK(BM_GcDistance);

void BM_GcCourse(benchmark::State& state) {
    double lat = 50.03, lon = 8.57;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gcCourse(lat, lon, 48.35, 11.78));
        lon += 1e-9;
    }
}
BENCHMARK(BM_GcCourse);

// A route of 150 legs with climb and descent constraints, the most the FMS
// allows ahead of the active leg.
FlightPlan longPlan() {
    FlightPlan plan;
    for (int i = 0; i < 150; ++i) {
        FlightPlanLeg leg;
        leg.wpt.kind = WAYPOINT_FIX;
        leg.wpt.ident = "WPT" + std::to_string(i);
        leg.wpt.latitude = 50.0 - i * 0.05;
        leg.wpt.longitude = 8.0 + i * 0.1;
        leg.distance = 5.0;
        leg.vnav.altitude = 35000;
        // Legs 3, 13, ..., 143 get constraints: the six below 60 are climb AT OR BELOW 5000 + 300
        // i (leg 3 gives 5900 ft), the nine from 63 on descent AT 30000 - 150 i (leg 63 gives
        // 20550 ft).
        if (i % 10 == 3) {
            leg.vnav.altitudeValid = 1;
            leg.vnav.altitudeType = i < 60 ? ALTITUDE_AT_OR_BELOW : ALTITUDE_AT;
            leg.vnav.altitudePhase = i < 60 ? ALTITUDE_PHASE_CLIMB : ALTITUDE_PHASE_DESCENT;
            leg.vnav.altitude = i < 60 ? 5000 + i * 300 : 30000 - i * 150;
        }
        plan.legs.push_back(leg);
    }
    return plan;
}

void BM_PropagateAltitudeConstraints150(benchmark::State& state) {
    FlightPlan plan = longPlan();
    for (auto _ : state) {
        plan.propagateAltitudeConstraints();
        benchmark::DoNotOptimize(plan.legs.data());
    }
}
BENCHMARK(BM_PropagateAltitudeConstraints150);

}  // namespace
