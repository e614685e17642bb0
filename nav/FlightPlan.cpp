#include "nav/FlightPlan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/SavedBlock.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "nav/PlanServices.h"
#include "nav/RhumbNav.h"

namespace {

// The leg's fix is the waypoint: same non-zero kind, ident and database ID.
bool endsAt(const FlightPlanLeg& leg, const Waypoint& waypoint) { return leg.wpt == waypoint; }

// Nearest multiple of 100; a remainder of 50 or more goes up.
std::int32_t nearestHundred(std::int32_t feet) {
    std::int64_t shifted = std::int64_t(feet) + 50;
    std::int64_t hundreds = shifted >= 0 ? shifted / 100 : -((-shifted + 99) / 100);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(hundreds * 100, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::uint64_t nextLegsRevision() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

void FlightPlan::legsChanged() { legsRevision_ = nextLegsRevision(); }

double FlightPlan::arrivalTime(int i) const {
    if (arrivals.covers(i) && i < legCount()) return arrivals.at(i);
    return i >= 0 && i < legCount() ? legs[std::size_t(i)].arrivalTime : -1.0;
}

double FlightPlan::arrivalTimeOf(const FlightPlanLeg& leg) const {
    if (legs.empty() || &leg < legs.data() || &leg >= legs.data() + legs.size()) return -1.0;
    return arrivalTime(int(&leg - legs.data()));
}

bool FlightPlan::lastLeg(FlightPlanLeg& leg) const {
    if (legs.empty()) return false;
    leg = legs.back();
    return true;
}

Waypoint FlightPlan::legStartFix(int n) const {
    int count = legCount();
    if (count == 0 && n == 0) return org.kind != WAYPOINT_NONE ? org : Waypoint();
    if (n < 0 || n >= count) return Waypoint();
    if (legs[n].src.kind != WAYPOINT_NONE) return legs[n].src;
    if (n == 0) return org;
    if (n > 1 && !legs[n - 1].isRegularLeg()) {
        for (int k = n - 2; k >= 0; --k)
            if (legs[k].isRegularLeg()) return legs[k].wpt;
    }
    return legs[n - 1].wpt;
}

double FlightPlan::alongLeg(int n, double latitude, double longitude) const {
    if (n < 0 || n >= legCount()) return 0.0;
    const FlightPlanLeg& leg = legs[std::size_t(n)];
    double along = 0.0;
    if (leg.pathMode == PATH_INTERCEPT) {
        // Measured from its start the leg read 2000 NM flown, and the route
        // ahead less than nothing.
        along = leg.distance - RhumbNav(latitude, longitude).distanceTo(leg.wpt.latitude, leg.wpt.longitude);
    } else {
        const Waypoint start = legStartFix(n);
        if (gcDistance(start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude) <= 0.0) return 0.0;
        double crossTrack = 0.0;
        gcCrossTrack(start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude, latitude, longitude,
                     crossTrack, along);
    }
    return std::isfinite(along) ? along : 0.0;
}

namespace {

// The two halves of one fly-by turn: the arc a leg ends with and the arc the
// next begins with, about one centre.
bool splitFlyByTurn(const FlightPlanLeg& leg, const FlightPlanLeg& next) {
    if (leg.path.empty() || next.path.empty()) return false;
    const PathSegment& first = leg.path.back();
    const PathSegment& second = next.path.front();
    return first.turnDirection != 0 && second.turnDirection == first.turnDirection && first.radius > 0.0 &&
           first.centreLatitude == second.centreLatitude && first.centreLongitude == second.centreLongitude &&
           std::fabs(first.sweep) > 0.0 && std::fabs(second.sweep) > 0.0;
}

// How far round an arc a point lies, as a share of its sweep: 0 on its
// start radial, 1 on its end radial, negative short of it. Measured by the
// bearing from the centre, so that a point off the arc is placed on the
// radial it stands on.
double sweptShare(const PathSegment& arc, double latitude, double longitude) {
    const double bearing = gcCourse(arc.centreLatitude, arc.centreLongitude, latitude, longitude);
    double swept = std::remainder(bearing - arc.startBearing, 360.0);
    if (arc.sweep < 0.0) swept = -swept;
    return swept / std::fabs(arc.sweep);
}

// How far along laid pieces a point stands: the way from the first piece's
// start to the point's foot on the piece nearest it, NM.
double alongPieces(const std::vector<PathSegment>& path, double latitude, double longitude) {
    double nearest = std::numeric_limits<double>::infinity(), value = 0.0, before = 0.0;
    for (const PathSegment& piece : path) {
        const double length = segmentLength(piece);
        if (!std::isfinite(length)) break;
        double along = 0.0, off = 0.0;
        if (piece.turnDirection != 0 && piece.radius > 0.0 && piece.sweep != 0.0) {
            const double share = sweptShare(piece, latitude, longitude);
            along = std::clamp(share, 0.0, 1.0) * length;
            off = share >= 0.0 && share <= 1.0
                      ? std::fabs(gcDistance(piece.centreLatitude, piece.centreLongitude, latitude, longitude) -
                                  piece.radius)
                      : std::min(gcDistance(piece.startLatitude, piece.startLongitude, latitude, longitude),
                                 gcDistance(piece.endLatitude, piece.endLongitude, latitude, longitude));
        } else {
            double crossTrack = 0.0;
            gcCrossTrack(piece.startLatitude, piece.startLongitude, piece.endLatitude, piece.endLongitude, latitude,
                         longitude, crossTrack, along);
            if (!(along > 0.0))
                off = gcDistance(piece.startLatitude, piece.startLongitude, latitude, longitude);
            else if (along > length)
                off = gcDistance(piece.endLatitude, piece.endLongitude, latitude, longitude);
            else
                off = std::fabs(crossTrack);
            along = std::isfinite(along) ? std::clamp(along, 0.0, length) : 0.0;
        }
        if (off < nearest) {
            nearest = off;
            value = before + along;
        }
        before += length;
    }
    return value;
}

double piecesLength(const std::vector<PathSegment>& path) {
    double length = 0.0;
    for (const PathSegment& piece : path) length += segmentLength(piece);
    return length;
}

}  // namespace

bool FlightPlan::bypassSpan(int n, BypassSpan& span) const {
    if (n < 0 || n >= legCount()) return false;
    const auto flownAlong = [&](int k) {
        const FlightPlanLeg& leg = legs[std::size_t(k)];
        return leg.isRegularLeg() && !leg.isHold() && leg.pathMode != PATH_INTERCEPT;
    };
    // The legs bypassed and the leg flown after them share one laid way.
    int last = n;
    while (last < legCount() && legs[std::size_t(last)].merged) ++last;
    int first = n;
    while (first > 0 && legs[std::size_t(first) - 1].merged) --first;
    if (first == last || last >= legCount()) return false;
    for (int k = first; k <= last; ++k)
        if (!flownAlong(k)) return false;
    const std::vector<PathSegment>& path = legs[std::size_t(n)].path;
    const double length = piecesLength(path);
    if (path.empty() || !(length > 0.0) || !std::isfinite(length)) return false;
    // The first leg begins where its start stands on the way (a direct leg's
    // start may lie along it). Each bypassed fix is passed abeam on the way;
    // one never abeam within it (a turn back past the next fix) is passed
    // where the way's share flown is its leg's share of the legs' lengths,
    // so that every leg keeps a stretch to be flown over. Once the legs take
    // their stretches as their lengths the shares come out the same: the
    // stretches tile the way from the leg on.
    const Waypoint start = legStartFix(first);
    double from = std::clamp(alongPieces(path, start.latitude, start.longitude), 0.0, length);
    for (int k = first; k <= n; ++k) {
        double to = length;
        if (k < last) {
            to = alongPieces(path, legs[std::size_t(k)].wpt.latitude, legs[std::size_t(k)].wpt.longitude);
            if (!(to > from && to < length)) {
                double ahead = 0.0;
                for (int j = k; j <= last; ++j) ahead += std::max(legs[std::size_t(j)].distance, 0.0);
                const double share = ahead > 0.0 ? std::max(legs[std::size_t(k)].distance, 0.0) / ahead : 0.0;
                to = from + share * (length - from);
            }
        }
        span.from = from;
        span.to = to;
        from = to;
    }
    span.length = length;
    return true;
}

void FlightPlan::layBypassedLengths() {
    // Every stretch first: a leg never abeam on the way takes its share of
    // the way by the legs' fix-to-fix lengths.
    std::vector<std::pair<int, double>> laid;
    for (int k = 0; k < legCount(); ++k) {
        BypassSpan span;
        if (bypassSpan(k, span) && std::isfinite(span.to - span.from))
            laid.emplace_back(k, std::max(0.0, span.to - span.from));
    }
    for (const auto& [k, length] : laid) legs[std::size_t(k)].distance = length;
}

bool FlightPlan::flyByEnds(int n, FlyByEnds& ends) const {
    ends = FlyByEnds();
    if (n < 0 || n >= legCount()) return false;
    const FlightPlanLeg& leg = legs[std::size_t(n)];
    if (leg.pathMode == PATH_INTERCEPT || leg.isHold() || !leg.isRegularLeg() || leg.isManualTermination() ||
        leg.trmLeg.legType == LEG_PI)
        return false;
    if (BypassSpan span; bypassSpan(n, span)) return false;
    const Waypoint start = legStartFix(n);
    const double fixToFix = gcDistance(start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude);
    if (!(fixToFix > 0.0) || !std::isfinite(fixToFix)) return false;
    // alongLeg's measure, the leg's start and line found once: this runs for
    // every leg at each laying.
    const auto alongLine = [&](double latitude, double longitude) {
        double crossTrack = 0.0, along = 0.0;
        gcCrossTrack(start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude, latitude, longitude,
                     crossTrack, along);
        return std::isfinite(along) ? along : 0.0;
    };
    // Each half is taken only where it meets the leg's line within the leg,
    // the two cut-off stretches not overlapping.
    double inEnd = 0.0, outStart = fixToFix;
    if (n > 0 && splitFlyByTurn(legs[std::size_t(n) - 1], leg)) {
        const PathSegment& half = leg.path.front();
        const double end = alongLine(half.endLatitude, half.endLongitude);
        const double arc = segmentLength(half);
        if (std::fabs(half.sweep) < 180.0 && end >= 0.0 && end <= fixToFix && std::isfinite(arc) && arc >= 0.0) {
            ends.in = true;
            ends.inStraight = end;
            ends.inArc = arc;
            inEnd = end;
        }
    }
    if (n + 1 < legCount() && splitFlyByTurn(leg, legs[std::size_t(n) + 1])) {
        const PathSegment& half = leg.path.back();
        const double begin = alongLine(half.startLatitude, half.startLongitude);
        const double arc = segmentLength(half);
        if (std::fabs(half.sweep) < 180.0 && begin >= inEnd && begin <= fixToFix && std::isfinite(arc) &&
            arc >= 0.0) {
            ends.out = true;
            // Along the straight the half is laid for, which is where LNAV's
            // distance to go runs, off the leg's line after a turn at its start.
            ends.outStraight =
                gcDistance(half.startLatitude, half.startLongitude, leg.wpt.latitude, leg.wpt.longitude);
            ends.outArc = arc;
            outStart = begin;
        }
    }
    // A leg that turns elsewhere too arrives on a straight off its line, the
    // half laid for that straight. One that turns only at its start (from
    // the heading flown, after a fly-over) is measured round its half all the
    // same, from the straight measure where the half begins: held to its
    // fix-to-fix length the half ran 1.8 times faster than the aircraft round
    // a 127 degree turn. Its length may then exceed the fixes' distance; the
    // pages keep that. Any other turn keeps the fix-to-fix measure.
    const std::size_t first = ends.in ? 1 : 0, last = leg.path.size() - (ends.out ? 1 : 0);
    if (first > last) return false;
    const std::size_t straightFrom = ends.in ? first : std::min(std::size_t(std::max(leg.startTurnPieces, 0)), last);
    for (std::size_t k = straightFrom; k < last; ++k)
        if (leg.path[k].turnDirection != 0) return false;
    ends.fixToFix = fixToFix;
    ends.length = (ends.in ? ends.inArc : inEnd) + (outStart - inEnd) + (ends.out ? ends.outArc : 0.0);
    return ends.in || ends.out;
}

void FlightPlan::layFlyByLengths() {
    std::vector<std::pair<int, double>> laid;
    for (int k = 0; k < legCount(); ++k) {
        FlyByEnds ends;
        if (flyByEnds(k, ends) && std::isfinite(ends.length)) laid.emplace_back(k, std::max(0.0, ends.length));
    }
    for (const auto& [k, length] : laid) legs[std::size_t(k)].distance = length;
}

double FlightPlan::fixToFixDistance(int n) const {
    if (n < 0 || n >= legCount()) return 0.0;
    const FlightPlanLeg& leg = legs[std::size_t(n)];
    BypassSpan span;
    if (FlyByEnds ends; !bypassSpan(n, span) && !flyByEnds(n, ends)) return leg.distance;
    const Waypoint start = legStartFix(n);
    return gcDistance(start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude);
}

bool FlightPlan::passedAbeam(int n, double latitude, double longitude) const {
    BypassSpan span;
    if (!bypassSpan(n, span) || !legs[std::size_t(n)].merged) return false;
    return alongPieces(legs[std::size_t(n)].path, latitude, longitude) >= span.to;
}

double FlightPlan::alongOverCutOffStretches(int n, double latitude, double longitude, double along) const {
    // Within a turn's half the share of its sweep is laid over the stretch of
    // the leg the half cuts off: from the bisector to where the arc meets the
    // leg, or from there to the fix; outside it the straight measure, which
    // meets it on the radials square to the leg.
    const FlightPlanLeg& leg = legs[std::size_t(n)];
    if (n + 1 < legCount() && splitFlyByTurn(leg, legs[std::size_t(n) + 1])) {
        const PathSegment& half = leg.path.back();
        const double share = sweptShare(half, latitude, longitude);
        if (share >= 0.0 && share * std::fabs(half.sweep) < 180.0) {
            const double start = alongLeg(n, half.startLatitude, half.startLongitude);
            const double value = start + share * (leg.distance - start);
            if (std::isfinite(value)) return value;
        }
    }
    if (n > 0 && splitFlyByTurn(legs[std::size_t(n) - 1], leg)) {
        const PathSegment& half = leg.path.front();
        const double share = sweptShare(half, latitude, longitude);
        if (share < 1.0 && (1.0 - share) * std::fabs(half.sweep) < 180.0) {
            const double end = alongLeg(n, half.endLatitude, half.endLongitude);
            const double value = share * end;
            if (std::isfinite(value)) return value;
        }
    }
    return along;
}

double FlightPlan::alongPath(int n, double latitude, double longitude) const {
    const double along = alongLeg(n, latitude, longitude);
    if (n < 0 || n >= legCount()) return along;
    const FlightPlanLeg& leg = legs[std::size_t(n)];
    if (leg.pathMode == PATH_INTERCEPT || leg.isHold()) return along;
    BypassSpan span;
    if (bypassSpan(n, span)) {
        // Bypassed legs and the leg after them: measured along the one way
        // laid for them, so that the distance flown runs on through the
        // bypassed fix's sequencing and the turns at either end.
        const double here = alongPieces(leg.path, latitude, longitude);
        if (!(span.to > span.from)) return here >= span.to ? leg.distance : 0.0;
        const double value = std::clamp((here - span.from) / (span.to - span.from), 0.0, 1.0) * leg.distance;
        // Past the way's end, the bisector of the fly-by turn at the leg's
        // fix, and not yet sequenced (LNAV, flying its pieces from aside,
        // passes them later than the aircraft passes the bisector): on round
        // the next leg's half as that leg measures it once active, not held
        // at the leg's length to step on at the sequencing.
        if (value >= leg.distance && n + 1 < legCount() && splitFlyByTurn(leg, legs[std::size_t(n) + 1])) {
            const PathSegment& half = legs[std::size_t(n) + 1].path.front();
            const double share = sweptShare(half, latitude, longitude);
            if (share > 0.0 && share < 1.0) {
                FlyByEnds next;
                const double end = flyByEnds(n + 1, next) && next.in
                                       ? next.inArc
                                       : alongLeg(n + 1, half.endLatitude, half.endLongitude);
                const double beyond = leg.distance + share * end;
                if (std::isfinite(beyond)) return beyond;
            }
        }
        return std::isfinite(value) ? value : along;
    }
    // Through a fly-by turn the leg is measured round its arc, the way the
    // aircraft flies: laid over the straight stretch the arc cuts off, the
    // distances ran tan(t/2)/(t/2) times faster than the aircraft (1.8 times
    // in a 127 degree turn) and the path laid on them ran away below it.
    // Beyond a half, on round the circle (a leg not yet sequenced), the same
    // rate on; outside the halves the straight measure, shifted by what the
    // first half adds or takes, meeting them on the radials square to the leg.
    FlyByEnds ends;
    if (!flyByEnds(n, ends)) return alongOverCutOffStretches(n, latitude, longitude, along);
    // A length kept from the last lay (the turn since laid for another
    // speed) is spread over the way as it now lies.
    const double scale = ends.length > 0.0 && leg.distance > 0.0 ? leg.distance / ends.length : 1.0;
    const auto scaled = [&](double value) { return value * scale; };
    if (ends.out) {
        const PathSegment& half = leg.path.back();
        const double share = sweptShare(half, latitude, longitude);
        if (share >= 0.0 && share * std::fabs(half.sweep) < 180.0) {
            const double value = scaled(ends.length - ends.outArc + share * ends.outArc);
            if (std::isfinite(value)) return value;
        }
    }
    if (ends.in) {
        const PathSegment& half = leg.path.front();
        const double share = sweptShare(half, latitude, longitude);
        if (share < 1.0 && (1.0 - share) * std::fabs(half.sweep) < 180.0) {
            const double value = scaled(share * ends.inArc);
            if (std::isfinite(value)) return value;
        }
    }
    return scaled(along - (ends.in ? ends.inStraight - ends.inArc : 0.0));
}

int FlightPlan::findNextActiveLeg(int offset) {
    nextActiveOffset = -1;
    if (offset < 0) return -1;
    int count = legCount();
    int start = firstActive();
    if (start + offset > count - 1) offset = 0;
    for (int i = start + offset; i < count; ++i) {
        if (legs[i].isRegularLeg()) {
            nextActiveOffset = i - start;
            return i;
        }
    }
    return -1;
}

bool FlightPlan::containsFixAhead(const Waypoint& waypoint) const {
    for (int i = firstActive(); i < legCount(); ++i)
        if (endsAt(legs[i], waypoint)) return true;
    return false;
}

bool FlightPlan::usesPilotPointName(const std::string& ident) const {
    auto isPilotPoint = [&](const Waypoint& w) { return w.kind == WAYPOINT_PILOT && w.ident == ident; };
    if (isPilotPoint(org) || isPilotPoint(dest)) return true;
    return std::any_of(legs.begin(), legs.end(), [&](const FlightPlanLeg& leg) { return isPilotPoint(leg.wpt); });
}

void FlightPlan::findDestinationIndex() {
    totalDistance = 0.0;
    destinationFound = false;
    if (legs.empty()) {
        destinationLegIndex = 0;
        return;
    }
    // Without a destination there is nothing to reach and no distance to add.
    bool haveDestination = dest.kind != WAYPOINT_NONE;
    for (int i = 0; i < legCount(); ++i) {
        const FlightPlanLeg& leg = legs[i];
        totalDistance += leg.distance;
        if (haveDestination &&
            (endsAt(leg, dest) || (leg.wpt.kind == WAYPOINT_RUNWAY && leg.wpt.aptIdent == dest.aptIdent))) {
            destinationLegIndex = i;
            destinationFound = true;
            return;
        }
    }
    destinationLegIndex = legCount() - 1;
    if (haveDestination) {
        const Waypoint& last = legs.back().wpt;
        totalDistance += gcDistance(last.latitude, last.longitude, dest.latitude, dest.longitude);
    }
}

void FlightPlan::recomputeTotals() {
    findDestinationIndex();
    findDescentStartLeg();
    // The distance flown is the one the total and the predictions' T/C and
    // T/D are measured in: the legs behind as they now are. A leg may change
    // once flown (a climb leg ends where the aircraft reached its altitude),
    // and its length at the sequencing would put every T/D shown off by as much.
    flownDistance = 0.0;
    for (int i = 0; i < activeLegIndex && i < legCount(); ++i) flownDistance += legs[i].distance;
    if (!legs.empty() && activeLegIndex <= destinationLegIndex) {
        timeToGo = 0.0;
        int last = std::min(destinationLegIndex, legCount() - 1);
        for (int i = firstActive(); i <= last; ++i) timeToGo += legs[i].time;
    }
}

void FlightPlan::sequenceLeg() {
    if (activeLegIndex < 0 || activeLegIndex >= legCount()) return;
    PlanServices& services = planServices();
    FlightPlanLeg& passed = legs[activeLegIndex];
    flownDistance += passed.distance;
    fuelBurned += passed.fuelBurned;
    std::int32_t feet;
    if (services.inFlight() && truncateToFeet(services.baroAltitude(), feet)) {
        // The fix keeps the altitude at which it was passed; constraints of the
        // descent keep their whole feet, others are shown to the hundred.
        passed.vnav.altitude = feet;
        if (!passed.vnav.altitudeValid || passed.vnav.altitudePhase == ALTITUDE_PHASE_OTHER ||
            passed.vnav.altitudePhase == ALTITUDE_PHASE_CLIMB) {
            passed.vnav.altitude = nearestHundred(feet);
            passed.vnav.altitudeValid = 1;
        }
    }
    passed.passedBypassed = passed.merged != 0;
    ++activeLegIndex;
    if (activeLegIndex < legCount()) {
        FlightPlanLeg& next = legs[activeLegIndex];
        next.carriedValue = legs[activeLegIndex - 1].merged ? legs[activeLegIndex - 1].carriedValue : 0;
    }
    // The legs ahead keep the path angles the last prediction laid: put back
    // to the default until the next run, the path VNAV flies stepped away
    // from the aircraft at every fix.
    std::vector<float> angles;
    angles.reserve(legs.size());
    for (const FlightPlanLeg& leg : legs) angles.push_back(leg.vnav.pathAngle);
    propagateAltitudeConstraints();
    for (std::size_t i = 0; i < legs.size(); ++i) legs[i].vnav.pathAngle = angles[i];
    recomputeTotals();
}

void FlightPlan::buildRouteRows() {
    routeRows.clear();
    bool open = false;
    for (int i = firstActive(); i < legCount(); ++i) {
        const FlightPlanLeg& leg = legs[i];
        if (open) {
            RouteRow& row = routeRows.back();
            if (!leg.isDiscontinuity() && !leg.viaText.empty() && leg.viaText == row.via) {
                row.lastLegIndex = i;
                row.to = leg.wpt.ident;
                continue;
            }
            open = false;
        }
        RouteRow row;
        row.firstLegIndex = row.lastLegIndex = i;
        if (!leg.isDiscontinuity()) {
            row.to = leg.wpt.ident;
            bool afterEmptyRow = !routeRows.empty() && routeRows.back().isEmpty();
            if (afterEmptyRow) {
                row.via.clear();
            } else if (!leg.viaText.empty()) {
                row.via = leg.viaText;
                open = true;
            } else {
                row.via = "DIRECT";
            }
        }
        routeRows.push_back(row);
    }
    if (!routeRows.empty()) routeRows.back().lastLegIndex = legCount() - 1;
}

void FlightPlan::propagateAltitudeConstraints() {
    legsChanged();
    for (int i = firstActive(); i < legCount(); ++i)
        if (!legs[i].vnav.angleEntered) legs[i].vnav.pathAngle = defaultPathAngle;

    // A climb constraint caps the altitudes of every leg before it, up to the
    // next climb constraint further back.
    std::int32_t ceiling = NO_ALTITUDE_CONSTRAINT;
    bool capping = false;
    for (int i = legCount() - 1; i >= 0; --i) {
        VnavRecord& vnav = legs[i].vnav;
        if (vnav.altitudeValid && vnav.altitudePhase == ALTITUDE_PHASE_CLIMB) {
            ceiling = vnav.altitudeType == ALTITUDE_WINDOW ? vnav.secondAltitude : vnav.altitude;
            capping = true;
        } else if (capping) {
            vnav.altitude = std::min(vnav.altitude, ceiling);
        }
    }
}

std::int32_t FlightPlan::nextAltitudeConstraint(int index) const {
    for (int i = std::max(index + 1, 0); i < legCount(); ++i) {
        const VnavRecord& vnav = legs[i].vnav;
        if (vnav.altitudeValid && vnav.altitudePhase == ALTITUDE_PHASE_CLIMB) return vnav.altitude;
    }
    return NO_ALTITUDE_CONSTRAINT;
}

std::int32_t FlightPlan::previousAltitudeConstraint(int index) const {
    if (index <= 0) return NO_ALTITUDE_CONSTRAINT;
    // Leg 0 is never examined. Ahead of the aircraft a constraint of phase 0
    // counts too; behind it such a leg only records the altitude it was passed at.
    for (int i = std::min(index, legCount()) - 1; i >= 1; --i) {
        const VnavRecord& vnav = legs[i].vnav;
        if (!vnav.altitudeValid) continue;
        if (vnav.altitudePhase == ALTITUDE_PHASE_DESCENT ||
            (vnav.altitudePhase == ALTITUDE_PHASE_OTHER && i >= activeLegIndex))
            return vnav.altitude;
    }
    return NO_ALTITUDE_CONSTRAINT;
}

int FlightPlan::nextAtConstraintLeg() const {
    for (int i = firstActive(); i < legCount(); ++i)
        if (legs[i].vnav.altitudeValid && legs[i].vnav.altitudeType == ALTITUDE_AT) return i;
    return activeLegIndex;
}

int FlightPlan::nextRelevantConstraintLeg() const {
    const double baroAltitude = planServices().baroAltitude();
    walks_.bring(*this);
    const int found = walks_.nextRelevantConstraintLeg(baroAltitude);
#ifdef LOGIC_CHECK_PLAN_CACHES
    if (found != walkToRelevantConstraintLeg(baroAltitude))
        legsChangedUnannounced("nextRelevantConstraintLeg", found, walkToRelevantConstraintLeg(baroAltitude));
#endif
    return found;
}

int FlightPlan::walkToRelevantConstraintLeg(double baroAltitude) const {
    for (int i = firstActive(); i < legCount(); ++i) {
        const VnavRecord& vnav = legs[i].vnav;
        if (!vnav.altitudeValid) continue;
        if (vnav.altitudeType != ALTITUDE_AT_OR_BELOW || vnav.altitude < baroAltitude) return i;
    }
    return activeLegIndex;
}

bool FlightPlan::findLegAtDistance(double from, double to, double& distance, int& index, int phase) const {
    walks_.bring(*this);
    if (!walks_.usable()) return walkToLegAtDistance(from, to, distance, index, phase);
    const bool found = walks_.findLegAtDistance(from, to, distance, index, phase);
#ifdef LOGIC_CHECK_PLAN_CACHES
    double walkedDistance = 0;
    int walkedIndex = 0;
    const bool walked = walkToLegAtDistance(from, to, walkedDistance, walkedIndex, phase);
    if (found != walked || index != walkedIndex || distance != walkedDistance)
        legsChangedUnannounced("findLegAtDistance", index + 1000 * found, walkedIndex + 1000 * walked);
#endif
    return found;
}

bool FlightPlan::walkToLegAtDistance(double from, double to, double& distance, int& index, int phase) const {
    distance = 0.0;
    index = 0;
    double end = 0.0;        // cumulative distance from the first leg
    double fromActive = 0.0;  // from the active leg
    for (int i = 0; i < legCount(); ++i) {
        const FlightPlanLeg& leg = legs[i];
        end += leg.distance;
        if (i >= activeLegIndex) fromActive += leg.distance;
        if (!(end > from)) continue;
        distance = fromActive;
        if (end > to) return false;
        if (i < activeLegIndex) continue;
        if (constraintCounts(leg.vnav, phase)) {
            index = i;
            return true;
        }
    }
    return false;
}

void FlightPlan::findDescentStartLeg() {
    descentStartFound = false;
    descentStartIndex = 0;
    for (int i = std::min(destinationLegIndex, legCount() - 1); i >= 0; --i) {
        const FlightPlanLeg& leg = legs[i];
        if (leg.isDiscontinuity()) {
            descentStartFound = false;
            descentStartIndex = 0;
            continue;
        }
        if (leg.cruiseFlag || i < activeLegIndex) break;
        bool descentAt = leg.vnav.altitudeValid && leg.vnav.altitudeType == ALTITUDE_AT &&
                         leg.vnav.altitudePhase == ALTITUDE_PHASE_DESCENT;
        if ((descentAt || leg.wpt.kind == WAYPOINT_RUNWAY) && !descentStartFound) {
            descentStartIndex = i;
            descentStartFound = true;
        }
    }
}

void FlightPlan::clearLegMarks() {
    // A bypassed fix already passed is not laid again as a fix of the way:
    // made the active leg's start, it moved that leg's line under the
    // aircraft, 10 NM across after a turn back bypassed.
    for (int i = 0; i < legCount(); ++i)
        legs[std::size_t(i)].merged = i < activeLegIndex && legs[std::size_t(i)].passedBypassed;
}

int FlightPlan::endOfSidIndex() const {
    for (int i = legCount() - 1; i >= firstActive(); --i)
        if (legs[i].trmLeg.procKind == PROC_SID) return i + 1;
    return activeLegIndex;
}

void FlightPlan::save(FlightFileContext* context, const char* section, const std::string& prefix) const {
    saveRecord<FlightPlanBlock>(context, section, (prefix + ".data").c_str(), *this);
    org.save(context, section, prefix + ".org");
    dest.save(context, section, prefix + ".dest");
    orgRwy.save(context, section, prefix + ".orgRwy");
    destRwy.save(context, section, prefix + ".destRwy");
    destIls.save(context, section, prefix + ".destIls");
    saveFlightFileString(context, section, (prefix + ".name").c_str(), name);
    std::int32_t count = legCount();
    writeFlightFileKey(context, section, (prefix + ".legs.count").c_str(), FLIGHT_KEY_INT32, &count, sizeof count);
    for (std::int32_t n = 0; n < count; ++n) {
        // Each leg is saved with its time as the FMS gives it now.
        FlightPlanLeg leg = legs[n];
        leg.arrivalTime = arrivalTime(n);
        leg.save(context, section, prefix + ".legs." + std::to_string(n));
    }
}

void FlightPlan::load(FlightFileContext* context, const char* section, const std::string& prefix) {
    loadRecord<FlightPlanBlock>(context, section, (prefix + ".data").c_str(), *this);
    reserved = padding = 0;
    // A damaged block's negative active leg would be read before the legs.
    if (activeLegIndex < 0) activeLegIndex = 0;
    org.load(context, section, prefix + ".org");
    dest.load(context, section, prefix + ".dest");
    orgRwy.load(context, section, prefix + ".orgRwy");
    destRwy.load(context, section, prefix + ".destRwy");
    destIls.load(context, section, prefix + ".destIls");
    name = loadFlightFileString(context, section, (prefix + ".name").c_str());
    std::int32_t count = 0;
    readFlightFileKey(context, section, (prefix + ".legs.count").c_str(), FLIGHT_KEY_INT32, &count, sizeof count);
    count = std::clamp(count, 0, MAX_SAVED_LEGS);
    legs.clear();
    // The geometry list indexed the legs just erased; the next recomputation rebuilds it.
    geometryList.clear();
    legsChanged();
    legs.reserve(count);
    for (std::int32_t n = 0; n < count; ++n) {
        FlightPlanLeg leg;
        leg.load(context, section, prefix + ".legs." + std::to_string(n));
        // A fix behind the active one saved bypassed was sequenced so: the
        // next leg keeps the way laid past it.
        leg.passedBypassed = n < activeLegIndex && leg.merged != 0;
        legs.push_back(std::move(leg));
    }
}
