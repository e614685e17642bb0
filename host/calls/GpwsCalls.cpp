#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IGpws.h"

namespace host {

// The ground-proximity warning's lamps and its glideslope cancel switch.
const InterfaceTable& gpwsCalls() {
    static const InterfaceTable table = {
        "gpws",
        [](IAircraft* root) -> void* { return root->getGpws(); },
        {
            OPERATION(IGpws, isPullUpLightOn),
            OPERATION(IGpws, isBelowGlideslopeLightOn),
            OPERATION(IGpws, cancelGlideslopeAlert),
        },
    };
    return table;
}

}  // namespace host
