// The FMS's share of a tick, beside the tick's floor, and the cost of saving
// and restoring its state with two long plans (once per flight, not per tick).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "fms/Fms.h"
#include "host/FlightDocument.h"
#include "host/LinkedModule.h"
#include "host/Simulator.h"
#include "module/Aircraft.h"
#include "nav/GcNav.h"
#include "systems/Electric.h"

namespace {

// A started simulator in a folder of its own.
class Started {
public:
    Started() {
        char pattern[] = "/tmp/logic73x-bench-XXXXXX";
        root_ = ::mkdtemp(pattern);
        host::prepareSimulatorFolder(root_);
        sim_ = std::make_unique<host::Simulator>(root_);
        sim_->attach(host::linkedModule());
        sim_->start();
        sim_->runFor(1.0);
    }
    ~Started() {
        sim_->detach();
        sim_.reset();
        std::filesystem::remove_all(root_);
    }
    host::Simulator& sim() { return *sim_; }
    Aircraft& aircraft() { return *static_cast<Aircraft*>(sim_->aircraft()); }

private:
    std::string root_;
    std::unique_ptr<host::Simulator> sim_;
};

// A plan of legs along a line of fixes 10 NM apart.
void fillPlan(FlightPlan& plan, int legs, double longitude) {
    double lat = 40.0, lon = longitude;
    Waypoint origin;
    origin.kind = WAYPOINT_AIRPORT;
    origin.ident = "XORG";
    origin.latitude = lat;
    origin.longitude = lon;
    plan.org = origin;
    for (int i = 0; i < legs; ++i) {
        GcNav(lat, lon).project(45.0 + (i % 7), 10.0, lat, lon);
        FlightPlanLeg leg;
        leg.wpt.kind = WAYPOINT_FIX;
        leg.wpt.ident = "F" + std::to_string(i);
        leg.wpt.databaseId = i + 1;
        leg.wpt.latitude = lat;
        leg.wpt.longitude = lon;
        leg.trmLeg.legType = LEG_TF;
        plan.legs.push_back(leg);
    }
    plan.dest = plan.legs.back().wpt;
    plan.dest.kind = WAYPOINT_AIRPORT;
    plan.recomputeGeometry();
}

void BM_ProcessedTick(benchmark::State& state) {
    Started s;
    for (auto _ : state) s.sim().frame(1.0 / 18.0);
}
BENCHMARK(BM_ProcessedTick);

// One update of a powered FMS: the screen cleared and redrawn, the steps of
// later subsystems still empty.
void BM_FmsPoweredUpdate(benchmark::State& state) {
    Started s;
    Aircraft& a = s.aircraft();
    Fms& fms = *a.fms();
    a.electric()->fmcPowered = true;
    fms.update(&a);
    fms.setScratchpad("KABCD/250");
    for (auto _ : state) {
        fms.update(&a);
        benchmark::DoNotOptimize(fms.getScreen()[CDU_CELLS - 1].character);
    }
}
BENCHMARK(BM_FmsPoweredUpdate);

// Saving and restoring the FMS's section with a 150-leg modified and a
// 150-leg active plan.
void BM_FmsSaveAndLoad(benchmark::State& state) {
    Started s;
    Fms& fms = *s.aircraft().fms();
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
}
BENCHMARK(BM_FmsSaveAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace
