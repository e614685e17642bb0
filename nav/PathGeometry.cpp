#include "nav/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/MathUtil.h"
#include "core/Units.h"
#include "nav/GcNav.h"
#include "nav/Nav.h"
#include "nav/TerminalLegRecord.h"

double turnAngle(double a, double b, std::int32_t direction) {
    double t = headingDelta(static_cast<float>(a), static_cast<float>(b));
    if (t < 0 && direction == 2) return t + 360.0;
    if (t > 0 && direction == 1) return t - 360.0;
    return t;
}

void placeArcEnds(PathSegment& arc, bool large) {
    GcNav centre(arc.centreLatitude, arc.centreLongitude);
    arc.startBearing = centre.courseTo(arc.startLatitude, arc.startLongitude);
    double sweep = normalize180(centre.courseTo(arc.endLatitude, arc.endLongitude) - arc.startBearing);
    if (large) {
        if (arc.turnDirection == 2 && sweep < 0) sweep += 360.0;
        else if (arc.turnDirection == 1 && sweep > 0) sweep -= 360.0;
    }
    arc.sweep = sweep;
    const GcRing ring(centre, arc.radius);
    ring.project(arc.startBearing, arc.startLatitude, arc.startLongitude);
    ring.project(arc.startBearing + sweep, arc.endLatitude, arc.endLongitude);
}

void buildArcPoints(PathSegment& arc, bool large) {
    placeArcEnds(arc, large);
    const GcNav centre(arc.centreLatitude, arc.centreLongitude);
    const GcRing ring(centre, arc.radius);
    const double sweep = arc.sweep;
    for (int k = 1; k <= 5; ++k)
        ring.project(arc.startBearing + k * sweep / 6, arc.arcPoints[k - 1][0], arc.arcPoints[k - 1][1]);
}

void appendArc(std::vector<PathSegment>& pieces, const PathSegment& arc, bool inHalves, bool large) {
    if (!inHalves) {
        PathSegment piece = arc;
        buildArcPoints(piece, large);
        pieces.push_back(piece);
        return;
    }
    PathSegment half = arc;
    GcNav(arc.centreLatitude, arc.centreLongitude)
        .project(arc.startBearing + arc.sweep / 2.0, arc.radius, half.endLatitude, half.endLongitude);
    buildArcPoints(half, true);
    pieces.push_back(half);
    half.startLatitude = half.endLatitude;
    half.startLongitude = half.endLongitude;
    half.endLatitude = arc.endLatitude;
    half.endLongitude = arc.endLongitude;
    buildArcPoints(half, true);
    pieces.push_back(half);
}

std::size_t lastPieceOfTurn(const std::vector<PathSegment>& path, std::size_t first) {
    // Pieces about one centre meet within this, NM.
    constexpr double SAME_CENTRE = 0.001;
    std::size_t last = first;
    while (last + 1 < path.size()) {
        const PathSegment& a = path[last];
        const PathSegment& b = path[last + 1];
        if (a.turnDirection == TURN_NONE || b.turnDirection != a.turnDirection ||
            gcDistance(a.centreLatitude, a.centreLongitude, b.centreLatitude, b.centreLongitude) > SAME_CENTRE ||
            gcDistance(a.endLatitude, a.endLongitude, b.startLatitude, b.startLongitude) > SAME_CENTRE)
            break;
        ++last;
    }
    return last;
}

PathSegment straightSegment(double startLatitude, double startLongitude, double endLatitude, double endLongitude) {
    PathSegment segment;
    segment.startLatitude = startLatitude;
    segment.startLongitude = startLongitude;
    segment.endLatitude = endLatitude;
    segment.endLongitude = endLongitude;
    return segment;
}

double segmentLength(const PathSegment& segment) {
    if (segment.turnDirection != 0) return std::fabs(segment.sweep) * NAV_PI / 180.0 * segment.radius;
    return gcDistance(segment.startLatitude, segment.startLongitude, segment.endLatitude, segment.endLongitude);
}

namespace {
// The turn law's own measures: its gravity (m/s², held in single precision)
// and metres to the mile. The bank flown on an arc is that of the circle the
// law laid: with a gravity of its own (GS² / 11.23 R, R in feet) each arc was
// flown half a percent tight, 0.1 NM inside a long turn high up by its end.
constexpr double TURN_LAW_GRAVITY = double(9.81f);
constexpr double TURN_LAW_METRES_PER_NM = 1853.0;
}  // namespace

double bankForTurn(double groundSpeed, double radius) {
    if (!(radius > 0.0)) return 0.0;
    const double metresPerSecond = groundSpeed * TURN_LAW_METRES_PER_NM / SECONDS_PER_HOUR;
    return std::atan(metresPerSecond * metresPerSecond /
                     (TURN_LAW_GRAVITY * radius * TURN_LAW_METRES_PER_NM)) * NAV_RAD_TO_DEG;
}

double radiusForBank(double groundSpeed, double bank) {
    const double tangent = std::tan(std::fabs(bank) * NAV_PI / 180.0);
    if (!(tangent > 0.0) || !std::isfinite(tangent)) return 0.0;
    const double metresPerSecond = groundSpeed * TURN_LAW_METRES_PER_NM / SECONDS_PER_HOUR;
    return metresPerSecond * metresPerSecond / (TURN_LAW_GRAVITY * tangent) / TURN_LAW_METRES_PER_NM;
}

double rollInDistance(double groundSpeed, double bank, double rollRate, double rollLag) {
    if (!(rollRate > 0.0) || !(groundSpeed > 0.0)) return 0.0;
    return groundSpeed / SECONDS_PER_HOUR * (std::fabs(bank) / rollRate / 2.0 + rollLag);
}

double rollInDistanceFrom(double groundSpeed, double bank, double presentBank, double rollRate, double rollLag) {
    if (!(rollRate > 0.0) || !(groundSpeed > 0.0) || !std::isfinite(presentBank)) return 0.0;
    const double target = std::fabs(bank);
    if (!(target > 0.0) || presentBank >= target) return 0.0;
    // The bank ramps from the present one to the turn's: the heading it
    // turns meanwhile is that of the turn's bank held for all but `lead`.
    const double rolling = (target - presentBank) / rollRate;
    const double turned = presentBank * rolling + rollRate * rolling * rolling / 2.0;
    const double lead = rolling - turned / target;
    // Before the bank moves it is held as it is: banked into the turn, it
    // turns the aircraft all the while, and only what it lacks of the turn's
    // is lost. Counted whole, a direct leg made at 23 degrees of a 25-degree
    // turn at FL220 was laid 2 seconds ahead of where the aircraft turned,
    // and ran 0.17 NM beyond the line to its fix behind; and the distance
    // stepped to nothing as the bank reached the turn's. (A bank the other
    // way is held the whole lag; a direct leg made in more than a few
    // degrees of it lays that turn away as a piece of its own.)
    const double held = rollLag * (1.0 - std::max(presentBank, 0.0) / target);
    return groundSpeed / SECONDS_PER_HOUR * (lead + held);
}

bool truncateToFeet(double altitude, std::int32_t& feet) {
    if (!std::isfinite(altitude)) return false;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    feet = static_cast<std::int32_t>(std::clamp(std::trunc(altitude), lo, hi));
    return true;
}
