/*
 * Exposes the electrical panel as the scenario system "electric": the buses and off-bus lights,
 * the power switches and their guards, the meter selectors and readings, and the power-on and
 * power-off timers. The interface comes straight from the aircraft root. The operations that hand
 * out a sub-interface return a pointer, which the call layer reports as 1 when present and 0 when
 * absent. The sub-interfaces themselves are driven through their own tables, such as "battery" and
 * "gpu".
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IElectric.h"

namespace host {

// The electrical panel and its network.
const InterfaceTable& electricCalls() {
    static const InterfaceTable table = {
        "electric",
        [](IAircraft* root) -> void* { return root->getElectric(); },
        {
            OPERATION(IElectric, getBattery),
            OPERATION(IElectric, getGpu),
            OPERATION(IElectric, getGenerator1),
            OPERATION(IElectric, getGenerator2),
            OPERATION(IElectric, getApu),
            OPERATION(IElectric, isAnnunciatorPowerAvailable),
            OPERATION(IElectric, isOnBatteryOnly),
            OPERATION(IElectric, isBus2Powered),
            OPERATION(IElectric, isBus3Powered),
            OPERATION(IElectric, isBus10Powered),
            OPERATION(IElectric, isBus6Powered),
            OPERATION(IElectric, isBatteryOn),
            OPERATION(IElectric, setBattery),
            OPERATION(IElectric, toggleBattery),
            OPERATION(IElectric, isBatteryGuardOpen),
            OPERATION(IElectric, toggleBatteryGuard),
            OPERATION(IElectric, isStandbyGuardOpen),
            OPERATION(IElectric, toggleStandbyGuard),
            OPERATION(IElectric, getStandbyPowerSwitch),
            OPERATION(IElectric, incStandbyPowerSwitch),
            OPERATION(IElectric, decStandbyPowerSwitch),
            OPERATION(IElectric, getGen1Switch),
            OPERATION(IElectric, getGen2Switch),
            OPERATION(IElectric, setGen1Switch),
            OPERATION(IElectric, setGen2Switch),
            OPERATION(IElectric, getApuGen1Switch),
            OPERATION(IElectric, getApuGen2Switch),
            OPERATION(IElectric, setApuGen1Switch),
            OPERATION(IElectric, setApuGen2Switch),
            OPERATION(IElectric, getGroundPowerSwitch),
            OPERATION(IElectric, setGroundPowerSwitch),
            OPERATION(IElectric, isGalleyPowerOn),
            OPERATION(IElectric, toggleGalleyPower),
            OPERATION(IElectric, isStandbyPowerOffLight),
            OPERATION(IElectric, isBus4OffLight),
            OPERATION(IElectric, isBus5OffLight),
            OPERATION(IElectric, isBus0OffLight),
            OPERATION(IElectric, isBus1OffLight),
            OPERATION(IElectric, isGen1OffBusLight),
            OPERATION(IElectric, isGen2OffBusLight),
            OPERATION(IElectric, isApuGenOffBusLight),
            OPERATION(IElectric, getDcMeterSelector),
            OPERATION(IElectric, incDcMeterSelector),
            OPERATION(IElectric, decDcMeterSelector),
            OPERATION(IElectric, getAcMeterSelector),
            OPERATION(IElectric, incAcMeterSelector),
            OPERATION(IElectric, decAcMeterSelector),
            OPERATION(IElectric, getDcVolts),
            OPERATION(IElectric, getDcAmps),
            OPERATION(IElectric, getAcFrequency),
            OPERATION(IElectric, getAcVolts),
            OPERATION(IElectric, isAuxSwitchOn),
            OPERATION(IElectric, toggleAuxSwitch),
            OPERATION(IElectric, getBus6PowerOnTime),
            OPERATION(IElectric, getBus6PowerOffTime),
            OPERATION(IElectric, getBatteryPowerOnTime),
            OPERATION(IElectric, getBatteryPowerOffTime),
            OPERATION(IElectric, getDcPowerOnTime),
            OPERATION(IElectric, getDcPowerOffTime),
        },
    };
    // The static table lives for the whole program, so the pointer interfaceTables keeps to it
    // stays valid.
    return table;
}

}  // namespace host
