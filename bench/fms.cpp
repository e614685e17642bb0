// The FMS's share of a tick, beside the tick's floor, and the cost of saving
// and restoring its state with two long plans (once per flight, not per tick).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchPlans.h"
#include "bench/StartedSimulator.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "nav/GcNav.h"
#include "systems/Adc.h"
#include "systems/Electric.h"
#include "systems/Gps.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"
#include "systems/Radio.h"

namespace {

// A plan of legs along a line of fixes 10 NM apart.
void fillPlan(FlightPlan& plan, int legs, double longitude, double latitude = 40.0) {
    plan = bench::lineOfFixes(legs, latitude, longitude, 10.0, [](int i) { return 45.0 + (i % 7); });
}

// Both IRSs in NAV at that place, flying 250 kt on a true track of 45°, the
// GPS there too, in the air: each FMS update takes its position from them
// (a position set by hand lasts until the next update).
void navigateAt(Aircraft& a, double latitude, double longitude) {
    for (Irs* irs : {a.irs1(), a.irs2()}) {
        irs->state = IrsState::Nav;
        irs->previousLatitude = irs->latitude = latitude;
        irs->previousLongitude = irs->longitude = longitude;
        irs->groundSpeed = 250;
        irs->trueTrack = irs->magneticTrack = 45;
    }
    a.gps()->latitude = latitude;
    a.gps()->longitude = longitude;
    a.mechanisation()->onGround = 0;
    fmsPosition.valid = 0;  // taken anew from the IRS, not from where the start left it
}

void BM_ProcessedTick(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        for (auto _ : state) sim.frame(1.0 / 18.0);
    });
}
BENCHMARK(BM_ProcessedTick);

// One update of a powered FMS: the screen cleared and redrawn, the steps of
// later subsystems still empty.
void BM_FmsPoweredUpdate(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Aircraft& a = aircraftOf(sim);
        Fms& fms = *a.fms();
        a.electric()->fmcPowered = true;
        fms.update(&a);
        fms.setScratchpad("KABCD/250");
        for (auto _ : state) {
            fms.update(&a);
            benchmark::DoNotOptimize(fms.getScreen()[CDU_CELLS - 1].character);
        }
    });
}
BENCHMARK(BM_FmsPoweredUpdate);

// One update of a powered FMS in the air flying LNAV on the third leg of an
// active plan of range(0) legs: the leg state kept in the legs, no walk of
// the plan, no copy, no recomputation per tick.
void BM_FmsLnavUpdate(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Aircraft& a = aircraftOf(sim);
        Fms& fms = *a.fms();
        a.electric()->fmcPowered = true;
        const int legs = static_cast<int>(state.range(0));
        fillPlan(fms.route.actFpl, legs, 0.0);
        fillPlan(fms.route.modFpl, legs, 0.0);
        fms.route.actFpl.activeLegIndex = fms.route.modFpl.activeLegIndex = 2;
        // Half way along the third leg, where nothing is sequenced; the
        // IRSs stay there, as nothing moves them between the FMS's updates.
        const FlightPlanLeg& leg = fms.route.actFpl.legs[2];
        const FlightPlanLeg& before = fms.route.actFpl.legs[1];
        navigateAt(a, (leg.wpt.latitude + before.wpt.latitude) / 2, (leg.wpt.longitude + before.wpt.longitude) / 2);
        fms.update(&a);
        fms.inFlight = 1;
        for (auto _ : state) {
            fms.update(&a);
            benchmark::DoNotOptimize(fms.lnavState.crossTrack);
        }
        if (!fms.lnavState.computed || fms.route.actFpl.activeLegIndex != 2)
            state.SkipWithError("LNAV did not run on the third leg");
    });
}
BENCHMARK(BM_FmsLnavUpdate)->Arg(5)->Arg(150);

// One powered update flying a route of 5 or 150 legs: both IRS in NAV on the
// active leg, DME/DME from both receivers left to the FMS, the nearby lists
// loaded (near the stations of the simulator's database), LNAV engaged. The
// cost must not grow with the route: no per-tick walk, copy or recomputation.
void BM_FmsPoweredUpdateOnRoute(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Aircraft& a = aircraftOf(sim);
        Fms& fms = *a.fms();
        a.electric()->fmcPowered = true;
        FlightPlan& plan = fms.route.actFpl;
        fillPlan(plan, int(state.range(0)), 8.0, 47.0);
        plan.activeLegIndex = 1;
        fms.route.modFpl = plan;
        const Waypoint from = plan.legStartFix(1);
        double latitude = 0, longitude = 0;
        GcNav(from.latitude, from.longitude).project(45.0, 5.0, latitude, longitude);
        navigateAt(a, latitude, longitude);
        a.adc()->baroAltitude = 8000;
        a.autopilot()->rollMode = ROLL_LNAV;
        for (Radio::Half* half : {&a.radio()->half1, &a.radio()->half2}) {
            half->navAutoTune = 1;
            half->signalStrength = 50;
            half->dmeValid = 1;
            half->dmeDistance = 30;
        }
        fms.update(&a);
        for (auto _ : state) {
            fms.update(&a);
            benchmark::ClobberMemory();
        }
        if (!fmsPosition.radioValid || !fms.nearbyNavdata.loaded || fms.nearbyNavdata.navaids.empty())
            state.SkipWithError(("no radio fix or no nearby navaids: fix " +
                                 std::to_string(int(fmsPosition.radioValid)) + ", navaids " +
                                 std::to_string(fms.nearbyNavdata.navaids.size()) + " at " +
                                 std::to_string(fmsPosition.latitude) + " " + std::to_string(fmsPosition.longitude))
                                    .c_str());
        state.counters["legs"] = double(plan.legCount());
    });
}
BENCHMARK(BM_FmsPoweredUpdateOnRoute)->Arg(5)->Arg(150);

// Saving and restoring the FMS's section with a 150-leg modified and a
// 150-leg active plan.
void BM_FmsSaveAndLoad(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Fms& fms = *aircraftOf(sim).fms();
        fillPlan(fms.route.modFpl, 150, 0.0);
        fillPlan(fms.route.actFpl, 150, 1.0);
        for (auto _ : state) {
            host::FlightDocument doc;
            FlightFileContext context{};
            doc.bind(context);
            fms.saveState(&context);
            fms.loadState(&context);
        }
        if (fms.route.actFpl.legCount() != 150) state.SkipWithError("the plan did not come back");
    });
}
BENCHMARK(BM_FmsSaveAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace
