/*
 * Builds the "lights" call table, which opens the lighting panel's ILights operations to scenarios
 * under that system word. Many switches come as a query and a toggle (isNavOn, toggleNav). Others
 * come as a getter with Right and Left steps (getSeatbeltSign, seatbeltSignRight,
 * seatbeltSignLeft). Either way, a scenario can move a control and then expect its reading.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/ILights.h"

namespace host {

// The lighting panel.
const InterfaceTable& lightsCalls() {
    // Built once, on the first call, and kept for the life of the program. The getter lambda finds
    // the panel from whichever aircraft root each call passes in, so the one table serves every
    // root.
    static const InterfaceTable table = {
        "lights",
        [](IAircraft* root) -> void* { return root->getLights(); },
        {
            OPERATION(ILights, isPanelLightOn),
            OPERATION(ILights, togglePanelLight),
            OPERATION(ILights, isPanelLight2On),
            OPERATION(ILights, togglePanelLight2),
            OPERATION(ILights, getPanelLightVisible),
            OPERATION(ILights, getEmergencyLights),
            OPERATION(ILights, emergencyLightsRight),
            OPERATION(ILights, emergencyLightsLeft),
            OPERATION(ILights, isEmergencyGuardOpen),
            OPERATION(ILights, toggleEmergencyGuard),
            OPERATION(ILights, isNavOn),
            OPERATION(ILights, toggleNav),
            OPERATION(ILights, isStrobeOn),
            OPERATION(ILights, toggleStrobe),
            OPERATION(ILights, isBeaconOn),
            OPERATION(ILights, toggleBeacon),
            OPERATION(ILights, isLandingLightsOn),
            OPERATION(ILights, toggleLandingLights),
            OPERATION(ILights, isTaxiLightOn),
            OPERATION(ILights, toggleTaxiLight),
            OPERATION(ILights, isLogoLightOn),
            OPERATION(ILights, toggleLogoLight),
            OPERATION(ILights, getSeatbeltSign),
            OPERATION(ILights, seatbeltSignRight),
            OPERATION(ILights, seatbeltSignLeft),
            OPERATION(ILights, getNoSmokingSign),
            OPERATION(ILights, noSmokingSignRight),
            OPERATION(ILights, noSmokingSignLeft),
            OPERATION(ILights, isExtraLight1On),
            OPERATION(ILights, toggleExtraLight1),
            OPERATION(ILights, isExtraLight2On),
            OPERATION(ILights, toggleExtraLight2),
            OPERATION(ILights, getPositionSwitch),
            OPERATION(ILights, positionSwitchRight),
            OPERATION(ILights, positionSwitchLeft),
            OPERATION(ILights, isExtraLight3On),
            OPERATION(ILights, toggleExtraLight3),
            OPERATION(ILights, isExtraLight4On),
            OPERATION(ILights, toggleExtraLight4),
            OPERATION(ILights, callAttendant),
        },
    };
    // Callers get a reference to the static table, not a copy.
    return table;
}

}  // namespace host
