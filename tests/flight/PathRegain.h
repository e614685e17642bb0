#pragma once

#include <cmath>

// The path regained, or the crew told it will not be: VERT DEV read while
// VNAV descends (NaN where it does not), and whether an alert (DES PATH
// UNACHIEVABLE, DRAG REQUIRED or UNABLE NEXT ALTITUDE) is shown. Where a
// constraint's fix is passed more than MARGIN_FT above the path (VERT DEV of
// the last frame read before it), the aircraft was held above the path in
// silence unless an alert was shown since it last rose above the margin.
class PathRegain {
public:
    static constexpr double MARGIN_FT = 300;

    // One frame at `now` (s).
    void see(double now, double verticalDeviation, bool alertShown);
    // A constraint's fix passed at `now`: VERT DEV there where the aircraft
    // stood above the margin in silence, else 0.
    double fixPassed(double now) const;

    double deviation() const { return deviation_; }     // the last read, ft
    double aboveSince() const { return aboveSince_; }   // s; negative within the margin
    double alertedAt() const { return alertedAt_; }     // the first alert since, s; negative none

private:
    double deviation_ = NAN;
    double aboveSince_ = -1;
    double alertedAt_ = -1;
};
