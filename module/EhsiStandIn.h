#pragma once

#include <cstdint>

// What the first EHSI tells its neighbours while the EHSI is not built yet:
// its mode (0 to 6, 6 PLAN; it starts in 4) and whether its wind is valid.
// Tests set it on the Aircraft; the EHSI answers for itself once it exists.
struct EhsiStandIn {
    std::int32_t mode = 4;
    bool windValid = false;
};
