#pragma once

#include <cmath>
#include <initializer_list>

#include "platform/gfx/GdiplusTypes.h"

namespace platform::gfx {

// Whether every value is a number: the layer refuses geometry that is not.
inline bool finite(std::initializer_list<REAL> values) {
    for (REAL v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace platform::gfx
