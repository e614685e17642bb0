// One 20 ms step of the simulator's world and one frame of it (the steps of
// 1/18 s and the receivers). Compare with the empty-tick floor of bench_tick.
#include <benchmark/benchmark.h>

#include "host/world/RadioWords.h"
#include "host/world/World.h"

namespace {

// In flight with both NAV receivers on an ILS and a VOR and an NDB tuned.
void prepare(host::World& w) {
    const host::GeoPoint threshold{47.0, 8.0};
    host::Navaid loc;
    loc.kind = host::Navaid::LOCALIZER;
    loc.ident = "IKL";
    loc.frequency = host::navComWord(109.9);
    loc.position = host::travel(threshold, 90, 1.6);
    loc.localizerCourse = 90;
    loc.hasGlideslope = loc.hasDme = true;
    loc.glideslopePosition = loc.dmePosition = host::travel(threshold, 90, 0.16);
    w.navaids.add(loc);
    host::Navaid vor;
    vor.ident = "KLO";
    vor.frequency = host::navComWord(114.85);
    vor.position = host::travel(threshold, 200, 20);
    vor.hasDme = true;
    vor.dmePosition = vor.position;
    w.navaids.add(vor);
    host::Navaid ndb;
    ndb.kind = host::Navaid::NDB;
    ndb.frequency = host::adfWord(345.5);
    ndb.position = threshold;
    w.navaids.add(ndb);
    for (int i = 0; i < 200; ++i) {  // other stations to look through
        host::Navaid n = vor;
        n.frequency = host::navComWord(108.0 + 0.05 * (i % 180));
        n.position = host::travel(threshold, i * 7.0, 5 + i);
        w.navaids.add(n);
    }
    w.radios.side[0].navActive = loc.frequency;
    w.radios.side[1].navActive = vor.frequency;
    w.radios.side[0].adf = ndb.frequency;
    w.flight.state.position = host::travel(threshold, 270, 8);
    w.placeInAir(3000, 160, 90);
}

void BM_WorldStep(benchmark::State& state) {
    host::World w;
    prepare(w);
    for (auto _ : state) w.advance(host::World::kStep);
}
BENCHMARK(BM_WorldStep);

void BM_WorldFrame(benchmark::State& state) {
    host::World w;
    prepare(w);
    for (auto _ : state) w.advance(1.0 / 18.0);
}
BENCHMARK(BM_WorldFrame);

}  // namespace
