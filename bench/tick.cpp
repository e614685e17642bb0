// The floor under every later figure: one processed tick of the frame with
// its slots empty; beside it, a tick with the air data, engines, hydraulics
// and fuel, the air data computer's update alone, and a whole tick in cruise
// with the FMS flying a route.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "bench/BenchPlans.h"
#include "bench/PerfRig.h"
#include "bench/StartedSimulator.h"
#include "core/Elapsed.h"
#include "core/System.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "nav/GcNav.h"
#include "platform/os/Ini.h"
#include "systems/Adc.h"
#include "variant/Variant.h"

namespace {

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
        keepOnlySystems(aircraftOf(sim), {});
        for (auto _ : state) sim.frame(1.0 / 18.0);
    });
}
BENCHMARK(BM_ProcessedTickEmptySlots);

void BM_ProcessedTickAirDataEnginesHydraulicsFuel(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        keepOnlySystems(aircraftOf(sim), {SLOT_ENGINE_1, SLOT_ENGINE_2, SLOT_HYDRAULIC_1, SLOT_HYDRAULIC_2, SLOT_BARO,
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

constexpr double ROUTE_LATITUDE = 40.0, ROUTE_LONGITUDE = -30.0;
constexpr double LEG_NM = 50.0;  // no fix is passed in a run

// legs fixes LEG_NM apart eastwards from the origin, with a descent
// constraint on the last one.
FlightPlan eastwardPlan(int legs) {
    FlightPlan plan = bench::lineOfFixes(legs, ROUTE_LATITUDE, ROUTE_LONGITUDE, LEG_NM, [](int) { return 90.0; });
    VnavRecord& last = plan.legs.back().vnav;
    last.altitudeValid = 1;
    last.altitude = 3000;
    last.altitudeType = ALTITUDE_AT;
    last.altitudePhase = ALTITUDE_PHASE_DESCENT;
    plan.recomputeGeometry();
    return plan;
}

// Every system up (startup mode 2) and in the air at FL250, 5 NM along the
// route's second leg, heading along it; the FMS's statics as at a first load
// (the linked module keeps them from simulator to simulator).
void cruiseOnRoute(host::Simulator& sim) {
    resetFmsStatics();
    platform::os::writePrivateProfileString("Startup", "startupMode", "2",
                                            std::string("C:\\Kovrant\\B737\\") + currentVariant().iniFileName);
    double lat = 0, lon = 0;
    GcNav(ROUTE_LATITUDE, ROUTE_LONGITUDE).project(90.0, LEG_NM + 5.0, lat, lon);
    sim.world().flight.state.position = {lat, lon};
    sim.world().setEnginesRunning();
    sim.world().placeInAir(25000, 280, 90);
    sim.worldBinding().refresh();
}

// One processed tick in cruise at FL250 with a route of range(0) legs
// active, PERF INIT complete, LNAV and VNAV computing: the tick must not
// grow with the route. The predictions' run once a minute happens between
// timed ticks; its cost spread over a minute's ticks is the counter.
void BM_ProcessedTickCruiseOnRoute(benchmark::State& state) {
    withStartedSimulator(
        [&](host::Simulator& sim) {
            Aircraft& a = aircraftOf(sim);
            Fms& fms = bench::perfInitDone(sim, 25000);
            const FlightPlan plan = eastwardPlan(int(state.range(0)));
            fms.route.modFpl = fms.route.actFpl = plan;
            fms.route.modFpl.activeLegIndex = fms.route.actFpl.activeLegIndex = 1;
            a.autopilot()->rollMode = ROLL_LNAV;
            fms.updatePredictions();
            for (int i = 0; i < 40; ++i) sim.frame(1.0 / 18.0);
            const int minuteMs = 60000, tickMs = 1000 / 18 + 1;
            for (auto _ : state) {
                if (elapsedMs(a.getTime() + tickMs, fms.modPerf.lastPredictionTime) >= minuteMs) {
                    state.PauseTiming();
                    fms.updatePredictions();
                    state.ResumeTiming();
                }
                sim.frame(1.0 / 18.0);
            }
            if (!fms.lnavState.computed || !fms.actVnav.computed || fms.route.actFpl.activeLegIndex != 1)
                state.SkipWithError(("LNAV " + std::to_string(int(fms.lnavState.computed)) + ", VNAV " +
                                     std::to_string(int(fms.actVnav.computed)) + ", active leg " +
                                     std::to_string(fms.route.actFpl.activeLegIndex))
                                        .c_str());
            const double minuteRun = bench::secondsPerCall([&] { fms.updatePredictions(); });
            state.counters["legs"] = plan.legCount();
            state.counters["minute run per tick us"] = minuteRun / (60.0 * 18.0) * 1e6;
        },
        cruiseOnRoute);
}
// 4000 ticks, under four minutes: about 25 NM at FL250, short of the leg's end.
BENCHMARK(BM_ProcessedTickCruiseOnRoute)->Arg(5)->Arg(150)->Iterations(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
