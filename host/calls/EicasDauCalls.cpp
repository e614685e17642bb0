/*
 * Exposes the master caution and its annunciator channels as the scenario system "eicasdau", with
 * the interface taken straight from the aircraft root.
 */
#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IEicasDau.h"

namespace host {

// The master caution and its annunciator channels.
const InterfaceTable& eicasDauCalls() {
    // Each operation's arity and argument parsers come from its IEicasDau signature, so a wrong
    // word count is caught in the same way for every entry.
    static const InterfaceTable table = {
        "eicasdau",
        [](IAircraft* root) -> void* { return root->getEicasDau(); },
        {
            OPERATION(IEicasDau, setCaution),
            OPERATION(IEicasDau, getCaution),
            OPERATION(IEicasDau, setCaution2),
            OPERATION(IEicasDau, getCaution2),
            OPERATION(IEicasDau, isAnnunciatorLit),
            OPERATION(IEicasDau, resetMasterCaution),
            OPERATION(IEicasDau, pressRecall),
            OPERATION(IEicasDau, isReservedCautionFlagSet),
            OPERATION(IEicasDau, isMasterCautionActive),
        },
    };
    return table;
}

}  // namespace host
