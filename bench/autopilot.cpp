// A processed tick in flight in the simulator's world, every system up, with
// the autopilot engaged and with it off. Compare with the empty-tick floor of
// bench_tick.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>
#include <string>

#include "guidance/IAutopilot.h"
#include "host/LinkedModule.h"
#include "host/Module.h"
#include "host/Simulator.h"
#include "module/IAircraft.h"
#include "platform/os/Ini.h"
#include "variant/Variant.h"

namespace {

// Times 18 Hz frames of an aircraft placed airborne (10000, 250, 0) with engines running; when
// engaged, FD, autothrottle arm, CMD A, V/S and HDG SEL are pressed after two seconds of run.
void flyTicks(benchmark::State& state, bool engaged) {
    char pattern[] = "/tmp/logic73x-bench-XXXXXX";
    std::string root = ::mkdtemp(pattern);
    host::prepareSimulatorFolder(root);
    {
        host::Simulator sim(root);
        sim.attach(host::linkedModule());
        // The startup mode and the world's airborne state are set before start(), as
        // withStartedSimulator's prepare does.
        platform::os::writePrivateProfileString("Startup", "startupMode", "2",
                                                std::string("C:\\Kovrant\\B737\\") + currentVariant().iniFileName);
        sim.world().setEnginesRunning();
        sim.world().placeInAir(10000, 250, 0);
        sim.worldBinding().refresh();
        sim.start();
        sim.runFor(2.0);
        IAutopilot* ap = sim.aircraft()->getAutopilot();
        if (engaged) {
            ap->toggleFd1();
            ap->toggleAtArm();
            ap->setApA(1);
            ap->pressVs();
            ap->pressHdgSel();
        }
        // One more second of frames runs before timing, so the button presses act before the
        // measured frames.
        sim.runFor(1.0);
        for (auto _ : state) sim.frame(1.0 / 18.0);
        // Reports 1 or 0, showing whether the engaged run really reached command.
        state.counters["cmd"] = ap->isCmdEngaged();
        // The inner scope ends the simulator before its folder is removed.
        sim.detach();
    }
    std::filesystem::remove_all(root);
}

void BM_ProcessedTickInFlightAutopilotEngaged(benchmark::State& state) { flyTicks(state, true); }
BENCHMARK(BM_ProcessedTickInFlightAutopilotEngaged);

void BM_ProcessedTickInFlightAutopilotOff(benchmark::State& state) { flyTicks(state, false); }
BENCHMARK(BM_ProcessedTickInFlightAutopilotOff);

}  // namespace
