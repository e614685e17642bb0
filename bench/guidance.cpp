// The guidance's hot spots: a processed tick on an ILS approach (compare with
// the empty-tick floor of bench_tick), the turn law the plan's geometry calls
// once per turn, and the MCP kit's input callback.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "bench/StartedSimulator.h"
#include "guidance/Autopilot.h"
#include "host/Scenario.h"
#include "module/Aircraft.h"
#include "platform/gfdev/GfDev.h"
#include "platform/os/Ini.h"
#include "variant/Variant.h"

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

// CMD A in LOC and G/S, the A/T in MCP SPD, every system up. The aircraft is
// put back where the glide slope was established every 50 s of flight, so
// the ticks measured are all on the approach.
void BM_ProcessedTickOnTheIlsApproach(benchmark::State& state) {
    withStartedSimulator(
        [&](host::Simulator& sim) {
            std::ostringstream out;
            host::Scenario scenario(sim, out);
            std::istringstream setup(
                "navaid ils IAPP 110.30 47.0 8.0 90 0\n"
                "fly 2000 210 90 47.0 7.8045\n"
                "call radio1 adjustNavActiveFrequency 2 300\n"
                "call radio2 adjustNavActiveFrequency 2 300\n");
            std::string error;
            if (!scenario.run(setup, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            Autopilot* ap = autopilotOf(sim);
            ap->toggleFd1();
            ap->toggleAtArm();
            ap->setApA(1);
            ap->setMcpIas(210);
            ap->setMcpAltitude(2000);
            ap->setHeadingBug(90);
            ap->pressHdgSel();
            ap->pressAltHold();
            sim.runFor(3.0);
            ap->pressApp();
            for (int i = 0; i < 300 * 18 && ap->pitchMode != PITCH_GS; ++i) sim.frame(1.0 / 18.0);
            sim.runFor(5.0);
            if (ap->pitchMode != PITCH_GS || ap->rollMode != ROLL_VOR_LOC) {
                state.SkipWithError("the approach was not established");
                return;
            }
            const auto established = sim.world().flight.state;
            int frames = 0;
            for (auto _ : state) {
                sim.frame(1.0 / 18.0);
                if (++frames == 50 * 18) {
                    state.PauseTiming();
                    sim.world().flight.state = established;
                    frames = 0;
                    state.ResumeTiming();
                }
            }
            state.counters["gs"] = ap->pitchMode == PITCH_GS;
        },
        [](host::Simulator& sim) {
            platform::os::writePrivateProfileString("Startup", "startupMode", "2",
                                                    std::string("C:\\Kovrant\\B737\\") +
                                                        currentVariant().iniFileName);
            sim.world().setEnginesRunning();
            sim.world().placeInAir(2000, 210, 90);
            sim.worldBinding().refresh();
        });
}
BENCHMARK(BM_ProcessedTickOnTheIlsApproach);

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
