/*
 * Spherical navigation arithmetic on a sphere measured in nautical miles, and Nav's conversions
 * between east-positive degrees and its stored west-positive radians.
 */
#include "nav/Nav.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"

// For x above -3 pi the result lies in [-pi, pi): x = 4 gives 4 - 2 pi, about -2.28.
double normalizeRadians(double x) { return std::fmod(x + NAV_THREE_PI, NAV_TWO_PI) - NAV_PI; }

double clampUnit(double x) { return std::clamp(x, -1.0, 1.0); }

void crossAndAlongTrack(double courseAB, double courseAD, double angularDistanceAD, double& crossTrack,
                        double& alongTrack) {
    double sinD = std::sin(angularDistanceAD);
    // Cross-track angle by the spherical sine rule.
    double x = std::asin(clampUnit(sinD * std::sin((courseAD - courseAB) * NAV_DEG_TO_RAD)));
    double sinX = std::sin(x);
    double cosX = std::cos(x);
    // A point exactly abeam leaves the root's argument a rounding error below 0.
    double a = cosX > NAV_EPSILON ? std::asin(clampUnit(std::sqrt(std::max(0.0, sinD * sinD - sinX * sinX)) / cosX))
                                  : 0.0;
    crossTrack = x * NAV_NM_PER_RADIAN;
    alongTrack = a * NAV_NM_PER_RADIAN;
    // A point more than 90 degrees off the course lies behind A: its along-track distance is
    // negative.
    if (std::fabs(normalize180(courseAB - courseAD)) > 90.0) alongTrack = -alongTrack;
}

Nav::Nav(double latitudeDeg, double longitudeDeg)
    : lat(latitudeDeg * NAV_DEG_TO_RAD), lon(longitudeDeg * -NAV_DEG_TO_RAD) {}

double Nav::latToRad(double degrees) const { return degrees * NAV_DEG_TO_RAD; }
double Nav::lonToRad(double degreesEast) const { return degreesEast * -NAV_DEG_TO_RAD; }
double Nav::latToDeg(double radians) const { return radians * NAV_RAD_TO_DEG; }
double Nav::lonToDeg(double radiansWest) const { return radiansWest * -NAV_RAD_TO_DEG; }
void Nav::setLat(double degrees) { lat = latToRad(degrees); }
void Nav::setLon(double degreesEast) { lon = lonToRad(degreesEast); }
