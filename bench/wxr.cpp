// The weather-radar bridge's picture copy, beside the CDU display's warm draw
// in the same run (BM_CduDrawWarm): a copy at a new sweep is the bridge's one
// piece of drawing, a display draw's worth at most.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/CduBench.h"
#include "bench/StartedSimulator.h"
#include "displays/IEhsi.h"
#include "host/RadarGauge.h"
#include "module/Aircraft.h"
#include "platform/gfx/Graphics.h"
#include "systems/Wxr.h"

namespace {

using namespace platform::gfx;

void BM_CduDrawWarm(benchmark::State& state) { cdubench::warmDraws(state); }
BENCHMARK(BM_CduDrawWarm)->Unit(benchmark::kMicrosecond);

// A 380 x 380 picture, half of it black (keyed out), with beam rotation on:
// each iteration is a call that starts a new sweep (background, the picture
// into the current bitmap and into a sweep bitmap) and the call before it
// that only follows the beam.
void BM_WxrSweepCopy(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        auto* a = static_cast<Aircraft*>(sim.aircraft());
        Wxr* w = a->wxr();
        host::RadarGauge& radar = sim.radar();
        auto picture = std::make_unique<Bitmap>(380, 380);
        {
            Graphics g(picture.get());
            g.Clear(Color(0xFF000000));
            SolidBrush green(Color(0xFF00C000));
            g.FillRectangle(&green, 0, 190, 380, 190);
        }
        if (!w) {
            state.SkipWithError("no weather-radar bridge in slot 29");
            return;
        }
        w->useWxr = w->simulateBeamRotate = 1;
        radar.setPicture(std::move(picture));
        radar.setOn(true);
        radar.setSweepRate(0);
        a->getEhsi1()->toggleWeather();
        sim.runFor(0.5);
        if (!w->connected) {
            state.SkipWithError("the bridge is not connected");
            return;
        }
        int copies = w->beamToggle;
        for (auto _ : state) {
            radar.setBeam(130);
            w->onNotify(a);
            radar.setBeam(10);
            w->onNotify(a);
            copies += 1;
        }
        if (w->imageShown != 1 || (copies % 2) != w->beamToggle) state.SkipWithError("no picture was copied");
    });
}
BENCHMARK(BM_WxrSweepCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
