#pragma once

namespace host {

class Scenario;

// The scenario's commands for the simulator's world: fly, runway, throttle,
// wind, event, navaid, mark, "set aircraft", "set fuel" and "expect flight"
// (README).
void addWorldCommands(Scenario& scenario);

// The scenario's "traffic ..." commands: scripted aircraft, the network flag
// and whether the traffic service is offered (README).
void addTrafficCommands(Scenario& scenario);

}  // namespace host
