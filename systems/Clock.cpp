/*
 * Runs the two cockpit clocks each tick and formats the six texts their gauges read. update first
 * takes bus power for each clock and restarts any chronograph that has waited 500 ms in state 2.
 * It then refreshes the UTC and date texts, advances running counts by the frame time unless
 * paused, and formats them. The button methods change only state; update turns state into time and
 * text.
 */
#include "systems/Clock.h"

#include <algorithm>
#include <cstdio>

#include "core/Elapsed.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"

namespace {

// How long a reset chronograph (state 2, time zeroed) stays at zero before it runs again.
constexpr std::uint32_t RESTART_DELAY_MS = 500;

// The colon of a running display blinks: blank in the second half of every second.
bool colonBlank(std::int32_t now) { return std::uint32_t(now) % 1000u >= 500u; }

// Hours are capped at 99, while minutes still come from the full count; e.g. 5,430,000 ms is 90
// minutes, which gives "01:30". With hideZeroHours and under one hour, blanks replace the hours,
// keeping the same five-character width.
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

// "737.Clock" "data": 47 bytes, packed, so the 32-bit numbers lie at odd offsets.
constexpr auto CLOCK_BLOCK = savedFields<Clock, 47>(
    SAVED_FIELD(0, powered[0]),
    SAVED_FIELD(1, powered[1]),
    SAVED_FIELD(2, mode[0]),
    SAVED_FIELD(3, mode[1]),
    SAVED_FIELD(4, elapsed[0].inUse),
    SAVED_FIELD(5, elapsed[1].inUse),
    SAVED_FIELD(7, chrono[0].time),
    SAVED_FIELD(11, chrono[1].time),
    SAVED_FIELD(15, elapsed[0].time),
    SAVED_FIELD(19, elapsed[1].time),
    SAVED_FIELD(23, elapsed[0].state),
    SAVED_FIELD(27, elapsed[1].state),
    SAVED_FIELD(31, chrono[0].state),
    SAVED_FIELD(35, chrono[1].state),
    SAVED_FIELD(39, chrono[0].changed),
    SAVED_FIELD(43, chrono[1].changed));
static_assert(CLOCK_BLOCK.fits());

}  // namespace

// electric stays null until the first update; with a null aircraft, now() reads 0.
Clock::Clock(Aircraft* aircraft) : electric(nullptr), aircraft(aircraft) {}

std::int32_t Clock::now() const { return aircraft ? aircraft->getTime() : 0; }

// Uses powered as the last update set it. Chronographs keep their time through a power loss.
void Clock::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    const int bus[2] = {DC_STANDBY_BUS, DC_BUS_2};
    for (int n = 0; n < 2; ++n) {
        if (powered[n]) {
            loads.bus[bus[n]] += 1.0f;
        } else if (elapsed[n].state != 0) {
            // A dark clock resets its counter; the in-use flag stays.
            elapsed[n].time = 0;
            elapsed[n].state = 0;
        }
    }
}

void Clock::update(Aircraft* aircraft) {
    this->aircraft = aircraft;
    electric = aircraft->electric();
    // With no Electric, both clocks go dark.
    powered[0] = electric && electric->isBusPowered(DC_STANDBY_BUS);
    powered[1] = electric && electric->isBusPowered(DC_BUS_2);

    const std::int32_t t = now();
    for (Chronograph& c : chrono)
        if (c.state == 2 && std::uint32_t(t) - std::uint32_t(c.changed) >= RESTART_DELAY_MS) {
            c.state = 1;
            c.changed = t;
        }

    updateDateAndTime(aircraft, t);

    // Pausing freezes every count, but the texts are still rebuilt, so running colons keep
    // blinking.
    const bool paused = aircraft->simTables.isPaused();
    const std::int32_t frame = aircraft->getFrameTime();
    // The counts stop at the longest time they hold rather than wrap: the
    // display shows 99 hours long before.
    if (!paused)
        for (Chronograph& c : chrono)
            if (c.state == 1) c.time = addSaturated(c.time, frame);
    // Only a running count blinks its colon. Chronographs blank zero hours, while the elapsed
    // counters always show them.
    chrono1Text = hoursAndMinutes(chrono[0].time, chrono[0].state == 1 && colonBlank(t), true);
    chrono2Text = hoursAndMinutes(chrono[1].time, chrono[1].state == 1 && colonBlank(t), true);

    if (!paused)
        for (ElapsedCounter& e : elapsed)
            if (e.state == 1) e.time = addSaturated(e.time, frame);
    elapsed1Text = hoursAndMinutes(elapsed[0].time, elapsed[0].state == 1 && colonBlank(t), false);
    elapsed2Text = hoursAndMinutes(elapsed[1].time, elapsed[1].state == 1 && colonBlank(t), false);
}

void Clock::updateDateAndTime(Aircraft* aircraft, std::int32_t now) {
    const int year = truncateToInt32(calculatorNumber("(P:ZULU YEAR, number)"));
    const int month = truncateToInt32(calculatorNumber("(P:ZULU MONTH OF YEAR, number)"));
    const int day = truncateToInt32(calculatorNumber("(P:ZULU DAY OF MONTH, number)"));
    // The UTC time of day is the air data computer's, taken this tick.
    std::int32_t seconds = truncateToInt32(zuluTimeSeconds(aircraft));
    if (seconds < 0) seconds = 0;

    char text[16];
    std::snprintf(text, sizeof text, colonBlank(now) ? "%02d %02d" : "%02d:%02d", seconds / 3600,
                  (seconds % 3600) / 60);
    utcText = text;
    // The UTC colon always blinks. The date line alternates every 2 s: now 5000 gives 1000, so the
    // year shows right-aligned in five places; now 7000 gives 3000, so day then month shows.
    if (std::uint32_t(now) % 4000u >= 2000u)
        std::snprintf(text, sizeof text, "%02d %02d", day, month);
    else
        std::snprintf(text, sizeof text, "%5d", year);
    dateText = text;
}

// A press while in state 2 is ignored. Landing on 2 zeroes the time, and update makes it 1 again
// 500 ms later. E.g. chronograph 1 goes from 0 to 1 and runs; a second press takes it to 2, so it
// restarts from zero.
std::int32_t Clock::press(Chronograph& c, std::int32_t step) {
    if (c.state == 2) return c.state;
    c.state += step;
    c.changed = now();
    if (c.state == 2) c.time = 0;
    return c.state;
}

// Does nothing at 0. E.g. chronograph 1 running at 1 drops to 0 and holds its time; landing on 2
// zeroes the time, as a press does.
std::int32_t Clock::reset(Chronograph& c, std::int32_t step) {
    if (c.state == 0) return c.state;
    c.state -= step;
    c.changed = now();
    if (c.state == 2) c.time = 0;
    return c.state;
}

// Moves the counter from reset to running to held and back to reset. That last step is also taken
// from any out-of-range state, and it clears both the time and the in-use flag.
void Clock::cycle(ElapsedCounter& e) {
    switch (e.state) {
        case 0:
            e.state = 1;
            e.inUse = true;
            break;
        case 1: e.state = 2; break;
        default:
            e.state = 0;
            e.time = 0;
            e.inUse = false;
            break;
    }
}

// Only the fields in the table are written; update rebuilds the texts and pointers.
void Clock::saveState(FlightFileContext* context) { CLOCK_BLOCK.save(context, "737.Clock", "data", *this); }

void Clock::loadState(FlightFileContext* context) {
    CLOCK_BLOCK.load(context, "737.Clock", "data", *this);
    // A damaged flight: times are never negative, and the states stay within
    // what the buttons reach (chronograph 2 steps by 2, from -1 to 3).
    for (Chronograph& c : chrono) {
        c.time = std::max(c.time, 0);
        c.state = std::clamp(c.state, -1, 3);
    }
    for (ElapsedCounter& e : elapsed) {
        e.time = std::max(e.time, 0);
        e.state = std::clamp(e.state, 0, 2);
    }
}

// Darkness follows the powered flags set by the last update.
bool Clock::isClock1Dark() { return !powered[0]; }
bool Clock::isClock2Dark() { return !powered[1]; }
bool Clock::getMode1() { return mode[0]; }
void Clock::toggleMode1() { mode[0] = !mode[0]; }
bool Clock::getMode2() { return mode[1]; }
void Clock::toggleMode2() { mode[1] = !mode[1]; }
std::int32_t Clock::getChrono1State() { return chrono[0].state; }
std::int32_t Clock::pressChrono1() { return press(chrono[0], 1); }
std::int32_t Clock::resetChrono1() { return reset(chrono[0], 1); }
std::int32_t Clock::getChrono2State() { return chrono[1].state; }
std::int32_t Clock::pressChrono2() { return press(chrono[1], 2); }
std::int32_t Clock::resetChrono2() { return reset(chrono[1], 2); }
// The texts are as of the last update; a returned pointer may change when update next reassigns
// its string.
const char* Clock::getDisplayText1() { return utcText.c_str(); }
const char* Clock::getDisplayText2() { return dateText.c_str(); }
const char* Clock::getDisplayText3() { return chrono1Text.c_str(); }
const char* Clock::getDisplayText4() { return chrono2Text.c_str(); }
const char* Clock::getDisplayText5() { return elapsed1Text.c_str(); }
const char* Clock::getDisplayText6() { return elapsed2Text.c_str(); }
bool Clock::isElapsed1Active() { return elapsed[0].inUse; }
bool Clock::isElapsed2Active() { return elapsed[1].inUse; }
std::int32_t Clock::cycleElapsed1() {
    cycle(elapsed[0]);
    return 0;
}
std::int32_t Clock::cycleElapsed2() {
    cycle(elapsed[1]);
    return 0;
}
std::int32_t Clock::getElapsed1() { return elapsed[0].time; }
std::int32_t Clock::getElapsed2() { return elapsed[1].time; }
