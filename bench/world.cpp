// One 20 ms step of the simulator's world and one frame of it (the steps of
// 1/18 s and the receivers). Compare with the empty-tick floor of bench_tick.
#include <benchmark/benchmark.h>

#include "host/world/RadioWords.h"
#include "host/world/World.h"

namespace {

// In flight with both NAV receivers on an ILS and a VOR and an NDB tuned.
void prepare(host::World& w) {
    const host::GeoPoint threshold{47.0, 8.0};
    const std::uint32_t ilsWord = host::navComWord(109.9), vorWord = host::navComWord(114.85);
    const std::uint32_t ndbWord = host::adfWord(345.5);
    host::NavStation loc;
    loc.kind = host::StationKind::Localizer;
    loc.ident = "IKL";
    const host::GeoPoint antenna = host::travel(threshold, 90, 1.6);
    loc.latitude = antenna.latitude;
    loc.longitude = antenna.longitude;
    loc.localizerCourse = 90;
    loc.glideslopeAngle = 3;
    loc.dme = true;
    w.navaids.add(ilsWord, loc);
    host::NavStation vor;
    vor.ident = "KLO";
    const host::GeoPoint vorAt = host::travel(threshold, 200, 20);
    vor.latitude = vorAt.latitude;
    vor.longitude = vorAt.longitude;
    vor.dme = true;
    w.navaids.add(vorWord, vor);
    host::NavStation ndb;
    ndb.kind = host::StationKind::Ndb;
    ndb.latitude = threshold.latitude;
    ndb.longitude = threshold.longitude;
    w.navaids.add(ndbWord, ndb);
    for (int i = 0; i < 200; ++i) {  // other stations to look through
        host::NavStation n = vor;
        const host::GeoPoint at = host::travel(threshold, i * 7.0, 5 + i);
        n.latitude = at.latitude;
        n.longitude = at.longitude;
        w.navaids.add(host::navComWord(108.0 + 0.05 * (i % 180)), n);
    }
    w.radios.side[0].navActive = ilsWord;
    w.radios.side[1].navActive = vorWord;
    w.radios.side[0].adf = ndbWord;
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
