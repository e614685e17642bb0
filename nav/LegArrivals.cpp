#include "nav/LegArrivals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "nav/FlightPlan.h"

bool LegArrivals::lay(FlightPlan& plan, int anchor, bool predicted) {
    const int first = plan.activeLegIndex, count = plan.legCount();
    const bool sameLegs = plan.legsRevision() == revision_ && count == count_;
    const bool active = first >= 0 && first < count;
    if (sameLegs && (!active || (first == first_ && anchor == anchor_ && predicted == predicted_))) return active;
    // Each leg keeps the time it was last given, as a fix behind the aircraft
    // does, unless the legs were added or taken away since.
    if (count == count_)
        for (int i = std::max(first_, 0); covers(i) && i < count; ++i) plan.legs[std::size_t(i)].arrivalTime = at(i);
    offsets_.clear();
    if (!active) {
        revision_ = plan.legsRevision();
        count_ = count;
        first_ = -1;
        return false;
    }
    revision_ = plan.legsRevision();
    first_ = first;
    anchor_ = anchor;
    count_ = count;
    predicted_ = predicted;
    anchor = std::clamp(anchor, first, count - 1);
    anchorIndex_ = anchor;
    // A leg's share: its predicted time or its distance; a negative or
    // non-finite one leaves every fix beyond it (before it, behind the
    // anchor) unknown.
    auto share = [&](int i) {
        const FlightPlanLeg& leg = plan.legs[std::size_t(i)];
        return predicted ? leg.time : leg.distance;
    };
    constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    offsets_.assign(std::size_t(count - first), unknown);
    double offset = 0.0;
    for (int i = anchor; i < count; ++i) {
        if (i > anchor) {
            const double s = share(i);
            offset = s >= 0.0 ? offset + s : unknown;
        }
        offsets_[std::size_t(i - first)] = offset;
    }
    offset = 0.0;
    for (int i = anchor - 1; i >= first; --i) {
        const double s = share(i + 1);
        offset = s >= 0.0 ? offset - s : unknown;
        offsets_[std::size_t(i - first)] = offset;
    }
    return true;
}

void LegArrivals::setAnchorTime(double seconds, double groundSpeed) {
    anchorTime_ = seconds;
    secondsPerUnit_ = predicted_ ? 1.0 : groundSpeed > 0.0 ? 3600.0 / groundSpeed : -1.0;
}

double LegArrivals::at(int i) const {
    if (!covers(i) || !(anchorTime_ >= 0.0)) return -1.0;
    if (i == anchorIndex_) return std::isfinite(anchorTime_) ? anchorTime_ : -1.0;
    const double offset = offsets_[std::size_t(i - first_)];
    if (!(secondsPerUnit_ > 0.0)) return -1.0;
    const double time = anchorTime_ + offset * secondsPerUnit_;
    return std::isfinite(time) ? time : -1.0;
}
