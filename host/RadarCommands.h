#pragma once

namespace host {

class Scenario;

// "radar on|off", "radar sweep DEG_PER_S", "radar beam DEG", "radar picture
// FILE", "radar weather" and "expect radar range|tilt|mode VALUE [TOL]": the
// outside weather-radar gauge (README).
void addRadarCommands(Scenario& scenario);

}  // namespace host
