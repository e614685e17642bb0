/*
 * Times recomputing a plan's geometry with the plan size passed in.
 */
#include <benchmark/benchmark.h>

#include "bench/BenchPlans.h"
#include "nav/FlightPlan.h"

namespace {

void BM_RecomputeGeometry(benchmark::State& state) {
    // range(0) / 15 gives planOf 1 or 10.
    FlightPlan plan = bench::planOf(static_cast<int>(state.range(0)) / 15);
    int legs = plan.legCount();
    // One untimed recompute first: a merged leg or a changed leg count skips the run, so only
    // plans without conflicts are timed.
    plan.recomputeGeometry();
    for (const FlightPlanLeg& leg : plan.legs) {
        if (leg.merged || plan.legCount() != legs) {
            state.SkipWithError("the plan has conflicts");
            return;
        }
    }
    for (auto _ : state) {
        plan.recomputeGeometry();
        benchmark::DoNotOptimize(plan.totalDistance);
    }
    state.counters["legs"] = legs;
}
BENCHMARK(BM_RecomputeGeometry)->Arg(15)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace
