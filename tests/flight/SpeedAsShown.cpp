/*
 * Two checks on VNAV's speed against what the crew sees, each 0 where it does not apply.
 */
#include "tests/flight/SpeedAsShown.h"

#include <algorithm>
#include <cmath>

double SpeedAsShown::machOffPage(double vnavMach, double pageMach) {
    // NaN fails both tests too.
    if (!(vnavMach > 0) || !(pageMach > 0)) return 0;
    return std::fabs(vnavMach - pageMach);
}

double SpeedAsShown::dragWhileSlowKt(double iasKt, double targetKt, bool dragShown, bool aboveThePath) {
    if (!dragShown || aboveThePath || !(targetKt > 0)) return 0;
    return std::max(targetKt - iasKt, 0.0);
}
