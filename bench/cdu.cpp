// The CDU display's drawing: one full draw of its 336 cells, a page with
// inverse cells and entry boxes on the CDU screen, with the glyph boxes already
// measured (warm) and, beside it, the first draw of a new display (cold: every
// character measured). Then the FMS's pages: each rendered into the screen on
// a full FMS (a 150-leg plan with holds, 30 SIDs, 20 runways, 12 candidates to
// choose from; the route pages also on 15 legs), the display drawing what they
// rendered, and a company route of 150 legs loaded from its file. The cruise
// pages run in the cruise with complete predictions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "bench/BenchPlans.h"
#include "bench/CduBench.h"
#include "bench/DatabaseRig.h"
#include "bench/StartedSimulator.h"
#include "displays/Cdu.h"
#include "fms/Cdu.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "nav/GcNav.h"
#include "systems/Electric.h"

namespace {

using namespace cdubench;

void BM_CduDrawWarm(benchmark::State& state) { cdubench::warmDraws(state); }
BENCHMARK(BM_CduDrawWarm)->Unit(benchmark::kMicrosecond);

void BM_CduDrawCold(benchmark::State& state) {
    writeScreen(perfInitPage());
    DeviceContext dc(450, 340);
    for (auto _ : state) {
        // Displays live on the module's heap; this one lives beside the loop.
        state.PauseTiming();
        std::optional<AlwaysDueCdu> cdu;
        cdu.emplace();
        state.ResumeTiming();
        cdu->draw(&dc, 0, 0, false);
        state.PauseTiming();
        cdu.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CduDrawCold)->Unit(benchmark::kMicrosecond);

// ---- The FMS's pages -----------------------------------------------------------

// The pages by page and sub-page (RTE's first page of rows); the benchmarks'
// first argument is the row.
struct PageCase {
    const char* name;
    std::int32_t page;
    std::int32_t subPage;
    void (*prepare)(Fms&) = nullptr;  // the page's own state beyond fillPages
};
void inDescent(Fms& fms);
void completePredictions(Fms& fms);
constexpr PageCase PAGES[] = {
    {"IDENT", PAGE_IDENT, 1},
    {"INIT/REF INDEX", PAGE_INIT_REF_INDEX, 1},
    {"REF NAV DATA", PAGE_REF_NAV_DATA, 1},
    {"SELECT DESIRED WPT", PAGE_SELECT_DESIRED_WPT, 2},
    {"NAV STATUS", PAGE_NAV_OPTIONS, 1},
    {"NAV OPTIONS", PAGE_NAV_OPTIONS, 2},
    {"POS INIT", PAGE_POS, 1},
    {"POS REF", PAGE_POS, 2},
    {"POS SHIFT", PAGE_POS, 3},
    {"APPROACH REF", PAGE_APPROACH_REF, 1},
    {"PERF INIT", PAGE_PERF_INIT, 1},
    {"N1 LIMIT", PAGE_N1_LIMIT, 1},
    {"TAKEOFF REF", PAGE_TAKEOFF_REF, 1},
    {"TAKEOFF REF 2", PAGE_TAKEOFF_REF, 2},
    {"RTE", PAGE_RTE, 2},
    {"RTE LEGS", PAGE_RTE_LEGS, 1},
    {"RTE DATA", PAGE_RTE_DATA, 1},
    {"RTE HOLD", PAGE_RTE_HOLD, 1},
    {"DEP/ARR INDEX", PAGE_DEP_ARR_INDEX, 1},
    {"DEPARTURES", PAGE_DEPARTURES, 1},
    {"ARRIVALS", PAGE_ARRIVALS, 1},
    {"CLB", PAGE_CLB, 1, completePredictions},
    {"DES", PAGE_DES, 1, inDescent},
    {"DES FORECASTS", PAGE_DES_FORECASTS, 1, inDescent},
    {"FIX INFO", PAGE_FIX_INFO, 1, completePredictions},
    {"PROGRESS", PAGE_PROGRESS, 1, completePredictions},
    {"PROGRESS 2", PAGE_PROGRESS, 2, completePredictions},
};
constexpr int FIRST_ROUTE_PAGE = 14;  // the rows from RTE on draw the legs

// Everything the pages can show filled in: bench::planOf's legs (15 a block,
// a hold in each) as the active route with ETAs and cruise winds and a
// destination runway and ILS, complete performance data, the DEP/ARR lists
// full (30 SIDs and STARs, 20 runways, 12 approaches), 12 candidates to
// choose from, an airport with its runway on REF NAV DATA, a valid position
// with a shift pending.
void fillPages(Fms& fms, int blocks) {
    FlightPlan plan = bench::planOf(blocks);
    plan.recomputeGeometry();
    for (int i = 0; i < plan.legCount(); ++i) {
        plan.legs[i].arrivalTime = 36000.0 + 60.0 * i;
        plan.legs[i].cruiseFlag = 1;
    }
    Runway runway;
    runway.kind = WAYPOINT_RUNWAY;
    runway.ident = "RW27L";
    runway.databaseId = 14;
    runway.rwData.length = 11000;
    plan.destRwy = runway;
    plan.destIls.ident = "IALP";
    plan.destIls.databaseId = 1;
    plan.destIls.frequency = 0x01103000;
    fms.route.modFpl = fms.route.actFpl = plan;
    fms.route.routeActive = 1;
    fms.route.modPending = 0;
    PerfData& p = fms.modPerf;
    p.zeroFuelWeight = 100000;
    p.reserves = 5000;
    p.costIndex = 30;
    p.cruiseAltitude = 30000;
    p.depIcao = p.arrIcao = "ORG";
    p.departuresOfOrigin = p.arrivalsOfRoute = 1;
    p.sids.clear();
    p.stars.clear();
    p.depRunways.clear();
    p.arrRunways.clear();
    p.iaps.clear();
    p.iapsFull.clear();
    p.iapRunways.clear();
    for (int i = 0; i < 30; ++i) {
        p.sids.push_back("SID" + std::to_string(i) + "A");
        p.stars.push_back("STR" + std::to_string(i) + "B");
    }
    for (int i = 0; i < 20; ++i) {
        Runway r = runway;
        r.ident = "RW" + std::to_string(10 + i) + "L";
        p.depRunways.push_back(r);
        p.arrRunways.push_back(r);
    }
    for (int i = 0; i < 12; ++i) {
        p.iaps.push_back("I" + std::to_string(10 + i) + "L");
        p.iapsFull.push_back("ILS " + std::to_string(10 + i) + "L");
        p.iapRunways.push_back(p.arrRunways[i]);
    }
    p.departuresPageCount = 6;
    p.arrivalsPageCount = 7;
    fms.holdList.collect(fms.route.modFpl);

    std::vector<Waypoint> candidates;
    for (int i = 0; i < 12; ++i) {
        Waypoint w = bench::fixAt("CAND", 47.0 + 0.01 * i, 8.0);
        w.kind = i % 2 ? WAYPOINT_NAVAID : WAYPOINT_FIX;
        w.strType = i % 2 ? "VORDME" : "WPT";
        w.frequency = i % 2 ? 0x01168000 : 0;
        candidates.push_back(w);
    }
    fms.selectWaypointList.open("CAND", candidates);
    refNavData.waypoint = bench::fixAt("XALP", 47.0, 8.0);
    refNavData.waypoint.kind = WAYPOINT_AIRPORT;
    refNavData.runway = runway;
    fmsPosition.valid = 1;
    fmsPosition.radioValid = 1;
    fmsPosition.latitude = 47.0;
    fmsPosition.longitude = 8.0;
    fmsPosition.radioLatitude = 47.0;
    fmsPosition.radioLongitude = 8.01;
    fmsPosition.shiftPending = 1;
    fmsPosition.shiftSource = 2;
    posInitRefWpt = refNavData.waypoint;
    approachRef.grossWeight = 120000;
    approachRef.grossWeightEntered = 1;
    approachRef.flapSetting = 30;
    approachRef.vref = 140;
    fms.setScratchpad("KABCD/250");
}

// Descending on the path past the middle of the plan, its first descent leg
// the last: both records complete with predictions, both paths computed with
// T/D and a constraint ahead, the forecast winds entered.
void inDescent(Fms& fms) {
    FlightPlan& plan = fms.route.modFpl;
    const int last = plan.legCount() - 1;
    plan.activeLegIndex = plan.legCount() / 2;
    plan.descentStartFound = 1;
    plan.descentStartIndex = last;
    plan.destinationLegIndex = last;
    plan.legs[last].vnav.altitude = 3000;
    const int constraint = plan.activeLegIndex + 2;
    plan.legs[constraint].vnav.altitudeValid = plan.legs[constraint].vnav.speedValid = 1;
    plan.legs[constraint].vnav.altitudeType = ALTITUDE_AT;
    plan.legs[constraint].vnav.altitude = 9000;
    plan.legs[constraint].vnav.speed = 250;
    for (FlightPlanLeg& leg : plan.legs) leg.tfd.time = 60.0f;
    fms.route.actFpl = plan;
    PerfData& p = fms.modPerf;
    p.cruisePhase = p.descentPhase = 1;
    p.summaries[0].topOfDescent.distance = 200.0f;
    p.summaries[0].topOfDescent.time = 3000.0f;
    for (int i = 0; i < 3; ++i) {
        p.forecastAltitudes[i] = 30000 - 10000 * i;
        p.forecastWinds[i] = {270, 40 - 10 * i};
    }
    fms.actPerf = p;
    for (VnavPath* path : {&fms.actVnav, &fms.modVnav}) {
        path->computed = path->todFound = path->descentConstraintFound = 1;
        path->descentConstraintLeg = constraint;
        path->descentConstraintDistance = 12.0;
        path->todName = "T/D";
        path->distanceToTod = 0.0;
        path->verticalDeviation = -123;
        path->requiredVerticalSpeed = -1800.0;
        path->requiredPathAngle = 3.0;
        path->flightPathAngle = -2.8;
    }
    fms.inFlight = 1;
}

// What PROGRESS and FIX INFO show of the predictions: the ACTIVE record
// complete with its summary, both paths computed, LNAV on the second leg,
// the legs' fuel, times and altitudes, the destination reached by the legs;
// both FIX INFO fixes with three lines and the abeam point, their crossings
// timed far along FIX INFO's plan.
void completePredictions(Fms& fms) {
    for (FlightPlan* plan : {&fms.route.modFpl, &fms.route.actFpl}) {
        plan->activeLegIndex = 1;
        plan->flownDistance = plan->legs[0].distance;
        plan->destinationFound = 1;
        plan->destinationLegIndex = plan->legCount() - 1;
        for (int i = 0; i < plan->legCount(); ++i) {
            FlightPlanLeg& leg = plan->legs[i];
            leg.tfd.time = 200.0f;
            leg.tfd.fuelRemaining = 20000.0f - 50.0f * float(i);
            leg.vnav.altitude = leg.vnav.predictedAltitude = 30000;
            leg.predictedValue = i < 1 ? 35000.0 : -1.0;
        }
    }
    PredictionSummary& s = fms.modPerf.summaries[0];
    s.topOfClimb = {900.0f, 2500.0f, 17500.0f, 120.0f};
    s.topOfDescent = {9000.0f, 9000.0f, 11000.0f, 1200.0f};
    s.destinationFuel = 9000.0f;
    s.landingWeight = 109000.0f;
    fms.modPerf.referenceFuel = 19800.0;
    fms.actPerf = fms.modPerf;
    fms.actVnav.computed = fms.modVnav.computed = 1;
    LnavState& lnav = fms.lnavState;
    lnav.computed = lnav.interceptWarn = 1;
    lnav.distanceToGo = 12.0;
    lnav.timeToGo = 100.0;
    lnav.crossTrack = 0.3;

    fms.fixInfo.plan = fms.route.actFpl;
    FlightPlan& fixPlan = fms.fixInfo.plan;
    const int n = fixPlan.legCount();
    for (int entry = 0; entry < 2; ++entry) {
        FixEntry& e = fms.fixInfo.entries[entry];
        e = FixEntry();
        e.fix = bench::fixAt(entry ? "FIXB" : "FIXA", 40.5, -29.0);
        for (int line = 0; line < 4; ++line) {
            e.radial[line] = 30.0 * line;
            e.distance[line] = 10.0 + line;
            e.radialEntered[line] = e.crossingFound[line] = 1;
            FlightPlanLeg& point = fixPlan.legs[n * (4 + line) / 8];
            point.wpt.ident = "*" + std::to_string(entry) + std::to_string(line);
            point.arrivalTime = 40000.0 + line;
        }
        e.abeamRequested = 1;
    }
}

// Runs body(fms) with a powered FMS filled for the pages, on one of them.
template <class Body>
void onPage(const PageCase& page, int blocks, Body body) {
    withStartedSimulator([&](host::Simulator& sim) {
        Aircraft& aircraft = *static_cast<Aircraft*>(sim.aircraft());
        Fms& fms = *aircraft.fms();
        aircraft.electric()->fmcPowered = true;
        fms.update(&aircraft);
        fillPages(fms, blocks);
        if (page.prepare) page.prepare(fms);
        fms.showPage(page.page, page.subPage);
        // DEPARTURES and ARRIVALS open through their index page.
        if (page.page == PAGE_DEPARTURES || page.page == PAGE_ARRIVALS) fms.page = page.page;
        fms.renderPage();
        body(fms);
    });
}

// Args: the page's row in PAGES, the blocks of 15 legs (against
// BM_CduDrawWarm: every page at 10; the route pages at 10 against 1).
void BM_FmsRenderPage(benchmark::State& state) {
    const PageCase& page = PAGES[state.range(0)];
    state.SetLabel(page.name);
    onPage(page, static_cast<int>(state.range(1)), [&](Fms& fms) {
        for (auto _ : state) {
            fms.renderPage();
            benchmark::DoNotOptimize(cduScreen[CDU_CELLS - 1].character);
        }
        bool titled = false;
        for (int column = 0; column < CDU_COLUMNS; ++column) titled = titled || cduScreen[column].character != u' ';
        if (fms.page != page.page || !titled) state.SkipWithError("the page drew no title");
        state.counters["legs"] = fms.route.modFpl.legCount();
    });
}
void renderPageArgs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < int(std::size(PAGES)); ++i) {
        if (i >= FIRST_ROUTE_PAGE) b->Args({i, 1});
        b->Args({i, 10});
    }
}
BENCHMARK(BM_FmsRenderPage)->Unit(benchmark::kMicrosecond)->ArgNames({"page", "blocks"})->Apply(renderPageArgs);

// The cruise pages in the cruise, on the same FMS with complete predictions
// in both records and computed paths; the plan's destination lies 50 NM
// beyond its legs, so CRZ predicts the cruise on to it every frame, unless
// the case says the legs reach it.
struct CruisePageCase {
    const char* name;
    std::int32_t page;
    bool destinationReached;
};
constexpr CruisePageCase CRUISE_PAGES[] = {
    {"CRZ", PAGE_CRZ, false},
    {"CRZ legs to the destination", PAGE_CRZ, true},
    {"CRZ CLB", PAGE_CRZ_CLB, false},
    {"CRZ DES", PAGE_CRZ_DES, false},
};

void fillCruise(Fms& fms, bool destinationReached) {
    PerfData& p = fms.modPerf;
    p.cruisePhase = p.cruiseClimbActive = p.cruiseDescentActive = 1;
    for (PredictionSummary& s : p.summaries) {
        s.topOfClimb.distance = 100.0f;
        s.topOfClimb.time = 900.0f;
        s.topOfDescent.distance = 3000.0f;
        s.topOfDescent.time = 25000.0f;
        s.destinationFuel = 9000.0f;
        s.landingWeight = 109000.0f;
    }
    p.stepAltitude = 34000;
    p.stepPointFound = 1;
    p.stepPoint = 1500.0;
    p.stepFuelRatio = 0.98;
    fms.actPerf = p;
    fms.actVnav.computed = fms.modVnav.computed = 1;
    fms.route.modFpl.destinationFound = fms.route.actFpl.destinationFound = destinationReached;
    fms.route.modFpl.destinationLegIndex = fms.route.modFpl.legCount() - 1;
    fms.inFlight = 1;
}

// Args: the case's row in CRUISE_PAGES, the blocks of 15 legs (against
// BM_CduDrawWarm at 10; 10 against 1). The CRZ cases report the share of a
// frame that the cruise to the destination takes.
void BM_FmsRenderCruisePage(benchmark::State& state) {
    const CruisePageCase& c = CRUISE_PAGES[state.range(0)];
    state.SetLabel(c.name);
    const PageCase page{c.name, c.page, 1};
    onPage(page, static_cast<int>(state.range(1)), [&](Fms& fms) {
        fillCruise(fms, c.destinationReached);
        fms.page = c.page;
        for (auto _ : state) {
            fms.renderPage();
            benchmark::DoNotOptimize(cduScreen[CDU_CELLS - 1].character);
        }
        if (fms.page != c.page || cduScreen[6].character == u' ') state.SkipWithError("the page drew no title");
        state.counters["legs"] = fms.route.modFpl.legCount();
        if (c.page != PAGE_CRZ || c.destinationReached) return;
        const FlightPlan& plan = fms.route.modFpl;
        const Waypoint& from = plan.legs.back().wpt;
        const float course = float(gcCourse(from.latitude, from.longitude, plan.dest.latitude, plan.dest.longitude));
        const float distance =
            float(gcDistance(from.latitude, from.longitude, plan.dest.latitude, plan.dest.longitude));
        constexpr int CALLS = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < CALLS; ++i)
            benchmark::DoNotOptimize(fms.perf.predictCruise(30000.0f, 109000.0f, course, distance, true, plan.legCount()));
        const double perCall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / CALLS;
        state.counters["cruise_us"] = perCall * 1e6;
        state.counters["cruise_NM"] = distance;
    });
}
void cruisePageArgs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < int(std::size(CRUISE_PAGES)); ++i) {
        b->Args({i, 1});
        b->Args({i, 10});
    }
}
BENCHMARK(BM_FmsRenderCruisePage)->Unit(benchmark::kMicrosecond)->ArgNames({"page", "blocks"})->Apply(cruisePageArgs);

// PROGRESS 1 with the destination 50 NM beyond the legs: a cruise to it
// predicted every frame (against BM_CduDrawWarm). The counter gives that
// cruise's share of the page.
void BM_ProgressDestinationBeyond(benchmark::State& state) {
    constexpr int PROGRESS_ROW = int(std::size(PAGES)) - 2;
    onPage(PAGES[PROGRESS_ROW], 10, [&](Fms& fms) {
        FlightPlan& plan = fms.route.modFpl;
        plan.destinationFound = 0;
        for (auto _ : state) {
            fms.renderPage();
            benchmark::DoNotOptimize(cduScreen[CDU_CELLS - 1].character);
        }
        // The same cruise alone, timed beside the page.
        const Waypoint& from = plan.legs.back().wpt;
        const float course = float(gcCourse(from.latitude, from.longitude, plan.dest.latitude, plan.dest.longitude));
        const float distance = float(gcDistance(from.latitude, from.longitude, plan.dest.latitude, plan.dest.longitude));
        using Clock = std::chrono::steady_clock;
        constexpr int RUNS = 200;
        const auto t0 = Clock::now();
        for (int k = 0; k < RUNS; ++k)
            benchmark::DoNotOptimize(fms.perf.predictCruise(30000.0f, 109000.0f, course, distance, false, plan.legCount()));
        const auto t1 = Clock::now();
        for (int k = 0; k < RUNS; ++k) fms.renderPage();
        const auto t2 = Clock::now();
        state.counters["cruiseShare"] = std::chrono::duration<double>(t1 - t0) / std::chrono::duration<double>(t2 - t1);
        state.counters["cruiseNm"] = distance;
    });
}
BENCHMARK(BM_ProgressDestinationBeyond)->Unit(benchmark::kMicrosecond);

// The CDU display's warm draw of what a page rendered on 150 legs, beside
// BM_CduDrawWarm's fixture page.
void BM_CduDrawWarmPage(benchmark::State& state) {
    const PageCase& page = PAGES[state.range(0)];
    state.SetLabel(page.name);
    onPage(page, 10, [&](Fms&) {
        AlwaysDueCdu cdu;
        DeviceContext dc(450, 340);
        cdu.draw(&dc, 0, 0, false);
        for (auto _ : state) cdu.draw(&dc, 0, 0, false);
    });
}
BENCHMARK(BM_CduDrawWarmPage)->DenseRange(0, int(std::size(PAGES)) - 1)->Unit(benchmark::kMicrosecond);

// CO ROUTE: a company route of 150 legs over the fixture's fixes, read,
// looked up fix by fix in the database and recomputed (against a 55 ms tick).
void BM_CompanyRouteLoad(benchmark::State& state) {
    DatabaseRig rig({"schema.sql", "fixture.sql"}, {}, 47.0, 8.0);
    Fms& fms = *rig.fms;
    static const char* const fixes[] = {"ADLOX", "BEREK", "CUMOL", "DOBAX", "ELVAS", "KOR", "FIROM", "GAMUR"};
    std::vector<Waypoint> found;
    fms.searchAirports("XALP", found);
    if (found.empty()) return state.SkipWithError("no XALP in the database");
    FlightPlan plan;
    plan.org = found.front();
    plan.dest = found.front();
    for (int i = 0; i < 150; ++i) {
        std::vector<Waypoint> fix;
        fms.searchWpts(fixes[i % 8], fix);
        if (fix.empty()) return state.SkipWithError("a fixture fix is missing");
        FlightPlanLeg leg;
        leg.wpt = fix.front();
        plan.legs.push_back(leg);
    }
    const std::string path = fms.companyRoutePath("BENCH150");
    if (!plan.saveRouteFile(path)) return state.SkipWithError("the route file was not written");
    for (auto _ : state) {
        if (!fms.loadCompanyRoute(path)) return state.SkipWithError("the route did not load");
    }
    state.counters["legs"] = fms.route.modFpl.legCount();
}
BENCHMARK(BM_CompanyRouteLoad)->Unit(benchmark::kMillisecond);

}  // namespace
