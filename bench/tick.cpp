// The floor under every later figure: one processed tick of the frame.
#include <benchmark/benchmark.h>

#include "bench/StartedSimulator.h"

namespace {

void BM_ProcessedTickEmptySlots(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        for (auto _ : state) sim.frame(1.0 / 18.0);
    });
}
BENCHMARK(BM_ProcessedTickEmptySlots);

}  // namespace
