// The floor under every later figure: one processed tick of the frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>

#include "host/Module.h"
#include "host/Simulator.h"
#include "module/SimAccess.h"

namespace {

host::ModuleHandle linked() {
    host::ModuleHandle m;
    m.linkage = &Linkage;
    m.imports = ImportTable;
    m.path = "linked";
    return m;
}

void BM_ProcessedTickEmptySlots(benchmark::State& state) {
    char pattern[] = "/tmp/logic73x-bench-XXXXXX";
    std::string root = ::mkdtemp(pattern);
    host::prepareSimulatorFolder(root);
    {
        host::Simulator sim(root);
        sim.attach(linked());
        sim.start();
        sim.runFor(1.0);
        for (auto _ : state) sim.frame(1.0 / 18.0);
        sim.detach();
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ProcessedTickEmptySlots);

}  // namespace
