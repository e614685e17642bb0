#include "systems/Clock.h"

#include <cstdio>

#include "module/Aircraft.h"
#include "module/FlightFile.h"
#include "module/SimAccess.h"
#include "systems/Electric.h"

namespace {

constexpr std::uint32_t RESTART_DELAY_MS = 500;

double calculatorNumber(const char* code) {
    PanelServices* panels = panelServices();
    double value = 0;
    if (panels && panels->executeCalculatorCode) panels->executeCalculatorCode(code, &value, nullptr, nullptr);
    return value;
}

// The colon of a running display blinks: blank in the second half of every second.
bool colonBlank(std::int32_t now) { return std::uint32_t(now) % 1000u >= 500u; }

std::string hoursAndMinutes(std::int32_t ms, bool blank, bool hideZeroHours) {
    if (ms < 0) ms = 0;
    int hours = ms / 3600000;
    if (hours > 99) hours = 99;
    const int minutes = (ms / 60000) % 60;
    char text[16];
    if (hideZeroHours && hours == 0)
        std::snprintf(text, sizeof text, blank ? "   %02d" : "  :%02d", minutes);
    else
        std::snprintf(text, sizeof text, blank ? "%02d %02d" : "%02d:%02d", hours, minutes);
    return text;
}

}  // namespace

Clock::Clock(Aircraft* aircraft) : state{}, electric(nullptr), aircraft(aircraft) {}

std::int32_t Clock::now() const { return aircraft ? aircraft->getTime() : 0; }

void Clock::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    if (state.clock1Powered) {
        loads.bus[DC_STANDBY_BUS] += 1.0f;
    } else if (state.elapsed1State != 0) {
        state.elapsed1Time = 0;
        state.elapsed1State = 0;
    }
    if (state.clock2Powered) {
        loads.bus[DC_BUS_2] += 1.0f;
    } else if (state.elapsed2State != 0) {
        state.elapsed2Time = 0;
        state.elapsed2State = 0;
    }
}

void Clock::update(Aircraft* aircraft) {
    this->aircraft = aircraft;
    electric = aircraft->electric();
    state.clock1Powered = electric && electric->isBusPowered(DC_STANDBY_BUS);
    state.clock2Powered = electric && electric->isBusPowered(DC_BUS_2);

    const std::int32_t t = now();
    if (state.chrono1State == 2 && std::uint32_t(t) - std::uint32_t(state.chrono1Changed) >= RESTART_DELAY_MS) {
        state.chrono1State = 1;
        state.chrono1Changed = t;
    }
    if (state.chrono2State == 2 && std::uint32_t(t) - std::uint32_t(state.chrono2Changed) >= RESTART_DELAY_MS) {
        state.chrono2State = 1;
        state.chrono2Changed = t;
    }

    updateDateAndTime(aircraft, t);

    const bool paused = aircraft->simTables.isPaused();
    const std::int32_t frame = aircraft->getFrameTime();
    if (!paused) {
        if (state.chrono1State == 1) state.chrono1Time += frame;
        if (state.chrono2State == 1) state.chrono2Time += frame;
    }
    chrono1Text = hoursAndMinutes(state.chrono1Time, state.chrono1State == 1 && colonBlank(t), true);
    chrono2Text = hoursAndMinutes(state.chrono2Time, state.chrono2State == 1 && colonBlank(t), true);

    if (!paused) {
        if (state.elapsed1State == 1) state.elapsed1Time += frame;
        if (state.elapsed2State == 1) state.elapsed2Time += frame;
    }
    elapsed1Text = hoursAndMinutes(state.elapsed1Time, state.elapsed1State == 1 && colonBlank(t), false);
    elapsed2Text = hoursAndMinutes(state.elapsed2Time, state.elapsed2State == 1 && colonBlank(t), false);
}

void Clock::updateDateAndTime(Aircraft*, std::int32_t now) {
    const int year = truncateToInt32(calculatorNumber("(P:ZULU YEAR, number)"));
    const int month = truncateToInt32(calculatorNumber("(P:ZULU MONTH OF YEAR, number)"));
    const int day = truncateToInt32(calculatorNumber("(P:ZULU DAY OF MONTH, number)"));
    // The UTC time of day is the one the air data computer takes in the same
    // tick from the same expression.
    std::int32_t seconds = truncateToInt32(calculatorNumber("(P:ZULU TIME, seconds)"));
    if (seconds < 0) seconds = 0;

    char text[16];
    std::snprintf(text, sizeof text, colonBlank(now) ? "%02d %02d" : "%02d:%02d", seconds / 3600,
                  (seconds % 3600) / 60);
    utcText = text;
    if (std::uint32_t(now) % 4000u >= 2000u)
        std::snprintf(text, sizeof text, "%02d %02d", day, month);
    else
        std::snprintf(text, sizeof text, "%5d", year);
    dateText = text;
}

Clock::Chrono Clock::chrono(int n) const {
    return n == 1 ? Chrono{state.chrono1State, state.chrono1Time, state.chrono1Changed}
                  : Chrono{state.chrono2State, state.chrono2Time, state.chrono2Changed};
}

void Clock::setChrono(int n, const Chrono& c) {
    if (n == 1) {
        state.chrono1State = c.state;
        state.chrono1Time = c.time;
        state.chrono1Changed = c.changed;
    } else {
        state.chrono2State = c.state;
        state.chrono2Time = c.time;
        state.chrono2Changed = c.changed;
    }
}

Clock::Elapsed Clock::elapsed(int n) const {
    return n == 1 ? Elapsed{state.elapsed1State, state.elapsed1Time, state.elapsed1InUse}
                  : Elapsed{state.elapsed2State, state.elapsed2Time, state.elapsed2InUse};
}

void Clock::setElapsed(int n, const Elapsed& e) {
    if (n == 1) {
        state.elapsed1State = e.state;
        state.elapsed1Time = e.time;
        state.elapsed1InUse = e.inUse;
    } else {
        state.elapsed2State = e.state;
        state.elapsed2Time = e.time;
        state.elapsed2InUse = e.inUse;
    }
}

std::int32_t Clock::press(int n, std::int32_t step) {
    Chrono c = chrono(n);
    if (c.state == 2) return c.state;
    c.state += step;
    c.changed = now();
    if (c.state == 2) c.time = 0;
    setChrono(n, c);
    return c.state;
}

std::int32_t Clock::reset(int n, std::int32_t step) {
    Chrono c = chrono(n);
    if (c.state == 0) return c.state;
    c.state -= step;
    c.changed = now();
    if (c.state == 2) c.time = 0;
    setChrono(n, c);
    return c.state;
}

void Clock::cycle(int n) {
    Elapsed e = elapsed(n);
    switch (e.state) {
        case 0:
            e.state = 1;
            e.inUse = 1;
            break;
        case 1: e.state = 2; break;
        default:
            e.state = 0;
            e.time = 0;
            e.inUse = 0;
            break;
    }
    setElapsed(n, e);
}

void Clock::saveState(FlightFileContext* context) {
    writeFlightFileKey(context, "737.Clock", "data", FLIGHT_KEY_RAW, &state, sizeof state);
}

void Clock::loadState(FlightFileContext* context) {
    readFlightFileKey(context, "737.Clock", "data", FLIGHT_KEY_RAW, &state, sizeof state);
}

bool Clock::isClock1Dark() { return !state.clock1Powered; }
bool Clock::isClock2Dark() { return !state.clock2Powered; }
bool Clock::getMode1() { return state.mode1 != 0; }
void Clock::toggleMode1() { state.mode1 = !state.mode1; }
bool Clock::getMode2() { return state.mode2 != 0; }
void Clock::toggleMode2() { state.mode2 = !state.mode2; }
std::int32_t Clock::getChrono1State() { return state.chrono1State; }
std::int32_t Clock::pressChrono1() { return press(1, 1); }
std::int32_t Clock::resetChrono1() { return reset(1, 1); }
std::int32_t Clock::getChrono2State() { return state.chrono2State; }
std::int32_t Clock::pressChrono2() { return press(2, 2); }
std::int32_t Clock::resetChrono2() { return reset(2, 2); }
const char* Clock::getDisplayText1() { return utcText.c_str(); }
const char* Clock::getDisplayText2() { return dateText.c_str(); }
const char* Clock::getDisplayText3() { return chrono1Text.c_str(); }
const char* Clock::getDisplayText4() { return chrono2Text.c_str(); }
const char* Clock::getDisplayText5() { return elapsed1Text.c_str(); }
const char* Clock::getDisplayText6() { return elapsed2Text.c_str(); }
bool Clock::isElapsed1Active() { return state.elapsed1InUse != 0; }
bool Clock::isElapsed2Active() { return state.elapsed2InUse != 0; }
std::int32_t Clock::cycleElapsed1() {
    cycle(1);
    return 0;
}
std::int32_t Clock::cycleElapsed2() {
    cycle(2);
    return 0;
}
std::int32_t Clock::getElapsed1() { return state.elapsed1Time; }
std::int32_t Clock::getElapsed2() { return state.elapsed2Time; }
