// The module's tick at the busiest moments of a flight, beside the tick with
// its slots empty: climbing in LNAV and VNAV with the predictions' minute
// runs falling among the timed ticks, across the top of descent, and on the
// ILS with every display drawn after each tick as the panel's gauges draw
// them. The flights are the bundled scenarios' own, flown up to the moment;
// the timed ticks fly on from there. Counters: the slowest tick, and what
// shows the moment was the one meant.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/StartedSimulator.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "host/Scenario.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/Slots.h"

namespace {

constexpr double TICK_SECONDS = 1.0 / 18.0;

// The bundled scenario's lines up to and including the first that begins
// with `last`; "" when it has no such line.
std::string linesUpTo(const std::string& name, const std::string& last) {
    std::ifstream in(std::string(SCENARIO_DIR) + "/" + name);
    std::string text, line;
    while (std::getline(in, line)) {
        text += line + "\n";
        if (line.rfind(last, 0) == 0) return text;
    }
    return "";
}

// Runs body(simulator) after the scenario's lines have flown the linked
// module to the moment (as simhost runs them: the radios and the ground on
// the folder's database); a scenario that stops or fails skips the benchmark.
template <class Body>
void afterScenario(benchmark::State& state, const std::string& lines, Body body) {
    if (lines.empty()) {
        state.SkipWithError("the scenario no longer has the line the moment is found by");
        return;
    }
    // The linked module keeps its statics from simulator to simulator.
    navConnectFailed = false;
    resetFmsStatics();
    withSimulator([&](host::Simulator& sim, const std::string& folder) {
        sim.useFolderDatabase();
        std::ostringstream out;
        host::Scenario scenario(sim, out);
        scenario.fileDir = folder;
        std::istringstream in(lines);
        std::string error;
        if (!scenario.run(in, error) || scenario.failures() > 0) {
            state.SkipWithError(("the flight to the moment failed: " + error + "\n" + out.str()).c_str());
            return;
        }
        body(sim);
    });
}

// Each timed tick measured on its own as well: the slowest is the figure the
// frame rate feels.
class SlowestTick {
public:
    template <class Tick>
    void measure(Tick tick) {
        const auto start = std::chrono::steady_clock::now();
        tick();
        slowest_ = std::max(slowest_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    double microseconds() const { return slowest_ * 1e6; }

private:
    double slowest_ = 0;
};

// The reference of this run: a processed tick with every slot empty.
void BM_TickEmptySlots(benchmark::State& state) {
    withStartedSimulator([&](host::Simulator& sim) {
        keepOnlySystems(aircraftOf(sim), {});
        for (auto _ : state) sim.frame(TICK_SECONDS);
    });
}
BENCHMARK(BM_TickEmptySlots)->Unit(benchmark::kMicrosecond);

// The CDU flight from 3000 ft, CMD A in LNAV and VNAV climbing to 15000 ft
// with PERF INIT complete: three minutes of the climb, each predictions run
// the FMS makes once a minute inside the tick it falls in.
void BM_TickVnavClimbWithPredictions(benchmark::State& state) {
    afterScenario(state, linesUpTo("cdu-flight.scn", "expect call autopilot getRollMode 3"), [&](host::Simulator& sim) {
        Aircraft& a = aircraftOf(sim);
        const Fms& fms = *a.fms();
        const double startFeet = sim.world().flight.state.altitude;
        std::int32_t stamp = fms.modPerf.lastPredictionTime;
        int runs = 0;
        SlowestTick slowest;
        for (auto _ : state) {
            slowest.measure([&] { sim.frame(TICK_SECONDS); });
            if (fms.modPerf.lastPredictionTime != stamp) ++runs;
            stamp = fms.modPerf.lastPredictionTime;
        }
        const Autopilot& ap = *a.autopilot();
        const double endFeet = sim.world().flight.state.altitude;
        if (ap.pitchMode != PITCH_VNAV || ap.rollMode != ROLL_LNAV || !(endFeet > startFeet + 1000) || runs == 0)
            state.SkipWithError("not a VNAV climb with the predictions running");
        state.counters["slowest tick us"] = slowest.microseconds();
        state.counters["prediction runs"] = runs;
        state.counters["climbed ft"] = endFeet - startFeet;
    });
}
// 180 s of the climb from 3000 ft: still short of the level-off.
BENCHMARK(BM_TickVnavClimbWithPredictions)->Iterations(3240)->Unit(benchmark::kMicrosecond);

// The CDU flight level at 15000 ft on the way to KOR, the MCP down to 4000 ft:
// from 2 NM before T/D into the descent, the change of phase and the path
// taken up among the timed ticks.
void BM_TickAcrossTopOfDescent(benchmark::State& state) {
    afterScenario(state, linesUpTo("cdu-flight.scn", "snapshot cdu cdu-pages/flight-des-before-td.png"),
                  [&](host::Simulator& sim) {
                      Aircraft& a = aircraftOf(sim);
                      const VnavPath& vnav = a.fms()->actVnav;
                      sim.runFor(900, [&] { return !(vnav.todFound && vnav.distanceToTod <= 2.0); });
                      if (!vnav.todFound || vnav.distanceToTod > 2.0) {
                          state.SkipWithError("T/D never came within 2 NM");
                          return;
                      }
                      const double startFeet = sim.world().flight.state.altitude;
                      SlowestTick slowest;
                      for (auto _ : state) slowest.measure([&] { sim.frame(TICK_SECONDS); });
                      const double descended = startFeet - sim.world().flight.state.altitude;
                      if (a.autopilot()->pitchMode != PITCH_VNAV || !(descended > 200))
                          state.SkipWithError("T/D was not passed in VNAV");
                      state.counters["slowest tick us"] = slowest.microseconds();
                      state.counters["descended ft"] = descended;
                  });
}
// 60 s: T/D some 25 s in at about 280 kt over the ground.
BENCHMARK(BM_TickAcrossTopOfDescent)->Iterations(1080)->Unit(benchmark::kMicrosecond);

// The displays' flight on the ILS, localizer and glide slope captured, flaps
// and gear down, CMD A: each tick followed by a draw of each of the eight
// displays (the throttled ones drawn until they draw).
void BM_TickOnTheIlsEveryDisplayDrawn(benchmark::State& state) {
    afterScenario(state, linesUpTo("displays-flight.scn", "snapshot pfd2 pfd2-ils-early.png"),
                  [&](host::Simulator& sim) {
                      IAircraft* root = sim.aircraft();
                      std::string error;
                      const auto drawEach = [&] {
                          for (int slot = 0; slot < DISPLAY_SLOTS; ++slot)
                              if (host::Panel::find(DisplaySlot(slot)) &&
                                  !sim.panel().draw(root, DisplaySlot(slot), error))
                                  state.SkipWithError(error.c_str());
                      };
                      // Every display has drawn before: the timed draws are warm.
                      drawEach();
                      SlowestTick slowest;
                      double drawSeconds = 0;
                      for (auto _ : state)
                          slowest.measure([&] {
                              sim.frame(TICK_SECONDS);
                              const auto start = std::chrono::steady_clock::now();
                              drawEach();
                              drawSeconds +=
                                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                          });
                      const Autopilot& ap = *aircraftOf(sim).autopilot();
                      if (ap.pitchMode != PITCH_GS || ap.rollMode != ROLL_VOR_LOC)
                          state.SkipWithError("not on the ILS");
                      state.counters["slowest tick us"] = slowest.microseconds();
                      state.counters["draws per tick us"] =
                          benchmark::Counter(drawSeconds * 1e6, benchmark::Counter::kAvgIterations);
                      state.counters["height ft"] = sim.world().flight.state.altitude - 1400;
                  });
}
// 15 s of the approach, from some 2.5 NM out.
BENCHMARK(BM_TickOnTheIlsEveryDisplayDrawn)->Iterations(270)->Unit(benchmark::kMicrosecond);

}  // namespace
