/*
 * Converts between altitude change, distance and path angle. The distance is turned from NM into
 * feet, so the tangent of the angle is feet of altitude per foot flown.
 */
#include "core/PathAngle.h"

#include <cmath>

#include "core/Units.h"

namespace {

constexpr float DEGREES_PER_RADIAN = 57.29577951308232f;

}  // namespace

float flightPathAngle(float altitude1, float altitude2, float distance) {
    if (distance == 0.0f) return 0.0f;
    // The absolute difference makes the angle the same, and never negative, whichever altitude is
    // higher.
    return std::atan(std::fabs(altitude1 - altitude2) / (distance * FEET_PER_NM_F)) * DEGREES_PER_RADIAN;
}

float altitudeChangeAtAngle(float altitude, float distance, float angle) {
    return altitude + std::tan(angle * RADIANS_PER_DEGREE_F) * distance * FEET_PER_NM_F;
}

float distanceForAltitudeChange(float altitude1, float altitude2, float angle) {
    return std::fabs(altitude1 - altitude2) / std::tan(angle * RADIANS_PER_DEGREE_F) / FEET_PER_NM_F;
}
