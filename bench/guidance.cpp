// The guidance's hot spots apart from the tick: the turn law the plan's
// geometry calls once per turn, and the MCP kit's input callback.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/StartedSimulator.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "platform/gfdev/GfDev.h"

namespace {

Autopilot* autopilotOf(host::Simulator& sim) { return static_cast<Aircraft*>(sim.aircraft())->autopilot(); }

void BM_TurnRadiusForHeadingChange(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Autopilot* ap = autopilotOf(sim);
        double change = 10, anticipation = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(ap->turnRadiusForHeadingChange(change, 250, &anticipation, 12000));
            change = change < 170 ? change + 1 : 10;
        }
    });
}
BENCHMARK(BM_TurnRadiusForHeadingChange);

// A product-0x64 report of one heading detent, as the kit's thread hands it
// over; the queue is emptied as a tick would (a vector clear).
void BM_McpInputCallback(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Autopilot* ap = autopilotOf(sim);
        ap->kitOpenResult = 0;
        ap->mcp64Count = 1;
        ap->mcpDark = 0;
        std::uint8_t report[16] = {};
        report[4] = 1;  // heading
        for (auto _ : state) {
            benchmark::DoNotOptimize(ap->mcpInputCallback(platform::gfdev::REPORT_MCP2, 0, report));
            ap->mcpInputQueue.clear();
        }
        ap->kitOpenResult = 12;
    });
}
BENCHMARK(BM_McpInputCallback);

}  // namespace
