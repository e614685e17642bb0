#include "displays/IPanelElement.h"
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "module/Slots.h"

namespace host {

// The engine display: whether it has its power.
const InterfaceTable& engCalls() {
    static const InterfaceTable table = {
        "eng",
        [](IAircraft* root) -> void* { return root->getDisplay(DISPLAY_ENG); },
        {
            OPERATION(IPanelElement, isUnpowered),
        },
    };
    return table;
}

}  // namespace host
