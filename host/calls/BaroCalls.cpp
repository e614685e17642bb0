/*
 * Registers the barometric system as the scenario system "baro", with the interface taken straight
 * from the aircraft root. Each of the seventeen operations is bound by member pointer, so its
 * name, argument count, word parsers, virtual slot and listing signature all come from the IBaro
 * declaration.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IBaro.h"

namespace host {

// The two barometric altimeters and the pressure model.
const InterfaceTable& baroCalls() {
    // A function-local static: the table is built on the first call, and every later caller gets
    // the same object.
    static const InterfaceTable table = {
        "baro",
        [](IAircraft* root) -> void* { return root->getBaro(); },
        {
            OPERATION(IBaro, getReferencePressure),
            OPERATION(IBaro, setReferenceAltitude),
            OPERATION(IBaro, getAltimeter1Mbar),
            OPERATION(IBaro, getAltimeter1InHg),
            OPERATION(IBaro, getAltitude1),
            OPERATION(IBaro, getAltimeter2Mbar),
            OPERATION(IBaro, getAltimeter2InHg),
            OPERATION(IBaro, getAltitude2),
            OPERATION(IBaro, pressureAtAltitude),
            OPERATION(IBaro, altitudeAtPressure),
            OPERATION(IBaro, pressureDifference),
            OPERATION(IBaro, altitudeDifference),
            OPERATION(IBaro, altitudeAfterPressureChange),
            OPERATION(IBaro, incAltimeter1),
            OPERATION(IBaro, decAltimeter1),
            OPERATION(IBaro, incAltimeter2),
            OPERATION(IBaro, decAltimeter2),
        },
    };
    // The table is static, so the reference stays valid for as long as interfaceTables keeps its
    // address.
    return table;
}

}  // namespace host
