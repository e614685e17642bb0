/*
 * Builds, once on its first call, the table that exposes the air data computer under the name
 * "adc". Its getter takes the ADC from the aircraft root, and each OPERATION entry names an IAdc
 * method a scenario call may invoke on it.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IAdc.h"

namespace host {

// The air data computer.
const InterfaceTable& adcCalls() {
    // A function-local static, so the table is built once and the same reference is returned on
    // every call.
    static const InterfaceTable table = {
        "adc",
        [](IAircraft* root) -> void* { return root->getAdc(); },
        {
            OPERATION(IAdc, getIas),
            OPERATION(IAdc, getIasSmoothed),
            OPERATION(IAdc, getBaroAltitude),
            OPERATION(IAdc, getMach),
            OPERATION(IAdc, getVmo),
            OPERATION(IAdc, getMmo),
            OPERATION(IAdc, getMaxSpeed),
            OPERATION(IAdc, getMaxMach),
            OPERATION(IAdc, getStallSpeed),
            OPERATION(IAdc, getMinSpeed2),
            OPERATION(IAdc, getSat),
        },
    };
    return table;
}

}  // namespace host
