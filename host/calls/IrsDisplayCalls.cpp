/*
 * Builds the "irs" call table for the IRS display unit, covering its selectors, lamps and keypad.
 * All operations but one come from OPERATION. keyPressed is written out by hand so that its single
 * argument word goes through pressKey's check before the display sees it.
 */
#include <stdexcept>

#include "displays/IIrsDisplay.h"
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"

namespace host {

namespace {

// A keypad key is its digit, as the gauge passes its character: "4" is '4'.
CallResult pressKey(void* target, const std::string* args) {
    const std::string& word = args[0];
    // Anything but a single character from '0' to '9' is refused before the display is touched:
    // "12", "" and "A" all throw.
    if (word.size() != 1 || word[0] < '0' || word[0] > '9')
        throw std::invalid_argument("'" + word + "' is not a keypad key (0 to 9)");
    static_cast<IIrsDisplay*>(target)->keyPressed(char16_t(word[0]));
    return std::monostate{};
}

}  // namespace

// The IRS display unit: its selectors, lamps and keypad.
const InterfaceTable& irsDisplayCalls() {
    static const InterfaceTable table = {
        "irs",
        [](IAircraft* root) -> void* { return root->getIrsDisplay(); },
        {
            OPERATION(IIrsDisplay, isRightSystem),
            OPERATION(IIrsDisplay, toggleSystem),
            OPERATION(IIrsDisplay, getDisplaySelect),
            OPERATION(IIrsDisplay, displaySelectRight),
            OPERATION(IIrsDisplay, displaySelectLeft),
            OPERATION(IIrsDisplay, isClearLit),
            OPERATION(IIrsDisplay, isEnterLit),
            Operation{"keyPressed", 1, &pressKey, nullptr, virtualSlot(&IIrsDisplay::keyPressed),
                      [] { return std::string(" DIGIT"); }},
            OPERATION(IIrsDisplay, enter),
            OPERATION(IIrsDisplay, clear),
        },
    };
    return table;
}

}  // namespace host
