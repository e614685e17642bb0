// The flight controls, both inertial reference units, the GPS and the radio
// altimeter in flight: their update together, as one tick steps them, and one
// IRS unit navigating (with its drift step, two great-circle projections and
// a course and distance) against the same unit in attitude mode (no drift).
// Compare with the empty-tick floor of bench_tick.
#include <benchmark/benchmark.h>

#include "bench/StartedSimulator.h"
#include "module/Aircraft.h"
#include "systems/Electric.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"
#include "systems/RadAlt.h"

namespace {

// In the simulator's world at 10000 ft and 250 kt over a known position,
// engines running, battery on and both units navigating.
template <class Body>
void inFlight(benchmark::State& state, Body body) {
    withStartedSimulator([&](host::Simulator& sim) {
        auto* aircraft = static_cast<Aircraft*>(sim.aircraft());
        Battery& battery = aircraft->electric()->battery;
        if (battery.isGuardOpen()) battery.toggleGuard();
        battery.setConnected(true);
        sim.world().setEnginesRunning();
        sim.world().flight.state.position = {47.5, 8.5};
        sim.world().placeInAir(10000, 250, 75);
        sim.runFor(1.0);
        aircraft->irs1()->state = IrsState::Nav;
        aircraft->irs2()->state = IrsState::Nav;
        body(state, *aircraft, sim);
    });
}

void step(Aircraft& a) {
    a.frameTime = 55;
    a.elapsedSinceStart += 55;
}

void BM_SensorsAndControlsUpdate(benchmark::State& state) {
    inFlight(state, [](benchmark::State& st, Aircraft& a, host::Simulator&) {
        System* systems[] = {a.systems[SLOT_MECHANISATION], a.systems[SLOT_GPS], a.systems[SLOT_IRS_1],
                             a.systems[SLOT_IRS_2], a.systems[SLOT_RAD_ALT]};
        for (auto _ : st) {
            step(a);
            for (System* s : systems) {
                s->update(&a);
                s->updatePower(&a);
            }
        }
        if (a.irs1()->offsetDistance <= 0) st.SkipWithError("IRS 1 did not drift");
    });
}
BENCHMARK(BM_SensorsAndControlsUpdate);

// The whole processed tick around them, every system the module has.
void BM_ProcessedTickInFlight(benchmark::State& state) {
    inFlight(state, [](benchmark::State& st, Aircraft& a, host::Simulator& sim) {
        for (auto _ : st) sim.frame(1.0 / 18.0);
        if (a.irs1()->state != IrsState::Nav) st.SkipWithError("IRS 1 left NAV");
    });
}
BENCHMARK(BM_ProcessedTickInFlight);

void irsUpdate(benchmark::State& st, Aircraft& a, IrsState state) {
    Irs* irs = a.irs1();
    irs->state = state;
    for (auto _ : st) {
        step(a);
        irs->update(&a);
    }
    if (irs->state != state) st.SkipWithError("the unit left its state");
}

void BM_IrsUpdateNavigating(benchmark::State& state) {
    inFlight(state, [](benchmark::State& st, Aircraft& a, host::Simulator&) { irsUpdate(st, a, IrsState::Nav); });
}
BENCHMARK(BM_IrsUpdateNavigating);

void BM_IrsUpdateAttitude(benchmark::State& state) {
    inFlight(state,
             [](benchmark::State& st, Aircraft& a, host::Simulator&) { irsUpdate(st, a, IrsState::Attitude); });
}
BENCHMARK(BM_IrsUpdateAttitude);

}  // namespace
