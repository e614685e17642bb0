// The electrical network's update with every load contributor present: 30
// system slots and 8 displays adding their draw. Compare with the empty-tick
// floor of bench_tick.
#include <benchmark/benchmark.h>

#include "bench/StartedSimulator.h"
#include "core/System.h"
#include "displays/IPanelElement.h"
#include "module/Aircraft.h"
#include "systems/Electric.h"
#include "systems/Gpws.h"

namespace {

// A system that draws a little on a few buses, as the real ones do.
class DrawingSystem : public System {
public:
    explicit DrawingSystem(int slot) : slot_(slot) {}
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override {
        if (aircraft->electric()->isBusPowered(slot_ % 13)) loads.bus[slot_ % 13] += 2.0f;
        loads.bus[(slot_ + 5) % 13] += 1.0f;
    }

private:
    int slot_;
};

class DrawingDisplay : public IPanelElement {
public:
    explicit DrawingDisplay(int slot) : bus_(slot % 2 ? 7 : 8) {}
    void update(Aircraft*) override {}
    void loadSettings(Aircraft*) override {}
    void draw(platform::gfx::DeviceContext*, int, int, bool) override {}
    void markImageOpaque(GaugeImage**) override {}
    int getBrightness() override { return 0; }
    void setBrightness(int) override {}
    void adjustBrightness(int) override {}
    bool isUnpowered() override { return false; }
    bool isFrameDue() override { return false; }
    void addElectricalLoad(Aircraft*, ElectricalLoads& loads) override { loads.bus[bus_] += 3.0f; }
    void updatePower(Aircraft*) override {}
    void saveState(FlightFileContext*) override {}
    void loadState(FlightFileContext*) override {}
    void clear(platform::gfx::Graphics*, float, float) override {}
    void dimOverlay(platform::gfx::Graphics*, float, float) override {}

private:
    int bus_;
};

template <class Body>
void withFullAircraft(benchmark::State& state, Body body) {
    withStartedSimulator([&](host::Simulator& sim) {
        auto* aircraft = static_cast<Aircraft*>(sim.aircraft());
        for (int slot = 1; slot < SYSTEM_SLOTS; ++slot)
            if (!aircraft->systems[slot]) aircraft->systems[slot] = new DrawingSystem(slot);
        bool added[DISPLAY_SLOTS] = {};
        for (int slot = 1; slot < DISPLAY_SLOTS; ++slot) {
            if (aircraft->displays[slot]) continue;
            aircraft->displays[slot] = new DrawingDisplay(slot);
            added[slot] = true;
        }
        body(state, *aircraft);
        for (int slot = 1; slot < DISPLAY_SLOTS; ++slot) {
            if (!added[slot]) continue;
            delete static_cast<DrawingDisplay*>(aircraft->displays[slot]);
            aircraft->displays[slot] = nullptr;
        }
    });
}

// As the main loop calls it: on the battery, the neighbours read as absent.
void BM_ElectricUpdateOnBattery(benchmark::State& state) {
    withFullAircraft(state, [](benchmark::State& st, Aircraft& a) {
        Electric* e = a.electric();
        e->battery.setConnected(true);
        for (auto _ : st) {
            a.elapsedSinceStart += 55;
            e->update(&a);
        }
    });
}
BENCHMARK(BM_ElectricUpdateOnBattery);

// The whole network busy: both generators on line, every bus powered.
void BM_ElectricStepGeneratorsOnLine(benchmark::State& state) {
    withFullAircraft(state, [](benchmark::State& st, Aircraft& a) {
        Electric* e = a.electric();
        e->battery.setConnected(true);
        e->neighbours.engineBurning[0] = e->neighbours.engineBurning[1] = true;
        e->sideSource[0] = e->sideSource[1] = SIDE_GENERATOR;
        for (auto _ : st) {
            a.elapsedSinceStart += 55;
            e->step(&a);
        }
        if (!e->buses[AC_GENERATOR_BUS_1].powered) st.SkipWithError("the generators did not come on line");
    });
}
BENCHMARK(BM_ElectricStepGeneratorsOnLine);

// A whole processed tick with every slot filled.
void BM_ProcessedTickFullAircraft(benchmark::State& state) {
    withFullAircraft(state, [](benchmark::State& st, Aircraft&) {
        host::Simulator* sim = host::Simulator::current();
        for (auto _ : st) sim->frame(1.0 / 18.0);
    });
}
BENCHMARK(BM_ProcessedTickFullAircraft);

// The ground-proximity warning's share of that tick: its inputs gathered and
// every envelope evaluated, powered and not paused, at 800 ft and 180 kt,
// inside every mode's height band. Its budget is a twentieth of the whole tick.
void BM_GpwsUpdate(benchmark::State& state) {
    withFullAircraft(state, [](benchmark::State& st, Aircraft& a) {
        Gpws* g = a.gpws();
        if (!g) {
            st.SkipWithError("no ground-proximity warning in slot 17");
            return;
        }
        host::Simulator* sim = host::Simulator::current();
        sim->world().placeInAir(800, 180, 90);
        sim->worldBinding().refresh();
        for (int k = 0; k < 36; ++k) sim->frame(1.0 / 18.0);
        if (g->inputs.radioAltitude < 500) st.SkipWithError("not in the air");
        g->unpowered = false;
        a.frameTime = 55;
        for (auto _ : st) {
            a.elapsedSinceStart += 55;
            g->update(&a);
        }
    });
}
BENCHMARK(BM_GpwsUpdate);

}  // namespace
