#include "nav/HoldRecord.h"

#include <cmath>

#include <algorithm>

#include "core/MathUtil.h"
#include "core/Units.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "nav/TerminalLegRecord.h"

namespace {

// True airspeeds (kt) a direct leg's turn may have been laid for; outside,
// the block was written by something else.
constexpr double DIRECT_TO_SPEED_MIN = 40.0;
constexpr double DIRECT_TO_SPEED_MAX = 800.0;

// The teardrop leaves the fix this far (degrees) from the outbound course;
// the parallel entry's path runs this far (NM) abeam the fix.
constexpr double TEARDROP_OFFSET = 30.0;
constexpr double PARALLEL_ABEAM = 1.0;
// The parallel entry's turn back ends on this intercept of the inbound
// course (degrees), and its turn onto the course this far before the fix
// at the least (NM).
constexpr double PARALLEL_INTERCEPT = 45.0;
constexpr double JOIN_BEFORE_FIX = 1.0;
// A join of less (degrees) is no turn.
constexpr double NO_JOIN = 1.0;

double sinDeg(double a) { return std::sin(a * RADIANS_PER_DEGREE); }
double cosDeg(double a) { return std::cos(a * RADIANS_PER_DEGREE); }

// The parallel entry's intercept (degrees) and the straight along it (NM)
// from the turn back of a radius (NM) to the turn onto the inbound course:
// 45 degrees where the turns leave room, else the intercept on which they
// meet; none where two turns span less than the path's distance abeam.
void parallelIntercept(double radius, double& intercept, double& straight) {
    intercept = PARALLEL_INTERCEPT;
    straight = (2 * radius * cosDeg(intercept) - PARALLEL_ABEAM) / sinDeg(intercept);
    if (straight >= 0.0) return;
    straight = 0.0;
    intercept = 2 * radius > PARALLEL_ABEAM ? std::acos(PARALLEL_ABEAM / (2 * radius)) / RADIANS_PER_DEGREE : 0.0;
}

// The hold's frame: x NM across the inbound course towards the holding
// side, y NM along it from the fix (negative before it).
struct HoldFrame {
    GcNav fix;
    double inbound;
    double side;  // +1 right turns, -1 left

    void point(double x, double y, double& latitude, double& longitude) const {
        double lat, lon;
        fix.project(y >= 0 ? inbound : normalize360(inbound + 180.0), std::fabs(y), lat, lon);
        GcNav(lat, lon).project(normalize360(inbound + (x >= 0 ? side : -side) * 90.0), std::fabs(x), latitude,
                                longitude);
    }
};

PathSegment arcOf(const HoldFrame& f, double radius, bool right, double startLatitude, double startLongitude,
                  double centreX, double centreY, double endX, double endY) {
    PathSegment arc;
    arc.startLatitude = startLatitude;
    arc.startLongitude = startLongitude;
    f.point(centreX, centreY, arc.centreLatitude, arc.centreLongitude);
    f.point(endX, endY, arc.endLatitude, arc.endLongitude);
    arc.turnDirection = right ? TURN_RIGHT : TURN_LEFT;
    arc.radius = radius;
    buildArcPoints(arc, true);
    return arc;
}

}  // namespace

double HoldRecord::keptDirectToSpeed() const {
    if (!directToTrackKept || directToSpeed < DIRECT_TO_SPEED_MIN || directToSpeed > DIRECT_TO_SPEED_MAX) return 0.0;
    return directToSpeed;
}

void HoldRecord::keepDirectToSpeed(double trueAirspeed) {
    const bool valid = std::isfinite(trueAirspeed) && trueAirspeed >= DIRECT_TO_SPEED_MIN &&
                       trueAirspeed <= DIRECT_TO_SPEED_MAX;
    directToSpeed = valid ? static_cast<std::uint16_t>(std::lround(trueAirspeed)) : 0;
}

void HoldRecord::computeGeometry(double fixLatitude, double fixLongitude, double arrivalCourse, double turnBank,
                                 double turnSpeed) {
    // The turns are flown at 25 degrees of bank at the hold speed, or laid
    // for the bank LNAV gives at the speed over the ground in the wind.
    if (!(turnSpeed > 0.0)) turnSpeed = speed;
    if (!(turnBank > 0.0 && turnBank < 90.0)) turnBank = HOLD_TURN_BANK;
    float v = static_cast<float>(turnSpeed * 1853.0 / 3600.0);
    float r = v * v / (9.81f * std::tan(static_cast<float>(turnBank) * 0.017453292f)) * std::tan(45.0f * 0.017453292f);
    radius = r / 1853.0f;
    layRacetrack(fixLatitude, fixLongitude, arrivalCourse);
}

void HoldRecord::layRacetrack(double fixLatitude, double fixLongitude, double arrivalCourse) {
    if (timed) legLength = speed / 60.0 * legTime;
    GcNav fix(fixLatitude, fixLongitude);
    cornerLatitude[1] = fixLatitude;
    cornerLongitude[1] = fixLongitude;
    fix.project(normalize360(inboundCourse + 180.0), legLength, cornerLatitude[0], cornerLongitude[0]);

    bool right = rightTurns != 0;
    double q = normalize360(inboundCourse + (right ? 90.0 : -90.0));
    fix.project(q, radius, centre1Latitude, centre1Longitude);
    fix.project(q, 2 * radius, cornerLatitude[2], cornerLongitude[2]);
    GcNav start(cornerLatitude[0], cornerLongitude[0]);
    start.project(q, radius, centre2Latitude, centre2Longitude);
    start.project(q, 2 * radius, cornerLatitude[3], cornerLongitude[3]);

    placeEntry(fixLatitude, fixLongitude, entryFor(arrivalCourse), arrivalCourse);
}

std::int32_t HoldRecord::entryFor(double arrivalCourse) const {
    double u = rightTurns != 0
                   ? headingDelta(static_cast<float>(arrivalCourse), static_cast<float>(inboundCourse))
                   : headingDelta(static_cast<float>(inboundCourse), static_cast<float>(arrivalCourse));
    if (std::fabs(u) <= 90.0) return 0;  // direct
    return u < -90.0 ? 1 : 2;            // teardrop, parallel
}

void HoldRecord::placeEntry(double fixLatitude, double fixLongitude, std::int32_t kind, double arrivalCourse) {
    entry = kind;
    const bool right = rightTurns != 0;
    GcNav fix(fixLatitude, fixLongitude);
    if (kind == 0) {
        // The first turn outbound begins over the fix on the course the
        // aircraft arrives on and ends on the outbound side at its course,
        // wider than the racetrack's as far as that course is off the
        // inbound one. (Begun on the racetrack's circle, 10 degrees off it,
        // the turn took the error up at the few degrees of bank a turn into
        // a strong wind flies, and the first inbound side passed 0.14 NM
        // inside its line.)
        entryPointALatitude = fixLatitude;
        entryPointALongitude = fixLongitude;
        double off = headingDelta(static_cast<float>(inboundCourse), static_cast<float>(arrivalCourse));
        if (!std::isfinite(off)) off = 0.0;
        if (!right) off = -off;
        const double wider = 2 * radius / (1.0 + std::max(0.0, cosDeg(off)));
        const HoldFrame f{fix, inboundCourse, right ? 1.0 : -1.0};
        f.point(2 * radius, -wider * sinDeg(off), entryPointBLatitude, entryPointBLongitude);
        return;
    }
    // One minute at the hold speed, or as long as the turn back at the
    // racetrack's radius needs to reach the inbound course (a teardrop) or
    // to join it before the fix (a parallel entry): a minute's path at 30
    // degrees rolled out 1.5 NM beyond the inbound course at 250 kt.
    const double minute = speed / 60.0;
    double course, length;
    if (kind == 1) {
        entryPointALatitude = fixLatitude;
        entryPointALongitude = fixLongitude;
        course = inboundCourse + (right ? 180.0 - TEARDROP_OFFSET : TEARDROP_OFFSET - 180.0);
        length = std::max(minute, radius * (1.0 + cosDeg(TEARDROP_OFFSET)) / sinDeg(TEARDROP_OFFSET));
    } else if (kind == 2) {
        double intercept, straight;
        parallelIntercept(radius, intercept, straight);
        fix.project(normalize360(inboundCourse + (right ? -90.0 : 90.0)), PARALLEL_ABEAM, entryPointALatitude,
                    entryPointALongitude);
        course = inboundCourse + 180.0;
        length = minute;
        if (radius > 0.0)
            length = std::max(length, 2 * radius * sinDeg(intercept) + straight * cosDeg(intercept) + JOIN_BEFORE_FIX);
    } else {
        return;
    }
    // A path of no length (a hold speed of 0) ends where it starts.
    entryPointBLatitude = entryPointALatitude;
    entryPointBLongitude = entryPointALongitude;
    if (length > 0.0)
        GcNav(entryPointALatitude, entryPointALongitude)
            .project(normalize360(course), length, entryPointBLatitude, entryPointBLongitude);
}

std::vector<PathSegment> HoldRecord::entryPieces() const {
    std::vector<PathSegment> pieces;
    if (entry != 1 && entry != 2) return pieces;
    // LNAV asks for them every tick of an entry: room for a parallel
    // entry's four at once, not three growths.
    pieces.reserve(4);
    pieces.push_back(straightSegment(entryPointALatitude, entryPointALongitude, entryPointBLatitude,
                                     entryPointBLongitude));
    if (!(radius > 0.0)) return pieces;
    const bool right = rightTurns != 0;
    const HoldFrame f{GcNav(cornerLatitude[1], cornerLongitude[1]), inboundCourse, right ? 1.0 : -1.0};
    const GcNav fix(cornerLatitude[1], cornerLongitude[1]);
    const double length = fix.distanceTo(entryPointBLatitude, entryPointBLongitude);
    const double r = radius;
    if (entry == 1) {
        // Round the hold's way, from the path's end onto the inbound course.
        const double bx = length * sinDeg(TEARDROP_OFFSET), by = -length * cosDeg(TEARDROP_OFFSET);
        const double cx = bx - r * cosDeg(TEARDROP_OFFSET), cy = by - r * sinDeg(TEARDROP_OFFSET);
        pieces.push_back(arcOf(f, r, right, entryPointBLatitude, entryPointBLongitude, cx, cy, cx - r, cy));
        return pieces;
    }
    // Round the other way across to the holding side, onto the intercept;
    // along it, and round the hold's way onto the inbound course.
    double intercept, straight;
    parallelIntercept(r, intercept, straight);
    const double by = -GcNav(entryPointALatitude, entryPointALongitude)
                           .distanceTo(entryPointBLatitude, entryPointBLongitude);
    const double cx = r - PARALLEL_ABEAM, cy = by;
    const double ex = cx + r * cosDeg(intercept), ey = cy + r * sinDeg(intercept);
    pieces.push_back(arcOf(f, r, !right, entryPointBLatitude, entryPointBLongitude, cx, cy, ex, ey));
    if (intercept < NO_JOIN) return pieces;
    const double sx = ex - straight * sinDeg(intercept), sy = ey + straight * cosDeg(intercept);
    double sLat, sLon;
    f.point(sx, sy, sLat, sLon);
    const PathSegment& back = pieces.back();
    pieces.push_back(straightSegment(back.endLatitude, back.endLongitude, sLat, sLon));
    const double jx = sx + r * cosDeg(intercept), jy = sy + r * sinDeg(intercept);
    pieces.push_back(arcOf(f, r, right, sLat, sLon, jx, jy, jx - r, jy));
    return pieces;
}

PathSegment HoldRecord::directEntryTurn() const {
    if (!(radius > 0.0)) return PathSegment();
    const bool right = rightTurns != 0;
    // Where it ends along the outbound side, NM beyond the fix's abeam: its
    // centre lies abeam that, as far from the fix as from the end.
    const GcNav abeam(cornerLatitude[2], cornerLongitude[2]);
    double y = abeam.distanceTo(entryPointBLatitude, entryPointBLongitude);
    if (std::fabs(headingDelta(static_cast<float>(inboundCourse),
                               static_cast<float>(abeam.courseTo(entryPointBLatitude, entryPointBLongitude)))) > 90.0)
        y = -y;
    const double r = radius + y * y / (4 * radius);
    const HoldFrame f{GcNav(cornerLatitude[1], cornerLongitude[1]), inboundCourse, right ? 1.0 : -1.0};
    return arcOf(f, r, right, cornerLatitude[1], cornerLongitude[1], 2 * radius - r, y, 2 * radius, y);
}
