// The keyboard commands.
#include "guidance/Autopilot.h"

// Still to come: the key commands. Until then no key is taken.
bool Autopilot::onKeyDown(Aircraft*, int, bool, bool) {
    const auto lock = locked();
    return false;
}
