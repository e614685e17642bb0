// The floor under every later figure: one processed tick of the frame with
// its slots empty; beside it, a tick with the air data, engines, hydraulics
// and fuel, and the air data computer's update alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>

#include "bench/StartedSimulator.h"
#include "core/System.h"
#include "module/Aircraft.h"
#include "systems/Adc.h"

namespace {

Aircraft& aircraftOf(host::Simulator& sim) { return *static_cast<Aircraft*>(sim.aircraft()); }

// Keeps only the systems in the given slots.
void keepOnly(Aircraft& a, std::initializer_list<int> slots) {
    for (int slot = 0; slot < SYSTEM_SLOTS; ++slot) {
        if (std::find(slots.begin(), slots.end(), slot) != slots.end()) continue;
        delete a.systems[slot];
        a.systems[slot] = nullptr;
    }
}

// In the simulator's world: in the air at 10000 ft and 250 kt, engines
// running; its idle tables as full as they come (8 × 8).
void cruise(host::Simulator& sim) {
    sim.world().setEnginesRunning();
    sim.world().placeInAir(10000, 250, 0);
    SimAircraftData& d = sim.aircraftData();
    for (SimTable* t : {&d.idleTable, &d.tableA, &d.tableB}) {
        t->rows = t->columns = 8;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) t->cells[r * 8 + c] = r == 0 ? c * 0.12 : c == 0 ? r * 5.0 : 15 + r * 5 + c;
    }
    sim.worldBinding().refresh();
}

void BM_ProcessedTickEmptySlots(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        keepOnly(aircraftOf(sim), {});
        for (auto _ : state) sim.frame(1.0 / 18.0);
    });
}
BENCHMARK(BM_ProcessedTickEmptySlots);

void BM_ProcessedTickAirDataEnginesHydraulicsFuel(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        keepOnly(aircraftOf(sim), {SLOT_ENGINE_1, SLOT_ENGINE_2, SLOT_HYDRAULIC_1, SLOT_HYDRAULIC_2, SLOT_BARO,
                                   SLOT_ADC, SLOT_FUEL_SYSTEM});
        cruise(sim);
        for (auto _ : state) sim.frame(1.0 / 18.0);
    });
}
BENCHMARK(BM_ProcessedTickAirDataEnginesHydraulicsFuel);

// The air data computer's update alone: its look-ups and the idle setting's
// inverse look-up in the simulator's table.
void BM_AdcUpdate(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        cruise(sim);
        sim.frame(1.0 / 18.0);
        Aircraft& a = aircraftOf(sim);
        Adc* adc = a.adc();
        a.frameTime = 55;
        for (auto _ : state) {
            a.elapsedSinceStart += 55;
            adc->update(&a);
        }
    });
}
BENCHMARK(BM_AdcUpdate);

}  // namespace
