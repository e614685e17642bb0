#include "host/calls/CallTable.h"
#include "module/IAircraft.h"

namespace host {

std::vector<Operation> ehsiOperations();  // EhsiCalls.cpp

// The first officer's EHSI, as the captain's.
const InterfaceTable& ehsi2Calls() {
    static const InterfaceTable table = {"ehsi2", [](IAircraft* root) -> void* { return root->getEhsi2(); },
                                         ehsiOperations()};
    return table;
}

}  // namespace host
