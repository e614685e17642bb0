#include "nav/HoldRecord.h"

#include <cmath>

#include "core/MathUtil.h"
#include "nav/GcNav.h"

namespace {

// True airspeeds (kt) a direct leg's turn may have been laid for; outside,
// the block was written by something else.
constexpr double DIRECT_TO_SPEED_MIN = 40.0;
constexpr double DIRECT_TO_SPEED_MAX = 800.0;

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

void HoldRecord::computeGeometry(double fixLatitude, double fixLongitude, double arrivalCourse) {
    if (timed) legLength = speed / 60.0 * legTime;
    GcNav fix(fixLatitude, fixLongitude);
    cornerLatitude[1] = fixLatitude;
    cornerLongitude[1] = fixLongitude;
    fix.project(normalize360(inboundCourse + 180.0), legLength, cornerLatitude[0], cornerLongitude[0]);

    // The turns are flown at 25 degrees of bank.
    float v = static_cast<float>(speed * 1853.0 / 3600.0);
    float r = v * v / (9.81f * std::tan(25.0f * 0.017453292f)) * std::tan(45.0f * 0.017453292f);
    radius = r / 1853.0f;

    bool right = rightTurns != 0;
    double q = normalize360(inboundCourse + (right ? 90.0 : -90.0));
    fix.project(q, radius, centre1Latitude, centre1Longitude);
    fix.project(q, 2 * radius, cornerLatitude[2], cornerLongitude[2]);
    GcNav start(cornerLatitude[0], cornerLongitude[0]);
    start.project(q, radius, centre2Latitude, centre2Longitude);
    start.project(q, 2 * radius, cornerLatitude[3], cornerLongitude[3]);

    placeEntry(fixLatitude, fixLongitude, entryFor(arrivalCourse));
}

std::int32_t HoldRecord::entryFor(double arrivalCourse) const {
    double u = rightTurns != 0
                   ? headingDelta(static_cast<float>(arrivalCourse), static_cast<float>(inboundCourse))
                   : headingDelta(static_cast<float>(inboundCourse), static_cast<float>(arrivalCourse));
    if (std::fabs(u) <= 90.0) return 0;  // direct
    return u < -90.0 ? 1 : 2;            // teardrop, parallel
}

void HoldRecord::placeEntry(double fixLatitude, double fixLongitude, std::int32_t kind) {
    entry = kind;
    const bool right = rightTurns != 0;
    GcNav fix(fixLatitude, fixLongitude);
    if (kind == 1) {
        entryPointALatitude = fixLatitude;
        entryPointALongitude = fixLongitude;
        fix.project(normalize360(inboundCourse + (right ? 150.0 : -150.0)), speed / 60.0, entryPointBLatitude,
                    entryPointBLongitude);
    } else if (kind == 2) {
        fix.project(normalize360(inboundCourse + (right ? -90.0 : 90.0)), 1.0, entryPointALatitude,
                    entryPointALongitude);
        GcNav(entryPointALatitude, entryPointALongitude)
            .project(normalize360(inboundCourse + 180.0), speed / 60.0, entryPointBLatitude, entryPointBLongitude);
    }
}
