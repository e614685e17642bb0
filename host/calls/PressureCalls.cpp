/*
 * Builds the "pressure" call table for the cabin pressure panel. Through it a scenario can read
 * the cabin altitude, differential pressure, cabin rate and outflow valve, turn the altitude knobs
 * and the flight-mode switch, and cut out the horn.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IPressure.h"

namespace host {

// The cabin pressure panel.
const InterfaceTable& pressureCalls() {
    // A function-local static, initialised on first use and then shared by every lookup.
    static const InterfaceTable table = {
        "pressure",
        [](IAircraft* root) -> void* { return root->getPressure(); },
        {
            OPERATION(IPressure, getCabinAltitude),
            OPERATION(IPressure, getDifferentialPressure),
            OPERATION(IPressure, getCabinRate),
            OPERATION(IPressure, getLandingAltitude),
            OPERATION(IPressure, changeLandingAltitude),
            OPERATION(IPressure, getFlightAltitude),
            OPERATION(IPressure, changeFlightAltitude),
            OPERATION(IPressure, getCabinAltitudeSelector),
            OPERATION(IPressure, changeCabinAltitudeSelector),
            OPERATION(IPressure, getOutflowValve),
            OPERATION(IPressure, isFlightMode),
            OPERATION(IPressure, toggleFlightMode),
            OPERATION(IPressure, isAutoFailLight),
            OPERATION(IPressure, cutOutHorn),
        },
    };
    return table;
}

}  // namespace host
