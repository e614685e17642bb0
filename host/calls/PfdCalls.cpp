#include "displays/IPanelElement.h"
#include "displays/IPfd.h"
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"

namespace host {

namespace {

// The brightness knob reaches the display through its panel-element interface.
void* pfdPanelElement(void* pfd) { return pfd ? dynamic_cast<IPanelElement*>(static_cast<IPfd*>(pfd)) : nullptr; }

std::vector<Operation> pfdOperations() {
    return {
        OPERATION(IPfd, getDecisionHeight),
        OPERATION(IPfd, adjustDecisionHeight),
        OPERATION(IPfd, resetDecisionHeightAlert),
        OPERATION_VIA(IPanelElement, getBrightness, pfdPanelElement),
        OPERATION_VIA(IPanelElement, setBrightness, pfdPanelElement),
        OPERATION_VIA(IPanelElement, adjustBrightness, pfdPanelElement),
    };
}

}  // namespace

// The two attitude displays: the decision-height knob and reset, and the brightness.
const InterfaceTable& pfd1Calls() {
    static const InterfaceTable table = {"pfd1", [](IAircraft* root) -> void* { return root->getPfd1(); },
                                         pfdOperations()};
    return table;
}

const InterfaceTable& pfd2Calls() {
    static const InterfaceTable table = {"pfd2", [](IAircraft* root) -> void* { return root->getPfd2(); },
                                         pfdOperations()};
    return table;
}

}  // namespace host
