#pragma once

namespace host {

class Scenario;

// The scenario's commands for the simulator's world: fly, runway, throttle,
// wind, event, navaid, mark, "set aircraft", "set fuel" and "expect flight"
// (README).
void addWorldCommands(Scenario& scenario);

}  // namespace host
