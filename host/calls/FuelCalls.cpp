/*
 * Exposes the fuel system as the scenario system "fuel": tank quantities in pounds and kilograms,
 * the pump switches and their low-pressure lights, the crossfeed, the gauge level steps and the
 * fuel-flow display. The interface is taken straight from the aircraft root. Every operation is
 * bound by member pointer, so its arity, parsers and listing signature follow the IFuelSystem
 * declaration.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IFuelSystem.h"

namespace host {

// The fuel panel and quantity system.
const InterfaceTable& fuelCalls() {
    static const InterfaceTable table = {
        "fuel",
        [](IAircraft* root) -> void* { return root->getFuelSystem(); },
        {
            OPERATION(IFuelSystem, getTank1Lb),
            OPERATION(IFuelSystem, getTank2Lb),
            OPERATION(IFuelSystem, getCentreLb),
            OPERATION(IFuelSystem, getTank1Kg),
            OPERATION(IFuelSystem, getTank2Kg),
            OPERATION(IFuelSystem, getCentreKg),
            OPERATION(IFuelSystem, getFuelTemperature),
            OPERATION(IFuelSystem, isTank1PumpAOn),
            OPERATION(IFuelSystem, isTank1PumpBOn),
            OPERATION(IFuelSystem, isTank2PumpAOn),
            OPERATION(IFuelSystem, isTank2PumpBOn),
            OPERATION(IFuelSystem, isCentrePumpLOn),
            OPERATION(IFuelSystem, isCentrePumpROn),
            OPERATION(IFuelSystem, toggleTank1PumpA),
            OPERATION(IFuelSystem, toggleTank1PumpB),
            OPERATION(IFuelSystem, toggleTank2PumpA),
            OPERATION(IFuelSystem, toggleTank2PumpB),
            OPERATION(IFuelSystem, toggleCentrePumpL),
            OPERATION(IFuelSystem, toggleCentrePumpR),
            OPERATION(IFuelSystem, isTank1PumpALowPressure),
            OPERATION(IFuelSystem, isTank1PumpBLowPressure),
            OPERATION(IFuelSystem, isTank2PumpALowPressure),
            OPERATION(IFuelSystem, isTank2PumpBLowPressure),
            OPERATION(IFuelSystem, isCentrePumpLLowPressure),
            OPERATION(IFuelSystem, isCentrePumpRLowPressure),
            OPERATION(IFuelSystem, isCrossfeedOpen),
            OPERATION(IFuelSystem, toggleCrossfeed),
            OPERATION(IFuelSystem, getCrossfeedValveLight),
            OPERATION(IFuelSystem, getLevelStepsA),
            OPERATION(IFuelSystem, getLevelStepsB),
            OPERATION(IFuelSystem, getLevelStepsC),
            OPERATION(IFuelSystem, isGaugePowered),
            OPERATION(IFuelSystem, isFuelInKg),
            OPERATION(IFuelSystem, isFuelFlowUsedShown),
            OPERATION(IFuelSystem, isFuelFlowResetShown),
            OPERATION(IFuelSystem, selectFuelFlowUsed),
            OPERATION(IFuelSystem, selectFuelFlowReset),
            OPERATION(IFuelSystem, getEngine1FuelFlowShownLb),
            OPERATION(IFuelSystem, getEngine2FuelFlowShownLb),
            OPERATION(IFuelSystem, getEngine1FuelFlowShownKg),
            OPERATION(IFuelSystem, getEngine2FuelFlowShownKg),
        },
    };
    // Static, so interfaceTables can keep a pointer to it for the whole run.
    return table;
}

}  // namespace host
