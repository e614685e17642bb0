// Route edits on a 150-leg plan (bench/plan.cpp's, recomputed in
// BM_RecomputeGeometry/150): each iteration copies the plan into the
// modified route and makes one edit, as a key press would. An edit should
// cost no more than three recomputations.
#include <benchmark/benchmark.h>

#include "bench/BenchPlans.h"
#include "bench/StartedSimulator.h"
#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "systems/Electric.h"

namespace {

constexpr int LEGS = 150;

// The FMS of a started simulator, powered, with the plan as its route, one
// leg flown so that an insertion still finds room.
template <class Edit>
void onRoute(benchmark::State& state, Edit edit) {
    withStartedSimulator([&](host::Simulator& sim) {
        Aircraft& aircraft = *static_cast<Aircraft*>(sim.aircraft());
        Fms& fms = *aircraft.fms();
        aircraft.electric()->fmcPowered = true;
        fms.update(&aircraft);
        FlightPlan plan = bench::planOf(LEGS / 15);
        plan.activeLegIndex = 1;
        plan.recomputeGeometry();
        if (plan.legCount() != LEGS) {
            state.SkipWithError("the plan has conflicts");
            return;
        }
        fms.route.routeActive = 1;
        for (auto _ : state) {
            fms.route.modFpl = plan;
            edit(fms);
            benchmark::DoNotOptimize(fms.route.modFpl.totalDistance);
        }
        state.counters["legs"] = fms.route.modFpl.legCount();
    });
}

// A pilot waypoint typed onto line 3, halfway between two fixes: the search
// runs through the route ahead to the registry, the fix goes in with a
// discontinuity after it, and the plan is recomputed.
void BM_InsertWaypoint(benchmark::State& state) {
    onRoute(state, [](Fms& fms) {
        if (fms.pilotWaypoints.empty()) {
            const FlightPlan& plan = fms.route.modFpl;
            PilotPoint point;
            point.ident = "BEN01";
            point.ppType = 1;
            GcNav(plan.legs[2].wpt.latitude, plan.legs[2].wpt.longitude)
                .intermediatePoint(plan.legs[3].wpt.latitude, plan.legs[3].wpt.longitude, 0.5, point.latitude,
                                   point.longitude);
            fms.addPilotPoint(point);
        }
        fms.insertWaypoint(3, "BEN01");
    });
}
BENCHMARK(BM_InsertWaypoint)->Unit(benchmark::kMicrosecond);

// DIRECT TO the fourth fix: the legs before it go, the rest is recomputed.
void BM_DirectTo(benchmark::State& state) {
    onRoute(state, [](Fms& fms) { fms.directTo(fms.route.modFpl.legs[4].wpt); });
}
BENCHMARK(BM_DirectTo)->Unit(benchmark::kMicrosecond);

// EXEC: the modified route and performance data become the active ones.
void BM_Exec(benchmark::State& state) {
    onRoute(state, [](Fms& fms) {
        fms.route.modPending = 1;
        fms.executeModification();
    });
}
BENCHMARK(BM_Exec)->Unit(benchmark::kMicrosecond);

}  // namespace
