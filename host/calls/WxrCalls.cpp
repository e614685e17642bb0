#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IWxr.h"

namespace host {

// The weather-radar bridge's one answer to the gauges.
const InterfaceTable& wxrCalls() {
    static const InterfaceTable table = {
        "wxr",
        [](IAircraft* root) -> void* { return root->getWxr(); },
        {
            OPERATION(IWxr, isImageValid),
        },
    };
    return table;
}

}  // namespace host
