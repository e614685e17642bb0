#include "fms/IFms.h"
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"

namespace host {

// The FMS as the CDU gauge drives it: characters as their codes, keys as
// their numbers (0 to 28); the screen prints 1 when there is one.
const InterfaceTable& fmsCalls() {
    static const InterfaceTable table = {
        "fms",
        [](IAircraft* root) -> void* { return root->getFms(); },
        {
            OPERATION(IFms, enterChar),
            OPERATION(IFms, pressKey),
            OPERATION(IFms, getScreen),
            OPERATION(IFms, hasMessage),
            OPERATION(IFms, isExecLit),
            OPERATION(IFms, getN1Limit2),
            OPERATION(IFms, getN1Limit1),
            OPERATION(IFms, thrustModeLabel),
            OPERATION(IFms, getThrustMode),
            OPERATION(IFms, isMsgLit),
            OPERATION(IFms, clearMsgLight),
            OPERATION(IFms, getSpeedBug),
            OPERATION(IFms, isKeyboardMode),
            OPERATION(IFms, toggleKeyboardMode),
        },
    };
    return table;
}

}  // namespace host
