#pragma once

#include <cmath>

// The vertical speed against the path's own rate while the path law flies,
// told from the frames the watch sees: within MARGIN_FT of the path, the
// share of the path's rate flown (the steeper, the larger); at or above the
// path, once the descent has reached the path's rate since the path law
// began to fly (the pitch-over done), the share of that rate it falls short
// by: an aircraft levelling on a path that does not level, or
// flying shallower than the path above it, drifts off it upward.
class PathRate {
public:
    static constexpr double MARGIN_FT = 300;
    // Off the final approach the path law never descends at less than this, fpm.
    static constexpr double SHALLOWEST_FPM = -1000;
    static constexpr double SHORTFALL = 0.5;

    // The path's rate along `angleDeg` at `groundSpeedKt`, fpm (down
    // negative): its own on the final approach, elsewhere never shallower
    // than the path law flies.
    static double nominal(double groundSpeedKt, double angleDeg, bool finalApproach);

    struct Reading {
        double share = NAN;      // of the path's rate flown, within the margin; NaN not read
        double shortfall = NAN;  // of the path's rate fallen short by, at or above the path; NaN not read
    };
    // One frame the path law flies, VERT DEV `deviationFt`.
    Reading see(double verticalSpeedFpm, double nominalFpm, double deviationFt);
    // The path law stopped flying: the next descent is pitched over anew.
    void restart() { reached_ = false; }

private:
    bool reached_ = false;
};
