// The cockpit displays' drawing, each in a busy picture: a warm draw (the
// display built and drawn before) and, beside it, the first update and draw
// of a new display (cold).
#include <benchmark/benchmark.h>

#include <optional>

#include "displays/Pfd.h"

namespace {

using namespace platform::gfx;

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

}  // namespace
