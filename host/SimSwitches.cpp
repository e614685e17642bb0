#include "host/SimSwitches.h"

#include <cstdint>
#include <vector>

#include "host/Simulator.h"

namespace host {

namespace {

// A switch that one event flips.
struct ToggledSwitch {
    const char* key;  // what a saved flight calls it
    int token;
    std::uint32_t toggleEvent;
};
constexpr ToggledSwitch kToggled[] = {
    {"masterBattery", 364, 66241},
    {"avionicsMaster", 740, 66293},
    {"navigationLights", 619, 66379},
    {"beaconLight", 368, 66239},
    {"taxiLight", 369, 66240},
    {"logoLight", 620, 66376},
    {"wingAntiIce", 905, 66337},
};

// A switch with an event for on and one for off.
struct PairedSwitch {
    const char* key;
    int token;
    std::uint32_t onEvent, offEvent;
};
constexpr PairedSwitch kPaired[] = {
    {"panelLights", 10, 66056, 66057},
    {"strobes", 11, 66052, 66053},
    {"landingLights", 14, 66059, 66060},
    {"pitotHeat", 13, 66072, 66073},
};

// A value an event sets: the event's value, signed, times a factor.
struct SetValue {
    const char* key;  // none for a value its event only clears
    int token;
    std::uint32_t event;
    double factor;
};
constexpr SetValue kSetValues[] = {
    {"autopilotAirspeed", 116, 66037, 1},  // kt
    {"autopilotMach", 118, 66038, 0.01},   // from hundredths
    {"autopilotHeading", 855, 66042, 1},
    {nullptr, 103, 65791, 0},
    {nullptr, 848, 66375, 0},
    {"radioLinkedSwitch876", 876, 66466, 1},
    {"radioLinkedSwitch881", 881, 66478, 1},
};

constexpr int kAltitudeToken = 109;          // autopilot altitude, set by 66124 in feet
constexpr std::uint32_t kAltitudeEvent = 66124;
constexpr int kUnitsToken = 335;             // 2: the altitude is kept in metres
constexpr std::uint32_t kPauseEvent = 65794;  // the pause key: pauses or resumes

}  // namespace

const std::vector<SimulatorSwitch>& simulatorSwitches() {
    static const std::vector<SimulatorSwitch> all = [] {
        std::vector<SimulatorSwitch> v;
        for (const ToggledSwitch& s : kToggled) v.push_back({s.key, s.token, true});
        for (const PairedSwitch& s : kPaired) v.push_back({s.key, s.token, true});
        for (const SetValue& s : kSetValues)
            if (s.key) v.push_back({s.key, s.token, false});
        v.push_back({"autopilotAltitude", kAltitudeToken, false});
        return v;
    }();
    return all;
}

void addSimulatorSwitches(Simulator& sim) {
    Variables& variables = sim.variables();
    KeyEvents& events = sim.keyEvents();
    for (const ToggledSwitch& s : kToggled) {
        variables.setTokenInt(s.token, 0);
        const int token = s.token;
        events.addReaction(s.toggleEvent, [&variables, token](std::uint32_t) {
            variables.setTokenInt(token, variables.token(token) == 0);
        });
    }
    for (const PairedSwitch& s : kPaired) {
        variables.setTokenInt(s.token, 0);
        const int token = s.token;
        events.addReaction(s.onEvent, [&variables, token](std::uint32_t) { variables.setTokenInt(token, 1); });
        events.addReaction(s.offEvent, [&variables, token](std::uint32_t) { variables.setTokenInt(token, 0); });
    }
    for (const SetValue& s : kSetValues) {
        const SetValue v = s;
        events.addReaction(s.event, [&variables, v](std::uint32_t value) {
            variables.setToken(v.token, std::int32_t(value) * v.factor);
        });
    }
    events.addReaction(kAltitudeEvent, [&variables](std::uint32_t value) {
        const double feet = std::int32_t(value);
        variables.setToken(kAltitudeToken, variables.token(kUnitsToken) == 2 ? feet * 0.3048 : feet);
    });
    events.addReaction(kPauseEvent, [&sim](std::uint32_t) { sim.setPaused(!sim.paused()); });
    // The engines' start sequence of the simulator is settled (the module
    // nudges it with three events while it is not).
    variables.setTokenInt(126, 3);
}

}  // namespace host
