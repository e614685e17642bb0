/*
 * Exposes the battery as the scenario system "battery", reached through the electric system rather
 * than straight from the aircraft root.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IBattery.h"
#include "systems/IElectric.h"

namespace host {

// The ship's battery.
const InterfaceTable& batteryCalls() {
    static const InterfaceTable table = {
        "battery",
        [](IAircraft* root) -> void* {
            // The battery hangs off the electric system. If there is no electric system, the
            // finder yields null, and callInterface then reports the system as not existing yet.
            IElectric* e = root->getElectric();
            return e ? e->getBattery() : nullptr;
        },
        {
            OPERATION(IBattery, getTemperature),
            OPERATION(IBattery, isConnected),
            OPERATION(IBattery, setConnected),
            OPERATION(IBattery, toggleConnected),
            OPERATION(IBattery, isSupplying),
            OPERATION(IBattery, isGuardOpen),
            OPERATION(IBattery, toggleGuard),
        },
    };
    return table;
}

}  // namespace host
