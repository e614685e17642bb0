#pragma once

#include <cstdint>

#include "platform/sim/SimTypes.h"

namespace host {

// One of the simulator's engines, as the cockpit's engine class reads and
// drives it.
struct EngineState {
    double lever = 0;         // throttle lever −1..1 (below 0 reverse); variable 271
    int valve = 0;            // fuel valve 0 closed, 1 open; variable 272
    bool starter = false;     // a starter event came this frame; variable 274
    bool starterRequested = false;
    bool combustion = false;  // variable 264
    bool running = false;     // variable 283, flipped only by its event
    bool startToggle = false; // variable 330, flipped by each start toggle
    bool antiIce = false;     // variable 240
    double n1 = 0;            // %
    double n2 = 0;            // %
    double egt = 15;          // °C
    double oilTemperature = 15;  // °C
    double fuelFlow = 0;      // lb/h
    double thrust = 0;        // lb along the flight path (negative in reverse)
    // The N1 a `fly` trimmed the engine to, or below 0. The lever follows it
    // while the idle moves (the module sets ground and flight idle), so
    // that the trimmed thrust holds hands off; moving the lever ends it.
    double trimmedN1 = -1;

    double oilPressure() const;    // variable 247
    double vibration() const;      // variable 329
};

// The conditions an engine works in for one step.
struct EngineAir {
    double mach = 0;
    double temperature = 15;   // static air temperature, °C
    double densityRatio = 1;
};

class Engines {
public:
    static constexpr int kCount = 2;
    static constexpr double kMaxN1 = 97;
    static constexpr double kIdleN2 = 60;
    static constexpr double kLightOffN2 = 20;
    static constexpr double kStarterN2 = 25;
    static constexpr double kOilQuantity = 85;

    EngineState engine[kCount];

    // Carries out an engine key event; false when the event is not one.
    bool keyEvent(std::uint32_t event, std::uint32_t value);
    // Called once per frame, before its steps: starter events of the last
    // frame engage the starters for this one.
    void beginFrame();
    // fuelAvailable[i]: the tank engine i draws from holds fuel.
    void step(double dt, const EngineAir& air, const SimAircraftData& data, const bool fuelAvailable[kCount]);

    // Idle N1 (%) at a Mach and temperature: the idle table looked up at the
    // idle parameter in table A's first cell, corrected for the temperature.
    static double idleN1(const SimAircraftData& data, double mach, double temperature);
    // Thrust of one engine at an N1, and the N1 that gives a thrust.
    static double thrustAt(double n1, const EngineAir& air, const SimAircraftData& data);
    static double n1ForThrust(double thrust, const EngineAir& air, const SimAircraftData& data);
    // The lever that makes an engine settle at an N1.
    static double leverFor(double n1, double idle);

    // Fills the aircraft data's engine values and tables as the simulator has
    // them at start.
    static void initialiseData(SimAircraftData& data);
    // An engine burning and settled at an N1 (the lever to match); trimmed,
    // it holds that N1 until its lever is moved.
    void setRunning(int index, double n1, double idle, bool trimmed = false);
    // The lever as the throttle events and offsets move it (−1..1).
    void setLever(int index, double lever);
    void setStopped(int index);
    double totalThrust() const;
};

}  // namespace host
