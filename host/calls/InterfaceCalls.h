#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/calls/CallTable.h"

class IAircraft;

namespace host {

class Scenario;

// The module's system interfaces as a scenario reaches them, the way the
// panel's gauges do: "call SYSTEM OPERATION [ARGS]" and
// "expect call SYSTEM OPERATION [ARGS] VALUE [TOLERANCE]". Each interface has
// its table in host/calls/, registered in CallTables.cpp.

// The number of arguments the operation takes. Throws std::invalid_argument
// for an unknown system or operation.
int interfaceArity(const std::string& system, const std::string& operation);

// Runs the operation with its argument words, each checked against its
// parameter's type before anything runs. Throws std::invalid_argument for an
// unknown name, a wrong argument count, a bad argument or a system that does
// not exist (yet).
CallResult callInterface(IAircraft* root, const std::string& system, const std::string& operation,
                         const std::vector<std::string>& args);

// Every system's operations with their argument words and results, one
// system a paragraph, in the order the tables are kept (simhost --calls).
void listInterfaceCalls(std::ostream& out);

// Registers the "call" command and the "call" kind of "expect".
void addInterfaceCalls(Scenario& scenario);

class Simulator;
// What keeps ground power from coming, as the ground crew sees the aircraft
// (it comes 60 s after it is asked for, standing with the parking brake set
// and no engine burning); "" when nothing does. The call that asks for it
// and a wait on it that runs out say so.
std::string groundPowerHeldBack(Simulator& sim);

}  // namespace host
