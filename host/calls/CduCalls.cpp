/*
 * Exposes the CDU display's brightness knob as the scenario system "cdu". It is found through the
 * aircraft's DISPLAY_CDU display slot and driven through its panel-element interface.
 */
#include "displays/IPanelElement.h"
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "module/Slots.h"

namespace host {

// The CDU display's brightness knob.
const InterfaceTable& cduCalls() {
    static const InterfaceTable table = {
        "cdu",
        [](IAircraft* root) -> void* { return root->getDisplay(DISPLAY_CDU); },
        {
            OPERATION(IPanelElement, getBrightness),
            OPERATION(IPanelElement, setBrightness),
            OPERATION(IPanelElement, adjustBrightness),
        },
    };
    return table;
}

}  // namespace host
