#include <benchmark/benchmark.h>

#include "host/world/Earth.h"
#include "host/world/FlightModel.h"
#include "host/world/Terrain.h"
#include "host/world/Traffic.h"
#include "systems/Tcas.h"

namespace {

// One collection and evaluation of a full table (the own aircraft and 59
// others, three of them RA threats with the advisory in force), as the system
// runs it once a second inside one 55 ms tick. Its budget is a tenth of it.
void BM_TcasCollectAndEvaluate(benchmark::State& state) {
    host::FlightState own;
    own.position = {47, 8};
    own.altitude = 8000;
    own.heading = 0;
    own.groundSpeed = 250;
    host::Terrain terrain;
    host::Traffic traffic(own, terrain);
    for (int k = 0; k < 3; ++k) {  // head-on, close, near co-altitude
        host::Traffic::Aircraft& t = traffic.put(2 + k);
        t.position = host::travel(own.position, k * 2.0, 2.5 + 0.2 * k);
        t.altitude = 8000 + 100.0 * k;
        t.heading = 180;
        t.knots = 250;
    }
    for (int k = 3; k < 59; ++k) {  // scattered, none a threat
        host::Traffic::Aircraft& t = traffic.put(2 + k);
        t.position = host::travel(own.position, k * 37.0, 15 + k);
        t.altitude = 3000 + 500.0 * k;
        t.heading = k * 53.0;
        t.knots = 200 + k;
        t.feetPerMinute = (k % 5 - 2) * 1000.0;
    }
    Tcas tcas(nullptr);
    tcas.attach(&traffic);
    tcas.started = true;
    TcasInputs in;
    in.now = 100000;
    in.tick = 100000;
    in.transponderMode = 5;
    in.altitude = in.pressureAltitude = 8000;
    in.radioAltitude = 8000;
    in.heading = 0;
    in.groundSpeed = 250;
    in.latitude = 47;
    in.longitude = 8;
    in.onGround = false;
    for (int k = 0; k < 5; ++k) {
        in.now += 1000;
        in.tick += 1000;
        tcas.step(in);
    }
    if (tcas.count != 60 || tcas.raSet.size() != 3) state.SkipWithError("not a full table with three RA threats");
    for (auto _ : state) {
        in.now += 1000;
        in.tick += 1000;
        benchmark::DoNotOptimize(tcas.step(in));
    }
}
BENCHMARK(BM_TcasCollectAndEvaluate);

}  // namespace
