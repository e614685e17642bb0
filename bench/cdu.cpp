// The CDU display's drawing: one full draw of its 336 cells, a page with
// inverse cells and entry boxes on the CDU screen, with the glyph boxes already
// measured (warm) and, beside it, the first draw of a new display (cold: every
// character measured). Then the FMS's route pages: each rendered into the
// screen on a 150-leg plan and on 15 legs, the display drawing what they
// rendered, and a company route of 150 legs loaded from its file.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>

#include "bench/BenchPlans.h"
#include "bench/DatabaseRig.h"
#include "bench/StartedSimulator.h"
#include "displays/Cdu.h"
#include "fms/Cdu.h"
#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "systems/Electric.h"

namespace {

using namespace platform::gfx;

// Every draw draws: the frame throttle is not what is measured.
class AlwaysDueCdu : public Cdu {
public:
    AlwaysDueCdu() : Cdu(nullptr) { update(nullptr); }
    bool isFrameDue() override { return true; }
};

using Page = std::array<CduCell, Cdu::ROWS * Cdu::COLUMNS>;

void writeRow(Page& page, int row, const std::u16string& text, bool large, bool inverse = false) {
    for (int column = 0; column < Cdu::COLUMNS; ++column)
        page[std::size_t(row * Cdu::COLUMNS + column)] =
            CduCell{column < int(text.size()) ? text[std::size_t(column)] : u' ', inverse, large};
}

// A PERF INIT-like page: labels small, data large, boxes for the entries
// required, a selected line in inverse.
Page perfInitPage() {
    Page page;
    writeRow(page, 0, u"      PERF INIT      1/2", true);
    writeRow(page, 1, u" GW/CRZ CG      TRIP/CRZ", false);
    writeRow(page, 2, u"\u041F\u041F\u041F.\u041F/ 5.0%   ----/FL---", true);
    writeRow(page, 3, u" PLAN/FUEL      CRZ WIND", false);
    writeRow(page, 4, u"--.-/ 12.3     ---\u00B0/---", true);
    writeRow(page, 5, u" ZFW             ISA DEV", false);
    writeRow(page, 6, u"\u041F\u041F\u041F.\u041F             ---\u00B0F", true, true);
    writeRow(page, 7, u" RESERVES        T/C OAT", false);
    writeRow(page, 8, u"\u041F\u041F.\u041F            ---\u00B0C", true);
    writeRow(page, 9, u" COST INDEX      TRANS ALT", false);
    writeRow(page, 10, u"\u041F\u041F\u041F               18000", true);
    writeRow(page, 11, u"------------------------", false);
    writeRow(page, 12, u"<INDEX        N1 LIMIT>", true);
    writeRow(page, 13, u"ABC123", true);
    return page;
}

// The page on the CDU screen, as the FMS writes it.
void writeScreen(const Page& page) {
    for (int i = 0; i < CDU_CELLS; ++i) {
        const CduCell& c = page[std::size_t(i)];
        cduScreen[i].character = c.character;
        cduScreen[i].inverse = c.inverse;
        cduScreen[i].size = c.large ? CDU_LARGE : CDU_SMALL;
    }
}

void BM_CduDrawWarm(benchmark::State& state) {
    writeScreen(perfInitPage());
    AlwaysDueCdu cdu;
    DeviceContext dc(450, 340);
    cdu.draw(&dc, 0, 0, false);
    for (auto _ : state) cdu.draw(&dc, 0, 0, false);
    if (cdu.largeGlyphs.empty()) state.SkipWithError("nothing was measured");
}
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

// ---- The route pages ----------------------------------------------------------

// A powered FMS with bench::planOf's legs (15 a block, a hold in each) as its
// active route, with ETAs and cruise winds, complete performance data, and
// the DEP/ARR lists full: 30 SIDs and STARs, 20 runways, 12 approaches.
void fillRoutePages(Fms& fms, int blocks) {
    FlightPlan plan = bench::planOf(blocks);
    plan.recomputeGeometry();
    for (int i = 0; i < plan.legCount(); ++i) {
        plan.legs[i].arrivalTime = 36000.0 + 60.0 * i;
        plan.legs[i].cruiseFlag = 1;
    }
    fms.route.modFpl = fms.route.actFpl = plan;
    fms.route.routeActive = 1;
    fms.route.modPending = 0;
    fms.modPerf.zeroFuelWeight = 100000;
    fms.modPerf.reserves = 5000;
    fms.modPerf.costIndex = 30;
    fms.modPerf.cruiseAltitude = 30000;
    PerfData& p = fms.modPerf;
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
        Runway runway;
        runway.kind = WAYPOINT_RUNWAY;
        runway.ident = "RW" + std::to_string(10 + i) + "L";
        p.depRunways.push_back(runway);
        p.arrRunways.push_back(runway);
    }
    for (int i = 0; i < 12; ++i) {
        p.iaps.push_back("I" + std::to_string(10 + i) + "L");
        p.iapsFull.push_back("ILS " + std::to_string(10 + i) + "L");
        p.iapRunways.push_back(p.arrRunways[i]);
    }
    p.departuresPageCount = 6;
    p.arrivalsPageCount = 7;
    fms.holdList.collect(fms.route.modFpl);
}

// The page with its sub-page: RTE's first page of rows, the others' first.
void showRoutePage(Fms& fms, std::int32_t page) {
    fms.showPage(page, page == PAGE_RTE ? 2 : 1);
    if (page == PAGE_DEPARTURES || page == PAGE_ARRIVALS) fms.page = page;
}

// Args: the page, the blocks of 15 legs.
void BM_RenderRoutePage(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Aircraft& aircraft = *static_cast<Aircraft*>(sim.aircraft());
        Fms& fms = *aircraft.fms();
        aircraft.electric()->fmcPowered = true;
        fms.update(&aircraft);
        fillRoutePages(fms, static_cast<int>(state.range(1)));
        const std::int32_t page = static_cast<std::int32_t>(state.range(0));
        showRoutePage(fms, page);
        for (auto _ : state) {
            fms.renderPage();
            benchmark::DoNotOptimize(cduScreen[CDU_COLUMNS].character);
        }
        if (fms.page != page || cduScreen[6].character == u' ') state.SkipWithError("the page drew no title");
        state.counters["legs"] = fms.route.modFpl.legCount();
    });
}
BENCHMARK(BM_RenderRoutePage)
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"page", "blocks"})
    ->ArgsProduct({{PAGE_RTE, PAGE_RTE_LEGS, PAGE_RTE_DATA, PAGE_RTE_HOLD, PAGE_DEP_ARR_INDEX, PAGE_DEPARTURES,
                    PAGE_ARRIVALS},
                   {1, 10}});

// The display drawing what a route page rendered on 150 legs (against
// BM_CduDrawWarm's fixture page).
void BM_CduDrawRoutePage(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        Aircraft& aircraft = *static_cast<Aircraft*>(sim.aircraft());
        Fms& fms = *aircraft.fms();
        aircraft.electric()->fmcPowered = true;
        fms.update(&aircraft);
        fillRoutePages(fms, 10);
        showRoutePage(fms, static_cast<std::int32_t>(state.range(0)));
        fms.renderPage();
        AlwaysDueCdu cdu;
        DeviceContext dc(450, 340);
        cdu.draw(&dc, 0, 0, false);
        for (auto _ : state) cdu.draw(&dc, 0, 0, false);
    });
}
BENCHMARK(BM_CduDrawRoutePage)
    ->Unit(benchmark::kMicrosecond)
    ->ArgName("page")
    ->Arg(PAGE_RTE)
    ->Arg(PAGE_RTE_LEGS)
    ->Arg(PAGE_RTE_DATA)
    ->Arg(PAGE_RTE_HOLD)
    ->Arg(PAGE_DEP_ARR_INDEX)
    ->Arg(PAGE_DEPARTURES)
    ->Arg(PAGE_ARRIVALS);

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
