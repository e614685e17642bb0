// FIX INFO's refresh inside a tick of about 55 ms: the walk of a long active
// route for every line of both reference fixes.
#include <benchmark/benchmark.h>

#include "bench/BenchPlans.h"
#include "bench/StartedSimulator.h"
#include "fms/Fms.h"
#include "module/Aircraft.h"

namespace {

// Two fixes with three distance circles each on a 150-leg plan (holds,
// procedure turns, manual and intercept legs among them) that no circle
// crosses, so every line walks the whole route.
void BM_RefreshFixInfoSixCirclesOn150Legs(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Fms& fms = *static_cast<Aircraft*>(sim.aircraft())->fms();
        fms.route.actFpl = bench::planOf(10);
        fms.route.actFpl.recomputeGeometry();
        fms.actPerf.zeroFuelWeight = 90000;
        fms.actPerf.reserves = 5000;
        fms.actPerf.costIndex = 50;
        fms.actPerf.cruiseAltitude = 35000;
        fms.lnavState.computed = fms.lnavState.interceptWarn = 1;
        const double places[2][2] = {{43.0, -30.0}, {38.0, -20.0}};  // north and south of the route
        for (int e = 0; e < 2; ++e) {
            FixEntry& entry = fms.fixInfo.entries[e];
            entry.fix = bench::fixAt(e == 0 ? "NORTH" : "SOUTH", places[e][0], places[e][1]);
            for (int line = 0; line < 3; ++line) {
                entry.distance[line] = 10.0 * (line + 1);
                entry.distanceEntered[line] = 1;
            }
        }
        int found = 0;
        for (auto _ : state) {
            fms.refreshFixInfo();
            found = 0;
            for (const FixEntry& entry : fms.fixInfo.entries)
                for (int line = 0; line < 3; ++line) found += entry.crossingFound[line];
        }
        state.counters["legs"] = double(fms.route.actFpl.legCount());
        state.counters["crossings"] = double(found);
    });
}
BENCHMARK(BM_RefreshFixInfoSixCirclesOn150Legs)->Unit(benchmark::kMicrosecond);

}  // namespace
