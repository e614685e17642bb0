/*
 * Exposes the GPS as the scenario system "gps": tracks, ground speed, position, altitude and the
 * failure flag, with the interface taken straight from the aircraft root.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IGps.h"

namespace host {

// The GPS.
const InterfaceTable& gpsCalls() {
    // Built once, on first use.
    static const InterfaceTable table = {
        "gps",
        [](IAircraft* root) -> void* { return root->getGps(); },
        {
            OPERATION(IGps, getTrackA),
            OPERATION(IGps, getTrackB),
            OPERATION(IGps, getGroundSpeed),
            OPERATION(IGps, getLatitude),
            OPERATION(IGps, getLongitude),
            OPERATION(IGps, getAltitude),
            OPERATION(IGps, isFailed),
        },
    };
    return table;
}

}  // namespace host
