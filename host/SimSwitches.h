#pragma once

#include <vector>

namespace host {

class Simulator;

// Gives the simulator its own cockpit switches and autopilot values that the
// module keeps in step with the panel: each is a token the module reads and
// the key events that toggle or set it, as the simulator does.
void addSimulatorSwitches(Simulator& sim);

// Each of those switches and values by the key a saved flight keeps it
// under: a switch (0 or 1, an integer token) or a value (a real token).
struct SimulatorSwitch {
    const char* key;
    int token;
    bool onOff;
};
const std::vector<SimulatorSwitch>& simulatorSwitches();

}  // namespace host
