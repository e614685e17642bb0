// The cockpit displays' draws, each beside the CDU display's warm draw in the
// same run (BM_CduDrawWarm): a warm draw is one of a display that has drawn
// before, a cold one the first draw of a new display.
#include <benchmark/benchmark.h>

#include <optional>
#include <sstream>
#include <string>

#include "bench/CduBench.h"
#include "bench/StartedSimulator.h"
#include "displays/Ehsi.h"
#include "displays/Eng.h"
#include "displays/Finfo.h"
#include "displays/IrsDisplay.h"
#include "displays/Pfd.h"
#include "fms/FixInfoData.h"
#include "fms/NearbyNavdata.h"
#include "fms/RouteState.h"
#include "host/Scenario.h"
#include "module/Aircraft.h"
#include "nav/Navaid.h"

namespace {

using namespace platform::gfx;

// The reference of this run.
void BM_CduDrawWarm(benchmark::State& state) { cdubench::warmDraws(state); }
BENCHMARK(BM_CduDrawWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- The attitude display.

namespace {

// Every draw draws: the frame throttle is not what is measured.
class AlwaysDuePfd : public Pfd {
public:
    AlwaysDuePfd() : Pfd(nullptr, 1) {}
    bool isFrameDue() override { return true; }
};

// On the ILS below 500 ft with flaps 30, autopilot and director on, a
// resolution advisory and a speed trend: every part of the three steps
// draws, the radio altitude as its dial.
void onTheIlsBelow500Feet(PfdNeighbours& n) {
    n.now = 600000;
    n.irs.attitudeInvalid = n.irs.navInvalid = n.irs.positionInvalid = false;
    n.irs.state = 7;
    n.irs.pitch = -2.5f;
    n.irs.roll = 3;
    n.irs.verticalSpeed = -750;
    n.irs.groundSpeed = 142;
    n.air.ias = n.air.iasSmoothed = 148.6f;
    n.air.mach = 0.23f;
    n.air.baroAltitude = 1850;
    n.air.maxSpeed = 340;
    n.air.gearLimitSpeed = 320;
    n.air.flapPlacard = 175;
    n.air.nextFlapPlacard = 162;
    n.air.upperManoeuvreLimit = 250;
    n.air.lowerManoeuvreSpeed = 128;
    n.air.minimumSpeed = 112;
    n.air.manoeuvreSpeed = 140;
    n.air.nextManoeuvreSpeed = 135;
    n.air.speedTrend = -5;
    n.air.angleOfAttack = 4;
    n.air.angleOfAttackLimit = 15;
    n.air.pitchLimitShown = true;
    n.air.airspeedOff[0] = n.air.airspeedOff[1] = false;
    n.air.machOff[0] = n.air.machOff[1] = false;
    n.radioAltitude = 1200;  // above the dial's height first, see below
    n.displayedRadioAltitude = 420;
    n.radioAltimeterPowered = true;
    n.nav.navSignal = n.nav.localizer = n.nav.glideslope = n.nav.ils = true;
    n.nav.courseDeviation = 8;
    n.nav.glideslopeDeviation = -10;
    n.modes.pitchMode = 7;
    n.modes.rollMode = 2;
    n.modes.atMode = 6;
    n.modes.pitchModeChangeTime = n.modes.rollModeChangeTime = n.modes.atModeChangeTime = n.now - 3000;
    n.modes.channelA = 1;
    n.modes.cmdEngaged = true;
    n.modes.approachMode = true;
    n.modes.fdOn[0] = n.modes.fdBars[0] = true;
    n.modes.pitchCommand = -3;
    n.modes.rollCommand = 2;
    n.modes.mcpIas = 145;
    n.onGround = false;
    n.flapAngle = 30;
    n.annunciatorPower = true;
    n.vref = 140;
    n.tcas = {true, 14, false};
}

// The display as the ILS approach leaves it: its paths built, the dial on.
void fly(Pfd& pfd) {
    onTheIlsBelow500Feet(pfd.neighbours);
    pfd.step();
    pfd.neighbours.radioAltitude = 420;
    pfd.step();
}

void BM_PfdDrawWarm(benchmark::State& state) {
    AlwaysDuePfd pfd;
    fly(pfd);
    DeviceContext dc(460, 360);
    // The deviation alerts' first 2000 ms pass on the way down.
    pfd.drawOnReadings(&dc, false);
    pfd.neighbours.now += 3000;
    pfd.drawOnReadings(&dc, false);
    for (auto _ : state) pfd.drawOnReadings(&dc, false);
    if (!pfd.raDialMode || pfd.locAlertOn || pfd.gsAlertOn) state.SkipWithError("not the picture meant");
}
BENCHMARK(BM_PfdDrawWarm)->Unit(benchmark::kMicrosecond);

void BM_PfdDrawCold(benchmark::State& state) {
    DeviceContext dc(460, 360);
    for (auto _ : state) {
        // Displays live on the module's heap; this one lives beside the loop.
        state.PauseTiming();
        std::optional<AlwaysDuePfd> pfd;
        pfd.emplace();
        state.ResumeTiming();
        fly(*pfd);
        pfd->drawOnReadings(&dc, false);
        state.PauseTiming();
        pfd.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PfdDrawCold)->Unit(benchmark::kMicrosecond);

// Every draw draws, on the scene's readings.
class AlwaysDueEhsi : public Ehsi {
public:
    AlwaysDueEhsi() : Ehsi(nullptr, 1) {}
    bool isFrameDue() override { return true; }
};

// A busy map: a 150-leg route with its paths, 50 waypoints, 30 navaids and
// 20 airports around, both FIX INFO entries with radials and distances, 60
// traffic and the radar sweeping, every option on, at 40 NM.
struct BusyMap {
    RouteState route;
    NearbyNavdata nearby;
    FixInfoData fixInfo;
    Bitmap pictures[3] = {Bitmap(460, 540), Bitmap(460, 540), Bitmap(460, 540)};

    BusyMap() {
        const double lat0 = 47, lon0 = 8;
        route.routeActive = 1;
        FlightPlan& plan = route.actFpl;
        for (int i = 0; i < 150; ++i) {
            FlightPlanLeg leg;
            leg.wpt.kind = WAYPOINT_FIX;
            leg.wpt.ident = "WP" + std::to_string(i);
            leg.wpt.latitude = lat0 + 0.05 * i;
            leg.wpt.longitude = lon0 + 0.03 * (i % 7);
            leg.arrivalTime = 36000 + 60 * i;
            leg.vnav.altitudeType = ALTITUDE_AT_OR_ABOVE;
            leg.vnav.altitudeValid = 1;
            leg.vnav.altitude = 5000 + 100 * i;
            PathSegment s;
            s.startLatitude = leg.wpt.latitude - 0.05;
            s.startLongitude = leg.wpt.longitude;
            s.endLatitude = leg.wpt.latitude;
            s.endLongitude = leg.wpt.longitude;
            leg.path.push_back(s);
            plan.legs.push_back(leg);
        }
        plan.activeLegIndex = 2;
        for (int i = 0; i < 50; ++i) {
            Waypoint w;
            w.kind = WAYPOINT_FIX;
            w.ident = "FX" + std::to_string(i);
            w.databaseId = i + 1;
            w.latitude = lat0 + 0.02 * (i % 10) - 0.1;
            w.longitude = lon0 + 0.04 * (i / 10) - 0.1;
            nearby.waypoints.push_back(w);
        }
        for (int i = 0; i < 30; ++i) {
            Navaid n;
            n.ident = "NV" + std::to_string(i);
            n.databaseId = 100 + i;
            n.navaidClass = 1 + i % 9;
            n.usage = i % 2 ? "H" : "L";
            n.latitude = lat0 + 0.03 * (i % 6) - 0.1;
            n.longitude = lon0 - 0.05 * (i / 6);
            nearby.navaids.push_back(n);
        }
        for (int i = 0; i < 20; ++i) {
            Airport a;
            a.ident = "AP" + std::to_string(i);
            a.databaseId = 200 + i;
            a.latitude = lat0 + 0.04 * (i % 5);
            a.longitude = lon0 + 0.06 * (i / 5) - 0.2;
            nearby.airports.push_back(a);
        }
        for (FixEntry& e : fixInfo.entries) {
            e.fix = nearby.waypoints[&e - fixInfo.entries];
            e.radialEntered[0] = e.distanceEntered[1] = 1;
            e.radial[0] = 45;
            e.distance[1] = 10;
        }
    }

    void into(EhsiNeighbours& n) {
        n.now = 600000;
        for (EhsiIrsReading* irs : {&n.irs, &n.irsUnit[0], &n.irsUnit[1]}) {
            irs->unpowered = irs->attitudeInvalid = irs->positionInvalid = irs->groundSpeedInvalid = false;
            irs->state = 7;
            irs->magneticTrack = irs->trueTrack = irs->referenceHeading = irs->trueHeading = 20;
            irs->magneticReference = true;
            irs->windDirection = 270;
            irs->windSpeed = 35;
            irs->verticalSpeed = 1500;
            irs->latitude = 47;
            irs->longitude = 8;
        }
        n.trueAirspeed = 300;
        n.gpsGroundSpeed = 320;
        n.mcpAltitude = 15000;
        n.baroAltitude = 8000;
        n.fms.powered = true;
        n.fms.latitude = 47;
        n.fms.longitude = 8;
        for (int i = 0; i < 16; ++i) {
            n.fms.trend[i][0] = 47 + 0.01 * i;
            n.fms.trend[i][1] = 8 + 0.002 * i * i;
        }
        n.fms.lnav.computed = n.fms.lnav.interceptWarn = 1;
        n.fms.lnav.distanceToGo = 12.3;
        n.fms.lnav.timeToGo = 200;
        n.fms.lnav.ident = "WP3";
        n.radio[0].nav.navSignal = true;
        n.radio[0].dmeValid = true;
        n.radio[0].dmeDistance = 23.4f;
        n.radio[0].adfSignal = n.radio[1].adfSignal = 1;
        n.route = &route;
        n.nearby = &nearby;
        n.fixInfo = &fixInfo;
        n.tcas.count = 60;
        for (int i = 0; i < 60; ++i)
            n.tcas.traffic[i] = {false, float(i % 8) - 4, float(i / 8) - 2, 4, (i % 20) - 10, (i % 3 - 1) * 800.0f, i % 4};
        n.tcas.taCount = n.tcas.raCount = 1;
        n.radar = {true, true, true, 30, true, {&pictures[0], &pictures[1], &pictures[2]}};
    }
};

// The timed draws, apart from the first two, for a profiler to collect by
// (callgrind --toggle-collect='*timedDraw*').
[[gnu::noinline]] void timedDraw(Ehsi& ehsi, DeviceContext& dc) { ehsi.drawOnReadings(&dc, false); }

// masks: shapes and texts blended from the surface's kept masks, or all
// drawn by Cairo (the figure they save).
void ehsiDrawWarm(benchmark::State& state, bool masks) {
    BusyMap scene;
    AlwaysDueEhsi ehsi;
    scene.into(ehsi.neighbours);
    for (IEhsi* e : {static_cast<IEhsi*>(&ehsi)}) {
        e->toggleWeather();
        e->toggleTraffic();
        e->toggleVorAdf();
        e->toggleNavaids();
        e->toggleAirports();
        e->toggleRouteData();
        e->toggleWaypoints();
    }
    ehsi.setRange(40);
    ehsi.mode = std::int32_t(state.range(0));
    ehsi.step();
    DeviceContext dc(460, 540);
    dc.shapeMasks().setEnabled(masks);
    // Masks are made on a shape's second draw: the third is the frames' own.
    ehsi.drawOnReadings(&dc, false);
    ehsi.drawOnReadings(&dc, false);
    for (auto _ : state) timedDraw(ehsi, dc);
}

void BM_EhsiDrawWarm(benchmark::State& state) { ehsiDrawWarm(state, true); }
BENCHMARK(BM_EhsiDrawWarm)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_EhsiDrawWarmUnmasked(benchmark::State& state) { ehsiDrawWarm(state, false); }
BENCHMARK(BM_EhsiDrawWarmUnmasked)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The busy map in MAP mode as the aircraft flies on and turns: every frame
// moves the map's shapes and turns the rose, as in flight. mask_bytes is what
// the surface's masks hold after the frames: what stayed put and what moved
// lately, not every place the map was ever drawn at.
void BM_EhsiDrawMoving(benchmark::State& state) {
    BusyMap scene;
    AlwaysDueEhsi ehsi;
    scene.into(ehsi.neighbours);
    ehsi.toggleRouteData();
    ehsi.toggleWaypoints();
    ehsi.toggleNavaids();
    ehsi.setRange(40);
    ehsi.mode = Ehsi::MAP;
    DeviceContext dc(460, 540);
    std::int64_t frames = 0;
    for (auto _ : state) {
        // 280 kt at 20 frames a second, turning at a degree a second.
        const double heading = 20 + 0.05 * double(frames % 7200);
        const double latitude = 47 + 0.0000648 * double(frames % 7200);
        for (EhsiIrsReading* irs : {&ehsi.neighbours.irs, &ehsi.neighbours.irsUnit[0], &ehsi.neighbours.irsUnit[1]}) {
            irs->magneticTrack = irs->trueTrack = irs->referenceHeading = irs->trueHeading = float(heading);
            irs->latitude = latitude;
        }
        ehsi.neighbours.fms.latitude = latitude;
        ++frames;
        ehsi.step();
        ehsi.drawOnReadings(&dc, false);
    }
    state.counters["mask_bytes"] = double(dc.shapeMasks().bytesHeld());
    state.counters["mask_keys"] = double(dc.shapeMasks().size());
    state.counters["masks_made"] = benchmark::Counter(double(dc.shapeMasks().made()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EhsiDrawMoving)->Unit(benchmark::kMicrosecond);

void BM_EhsiDrawCold(benchmark::State& state) {
    BusyMap scene;
    DeviceContext dc(460, 540);
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<AlwaysDueEhsi> ehsi;
        // A surface new to the scene: no masks kept from the draws before.
        dc.shapeMasks().setEnabled(false);
        dc.shapeMasks().setEnabled(true);
        state.ResumeTiming();
        ehsi.emplace();
        scene.into(ehsi->neighbours);
        ehsi->mode = std::int32_t(state.range(0));
        ehsi->step();
        ehsi->drawOnReadings(&dc, false);
        state.PauseTiming();
        ehsi.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EhsiDrawCold)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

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
