// FIX INFO: where the radials and distance circles of the two reference
// fixes first cross the active route ahead, and the abeam points of the
// fixes, inserted as named points into a copy of the active plan so that the
// predictions give each its time, distance and altitude.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"

namespace {

constexpr int FIX_LINE_COUNT = 3;  // radial or distance lines of an entry
constexpr int FIX_ABEAM_LINE = 3;
// A distance circle is searched as 20 chords of 18 degrees.
constexpr int CIRCLE_CHORDS = 20;
constexpr double CIRCLE_STEP_DEG = 18.0;
// The chords come no nearer the fix than cos 9° of the radius (on the sphere
// a little further out), for circles within a quarter of the earth.
constexpr double CHORDS_INNER_SHARE = 0.98768834059513777;
constexpr double CHORDS_INNER_VALID_NM = 5400.0;
// An arc is flown and searched as six chords through its five arc points.
constexpr int ARC_CHORDS = 6;
// A radial is the line from the fix out to 999 NM.
constexpr double RADIAL_LENGTH_NM = 999.0;
// Rounding at the ends of a piece.
constexpr double ENDS_TOLERANCE_NM = 1e-6;

double lengthOf(const FixSegment& s) {
    return gcDistance(s.startLatitude, s.startLongitude, s.endLatitude, s.endLongitude);
}

// Legs that FIX INFO looks past, which add nothing to the distance along the
// plan, as the plan's own point placing counts it.
bool isPassedOver(const FlightPlanLeg& leg) {
    const std::int32_t type = leg.trmLeg.legType;
    return leg.isHold() || leg.isDiscontinuity() || type == LEG_DS || type == LEG_FM || type == LEG_VM;
}

// A piece searched on a leg, with where it lies along the leg's path (NM):
// the plan places points by the distance flown, turns included.
struct RoutePiece {
    FixSegment segment;
    double pathStart = 0.0;
    double pathLength = 0.0;

    // The distance along the leg's path of a point on the piece.
    double pathDistanceAt(double latitude, double longitude) const {
        const double length = lengthOf(segment);
        const double share =
            length > 0
                ? std::min(gcDistance(segment.startLatitude, segment.startLongitude, latitude, longitude) / length, 1.0)
                : 0.0;
        return pathStart + share * pathLength;
    }
};

// The pieces searched on a leg: its straight path segments, each arc as the
// six chords LNAV flies it by; without a computed path, the great circle from
// the leg's start to its fix.
void legPieces(const FlightPlan& plan, int n, std::vector<RoutePiece>& pieces) {
    pieces.clear();
    const FlightPlanLeg& leg = plan.legs[n];
    if (leg.path.empty()) {
        const Waypoint start = plan.legStartFix(n);
        if (start.kind == WAYPOINT_NONE) return;
        const FixSegment segment{start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude};
        pieces.push_back({segment, 0.0, lengthOf(segment)});
        return;
    }
    double flown = 0.0;
    for (const PathSegment& s : leg.path) {
        const double length = segmentLength(s);
        if (s.turnDirection == 0) {
            pieces.push_back({{s.startLatitude, s.startLongitude, s.endLatitude, s.endLongitude}, flown, length});
            flown += length;
            continue;
        }
        const double chord = length / ARC_CHORDS;
        double latitude = s.startLatitude, longitude = s.startLongitude;
        for (const auto& point : s.arcPoints) {
            pieces.push_back({{latitude, longitude, point[0], point[1]}, flown, chord});
            flown += chord;
            latitude = point[0];
            longitude = point[1];
        }
        pieces.push_back({{latitude, longitude, s.endLatitude, s.endLongitude}, flown, chord});
        flown += chord;
    }
}

// "*%d%d": the entry, then the line.
std::string crossingName(int entry, int line) {
    char name[16];
    std::snprintf(name, sizeof name, "*%d%d", entry, line);
    return name;
}

}  // namespace

double fixInfoAlongBeforeActiveLeg(const FlightPlan& plan) {
    double distance = 0.0;
    for (int n = 0; n < std::max(plan.activeLegIndex, 0) && n < plan.legCount(); ++n)
        if (!isPassedOver(plan.legs[n])) distance += plan.legs[n].distance;
    return distance;
}

void Fms::refreshFixInfo() {
    const PerfData& perf = actPerf;
    if (!(perf.zeroFuelWeight > 0 && perf.reserves > 0 && perf.costIndex >= 0 && perf.cruiseAltitude >= 0)) return;
    fixInfo.plan = route.actFpl;
    fixInfo.plan.scratch = true;
    std::vector<FlightPlan::NamedDistance> crossings;
    for (int entry = 0; entry < 2; ++entry) {
        double along = 0.0;
        for (int line = 0; line < FIX_LINE_COUNT; ++line) {
            fixInfo.entries[entry].crossingFound[line] = 0;
            fixInfo.crossingAlong[entry][line] = NAN;
            if (computeFixLine(entry, line, along)) {
                crossings.push_back({along, crossingName(entry, line)});
                fixInfo.crossingAlong[entry][line] = along;
            }
        }
        fixInfo.crossingAlong[entry][FIX_ABEAM_LINE] = NAN;
        if (computeFixAbeam(entry, along)) {
            crossings.push_back({along, crossingName(entry, FIX_ABEAM_LINE)});
            fixInfo.crossingAlong[entry][FIX_ABEAM_LINE] = along;
        }
    }
    fixInfo.plan.insertPointsAtDistances(crossings);
}

template <class Find>
bool Fms::findFixCrossing(int entry, int line, Find find, double& latitude, double& longitude, double& along) {
    const FlightPlan& plan = route.actFpl;
    FixEntry& fixEntry = fixInfo.entries[entry];
    const int active = std::max(plan.activeLegIndex, 0);
    double distance = fixInfoAlongBeforeActiveLeg(plan);  // along the plan to the start of leg n

    std::vector<RoutePiece> pieces;
    for (int n = active; n < plan.legCount(); ++n) {
        const FlightPlanLeg& leg = plan.legs[n];
        if (isPassedOver(leg)) continue;
        const Waypoint start = plan.legStartFix(n);
        legPieces(plan, n, pieces);
        // A bypassed leg and the leg after it share the one way laid for
        // them: each counts its own stretch of it, from where that begins.
        FlightPlan::BypassSpan span;
        const bool bypassed = plan.bypassSpan(n, span);
        for (const RoutePiece& piece : pieces) {
            if (!find(piece.segment, latitude, longitude)) continue;
            double onLeg = piece.pathDistanceAt(latitude, longitude);
            if (bypassed) {
                if (onLeg < span.from - ENDS_TOLERANCE_NM || onLeg > span.to + ENDS_TOLERANCE_NM) {
                    fixEntry.crossingFound[line] = 0;
                    continue;
                }
                onLeg = std::max(0.0, onLeg - span.from);
            }
            if (n == active) {
                // Without LNAV's place on the active leg nothing on it counts;
                // with it, only what lies ahead of the aircraft, measured as
                // LNAV measures its place.
                if (!lnavState.computed || !lnavState.interceptWarn) {
                    fixEntry.crossingFound[line] = 0;
                    break;
                }
                double crossTrack = 0.0, alongLeg = onLeg;
                if (!bypassed)
                    gcCrossTrack(start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude, latitude,
                                 longitude, crossTrack, alongLeg);
                if (alongLeg < lnavState.legAlongTrack) {
                    fixEntry.crossingFound[line] = 0;
                    continue;
                }
            }
            along = distance + onLeg;
            return true;
        }
        distance += leg.distance;
    }
    return false;
}

bool Fms::computeFixLine(int entry, int line, double& along) {
    FixEntry& e = fixInfo.entries[entry];
    // A fixed point (both entered) or nothing entered has no crossing to find.
    if (e.fix.ident.empty() || bool(e.radialEntered[line]) == bool(e.distanceEntered[line]) || e.crossingFound[line])
        return false;
    const GcNav fix(e.fix.latitude, e.fix.longitude);
    auto find = [&](const FixSegment& piece, double& latitude, double& longitude) {
        if (!fixRadialCrossing(entry, line, piece)) return false;
        fix.project(e.radial[line] + e.fix.magneticVariation, e.distance[line], latitude, longitude);
        longitude = normalize180(longitude);
        return true;
    };
    double latitude = 0.0, longitude = 0.0;
    return findFixCrossing(entry, line, find, latitude, longitude, along);
}

bool Fms::computeFixAbeam(int entry, double& along) {
    FixEntry& e = fixInfo.entries[entry];
    if (!e.abeamRequested) return false;
    e.crossingFound[FIX_ABEAM_LINE] = e.radialEntered[FIX_ABEAM_LINE] = e.distanceEntered[FIX_ABEAM_LINE] = 0;
    if (e.fix.ident.empty()) return false;
    auto find = [&](const FixSegment& piece, double& latitude, double& longitude) {
        double fraction = 0.0;
        if (!alongTrackFraction(piece, e.fix.latitude, e.fix.longitude, fraction)) return false;
        e.crossingFound[FIX_ABEAM_LINE] = 1;
        gcIntermediatePoint(piece.startLatitude, piece.startLongitude, piece.endLatitude, piece.endLongitude, fraction,
                            latitude, longitude);
        return true;
    };
    double latitude = 0.0, longitude = 0.0;
    if (!findFixCrossing(entry, FIX_ABEAM_LINE, find, latitude, longitude, along)) return false;
    const GcNav fix(e.fix.latitude, e.fix.longitude);
    e.radial[FIX_ABEAM_LINE] = normalize360(fix.courseTo(latitude, longitude) - e.fix.magneticVariation);
    e.distance[FIX_ABEAM_LINE] = fix.distanceTo(latitude, longitude);
    e.radialEntered[FIX_ABEAM_LINE] = e.distanceEntered[FIX_ABEAM_LINE] = 1;
    return true;
}

bool Fms::fixSegmentIntersection(const FixSegment& a, const FixSegment& b, double& latitude, double& longitude) {
    const double lengthA = lengthOf(a), lengthB = lengthOf(b);
    if (!(lengthA > 0) || !(lengthB > 0)) return false;
    // Each piece's ends on the two sides of the other (or one on it).
    auto straddles = [](const FixSegment& line, const FixSegment& piece) {
        double cross1 = 0.0, cross2 = 0.0, along = 0.0;
        gcCrossTrack(line.startLatitude, line.startLongitude, line.endLatitude, line.endLongitude, piece.startLatitude,
                     piece.startLongitude, cross1, along);
        gcCrossTrack(line.startLatitude, line.startLongitude, line.endLatitude, line.endLongitude, piece.endLatitude,
                     piece.endLongitude, cross2, along);
        return !(cross1 * cross2 > 0);
    };
    if (!straddles(a, b) || !straddles(b, a)) return false;
    const double courseA = gcCourse(a.startLatitude, a.startLongitude, a.endLatitude, a.endLongitude);
    const double courseB = gcCourse(b.startLatitude, b.startLongitude, b.endLatitude, b.endLongitude);
    double lat = 0.0, lon = 0.0;
    if (!gcIntersection(a.startLatitude, a.startLongitude, courseA, b.startLatitude, b.startLongitude, courseB, lat,
                        lon))
        return false;
    auto within = [&](const FixSegment& s, double length) {
        double crossTrack = 0.0, along = 0.0;
        gcCrossTrack(s.startLatitude, s.startLongitude, s.endLatitude, s.endLongitude, lat, lon, crossTrack, along);
        return along >= -ENDS_TOLERANCE_NM && along <= length + ENDS_TOLERANCE_NM;
    };
    if (!within(a, lengthA) || !within(b, lengthB)) return false;
    latitude = lat;
    longitude = normalize180(lon);
    return true;
}

bool Fms::fixRadialCrossing(int entry, int line, const FixSegment& segment) {
    FixEntry& e = fixInfo.entries[entry];
    const GcNav fix(e.fix.latitude, e.fix.longitude);
    const double variation = e.fix.magneticVariation;

    if (e.radialEntered[line]) {
        FixSegment radial{e.fix.latitude, e.fix.longitude, 0.0, 0.0};
        fix.project(e.radial[line] + variation, RADIAL_LENGTH_NM, radial.endLatitude, radial.endLongitude);
        double latitude = 0.0, longitude = 0.0;
        if (!fixSegmentIntersection(radial, segment, latitude, longitude)) return false;
        e.crossingFound[line] = 1;
        e.distance[line] = fix.distanceTo(latitude, longitude);
        return true;
    }

    const double radius = e.distance[line];
    if (!(radius > 0)) return false;
    // Most pieces of a long route lie wholly outside the circle, or wholly
    // inside its chords: neither can cross them.
    const double toStart = fix.distanceTo(segment.startLatitude, segment.startLongitude);
    const double toEnd = fix.distanceTo(segment.endLatitude, segment.endLongitude);
    if ((toStart + toEnd - lengthOf(segment)) / 2 > radius) return false;
    if (radius < CHORDS_INNER_VALID_NM && toStart < radius * CHORDS_INNER_SHARE && toEnd < radius * CHORDS_INNER_SHARE)
        return false;

    double corners[CIRCLE_CHORDS + 1][2];
    for (int i = 0; i <= CIRCLE_CHORDS; ++i) fix.project(CIRCLE_STEP_DEG * i, radius, corners[i][0], corners[i][1]);
    bool found = false;
    double nearest = std::numeric_limits<double>::infinity();
    double crossingLat = 0.0, crossingLon = 0.0;
    for (int i = 0; i < CIRCLE_CHORDS; ++i) {
        const FixSegment chord{corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]};
        double latitude = 0.0, longitude = 0.0;
        if (!fixSegmentIntersection(chord, segment, latitude, longitude)) continue;
        const double fromStart = gcDistance(segment.startLatitude, segment.startLongitude, latitude, longitude);
        if (fromStart >= nearest) continue;
        nearest = fromStart;
        crossingLat = latitude;
        crossingLon = longitude;
        found = true;
    }
    if (!found) return false;
    e.crossingFound[line] = 1;
    e.radial[line] = normalize360(fix.courseTo(crossingLat, crossingLon) - variation);
    return true;
}

bool Fms::alongTrackFraction(const FixSegment& segment, double latitude, double longitude, double& fraction) {
    // A piece of no length has nothing to project onto: 0/0 would never reach 1.
    const double length = lengthOf(segment);
    if (!(length > 0)) return false;
    double crossTrack = 0.0, along = 0.0;
    gcCrossTrack(segment.startLatitude, segment.startLongitude, segment.endLatitude, segment.endLongitude, latitude,
                 longitude, crossTrack, along);
    if (!(along >= 0 && along <= length)) return false;
    fraction = along / length;
    return true;
}
