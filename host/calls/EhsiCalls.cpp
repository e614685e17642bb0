#include "displays/Ehsi.h"
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"

namespace host {

namespace {

// The brightness knob reaches the display through its panel-element interface.
void* ehsiPanelElement(void* ehsi) {
    return ehsi ? dynamic_cast<IPanelElement*>(static_cast<IEhsi*>(ehsi)) : nullptr;
}

// The weather radar hands it a Graphics; a scenario has none to give, so the
// call reaches the display with none, which draws nothing.
Operation fillBackground() {
    return Operation{"fillBackground", 0,
                     [](void* target, const std::string*) -> CallResult {
                         static_cast<IEhsi*>(target)->fillBackground(nullptr);
                         return std::monostate{};
                     },
                     nullptr, virtualSlot(&IEhsi::fillBackground), [] { return std::string(); }};
}

}  // namespace

std::vector<Operation> ehsiOperations() {
    return {
        OPERATION(IEhsi, getMode),
        OPERATION(IEhsi, modeUp),
        OPERATION(IEhsi, modeDown),
        OPERATION(IEhsi, getRange),
        OPERATION(IEhsi, rangeUp),
        OPERATION(IEhsi, rangeDown),
        OPERATION(IEhsi, getMapRadius),
        OPERATION(IEhsi, isWeatherOn),
        OPERATION(IEhsi, toggleWeather),
        OPERATION(IEhsi, isVorAdfOn),
        OPERATION(IEhsi, toggleVorAdf),
        OPERATION(IEhsi, isNavaidsOn),
        OPERATION(IEhsi, toggleNavaids),
        OPERATION(IEhsi, isAirportsOn),
        OPERATION(IEhsi, toggleAirports),
        OPERATION(IEhsi, isRouteDataOn),
        OPERATION(IEhsi, toggleRouteData),
        OPERATION(IEhsi, isWaypointsOn),
        OPERATION(IEhsi, toggleWaypoints),
        OPERATION(IEhsi, isTrafficOn),
        OPERATION(IEhsi, toggleTraffic),
        OPERATION(IEhsi, isWindValid),
        fillBackground(),
        OPERATION_VIA(IPanelElement, getBrightness, ehsiPanelElement),
        OPERATION_VIA(IPanelElement, setBrightness, ehsiPanelElement),
        OPERATION_VIA(IPanelElement, adjustBrightness, ehsiPanelElement),
    };
}

// The captain's EHSI: its selectors, option buttons, wind flag and brightness.
const InterfaceTable& ehsi1Calls() {
    static const InterfaceTable table = {"ehsi1", [](IAircraft* root) -> void* { return root->getEhsi1(); },
                                         ehsiOperations()};
    return table;
}

}  // namespace host
