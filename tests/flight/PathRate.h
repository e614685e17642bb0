#pragma once

#include <cmath>

// The vertical speed against the path's own rate while the path law flies,
// told from the frames the watch sees: within MARGIN_FT of the path, the
// share of the path's rate flown (the steeper, the larger); and, once the
// descent has reached the path's rate since the path law began to fly (the
// pitch-over done), how far the aircraft has risen above the path while
// flying shallower than it, from where it last flew at the path's rate or
// steeper (from the path, where that was under it): an aircraft levelling
// on a path that does not level drifts off it upward by the path's rate, a
// flap's balloon or the V/S law's lag by a few tens of feet.
class PathRate {
public:
    static constexpr double MARGIN_FT = 300;
    // Off the final approach the path law never descends at less than this, fpm.
    static constexpr double SHALLOWEST_FPM = -1000;

    // The path's rate along `angleDeg` at `groundSpeedKt`, fpm (down
    // negative): its own on the final approach, elsewhere never shallower
    // than the path law flies.
    static double nominal(double groundSpeedKt, double angleDeg, bool finalApproach);

    struct Reading {
        double share = NAN;   // of the path's rate flown, within the margin; NaN not read
        double riseFt = NAN;  // risen above the path flying shallower than it; NaN not read
    };
    // One frame the path law flies, VERT DEV `deviationFt`.
    Reading see(double verticalSpeedFpm, double nominalFpm, double deviationFt);
    // The path law stopped flying: the next descent is pitched over anew.
    void restart() { reached_ = false; }

private:
    bool reached_ = false;
    double from_ = 0;  // ft above the path where it last flew at the path's rate
};
