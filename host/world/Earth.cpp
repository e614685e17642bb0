/*
 * Spherical geometry on a sphere of radius kEarthRadiusNm: angle wrapping, haversine distance,
 * initial course, and the destination point along a great circle. Every angle passes through
 * wrap360 or wrap180, so the outputs stay in range.
 */
#include "host/world/Earth.h"

#include <algorithm>
#include <cmath>

namespace host {

double wrap360(double degrees) {
    // NaN and infinity become 0.
    if (!std::isfinite(degrees)) return 0;
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360.0, for example −1e-20, so that
    // value is returned as 0.
    return d >= 360.0 ? 0.0 : d;
}

double wrap180(double degrees) {
    // For example, 190 gives wrap360(370) − 180, which is −170, and +180 gives −180.
    double d = wrap360(degrees + 180.0) - 180.0;
    return d;
}

double distanceNm(const GeoPoint& a, const GeoPoint& b) {
    const double la1 = a.latitude * kDegToRad, la2 = b.latitude * kDegToRad;
    const double dla = la2 - la1, dlo = (b.longitude - a.longitude) * kDegToRad;
    const double h = std::sin(dla / 2) * std::sin(dla / 2) +
                     std::cos(la1) * std::cos(la2) * std::sin(dlo / 2) * std::sin(dlo / 2);
    // Rounding can push h slightly outside [0, 1], where asin and sqrt would fail, so it is
    // clamped first.
    return 2.0 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0))) * kEarthRadiusNm;
}

double courseDeg(const GeoPoint& a, const GeoPoint& b) {
    const double la1 = a.latitude * kDegToRad, la2 = b.latitude * kDegToRad;
    const double dlo = (b.longitude - a.longitude) * kDegToRad;
    const double y = std::sin(dlo) * std::cos(la2);
    const double x = std::cos(la1) * std::sin(la2) - std::sin(la1) * std::cos(la2) * std::cos(dlo);
    // Coincident points and points at a pole give x = y = 0, and the course is then taken as 0.
    if (x == 0 && y == 0) return 0;
    return wrap360(std::atan2(y, x) * kRadToDeg);
}

GeoPoint travel(const GeoPoint& p, double courseDegrees, double nm) {
    const double d = nm / kEarthRadiusNm, c = courseDegrees * kDegToRad;
    const double la1 = p.latitude * kDegToRad, lo1 = p.longitude * kDegToRad;
    const double la2 = std::asin(std::clamp(std::sin(la1) * std::cos(d) + std::cos(la1) * std::sin(d) * std::cos(c), -1.0, 1.0));
    const double lo2 = lo1 + std::atan2(std::sin(c) * std::sin(d) * std::cos(la1), std::cos(d) - std::sin(la1) * std::sin(la2));
    // Longitudes that pass the antimeridian are wrapped back into [−180, 180).
    return GeoPoint{la2 * kRadToDeg, wrap180(lo2 * kRadToDeg)};
}

}  // namespace host
