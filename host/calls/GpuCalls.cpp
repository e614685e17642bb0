#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IElectric.h"
#include "systems/IGpu.h"

namespace host {

// Ground power.
const InterfaceTable& gpuCalls() {
    static const InterfaceTable table = {
        "gpu",
        [](IAircraft* root) -> void* {
            IElectric* e = root->getElectric();
            return e ? e->getGpu() : nullptr;
        },
        {
            OPERATION(IGpu, isPowerReady),
            OPERATION(IGpu, setAvailable),
            OPERATION(IGpu, clearAvailable),
        },
    };
    return table;
}

}  // namespace host
