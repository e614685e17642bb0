/*
 * Exposes the two hydraulic systems as "hydraulic1" and "hydraulic2", whose finders take the first
 * or the second IHydraulic from the aircraft root. Both tables are built from one shared list of
 * quantity, pressure and pump operations.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IHydraulic.h"

namespace host {

namespace {

// Returns a fresh vector that each table copies once into its static, so both systems offer the
// same operations in the same order.
std::vector<Operation> hydraulicOperations() {
    return {
        OPERATION(IHydraulic, getQuantityFraction),
        OPERATION(IHydraulic, getQuantityPercent),
        OPERATION(IHydraulic, getPressure),
        OPERATION(IHydraulic, isEnginePumpOn),
        OPERATION(IHydraulic, toggleEnginePump),
        OPERATION(IHydraulic, isElectricPumpOn),
        OPERATION(IHydraulic, toggleElectricPump),
        OPERATION(IHydraulic, isEnginePumpLowPressure),
        OPERATION(IHydraulic, isElectricPumpLowPressure),
    };
}

}  // namespace

// Hydraulic systems A and B, one interface each.
const InterfaceTable& hydraulic1Calls() {
    static const InterfaceTable table = {
        "hydraulic1",
        [](IAircraft* root) -> void* { return root->getHydraulic1(); },
        hydraulicOperations(),
    };
    return table;
}

const InterfaceTable& hydraulic2Calls() {
    static const InterfaceTable table = {
        "hydraulic2",
        [](IAircraft* root) -> void* { return root->getHydraulic2(); },
        hydraulicOperations(),
    };
    return table;
}

}  // namespace host
