// The CDU display's drawing: one full draw of its 336 cells, a page with
// inverse cells and entry boxes on the CDU screen, with the glyph boxes already
// measured (warm) and, beside it, the first draw of a new display (cold: every
// character measured). Then the FMS's pages: each page's render into the
// screen on a full FMS (a 150-leg plan with holds, 30 SIDs, 20 runways, 12
// candidates to choose from), and the display's draw of what it rendered.
#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>

#include "bench/BenchPlans.h"
#include "bench/StartedSimulator.h"
#include "displays/Cdu.h"
#include "fms/Cdu.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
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

// ---- The FMS's pages --------------------------------------------------------

// The pages by page and sub-page; the benchmark's argument is the row.
struct PageCase {
    const char* name;
    std::int32_t page;
    std::int32_t subPage;
};
constexpr PageCase PAGES[] = {
    {"IDENT", PAGE_IDENT, 1},           {"INIT/REF INDEX", PAGE_INIT_REF_INDEX, 1},
    {"REF NAV DATA", PAGE_REF_NAV_DATA, 1}, {"SELECT DESIRED WPT", PAGE_SELECT_DESIRED_WPT, 2},
    {"NAV STATUS", PAGE_NAV_OPTIONS, 1},   {"NAV OPTIONS", PAGE_NAV_OPTIONS, 2},
    {"POS INIT", PAGE_POS, 1},             {"POS REF", PAGE_POS, 2},
    {"POS SHIFT", PAGE_POS, 3},            {"APPROACH REF", PAGE_APPROACH_REF, 1},
};

// Everything the pages can show filled in: a long plan with holds and a
// destination runway, the departure lists, a candidate list, an airport with
// its runway on REF NAV DATA, a valid position with a shift pending.
void fillFms(Fms& fms) {
    fms.route.modFpl = bench::planOf(10);
    fms.route.actFpl = fms.route.modFpl;
    fms.route.routeActive = 1;
    Runway runway;
    runway.ident = "RW27L";
    runway.databaseId = 14;
    runway.rwData.length = 11000;
    fms.route.modFpl.destRwy = runway;
    fms.route.modFpl.destIls.ident = "IALP";
    fms.route.modFpl.destIls.databaseId = 1;
    fms.route.modFpl.destIls.frequency = 0x01103000;
    for (int i = 0; i < 30; ++i) fms.modPerf.sids.push_back("SID" + std::to_string(i));
    for (int i = 0; i < 20; ++i) {
        Runway r = runway;
        r.ident = "RW" + std::to_string(i + 1);
        fms.modPerf.depRunways.push_back(r);
    }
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

// Runs body(fms) with a powered FMS filled for the pages, on one of them.
template <class Body>
void onPage(const PageCase& page, Body body) {
    withStartedSimulator([&](host::Simulator& sim) {
        Aircraft& a = *static_cast<Aircraft*>(sim.aircraft());
        Fms& fms = *a.fms();
        a.electric()->fmcPowered = true;
        fms.update(&a);
        fillFms(fms);
        fms.showPage(page.page, page.subPage);
        fms.renderPage();
        body(fms);
    });
}

// One page drawn into the CDU screen.
void BM_FmsRenderPage(benchmark::State& state) {
    const PageCase& page = PAGES[state.range(0)];
    state.SetLabel(page.name);
    onPage(page, [&](Fms& fms) {
        for (auto _ : state) {
            fms.renderPage();
            benchmark::DoNotOptimize(cduScreen[CDU_CELLS - 1].character);
        }
    });
}
BENCHMARK(BM_FmsRenderPage)->DenseRange(0, int(std::size(PAGES)) - 1)->Unit(benchmark::kMicrosecond);

// The CDU display's warm draw of what a page rendered, beside BM_CduDrawWarm's
// fixture page.
void BM_CduDrawWarmPage(benchmark::State& state) {
    const PageCase& page = PAGES[state.range(0)];
    state.SetLabel(page.name);
    onPage(page, [&](Fms&) {
        AlwaysDueCdu cdu;
        DeviceContext dc(450, 340);
        cdu.draw(&dc, 0, 0, false);
        for (auto _ : state) cdu.draw(&dc, 0, 0, false);
    });
}
BENCHMARK(BM_CduDrawWarmPage)->DenseRange(0, int(std::size(PAGES)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
