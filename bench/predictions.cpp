// The predictions beside a 55 ms tick: one run over a modified and an active
// plan with climb and descent constraints, holds and a step altitude, on 15
// and on 150 legs (growth with the legs: linear is near 10 times, quadratic
// near 100), the share of the plans' geometry in it, and the placement's
// worst case, a cruise altitude the route is too short for.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchPlans.h"
#include "bench/PerfRig.h"
#include "bench/StartedSimulator.h"
#include "fms/Fms.h"
#include "fms/FmsPerf.h"
#include "module/Aircraft.h"
#include "systems/Electric.h"

namespace {

constexpr double TICK_SECONDS = 0.055;

void constrain(FlightPlanLeg& leg, std::int32_t altitude, std::int32_t kind, std::int32_t phase) {
    leg.vnav.altitudeValid = 1;
    leg.vnav.altitude = altitude;
    leg.vnav.altitudeType = kind;
    leg.vnav.altitudePhase = phase;
}

// The blocks of bench::planOf (each with a hold), an at-or-above climb
// constraint on the second leg and two descent constraints on the last
// block's fixes.
FlightPlan constrainedPlan(int blocks) {
    FlightPlan plan = bench::planOf(blocks);
    const int n = plan.legCount();
    constrain(plan.legs[1], 8000, ALTITUDE_AT_OR_ABOVE, ALTITUDE_PHASE_CLIMB);
    constrain(plan.legs[n - 4], 11000, ALTITUDE_AT, ALTITUDE_PHASE_DESCENT);
    constrain(plan.legs[n - 2], 4000, ALTITUDE_AT, ALTITUDE_PHASE_DESCENT);
    plan.recomputeGeometry();
    return plan;
}

// legs fixes 0.2 NM apart: 30 NM on 150 legs, too short for any cruise.
FlightPlan shortPlan(int legs) {
    FlightPlan plan;
    Waypoint last = bench::fixAt("ORG", 40.0, -30.0);
    last.kind = WAYPOINT_AIRPORT;
    plan.org = last;
    for (int i = 0; i < legs; ++i) {
        double lat, lon;
        GcNav(last.latitude, last.longitude).project(90, 30.0 / legs, lat, lon);
        last = bench::fixAt("S" + std::to_string(i), lat, lon);
        plan.legs.push_back(bench::legTo(last));
    }
    plan.dest = last;
    plan.dest.kind = WAYPOINT_AIRPORT;
    plan.recomputeGeometry();
    return plan;
}

// The started simulator's FMS, powered, with PERF INIT complete at that
// cruise altitude, a step altitude 2000 ft above it and both plans set to
// the one given.
Fms& preparedFms(host::Simulator& sim, const FlightPlan& plan, std::int32_t cruise) {
    static_cast<Aircraft*>(sim.aircraft())->electric()->fmcPowered = true;
    Fms& fms = bench::perfInitDone(sim, cruise);
    for (PerfData* d : {&fms.modPerf, &fms.actPerf}) {
        d->stepAltitude = cruise + 2000;
        d->referenceGrossWeight = 125000;
    }
    fms.route.modFpl = plan;
    fms.route.actFpl = plan;
    fms.updatePredictions();
    return fms;
}

void fullTanks(host::Simulator& sim) {
    SimAircraftData& d = sim.aircraftData();
    d.tank1Quantity = d.tank2Quantity = 10000;
    d.centreTankQuantity = 15000;
    sim.worldBinding().refresh();
}

// How many plans one run predicts: the modified (three times with a step
// point), the active and FIX INFO's copy of it. Each recomputes its plan's
// totals and geometry.
int plansPredicted(const Fms& fms) { return fms.modPerf.stepPointFound ? 5 : 3; }

// One run of Fms::updatePredictions on two plans of range(0) blocks of 15
// legs at FL250, stepping to FL270 (the 15-leg cruise is too short for the
// step). Counters: the run against a tick, the geometry's share, and what
// the run found.
void BM_UpdatePredictions(benchmark::State& state) {
    const int blocks = int(state.range(0));
    withStartedSimulator(
        [&](host::Simulator& sim) {
            const FlightPlan plan = constrainedPlan(blocks);
            Fms& fms = preparedFms(sim, plan, 25000);
            for (auto _ : state) {
                fms.updatePredictions();
                benchmark::ClobberMemory();
            }
            const double run = bench::secondsPerCall([&] { fms.updatePredictions(); });
            FlightPlan copy = plan;
            const double geometry = bench::secondsPerCall([&] {
                copy.recomputeTotals();
                copy.recomputeGeometry();
            });
            const PredictionSummary& s = fms.actPerf.summaries[0];
            if (!(s.topOfDescent.distance > s.topOfClimb.distance) || fms.route.actFpl.legCount() != plan.legCount())
                state.SkipWithError("no cruise predicted");
            state.counters["legs"] = plan.legCount();
            state.counters["run ms"] = run * 1e3;  // 150 legs: within 5 ms
            state.counters["of a tick"] = run / TICK_SECONDS;
            state.counters["geometry share"] = geometry * plansPredicted(fms) / run;
            state.counters["step point"] = fms.modPerf.stepPointFound;
            state.counters["T/C"] = s.topOfClimb.distance;
            state.counters["T/D"] = s.topOfDescent.distance;
            state.counters["cruise ft"] = s.topOfClimbAltitude;
        },
        fullTanks);
}
BENCHMARK(BM_UpdatePredictions)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The worst case of T/C and T/D placement: FL350 on a 30 NM route of 150
// legs, lowered by thousands and then hundreds of feet until they meet. It
// runs in one tick, so it must stay short of a frame's freeze.
void BM_UpdatePredictionsUnreachableCruise(benchmark::State& state) {
    withStartedSimulator(
        [&](host::Simulator& sim) {
            Fms& fms = preparedFms(sim, shortPlan(150), 35000);
            for (auto _ : state) {
                fms.updatePredictions();
                benchmark::ClobberMemory();
            }
            const PredictionSummary& s = fms.actPerf.summaries[0];
            if (!(s.topOfClimbAltitude < 35000.0f)) state.SkipWithError("the cruise altitude was reached");
            state.counters["altitude that fits"] = s.topOfClimbAltitude;
            const double run = bench::secondsPerCall([&] { fms.updatePredictions(); });
            state.counters["run ms"] = run * 1e3;  // within 20 ms: no frame freezes
            state.counters["of a tick"] = run / TICK_SECONDS;
        },
        fullTanks);
}
BENCHMARK(BM_UpdatePredictionsUnreachableCruise)->Unit(benchmark::kMillisecond);

}  // namespace
