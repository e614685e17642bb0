#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/MathUtil.h"
#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/LegProgress.h"
#include "nav/PathGeometry.h"
#include "nav/PlanServices.h"

namespace {

constexpr double PLANNED_HOLD_SPEED = 230.0;         // kt
constexpr float DEFAULT_MANUAL_LEG_DISTANCE = 5.0f;  // NM, an FM or VM leg without one
constexpr double APPROACH_SPEED_WITHOUT_PERF = 150.0;       // kt, while PERF INIT is incomplete
constexpr double DEPARTURE_SPEED_LIMIT = 180.0;      // SID and missed approach
constexpr double APPROACH_SPEED_LIMIT = 200.0;       // approach transition
constexpr double LIMIT_HEIGHT = 4000.0;              // ft above the origin

// Saved flights, route files and the database may hold any 32-bit altitude
// or elevation: the difference is taken where it cannot overflow.
std::int64_t heightAbove(std::int32_t altitude, std::int32_t elevation) {
    return std::int64_t{altitude} - elevation;
}

// The active leg's progress, taken before a geometry pass builds its path anew.
struct FlownLeg {
    bool valid = false;
    Waypoint fix;
    LegProgress progress;
};

FlownLeg flownLeg(const FlightPlan& plan) {
    FlownLeg flown;
    const int active = plan.activeLegIndex;
    if (active < 0 || active >= plan.legCount()) return flown;
    flown.valid = true;
    flown.fix = plan.legs[active].wpt;
    flown.progress = legProgress(plan.legs[active]);
    return flown;
}

// Only while the active leg is still the one that was being flown.
void keepFlownLeg(FlightPlan& plan, const FlownLeg& flown) {
    const int active = plan.activeLegIndex;
    if (!flown.valid || active < 0 || active >= plan.legCount()) return;
    FlightPlanLeg& leg = plan.legs[active];
    if (leg.wpt.ident != flown.fix.ident || !samePosition(leg.wpt, flown.fix)) return;
    keepLegProgress(leg, flown.progress);
}

}  // namespace

void FlightPlan::recomputeLeg(int n, bool perfComplete) {
    FlightPlanLeg& leg = legs[n];
    const Waypoint& previousFix = n > 0 ? legs[n - 1].wpt : org;
    if (leg.isDiscontinuity() || leg.wpt.kind == WAYPOINT_NONE || leg.isManualTermination()) {
        leg.wpt.latitude = previousFix.latitude;
        leg.wpt.longitude = previousFix.longitude;
    }
    if (leg.pathMode == PATH_INTERCEPT) return;

    Waypoint start = legStartFix(n);
    if (!perfComplete) leg.speed = defaultSpeed;

    if (leg.isHold()) {
        HoldRecord& hold = leg.holding;
        double arrival;
        if (n > 0) arrival = legs[n - 1].course;
        else if (samePosition(org, leg.wpt)) arrival = hold.inboundCourse;  // no way in to measure
        else arrival = gcCourse(org.latitude, org.longitude, leg.wpt.latitude, leg.wpt.longitude);
        const std::int32_t entry = hold.entry;
        const HoldRecord laid = hold;
        // The hold the aircraft flies keeps the turns it was laid with: a new
        // speed is taken up from the next passage of its fix (relayHold).
        if (n == activeLegIndex && hold.radius > 0.0 && hold.speed > 0.0) {
            hold.layRacetrack(leg.wpt.latitude, leg.wpt.longitude, arrival);
        } else {
            hold.speed = leg.speed != 0 ? leg.speed : PLANNED_HOLD_SPEED;
            double bank, turnSpeed;
            hold.speed = layHoldTurns(n, bank, turnSpeed);
            hold.computeGeometry(leg.wpt.latitude, leg.wpt.longitude, arrival, bank, turnSpeed);
        }
        // The hold being flown keeps the entry it was reached with: the leg
        // before, no longer flown, is laid otherwise and may arrive another way.
        if (n > 0 && n == activeLegIndex) hold.placeEntry(leg.wpt.latitude, leg.wpt.longitude, entry, arrival);
        // And a direct entry's turn, begun, the track it was begun on.
        if (n == activeLegIndex && hold.entry == 0 && hold.entered && !hold.entryFlown) {
            hold.entryPointALatitude = laid.entryPointALatitude;
            hold.entryPointALongitude = laid.entryPointALongitude;
            hold.entryPointBLatitude = laid.entryPointBLatitude;
            hold.entryPointBLongitude = laid.entryPointBLongitude;
        }
    } else if (leg.trmLeg.legType == LEG_PI && n > 0) {
        const FlightPlanLeg& previous = legs[n - 1];
        ProcedureTurnRecord& turn = leg.pcdrTurn;
        turn.speed = leg.speed;
        turn.courseMag = normalize360(previous.course - previous.wpt.magneticVariation);
        turn.course = previous.course;
        turn.computeGeometry(previous.wpt.latitude, previous.wpt.longitude);
        leg.wpt.latitude = turn.pointLatitude[3];
        leg.wpt.longitude = turn.pointLongitude[3];
        leg.wpt.magneticVariation = planServices().magneticVariation(static_cast<float>(turn.pointLatitude[3]),
                                                                     static_cast<float>(turn.pointLongitude[3]));
    } else if (leg.isManualTermination()) {
        const Waypoint& base = previousFix;
        if (leg.trmLeg.legDistance == 0.0f) leg.trmLeg.legDistance = DEFAULT_MANUAL_LEG_DISTANCE;
        leg.wpt.magneticVariation = base.magneticVariation;
        leg.distance = leg.trmLeg.legDistance;
        GcNav(base.latitude, base.longitude)
            .project(leg.trmLeg.course + base.magneticVariation, leg.trmLeg.legDistance, leg.wpt.latitude,
                     leg.wpt.longitude);
    } else {
        GcNav from(start.latitude, start.longitude);
        leg.distance = from.distanceTo(leg.wpt.latitude, leg.wpt.longitude);
        leg.course = from.courseTo(leg.wpt.latitude, leg.wpt.longitude);
    }

    if (!leg.isHold()) {
        std::int32_t kind = leg.trmLeg.procKind;
        if (kind == PROC_FINAL_APPROACH && !perfComplete) {
            leg.speed = APPROACH_SPEED_WITHOUT_PERF;
        } else if (heightAbove(leg.vnav.altitude, org.elevation) < LIMIT_HEIGHT || !perfComplete) {
            if (kind == PROC_SID || kind == PROC_MISSED_APPROACH) leg.speed = std::min(leg.speed, DEPARTURE_SPEED_LIMIT);
            else if (kind == PROC_APPROACH_TRANSITION) leg.speed = std::min(leg.speed, APPROACH_SPEED_LIMIT);
        }
    }

    if (leg.tfd.time > 0) {
        leg.time = leg.tfd.time;
    } else if (n >= activeLegIndex) {
        // A leg without a speed of its own is timed at the plan's speed.
        double speed = leg.speed > 0 ? leg.speed : defaultSpeed;
        leg.time = speed > 0 ? leg.distance / speed * 3600.0 : 0.0;
    } else {
        leg.time = leg.tfd.time;
    }
}

bool FlightPlan::keepTurnsFlown(const FlightPlan& flown) {
    if (&flown == this) return false;
    holdTurnsFlown(&flown);
    const bool any = turnsHeld() && activeLegIndex == flown.activeLegIndex;
    holdTurnsFlown(nullptr);
    if (any) recomputeGeometryKeeping(flown);
    return any;
}

void FlightPlan::relayHold(int n) {
    if (n < 0 || n >= legCount() || !legs[n].isHold()) return;
    FlightPlanLeg& leg = legs[n];
    HoldRecord& hold = leg.holding;
    // A block laid for no speed (damaged) is flown as it stands, each piece
    // passed as it is reached.
    if (!(hold.speed > 0.0)) return;
    // At the fix the turn outbound starts there whatever its radius: the
    // racetrack laid again from here leaves no step under the aircraft.
    const std::int32_t entry = hold.entry;
    if (leg.speed != 0) hold.speed = leg.speed;
    double bank, turnSpeed;
    hold.speed = layHoldTurns(n, bank, turnSpeed);
    hold.computeGeometry(leg.wpt.latitude, leg.wpt.longitude, hold.inboundCourse, bank, turnSpeed);
    hold.placeEntry(leg.wpt.latitude, leg.wpt.longitude, entry, hold.inboundCourse);
    recomputeGeometry();
}

void FlightPlan::recomputeGeometry() { recomputeGeometryKeeping(*this); }

void FlightPlan::relayAfterSequencing() {
    // The turn at the fix now next was laid for the plan's speed; it is
    // flown at the one the aircraft flies. Nothing else needs predicting
    // again: the path angles the last prediction laid stand.
    std::vector<float> angles;
    angles.reserve(legs.size());
    for (const FlightPlanLeg& leg : legs) angles.push_back(leg.vnav.pathAngle);
    // Nor do the lengths of the legs ahead measured round their turns: laid
    // again for another speed, the path on the lengths predicted stepped
    // under the aircraft as the fix was sequenced.
    std::vector<double> lengths(legs.size(), -1.0);
    for (int k = std::max(activeLegIndex, 0); k < legCount(); ++k)
        if (FlyByEnds ends; flyByEnds(k, ends)) lengths[std::size_t(k)] = legs[std::size_t(k)].distance;
    const std::uint8_t wasChanged = changed;
    recomputeGeometry();
    changed = wasChanged;
    for (std::size_t i = 0; i < legs.size() && i < angles.size(); ++i) legs[i].vnav.pathAngle = angles[i];
    bool kept = false;
    for (int k = std::max(activeLegIndex, 0); k < legCount() && std::size_t(k) < lengths.size(); ++k)
        if (FlyByEnds ends; lengths[std::size_t(k)] > 0.0 && flyByEnds(k, ends)) {
            legs[std::size_t(k)].distance = lengths[std::size_t(k)];
            kept = true;
        }
    if (kept) recomputeTotals();
}

void FlightPlan::recomputeGeometryKeeping(const FlightPlan& flownPlan) {
    if (recomputationSuspended) return;
    legsChanged();
    totalDistance = 0.0;
    timeToGo = 0.0;
    changed = true;
    if (org.kind == WAYPOINT_NONE || dest.kind == WAYPOINT_NONE) return;
    clearLegMarks();
    const FlownLeg flown = flownLeg(*this);
    holdTurnsFlown(&flownPlan);

    PlanServices& services = planServices();
    bool perfComplete = services.perfDataComplete();
    // Each failed pass has changed the plan; a plan whose conflicts never
    // settle is left as the last pass made it.
    const int maximumPasses = PASSES_PER_LEG * (legCount() + 10);
    int passes = 0;
    double directDistance = 0.0;
    for (;;) {
        propagateAltitudeConstraints();
        if (legs.empty()) {
            directDistance = gcDistance(org.latitude, org.longitude, dest.latitude, dest.longitude);
            totalDistance = directDistance;
            timeToGo = defaultSpeed > 0 ? directDistance / defaultSpeed * 3600.0 : 0.0;
        } else {
            for (int n = 0; n < legCount(); ++n) recomputeLeg(n, perfComplete);
        }
        if (geometryPass()) break;
        if (++passes >= maximumPasses) {
            services.log("Flight plan geometry not settled after " + std::to_string(passes) + " passes");
            break;
        }
    }

    buildRouteRows();
    for (int k = legCount() - 2; k >= 0; --k)
        if (legs[k].merged) legs[k].path = legs[k + 1].path;
    holdTurnsFlown(nullptr);
    keepFlownLeg(*this, flown);
    layBypassedLengths();
    layFlyByLengths();
    recomputeTotals();
    // Without legs the plan is the direct way from origin to destination.
    if (legs.empty()) totalDistance = directDistance;
    findNextActiveLeg(nextActiveOffset);
    // What was looked up of the legs while they were laid out is looked up again.
    legsChanged();
}

namespace {

// The point a fraction along a piece of a leg's path.
void pointOnPiece(const PathSegment& piece, double fraction, double& latitude, double& longitude) {
    if (piece.turnDirection != 0)
        GcNav(piece.centreLatitude, piece.centreLongitude)
            .project(piece.startBearing + piece.sweep * fraction, piece.radius, latitude, longitude);
    else
        gcIntermediatePoint(piece.startLatitude, piece.startLongitude, piece.endLatitude, piece.endLongitude,
                            fraction, latitude, longitude);
}

// Legs a distance along the plan passes over: they add nothing to it.
bool isSkippedByDistance(const FlightPlanLeg& leg) {
    const std::int32_t type = leg.trmLeg.legType;
    return leg.isHold() || leg.discontinuity || type == LEG_FM || type == LEG_VM || type == LEG_DS;
}

// NM along the great circle from start to fix of a point abeam it.
double alongTheLine(const Waypoint& start, const Waypoint& fix, double latitude, double longitude) {
    double cross = 0.0, along = 0.0;
    gcCrossTrack(start.latitude, start.longitude, fix.latitude, fix.longitude, latitude, longitude, cross, along);
    return along;
}

}  // namespace

// The point of the leg's path that lies r along the leg as LNAV, VNAV and the
// pages measure it, abeam on the great circle from its start to its fix; a
// turn cuts that line's corner, so its pieces' own lengths fall short of it.
// Before the first piece, its start; beyond the last, its end.
void FlightPlan::pointAlongLeg(int n, double r, double& latitude, double& longitude) const {
    const FlightPlanLeg& leg = legs[std::size_t(n)];
    if (BypassSpan span; bypassSpan(n, span)) {
        // On a bypassed leg, r along its stretch of the way laid.
        double walked = 0.0;
        const double target = span.from + r;
        latitude = leg.path.back().endLatitude;
        longitude = leg.path.back().endLongitude;
        for (const PathSegment& piece : leg.path) {
            const double length = segmentLength(piece);
            if (length > 0 && length >= target - walked) {
                pointOnPiece(piece, std::max(0.0, target - walked) / length, latitude, longitude);
                return;
            }
            walked += length;
        }
        return;
    }
    const Waypoint start = legStartFix(n);
    const PathSegment& first = leg.path.front();
    latitude = first.startLatitude;
    longitude = first.startLongitude;
    // A fly-by turn's halves are measured round their arcs, the line between
    // them shifted by what the first half adds or takes.
    FlyByEnds ends;
    const bool roundTurns = flyByEnds(n, ends);
    const double shift = roundTurns && ends.in ? ends.inArc - ends.inStraight : 0.0;
    for (std::size_t k = 0; k < leg.path.size(); ++k) {
        const PathSegment& piece = leg.path[k];
        double from = alongTheLine(start, leg.wpt, piece.startLatitude, piece.startLongitude) + shift;
        double to = alongTheLine(start, leg.wpt, piece.endLatitude, piece.endLongitude) + shift;
        if (roundTurns && ends.in && k == 0) {
            from = 0.0;
            to = ends.inArc;
        } else if (roundTurns && ends.out && k + 1 == leg.path.size()) {
            from = leg.distance - ends.outArc;
            to = leg.distance;
        }
        if (!(to > from) || r < from) continue;
        if (r <= to) {
            pointOnPiece(piece, (r - from) / (to - from), latitude, longitude);
            return;
        }
        latitude = piece.endLatitude;
        longitude = piece.endLongitude;
    }
}

bool FlightPlan::findPointAtDistance(double distance, const std::string& name, int& legIndex, PilotPoint& point,
                                     PointMeasure measure) const {
    point = PilotPoint();
    point.ident = name;
    point.ppType = 1;
    if (!(distance >= 0)) return false;
    double sum = 0.0;
    for (int n = 0; n < legCount(); ++n) {
        const FlightPlanLeg& leg = legs[n];
        if (isSkippedByDistance(leg)) continue;
        double before = sum;
        sum += leg.distance;
        if (!(distance <= sum)) continue;
        double r = distance - before;
        double g = r / leg.distance;
        if (!(g > 0 && g < 1) || !leg.isRegularLeg()) return false;
        if (leg.path.empty()) {
            Waypoint start = legStartFix(n);
            gcIntermediatePoint(start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude, g,
                                point.latitude, point.longitude);
        } else if (BypassSpan span; measure == PointMeasure::AlongTheLeg || bypassSpan(n, span)) {
            // A bypassed leg and the leg after it share one way: r runs from
            // where the leg's own stretch of it begins, not from the way's start.
            pointAlongLeg(n, r, point.latitude, point.longitude);
        } else {
            double walked = 0.0;
            bool placed = false;
            for (const PathSegment& piece : leg.path) {
                double length = segmentLength(piece);
                if (length > 0 && length >= r - walked) {
                    pointOnPiece(piece, (r - walked) / length, point.latitude, point.longitude);
                    placed = true;
                    break;
                }
                walked += length;
            }
            if (!placed) {
                point.latitude = leg.path.back().endLatitude;
                point.longitude = leg.path.back().endLongitude;
            }
        }
        legIndex = n;
        return true;
    }
    return false;
}

void FlightPlan::makePointAtDistance(double distance, const std::string& name) {
    int index;
    PilotPoint point;
    if (findPointAtDistance(distance, name, index, point, PointMeasure::AlongTheLeg))
        legs[index].pseudoWaypoints.push_back(point);
}

void FlightPlan::insertPointAtDistance(double distance, const std::string& name) {
    insertPointsAtDistances({{distance, name}});
}

void FlightPlan::insertPointsAtDistances(const std::vector<NamedDistance>& points) {
    // Each point splits its leg where it lies, on the way as laid, and the
    // way is not laid again: round a point on a bypassed fix's stretch the
    // fix may be bypassed no more, its share of the way moves, and round two
    // such points the route is broken; the times and altitudes predicted on
    // this plan would move with it, from a way the aircraft does not fly.
    // So every point is placed on the plan as it stands, and each takes its
    // share of its leg's length and, as a leg merged into the next, the
    // leg's path.
    if (points.empty()) return;
    struct Placed {
        int index;
        double r;  // NM along its leg
        PilotPoint point;
    };
    std::vector<Placed> placed;
    placed.reserve(points.size());
    std::vector<double> before(legs.size() + 1, 0.0);  // NM along the plan to the start of each leg
    for (std::size_t n = 0; n < legs.size(); ++n)
        before[n + 1] = before[n] + (isSkippedByDistance(legs[n]) ? 0.0 : legs[n].distance);
    for (const NamedDistance& p : points) {
        Placed at{};
        if (findPointAtDistance(p.distance, p.name, at.index, at.point, PointMeasure::AlongThePath)) {
            at.r = p.distance - before[std::size_t(at.index)];
            placed.push_back(std::move(at));
        }
    }
    if (placed.empty()) return;
    // From the last to the first, so that the indices of those still to go
    // in stand, and points on one leg in their order along it.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.index != b.index ? a.index > b.index : a.r > b.r;
    });
    for (const Placed& at : placed) {
        const std::size_t n = std::size_t(at.index);
        FlightPlanLeg& split = legs[n];
        FlightPlanLeg leg;
        leg.wpt = at.point;
        if (n == 0) {
            if (split.trmLeg.procKind == PROC_SID) leg.trmLeg.procKind = PROC_SID;
        } else {
            const std::int32_t kind = legs[n - 1].trmLeg.procKind;
            if (kind == PROC_STAR || kind == PROC_FINAL_APPROACH) leg.trmLeg.procKind = kind;
        }
        const double r = std::clamp(at.r, 0.0, split.distance);
        leg.distance = r;
        leg.course = split.course;
        leg.speed = split.speed;
        leg.windDirection = split.windDirection;
        leg.windSpeed = split.windSpeed;
        leg.merged = 1;
        leg.path = split.path;
        split.distance -= r;
        legs.insert(legs.begin() + std::ptrdiff_t(n), std::move(leg));
    }
    recomputeTotals();
    legsChanged();
}
