#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/SoundManager.h"
#include "module/SystemQueries.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

// The values of the key events with this number the module sent since the
// simulator's log was last cleared.
inline std::vector<std::uint32_t> sentEvents(TestBed& bed, std::uint32_t event) {
    std::vector<std::uint32_t> values;
    for (const auto& [e, v] : bed.sim().keyEvents().log)
        if (e == event) values.push_back(v);
    return values;
}

using Preferences = std::vector<std::pair<std::string, std::string>>;

// The module started cold and dark, with its autopilot at hand. Tests that
// call the autopilot's operations directly do so between ticks, as a gauge
// would; they move the module clock by hand where a time matters.
class AutopilotBed {
public:
    explicit AutopilotBed(const Preferences& autopilotPreferences = {}) {
        for (const auto& [key, value] : autopilotPreferences) bed.preference("Autopilot", key, value);
        bed.start().runFor(0.1);
        aircraft = bed.aircraft();
        ap = aircraft->autopilot();
    }

    // The module clock moved on by ms, without a tick.
    void wait(int ms) { aircraft->elapsedSinceStart += ms; }

    // Flight directors are guidance enough for the mode changes.
    void flightDirectorOn() {
        if (!ap->fd1On) ap->toggleFd1();
    }

    TestBed bed;
    Aircraft* aircraft = nullptr;
    Autopilot* ap = nullptr;
};

// The sounds the autopilot plays, as tones a second long.
inline constexpr int AUTOPILOT_SOUNDS[] = {40, 41, 50, 62, 63, 64, 65, 66};

// The aircraft in the simulator's world, engines running and every system
// up (startup mode 2): level at an airspeed and altitude, or on a runway.
class FlyingBed {
public:
    struct Place {
        double knots = 250;
        double feet = 10000;
        double heading = 0;
        bool onRunway = false;
    };
    // prepare, when given, sets the bed up before it starts (a navigation
    // database of the test's).
    explicit FlyingBed(Place place, const Preferences& preferences = {},
                       const std::function<void(TestBed&)>& prepare = nullptr) {
        if (prepare) prepare(bed);
        for (int id : AUTOPILOT_SOUNDS) wave::writeSound(id, wave::tone(8000, 1.0));
        for (const auto& [key, value] : preferences) {
            const auto dot = key.find('/');
            if (dot == std::string::npos)
                bed.preference("Autopilot", key, value);
            else
                bed.preference(key.substr(0, dot), key.substr(dot + 1), value);
        }
        if (place.onRunway)
            bed.onRunway(47, 8, place.heading, 0).enginesRunning();
        else
            bed.inAir(place.knots, place.feet, place.heading);
        bed.start().runFor(2);
        aircraft = bed.aircraft();
        ap = aircraft->autopilot();
    }

    host::World& world() { return bed.sim().world(); }
    SoundManager& sounds() { return *aircraft->soundManager; }
    // The control column and wheel of joystick 0, each -1..1 (pull and right positive).
    void stick(double pitch, double roll) {
        bed.sim().joysticks().set(0, std::uint32_t(32768 + roll * 32767), std::uint32_t(32768 + pitch * 32767));
    }

    TestBed bed;
    Aircraft* aircraft = nullptr;
    Autopilot* ap = nullptr;
};

// Scenario lines that turn the MCP's altitude and speed knobs from where
// they stand to these.
inline std::string mcpTurnedTo(const Autopilot& ap, int feet, double knots) {
    char lines[96];
    std::snprintf(lines, sizeof lines, "call autopilot adjustAltitude %d\ncall autopilot adjustIas %d\n",
                  feet - int(ap.mcpAltitude), int(knots - ap.mcpIas));
    return lines;
}

// Runs the bed 50 ms a frame until done() or the time is up, calling each()
// after every frame; the seconds run.
template <class Done, class Each>
double flyUntil(TestBed& bed, double seconds, Done done, Each each) {
    double t = 0;
    while (t < seconds && !done()) {
        bed.frame(0.05);
        t += 0.05;
        each();
    }
    return t;
}

// In the simulator's world with CMD A engaged and flight director 1 on, the
// A/T armed unless said.
struct EngagedBed : FlyingBed {
    explicit EngagedBed(Place place, bool autothrottle = true, const Preferences& preferences = {},
                        const std::function<void(TestBed&)>& prepare = nullptr)
        : FlyingBed(place, preferences, prepare) {
        if (!ap->fd1On) ap->toggleFd1();
        if (autothrottle && !ap->atArmed) ap->toggleAtArm();
        ap->setApA(CHANNEL_CMD);
        bed.frame(0.05);
    }
    // Runs until done() or the time is up; calls each() after every frame.
    template <class Done, class Each>
    double flyUntil(double seconds, Done done, Each each) {
        return ::flyUntil(bed, seconds, done, each);
    }
    double heading() const { return irsReferenceHeading(aircraft, 1); }
};
