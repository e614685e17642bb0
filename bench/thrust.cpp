// The thrust model's share of a tick: the FMS's thrust-mode and N1-limit
// steps, which bench/fms.cpp's BM_ProcessedTick holds at most a tenth of.
#include <benchmark/benchmark.h>

#include "bench/StartedSimulator.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"

namespace {

Fms& fmsOf(host::Simulator& sim) { return *static_cast<Aircraft*>(sim.aircraft())->fms(); }

void runSteps(benchmark::State& state, Fms& fms, int mode) {
    for (auto _ : state) {
        thrustLimits.mode = mode;
        fms.updateThrustMode();
        fms.updateN1Limit();
        benchmark::DoNotOptimize(thrustLimits.n1Limit1);
    }
}

// On the runway in TO: the takeoff limits and the climb limit beside them.
void BM_ThrustModeAndN1LimitOnTheRunway(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) { runSteps(state, fmsOf(sim), THRUST_MODE_TO); });
}
BENCHMARK(BM_ThrustModeAndN1LimitOnTheRunway);

// In the air in G/A, the longest chain: go-around, continuous and climb.
void BM_ThrustModeAndN1LimitGoAround(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) { runSteps(state, fmsOf(sim), THRUST_MODE_GA); },
                         [](host::Simulator& sim) {
                             sim.world().placeInAir(3000, 180, 0);
                             sim.worldBinding().refresh();
                         });
}
BENCHMARK(BM_ThrustModeAndN1LimitGoAround);

}  // namespace
