/*
 * Builds the "radalt" call table: four queries on the radio altimeter, giving its altitude, its
 * displayed altitude and whether each pilot's side is powered.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IRadAlt.h"

namespace host {

// The radio altimeter.
const InterfaceTable& radAltCalls() {
    static const InterfaceTable table = {
        "radalt",
        [](IAircraft* root) -> void* { return root->getRadAlt(); },
        {
            OPERATION(IRadAlt, getAltitude),
            OPERATION(IRadAlt, getDisplayedAltitude),
            OPERATION(IRadAlt, isCaptainPowered),
            OPERATION(IRadAlt, isFirstOfficerPowered),
        },
    };
    return table;
}

}  // namespace host
