// The performance model's costs beside a 55 ms tick: an economy look-up, a
// climb integrated to 37000 ft (and to half that, for linearity), a 500 NM
// cruise, and reading plus writing the learned file (once per run).
#include <benchmark/benchmark.h>

#include "bench/PerfRig.h"
#include "bench/StartedSimulator.h"
#include "fms/Fms.h"
#include "fms/FmsPerf.h"
#include "module/Aircraft.h"

namespace {

// The FMS of a started simulator with PERF INIT complete at FL370.
Fms& preparedFms(host::Simulator& sim) { return bench::perfInitDone(sim, 37000); }

void BM_EconLookup(benchmark::State& state) {
    FmsPerf perf;
    int i = 0;
    for (auto _ : state) {
        float cas, mach;
        perf.econSpeeds(i % 205, 1000.0f + float(i % 37) * 1000.0f, 70000.0f + float(i % 9) * 10000.0f, cas, mach);
        benchmark::DoNotOptimize(cas);
        benchmark::DoNotOptimize(mach);
        ++i;
    }
}
BENCHMARK(BM_EconLookup);

// A climb from sea level to the altitude given, in 500 ft steps.
void BM_ClimbIntegration(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Fms& fms = preparedFms(sim);
        const float top = float(state.range(0));
        for (auto _ : state) {
            TfdRecord r = fms.perf.predictClimb(0, top, 110000, 90, 0, 0, true, 0);
            benchmark::DoNotOptimize(r);
        }
    });
}
BENCHMARK(BM_ClimbIntegration)->Arg(18500)->Arg(37000)->Unit(benchmark::kMicrosecond);

void BM_CruiseIntegration(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Fms& fms = preparedFms(sim);
        for (auto _ : state) {
            TfdRecord r = fms.perf.predictCruise(37000, 110000, 90, 500, true, 0);
            benchmark::DoNotOptimize(r);
        }
        if (fms.perf.predictCruise(37000, 110000, 90, 500, true, 0).distance != 500.0f)
            state.SkipWithError("the cruise did not reach its end");
    });
}
BENCHMARK(BM_CruiseIntegration)->Unit(benchmark::kMicrosecond);

// The file read, checked and bound, then written through its temporary file.
void BM_LoadAndSaveTables(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Fms& fms = preparedFms(sim);
        fms.perf.saveTables();
        for (auto _ : state) {
            fms.perf.loadTables();
            fms.perf.saveTables();
        }
    });
}
BENCHMARK(BM_LoadAndSaveTables)->Unit(benchmark::kMicrosecond);

}  // namespace
