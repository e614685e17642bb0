/*
 * Records when VERT DEV last rose above the margin and the first alert after that; fixPassed
 * returns the last deviation only if no alert had come by then.
 */
#include "tests/flight/PathRegain.h"

void PathRegain::see(double now, double verticalDeviation, bool alertShown) {
    deviation_ = verticalDeviation;
    if (!(verticalDeviation > MARGIN_FT)) {
        aboveSince_ = alertedAt_ = -1;
        return;
    }
    if (aboveSince_ < 0) aboveSince_ = now;
    if (alertShown && alertedAt_ < 0) alertedAt_ = now;
}

double PathRegain::fixPassed(double now) const {
    const bool silent = alertedAt_ < 0 || alertedAt_ > now;
    return deviation_ > MARGIN_FT && silent ? deviation_ : 0.0;
}
