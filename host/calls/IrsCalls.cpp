/*
 * Builds the scenario call tables for the two inertial reference units, "irs1" and "irs2". The two
 * differ only in the aircraft getter that finds their unit, and they share one list of operations.
 * Most operations act on the unit's IIrs interface. The three keypad entries reach the same object
 * through IIrsKeypad: keypad() cross-casts the unit to it and passes a null unit on as null.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IIrs.h"
#include "systems/IIrsKeypad.h"

namespace host {

namespace {

// The keypad's entries come through the unit's second interface.
void* keypad(void* irs) { return irs ? dynamic_cast<IIrsKeypad*>(static_cast<IIrs*>(irs)) : nullptr; }

// Each table calls this once, so each holds its own copy of the same operations, in the same
// order.
std::vector<Operation> irsOperations() {
    return {
        OPERATION(IIrs, getModeSelector),
        OPERATION(IIrs, modeSelectorRight),
        OPERATION(IIrs, modeSelectorLeft),
        OPERATION(IIrs, isOnDcLightOn),
        OPERATION(IIrs, isDcFailLightOn),
        OPERATION(IIrs, isAlignLightOn),
        OPERATION(IIrs, getPitch),
        OPERATION(IIrs, getRoll),
        OPERATION(IIrs, getPitchSmoothed),
        OPERATION(IIrs, getRollSmoothed),
        OPERATION(IIrs, isAttitudeInvalid),
        OPERATION(IIrs, isNavInvalid),
        OPERATION(IIrs, isPositionInvalid),
        OPERATION(IIrs, isHeadingInvalid),
        OPERATION(IIrs, isGroundSpeedInvalid),
        OPERATION(IIrs, getHeading),
        OPERATION(IIrs, getVerticalSpeed),
        OPERATION(IIrs, getTransferSwitch),
        OPERATION(IIrs, transferSwitchRight),
        OPERATION(IIrs, transferSwitchLeft),
        OPERATION_VIA(IIrsKeypad, setEnteredLatitude, keypad),
        OPERATION_VIA(IIrsKeypad, setEnteredLongitude, keypad),
        OPERATION_VIA(IIrsKeypad, setAttitudeHeading, keypad),
    };
}

}  // namespace

// The two inertial reference units, with the entries of the IRS keypad.
const InterfaceTable& irs1Calls() {
    // A function-local static: it is built on the first call and returned by reference afterwards,
    // so a caller may keep the reference.
    static const InterfaceTable table = {"irs1", [](IAircraft* root) -> void* { return root->getIrs1(); },
                                         irsOperations()};
    return table;
}

const InterfaceTable& irs2Calls() {
    // Same as irs1 except that the getter asks for the second unit.
    static const InterfaceTable table = {"irs2", [](IAircraft* root) -> void* { return root->getIrs2(); },
                                         irsOperations()};
    return table;
}

}  // namespace host
