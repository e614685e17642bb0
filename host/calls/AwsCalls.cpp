#include "host/calls/CallTable.h"
#include "module/IAircraft.h"
#include "systems/IAws.h"

namespace host {

// The aural warning unit: sounds by number, forced or through its power gate.
const InterfaceTable& awsCalls() {
    static const InterfaceTable table = {
        "aws",
        [](IAircraft* root) -> void* { return root->getAws(); },
        {
            OPERATION(IAws, play),
            OPERATION(IAws, playLoop),
            OPERATION(IAws, stop),
            OPERATION(IAws, enqueue),
        },
    };
    return table;
}

}  // namespace host
