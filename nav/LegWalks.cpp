/*
 * Gathers, once per legs revision, active leg and leg count, what the per-tick searches along a
 * flight plan read, so each search costs little. bring sums leg distances into running ends, fills
 * backwards for each leg the next constraint a climb or descent search stops at, and lists the
 * leading at-or-below constraints. Both searches read only these, so bring runs first.
 */
#include "nav/LegWalks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "nav/FlightPlan.h"

// Descent example: at-or-below 10000 with a predicted 9700 does not count (9900 < 10000);
// predicted 9900 does. A predicted altitude below 1 always counts; the sum is widened so it cannot
// overflow.
bool constraintCounts(const VnavRecord& vnav, int phase) {
    if (!vnav.altitudeValid) return false;
    return phase == ALTITUDE_PHASE_CLIMB ? vnav.altitudeType != ALTITUDE_AT_OR_ABOVE
                                         : vnav.altitudeType != ALTITUDE_AT_OR_BELOW || vnav.predictedAltitude < 1 ||
                                               std::int64_t{vnav.predictedAltitude} + 200 >= vnav.altitude;
}

void legsChangedUnannounced(const char* search, double gathered, double walked) {
    std::fprintf(stderr, "%s: gathered %.17g, walked %.17g: the legs changed unannounced\n", search, gathered,
                 walked);
    std::abort();
}

void LegWalks::bring(const FlightPlan& plan) {
    if (plan.legsRevision() == revision_ && plan.activeLegIndex == active_ && plan.legCount() == count_) return;
    revision_ = plan.legsRevision();
    active_ = plan.activeLegIndex;
    count_ = plan.legCount();
    const int n = count_;
    end_.assign(std::size_t(n), 0.0);
    fromActive_.assign(std::size_t(n), 0.0);
    // One entry more than the legs: index n holds n, the "none ahead" the backward fill starts
    // from.
    nextClimb_.assign(std::size_t(n) + 1, n);
    nextDescent_.assign(std::size_t(n) + 1, n);
    // Summed in the walk's own order, so that each sum is the walk's to the bit.
    double end = 0.0, fromActive = 0.0;
    ordered_ = true;
    for (int i = 0; i < n; ++i) {
        const double length = plan.legs[std::size_t(i)].distance;
        // A negative or non-finite length would break the order of end_ that upper_bound relies
        // on.
        if (!(std::isfinite(length) && length >= 0.0)) ordered_ = false;
        end += length;
        if (i >= active_) fromActive += length;
        end_[std::size_t(i)] = end;
        fromActive_[std::size_t(i)] = fromActive;
    }
    for (int i = n - 1; i >= 0; --i) {
        const VnavRecord& vnav = plan.legs[std::size_t(i)].vnav;
        const bool ahead = i >= active_;
        nextClimb_[std::size_t(i)] = ahead && constraintCounts(vnav, ALTITUDE_PHASE_CLIMB) ? i : nextClimb_[std::size_t(i) + 1];
        nextDescent_[std::size_t(i)] = ahead && constraintCounts(vnav, ALTITUDE_PHASE_DESCENT) ? i : nextDescent_[std::size_t(i) + 1];
    }
    ceilings_.clear();
    for (int i = std::max(active_, 0); i < n; ++i) {
        const VnavRecord& vnav = plan.legs[std::size_t(i)].vnav;
        if (!vnav.altitudeValid) continue;
        const bool atOrBelow = vnav.altitudeType == ALTITUDE_AT_OR_BELOW;
        ceilings_.push_back({i, atOrBelow, vnav.altitude});
        // Nothing past the first constraint that is not at-or-below is kept:
        // nextRelevantConstraintLeg returns it whenever it is reached.
        if (!atOrBelow) break;
    }
}

bool LegWalks::findLegAtDistance(double from, double to, double& distance, int& index, int phase) const {
    distance = 0.0;
    index = 0;
    const int n = count_;
    // The walk passes the legs that end no farther than from, then stops at
    // the first leg that ends beyond to, or at a counting constraint at or
    // after the active leg, whichever comes first.
    const int first = int(std::upper_bound(end_.begin(), end_.end(), from) - end_.begin());
    if (first >= n) return false;
    const int beyond = std::max(first, int(std::upper_bound(end_.begin(), end_.end(), to) - end_.begin()));
    const std::vector<int>& next = phase == ALTITUDE_PHASE_CLIMB ? nextClimb_ : nextDescent_;
    const int counting = next[std::size_t(std::clamp(std::max(first, active_), 0, n))];
    if (counting < beyond) {
        distance = fromActive_[std::size_t(counting)];
        index = counting;
        return true;
    }
    // No counting constraint before beyond: the distance to beyond's end, or to the last leg's
    // when no leg ends past to.
    distance = fromActive_[std::size_t(std::min(beyond, n - 1))];
    return false;
}

int LegWalks::nextRelevantConstraintLeg(double baroAltitude) const {
    for (const Ceiling& c : ceilings_)
        if (!c.atOrBelow || c.altitude < baroAltitude) return c.index;
    return active_;
}
