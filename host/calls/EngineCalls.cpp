/*
 * Exposes the two engines as the scenario systems "engine1" and "engine2". Both tables are built
 * from the one operation list that engineOperations returns: the member pointers belong to
 * IJetEngine, so they work on either engine. Only the finder differs, picking the first or the
 * second engine from the aircraft root. Each table copies the list once, when its static is first
 * built.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IJetEngine.h"

namespace host {

namespace {

// Returns a fresh vector on each call, and each engine table keeps its own copy. An operation
// added here therefore appears on both engines, in the same place.
std::vector<Operation> engineOperations() {
    return {
        OPERATION(IJetEngine, getN1),
        OPERATION(IJetEngine, getN2),
        OPERATION(IJetEngine, getThrottleLever),
        OPERATION(IJetEngine, getEgt),
        OPERATION(IJetEngine, getFuelFlowPph),
        OPERATION(IJetEngine, getFuelFlowKgh),
        OPERATION(IJetEngine, getOilPressure),
        OPERATION(IJetEngine, getOilTemperature),
        OPERATION(IJetEngine, getOilQuantity),
        OPERATION(IJetEngine, isThrottleReverse),
        OPERATION(IJetEngine, isStarterOrIgniting),
        OPERATION(IJetEngine, isRunning),
        OPERATION(IJetEngine, sendEngineEvent),
        OPERATION(IJetEngine, getFuelLever),
        OPERATION(IJetEngine, setFuelLeverCutoff),
        OPERATION(IJetEngine, setFuelLeverIdle),
        OPERATION(IJetEngine, isAntiIceOn),
        OPERATION(IJetEngine, setAntiIce),
        OPERATION(IJetEngine, getEngineValveLight),
        OPERATION(IJetEngine, getStartSwitch),
        OPERATION(IJetEngine, startSwitchRight),
        OPERATION(IJetEngine, startSwitchLeft),
        OPERATION(IJetEngine, getThrottlePosition),
        OPERATION(IJetEngine, setThrottle),
        OPERATION(IJetEngine, setThrottleFraction),
        OPERATION(IJetEngine, isStartActive),
        OPERATION(IJetEngine, isReverserDeployed),
        OPERATION(IJetEngine, getIgnitionSelector),
        OPERATION(IJetEngine, ignitionSelectorRight),
        OPERATION(IJetEngine, ignitionSelectorLeft),
        OPERATION(IJetEngine, isOilPressureLow),
    };
}

}  // namespace

// The two engines, one interface each.
const InterfaceTable& engine1Calls() {
    static const InterfaceTable table = {
        "engine1",
        [](IAircraft* root) -> void* { return root->getEngine1(); },
        engineOperations(),
    };
    return table;
}

// The same as engine1Calls apart from its name and its finder. Scenarios address the engines by
// these names, so the two names must stay distinct.
const InterfaceTable& engine2Calls() {
    static const InterfaceTable table = {
        "engine2",
        [](IAircraft* root) -> void* { return root->getEngine2(); },
        engineOperations(),
    };
    return table;
}

}  // namespace host
