#include "displays/IPanelElement.h"
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "module/Slots.h"

namespace host {

// The flight information display: whether it has its power.
const InterfaceTable& finfoCalls() {
    static const InterfaceTable table = {
        "finfo",
        [](IAircraft* root) -> void* { return root->getDisplay(DISPLAY_FINFO); },
        {
            OPERATION(IPanelElement, isUnpowered),
        },
    };
    return table;
}

}  // namespace host
