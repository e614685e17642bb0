#pragma once

namespace host {

class Scenario;

// "wait QUANTITY OP VALUE SECONDS" (time runs until a value the scenario can
// expect holds), "wait cdu ROW SECONDS TEXT" (until a CDU row reads TEXT)
// and "allow caution CHANNEL...|none" (which annunciator channels MASTER
// CAUTION may light for).
void addWaitCommands(Scenario& scenario);

}  // namespace host
