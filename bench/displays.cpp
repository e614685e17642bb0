// The cockpit displays' draws, each beside the CDU display's warm draw in the
// same run (BM_CduDrawWarm): a warm draw is one of a display that has drawn
// before, a cold one the first draw of a new display.
#include <benchmark/benchmark.h>

#include <optional>
#include <sstream>
#include <string>

#include "bench/CduBench.h"
#include "bench/StartedSimulator.h"
#include "displays/Eng.h"
#include "displays/Finfo.h"
#include "displays/IrsDisplay.h"
#include "host/Scenario.h"
#include "module/Aircraft.h"

namespace {

using namespace platform::gfx;

// The reference of this run.
void BM_CduDrawWarm(benchmark::State& state) { cdubench::warmDraws(state); }
BENCHMARK(BM_CduDrawWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- The engine display, the IRS display and the flight information display.

namespace {

// Every draw draws: the frame throttle is not what is measured.
template <class Display>
class AlwaysDue : public Display {
public:
    using Display::Display;
    bool isFrameDue() override { return true; }
};

bool runLines(host::Simulator& sim, const std::string& lines) {
    std::ostringstream out;
    host::Scenario scenario(sim, out);
    std::istringstream in(lines);
    std::string error;
    return scenario.run(in, error);
}

// On a runway with both engines at takeoff thrust, the IRS units navigating,
// then body(aircraft).
template <class Body>
void atTakeoffThrust(benchmark::State& state, Body body) {
    withStartedSimulator(
        [&](host::Simulator& sim) {
            if (!runLines(sim, "throttle 1\nrun 10\n")) state.SkipWithError("the takeoff did not run");
            body(*static_cast<Aircraft*>(sim.aircraft()));
        },
        [&](host::Simulator& sim) {
            if (!runLines(sim, "preference Startup startupMode 2\nrunway 47 8 90 0\nset aircraft engines 1\n"))
                state.SkipWithError("the runway could not be set up");
        });
}

// A display made ready for its draws: updated and powered as at a tick.
template <class Display>
void ready(Display& display, Aircraft& aircraft) {
    display.update(&aircraft);
    display.updatePower(&aircraft);
}

void BM_EngDrawWarm(benchmark::State& state) {
    atTakeoffThrust(state, [&](Aircraft& a) {
        AlwaysDue<Eng> eng;
        ready(eng, a);
        DeviceContext dc(459, 485);
        eng.draw(&dc, 0, 0, false);
        for (auto _ : state) eng.draw(&dc, 0, 0, false);
    });
}
BENCHMARK(BM_EngDrawWarm)->Unit(benchmark::kMicrosecond);

void BM_EngDrawCold(benchmark::State& state) {
    atTakeoffThrust(state, [&](Aircraft& a) {
        DeviceContext dc(459, 485);
        for (auto _ : state) {
            state.PauseTiming();
            std::optional<AlwaysDue<Eng>> eng;
            eng.emplace();
            ready(*eng, a);
            state.ResumeTiming();
            eng->draw(&dc, 0, 0, false);
        }
    });
}
BENCHMARK(BM_EngDrawCold)->Unit(benchmark::kMicrosecond);

void BM_IrsDisplayDrawWarm(benchmark::State& state) {
    atTakeoffThrust(state, [&](Aircraft& a) {
        AlwaysDue<IrsDisplay> irs(&a);
        ready(irs, a);
        irs.displaySelect = IrsDisplay::SELECT_PPOS;
        DeviceContext dc(200, 24);
        irs.draw(&dc, 0, 0, false);
        for (auto _ : state) irs.draw(&dc, 0, 0, false);
        if (irs.shownText.size() != 14) state.SkipWithError("no position shown");
    });
}
BENCHMARK(BM_IrsDisplayDrawWarm)->Unit(benchmark::kMicrosecond);

void BM_IrsDisplayDrawCold(benchmark::State& state) {
    atTakeoffThrust(state, [&](Aircraft& a) {
        DeviceContext dc(200, 24);
        for (auto _ : state) {
            state.PauseTiming();
            std::optional<AlwaysDue<IrsDisplay>> irs;
            irs.emplace(&a);
            ready(*irs, a);
            irs->displaySelect = IrsDisplay::SELECT_PPOS;
            state.ResumeTiming();
            irs->draw(&dc, 0, 0, false);
        }
    });
}
BENCHMARK(BM_IrsDisplayDrawCold)->Unit(benchmark::kMicrosecond);

// A page with its background picture, which is read anew for every page.
void BM_FinfoDrawWarm(benchmark::State& state) {
    atTakeoffThrust(state, [&](Aircraft& a) {
        Finfo finfo(&a);
        ready(finfo, a);
        DeviceContext dc(260, 150);
        finfo.draw(&dc, 0, 0, false);
        for (auto _ : state) {
            finfo.pageDrawn = false;  // its 10 s are not what is measured
            finfo.pageIndex = 0;
            finfo.draw(&dc, 0, 0, false);
        }
    });
}
BENCHMARK(BM_FinfoDrawWarm)->Unit(benchmark::kMicrosecond);

void BM_FinfoDrawCold(benchmark::State& state) {
    atTakeoffThrust(state, [&](Aircraft& a) {
        DeviceContext dc(260, 150);
        for (auto _ : state) {
            state.PauseTiming();
            std::optional<Finfo> finfo;
            finfo.emplace(&a);
            ready(*finfo, a);
            state.ResumeTiming();
            finfo->draw(&dc, 0, 0, false);
        }
    });
}
BENCHMARK(BM_FinfoDrawCold)->Unit(benchmark::kMicrosecond);

}  // namespace
