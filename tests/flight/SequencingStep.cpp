/*
 * Compares each frame with the last to tell a fix sequenced from other route changes, and measures
 * VERT DEV's jump across it; each call keeps its inputs for the next.
 */
#include "tests/flight/SequencingStep.h"

#include <algorithm>
#include <string_view>

double SequencingStep::see(double now, int activeLeg, const std::string& routeAhead, double verticalDeviation) {
    const bool sequenced = leg_ >= 0 && activeLeg == leg_ + 1;
    // Sequenced, the route ahead is the last frame's less the leg passed.
    const std::size_t firstEnd = routeAhead_.find(' ');
    std::string_view expected = routeAhead_;
    if (sequenced) expected.remove_prefix(std::min(expected.size(), firstEnd + 1));
    if ((activeLeg != leg_ && !sequenced) || routeAhead != expected) routeChanged_ = now;
    else if (sequenced) sequenced_ = now;
    double step = NAN;
    // A mismatch above has just set routeChanged_ to now, so it also blocks this step.
    if (sequenced && std::isfinite(verticalDeviation) && std::isfinite(deviation_) &&
        now - routeChanged_ > ROUTE_CHANGE_S) {
        step = std::fabs(verticalDeviation - deviation_);
        // E.g. last frame leg 3, "LARIK/5000 OSMAN TALIF"; now leg 4, "OSMAN TALIF": sequenced,
        // and passed_ is "LARIK".
        passed_ = routeAhead_.substr(0, std::min(routeAhead_.find('/'), firstEnd));
        before_ = deviation_;
        after_ = verticalDeviation;
    }
    routeAhead_ = routeAhead;
    leg_ = activeLeg;
    deviation_ = verticalDeviation;
    return step;
}
