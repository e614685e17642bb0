// The radio panel's update: two halves, each some thirty simulator variable
// reads and six frequency texts. Compare with the empty-tick floor of
// bench_tick. Then the knobs' tuning rules on their own.
#include <benchmark/benchmark.h>

#include "bench/StartedSimulator.h"
#include "module/Aircraft.h"
#include "systems/Radio.h"
#include "systems/RadioFrequency.h"

namespace {

void BM_RadioUpdate(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        auto& v = sim.variables();
        // Both sides get the same values before timing starts, so every timed update sees one
        // fixed set of simulator variables.
        for (int side = 1; side <= 2; ++side) {
            v.setAircraftVar(476, side, 0x01187250);
            v.setAircraftVar(477, side, 0x01219000);
            v.setAircraftVar(489, side, 0x01103000);
            v.setAircraftVar(490, side, 0x01139000);
            v.setAircraftVar(482, side, 0x03455000);
            v.setAircraftVar(491, side, 60);
            v.setAircraftVar(495, side, 1);
            v.setAircraftVar(501, side, 123);
        }
        auto* aircraft = static_cast<Aircraft*>(sim.aircraft());
        Radio* radio = aircraft->radio();
        // Each iteration runs update and then updatePower on the radio, so the figure covers both
        // calls together.
        for (auto _ : state) {
            radio->update(aircraft);
            radio->updatePower(aircraft);
        }
    });
}
BENCHMARK(BM_RadioUpdate);

void BM_TuningRules(benchmark::State& state) {
    BcdFrequency com = 0x01187250, nav = 0x01103000;
    std::int32_t adf = 0x03455000, code = 0x1200;
    // Each tuning result is fed back as the next call's input, so the values keep moving from one
    // iteration to the next instead of repeating one constant case.
    for (auto _ : state) {
        com = tuneComFrequency(com, 0, 25);
        nav = tuneNavFrequency(nav, 1, -50);
        adf = tuneAdfFrequency(adf, 1, -1, 5);
        code = tuneTransponderCode(code, -1, 1);
        // DoNotOptimize on every result keeps the compiler from dropping calls whose values are
        // otherwise unused.
        benchmark::DoNotOptimize(com);
        benchmark::DoNotOptimize(nav);
        benchmark::DoNotOptimize(adf);
        benchmark::DoNotOptimize(code);
    }
}
BENCHMARK(BM_TuningRules);

void BM_FrequencyTexts(benchmark::State& state) {
    // The arguments are the same constants every iteration; DoNotOptimize keeps the text-building
    // calls from being removed as dead.
    for (auto _ : state) {
        benchmark::DoNotOptimize(vhfFrequencyText(0x01187250));
        benchmark::DoNotOptimize(adfFrequencyText(0x03455000));
        benchmark::DoNotOptimize(transponderCodeText(0x1200));
    }
}
BENCHMARK(BM_FrequencyTexts);

}  // namespace
