#include "nav/LegProgress.h"

#include <algorithm>
#include <limits>

#include "nav/GcNav.h"

namespace {

// A segment of the flown one's kind stands for it only where its end lies
// within the flown one's length (at least this, NM) of the flown one's end:
// the turn at the leg's other end is not the turn being flown.
constexpr double MINIMUM_REACH = 1.0;

// The path's segment whose end lies nearest the flown one's, of its kind
// within that reach, or of any kind and anywhere; -1 for none.
int nearestEnd(const FlightPlanLeg& leg, const PathSegment& flown, bool sameKind) {
    const double reach =
        sameKind ? std::max(MINIMUM_REACH, gcDistance(flown.startLatitude, flown.startLongitude, flown.endLatitude,
                                                      flown.endLongitude))
                 : std::numeric_limits<double>::infinity();
    int best = -1;
    double bestDistance = 0.0;
    for (int k = 0; k < int(leg.path.size()); ++k) {
        const PathSegment& s = leg.path[std::size_t(k)];
        if (sameKind && s.turnDirection != flown.turnDirection) continue;
        const double d = gcDistance(s.endLatitude, s.endLongitude, flown.endLatitude, flown.endLongitude);
        if (d <= reach && (best < 0 || d < bestDistance)) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

LegProgress legProgress(const FlightPlanLeg& leg) {
    LegProgress progress;
    const int index = leg.carriedValue;
    // The first segment with its first chord still to fly: the leg has just begun.
    if (index <= 0 && (leg.path.empty() || leg.path[0].spare == 0)) return progress;
    // Past its start with no path: a leg loaded from a saved flight, which
    // keeps no paths (a laid leg without one is passed with its index at 0).
    if (leg.path.empty()) {
        progress.state = LegProgress::AS_SAVED;
        progress.savedIndex = index;
        return progress;
    }
    if (index >= int(leg.path.size())) {
        progress.state = LegProgress::ALL_FLOWN;
        return progress;
    }
    progress.state = LegProgress::FLYING;
    progress.segment = leg.path[std::size_t(index < 0 ? 0 : index)];
    return progress;
}

void keepLegProgress(FlightPlanLeg& leg, const LegProgress& progress) {
    for (PathSegment& s : leg.path) s.spare = 0;
    switch (progress.state) {
        case LegProgress::NOT_STARTED: leg.carriedValue = 0; return;
        case LegProgress::ALL_FLOWN: leg.carriedValue = int(leg.path.size()); return;
        // A path laid a piece shorter than the saved one (a turn no longer
        // needed) keeps the leg on its last piece: the save came before its end.
        case LegProgress::AS_SAVED:
            leg.carriedValue = std::min(progress.savedIndex, std::max(int(leg.path.size()) - 1, 0));
            return;
        case LegProgress::FLYING: break;
    }
    const PathSegment& flown = progress.segment;
    int index = nearestEnd(leg, flown, true);
    const bool sameKind = index >= 0;
    if (!sameKind) index = nearestEnd(leg, flown, false);
    if (index < 0) {
        leg.carriedValue = 0;
        return;
    }
    leg.carriedValue = index;
    if (sameKind && flown.turnDirection != TURN_NONE) leg.path[std::size_t(index)].spare = flown.spare;
}
