/*
 * Builds, once on its first call, the table that exposes the APU under the name "apu". The APU is
 * reached through the electric system, and each OPERATION entry names an IApu method a scenario
 * call may invoke.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IApu.h"
#include "systems/IElectric.h"

namespace host {

// The APU and its generator.
const InterfaceTable& apuCalls() {
    static const InterfaceTable table = {
        "apu",
        [](IAircraft* root) -> void* {
            // When the aircraft has no electric system the getter yields null instead of
            // dereferencing it, so there is no APU object.
            IElectric* e = root->getElectric();
            return e ? e->getApu() : nullptr;
        },
        {
            OPERATION(IApu, isGeneratorAvailable),
            OPERATION(IApu, getGeneratorLoad),
            OPERATION(IApu, getApuSwitch),
            OPERATION(IApu, setApuSwitch),
            OPERATION(IApu, incApuSwitch),
            OPERATION(IApu, decApuSwitch),
            OPERATION(IApu, getN),
            OPERATION(IApu, getEgt),
            OPERATION(IApu, getFuelFlow),
            OPERATION(IApu, isLowOilPressureLight),
        },
    };
    return table;
}

}  // namespace host
