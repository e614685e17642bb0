#include "core/PathAngle.h"

#include <cmath>

namespace {

constexpr float FEET_PER_NM = 6079.3965f;
constexpr float DEGREES_PER_RADIAN = 57.29577951308232f;
constexpr float RADIANS_PER_DEGREE = 0.017453292519943295f;

}  // namespace

float flightPathAngle(float altitude1, float altitude2, float distance) {
    if (distance == 0.0f) return 0.0f;
    return std::atan(std::fabs(altitude1 - altitude2) / (distance * FEET_PER_NM)) * DEGREES_PER_RADIAN;
}

float altitudeChangeAtAngle(float altitude, float distance, float angle) {
    return altitude + std::tan(angle * RADIANS_PER_DEGREE) * distance * FEET_PER_NM;
}

float distanceForAltitudeChange(float altitude1, float altitude2, float angle) {
    return std::fabs(altitude1 - altitude2) / std::tan(angle * RADIANS_PER_DEGREE) / FEET_PER_NM;
}
