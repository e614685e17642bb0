/*
 * Exposes the cockpit clocks as the scenario system "clock": mode selectors, chronograph buttons,
 * elapsed-time counters and display texts. The call layer only turns a const char* result into
 * text, so the display texts come back as quoted strings. Flags and numbers come back as doubles.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IClock.h"

namespace host {

// The two cockpit clocks; the display texts print as text.
const InterfaceTable& clockCalls() {
    // Should a display text come back as a null pointer, the result conversion gives an empty
    // string instead.
    static const InterfaceTable table = {
        "clock",
        [](IAircraft* root) -> void* { return root->getClock(); },
        {
            OPERATION(IClock, isClock1Dark),
            OPERATION(IClock, isClock2Dark),
            OPERATION(IClock, getMode1),
            OPERATION(IClock, toggleMode1),
            OPERATION(IClock, getMode2),
            OPERATION(IClock, toggleMode2),
            OPERATION(IClock, getChrono1State),
            OPERATION(IClock, pressChrono1),
            OPERATION(IClock, resetChrono1),
            OPERATION(IClock, getChrono2State),
            OPERATION(IClock, pressChrono2),
            OPERATION(IClock, resetChrono2),
            OPERATION(IClock, getDisplayText1),
            OPERATION(IClock, getDisplayText2),
            OPERATION(IClock, getDisplayText3),
            OPERATION(IClock, getDisplayText4),
            OPERATION(IClock, getDisplayText5),
            OPERATION(IClock, getDisplayText6),
            OPERATION(IClock, isElapsed1Active),
            OPERATION(IClock, isElapsed2Active),
            OPERATION(IClock, cycleElapsed1),
            OPERATION(IClock, cycleElapsed2),
            OPERATION(IClock, getElapsed1),
            OPERATION(IClock, getElapsed2),
        },
    };
    return table;
}

}  // namespace host
