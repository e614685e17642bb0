#pragma once

#include <optional>
#include <string>
#include <vector>

class IAircraft;

namespace host {

class Scenario;

// The module's system interfaces as a scenario reaches them, the way the
// panel's gauges do: "call SYSTEM OPERATION [ARGS]" and
// "expect call SYSTEM OPERATION [ARGS] VALUE [TOLERANCE]". Each interface has
// one small table of its operations in InterfaceCalls.cpp.

// The number of arguments the operation takes. Throws std::invalid_argument
// for an unknown system or operation.
int interfaceArity(const std::string& system, const std::string& operation);

// Runs the operation; the result is empty for an operation without one.
// Throws std::invalid_argument for an unknown name, a wrong argument count or
// a system that does not exist (yet).
std::optional<double> callInterface(IAircraft* root, const std::string& system, const std::string& operation,
                                    const std::vector<double>& args);

// Registers the "call" command and the "call" kind of "expect".
void addInterfaceCalls(Scenario& scenario);

}  // namespace host
