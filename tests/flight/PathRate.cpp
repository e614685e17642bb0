/*
 * Works out the path's own descent rate and compares each frame's vertical speed with it. see
 * keeps reached_ and from_ between calls, so frames must arrive in order, and restart clears
 * reached_ when the path law stops flying.
 */
#include "tests/flight/PathRate.h"

#include <algorithm>
#include <cmath>

#include "core/Units.h"

double PathRate::nominal(double groundSpeedKt, double angleDeg, bool finalApproach) {
    const double feetPerMinute = knotsToFeetPerMinute(groundSpeedKt);
    const double own = -feetPerMinute * std::tan(angleDeg * M_PI / 180);
    // min keeps the steeper, more negative rate: off the final approach, -800 fpm becomes -1000.
    return finalApproach ? own : std::min(own, SHALLOWEST_FPM);
}

PathRate::Reading PathRate::see(double verticalSpeedFpm, double nominalFpm, double deviationFt) {
    Reading r;
    if (!(nominalFpm < 0)) return r;
    const double share = verticalSpeedFpm / nominalFpm;
    if (std::fabs(deviationFt) <= MARGIN_FT) r.share = share;
    if (share >= 1) {
        reached_ = true;
        from_ = std::max(deviationFt, 0.0);
    } else if (reached_) {
        r.riseFt = std::max(deviationFt - from_, 0.0);
    }
    return r;
}
