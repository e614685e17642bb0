#pragma once

namespace host {

class Simulator;

// Gives the simulator its own cockpit switches that the module keeps in step
// with the panel: each is a token the module reads and the key event that
// toggles it, as the simulator does.
void addSimulatorSwitches(Simulator& sim);

}  // namespace host
