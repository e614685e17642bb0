#pragma once

namespace host {

class Simulator;

// Gives the simulator its own cockpit switches and autopilot values that the
// module keeps in step with the panel: each is a token the module reads and
// the key events that toggle or set it, as the simulator does.
void addSimulatorSwitches(Simulator& sim);

}  // namespace host
