#pragma once

#include <algorithm>

namespace host {

// The value moved toward the target by at most step (a lever, a spool, a
// surface that travels at a limited rate).
inline double toward(double value, double target, double step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

}  // namespace host
