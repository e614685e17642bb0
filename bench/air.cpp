// The lights, the pneumatics and the pressurisation: a processed tick with
// the three systems beside the same tick without them, and the pneumatics'
// update and the pressurisation's step (four times a second) alone.
#include <benchmark/benchmark.h>

#include "bench/StartedSimulator.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "platform/os/Ini.h"
#include "systems/Lights.h"
#include "systems/Pneumatic.h"
#include "systems/Pressure.h"

namespace {

constexpr double FRAME = 1.0 / 18.0;
constexpr int AIR_SLOTS[] = {SLOT_PNEUMATIC, SLOT_PRESSURE, SLOT_LIGHTS};

// An aircraft on the APU (startup mode 1) with the packs running and the
// exterior lights on.
template <class Body>
void onTheApu(benchmark::State& state, Body body) {
    withStartedSimulator(
        [&](host::Simulator& sim) {
            auto* aircraft = static_cast<Aircraft*>(sim.aircraft());
            aircraft->lights()->setPosition(POSITION_STROBE_STEADY);
            aircraft->lights()->landingLights = 1;
            aircraft->pressure()->flightMode = 1;
            sim.runFor(1.0);
            body(state, sim, *aircraft);
        },
        [](host::Simulator&) {
            platform::os::writePrivateProfileString("Startup", "startupMode", "1", "C:\\Kovrant\\B737\\734.ini");
        });
}

void BM_ProcessedTickWithAirSystems(benchmark::State& state) {
    onTheApu(state, [](benchmark::State& st, host::Simulator& sim, Aircraft&) {
        for (auto _ : st) sim.frame(FRAME);
    });
}
BENCHMARK(BM_ProcessedTickWithAirSystems);

// The same aircraft with the three slots emptied: the floor beside it.
void BM_ProcessedTickWithoutAirSystems(benchmark::State& state) {
    onTheApu(state, [](benchmark::State& st, host::Simulator& sim, Aircraft& a) {
        for (int slot : AIR_SLOTS) {
            delete a.systems[slot];
            a.systems[slot] = nullptr;
        }
        for (auto _ : st) sim.frame(FRAME);
    });
}
BENCHMARK(BM_ProcessedTickWithoutAirSystems);

void BM_PneumaticUpdate(benchmark::State& state) {
    onTheApu(state, [](benchmark::State& st, host::Simulator&, Aircraft& a) {
        Pneumatic* p = a.pneumatic();
        a.frameTime = 55;
        for (auto _ : st) {
            a.elapsedSinceStart += 55;
            p->update(&a);
        }
        if (!p->leftDuctSupplied) st.SkipWithError("no bleed air");
    });
}
BENCHMARK(BM_PneumaticUpdate);

// Every call a step: 250 ms of frame time each.
void BM_PressureStep(benchmark::State& state) {
    onTheApu(state, [](benchmark::State& st, host::Simulator&, Aircraft& a) {
        Pressure* p = a.pressure();
        a.frameTime = 250;
        for (auto _ : st) {
            a.elapsedSinceStart += 250;
            p->update(&a);
        }
        if (p->stepTime != 0) st.SkipWithError("no step");
    });
}
BENCHMARK(BM_PressureStep);

void BM_LightsUpdate(benchmark::State& state) {
    onTheApu(state, [](benchmark::State& st, host::Simulator&, Aircraft& a) {
        Lights* l = a.lights();
        a.frameTime = 55;
        for (auto _ : st) {
            a.elapsedSinceStart += 55;
            l->update(&a);
        }
    });
}
BENCHMARK(BM_LightsUpdate);

}  // namespace
