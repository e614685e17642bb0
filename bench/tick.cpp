// The floor under every later figure: one processed tick of the frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>

#include "host/LinkedModule.h"
#include "host/Simulator.h"
#include "module/SimAccess.h"

namespace {

void BM_ProcessedTickEmptySlots(benchmark::State& state) {
    char pattern[] = "/tmp/logic73x-bench-XXXXXX";
    std::string root = ::mkdtemp(pattern);
    host::prepareSimulatorFolder(root);
    {
        host::Simulator sim(root);
        sim.attach(host::linkedModule());
        sim.start();
        sim.runFor(1.0);
        for (auto _ : state) sim.frame(1.0 / 18.0);
        sim.detach();
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ProcessedTickEmptySlots);

}  // namespace
