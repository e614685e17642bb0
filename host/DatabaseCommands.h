#pragma once

namespace host {

class Scenario;

// The scenario's commands for the simulator folder's data, before `start`:
// "navdb FILE" (a navigation database built from the schema and FILE) and
// "variation DEGREES" (the world's variation and the folder's grid of it),
// "perf learned" (the FMS's learned performance file of a flown installation).
void addDatabaseCommands(Scenario& scenario);

}  // namespace host
