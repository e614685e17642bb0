#pragma once

#include <cmath>
#include <string>

// VERT DEV's step as a fix is sequenced, told from the frames the watch
// sees: the active leg, the route ahead of it (each leg's fix and the
// constraints that bear on the path, as text, a leg a word) and VERT DEV
// (NaN while the path law does not fly the descent). A step counts only
// when the route ahead is the last frame's less the leg passed and was not
// changed otherwise within ROUTE_CHANGE_S.
class SequencingStep {
public:
    static constexpr double ROUTE_CHANGE_S = 1;

    // One frame at `now` (s); the step (ft) where a fix was sequenced in it
    // and VERT DEV read on both sides, else NaN.
    double see(double now, int activeLeg, const std::string& routeAhead, double verticalDeviation);

    // When the route ahead last changed otherwise than by a fix sequenced, s.
    double routeChanged() const { return routeChanged_; }
    // When a fix was last sequenced with the route ahead otherwise unchanged, s.
    double sequenced() const { return sequenced_; }
    // The fix passed at the last step, and VERT DEV before and after it.
    const std::string& passed() const { return passed_; }
    double before() const { return before_; }
    double after() const { return after_; }

private:
    std::string routeAhead_;
    int leg_ = -1;
    double deviation_ = NAN;
    double routeChanged_ = -1e9;
    double sequenced_ = -1e9;
    std::string passed_;
    double before_ = NAN, after_ = NAN;
};
