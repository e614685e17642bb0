#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/ICallouts.h"

namespace host {

// The first officer's checklists: start or stop one, read its state.
const InterfaceTable& calloutsCalls() {
    static const InterfaceTable table = {
        "callouts",
        [](IAircraft* root) -> void* { return root->getCallouts(); },
        {
            OPERATION(ICallouts, toggleChecklist),
            OPERATION(ICallouts, getChecklistState),
        },
    };
    return table;
}

}  // namespace host
