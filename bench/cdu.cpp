// The CDU display's drawing: one full draw of its 336 cells, a page with
// inverse cells and entry boxes on the CDU screen, with the glyph boxes already
// measured (warm) and, beside it, the first draw of a new display (cold: every
// character measured).
#include <benchmark/benchmark.h>

#include <optional>

#include "bench/CduBench.h"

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

}  // namespace
