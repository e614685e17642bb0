/*
 * Great-circle computations on a sphere, taken from a GcNav point whose lat and lon feed the
 * trigonometry directly as radians. Courses come from the initial-course formula and distances
 * from the haversine, scaled to nautical miles. GcRing and GcLine work out the sines and cosines
 * of a centre and radius, or of two ends, once, so callers laying many points can reuse one. The
 * free gc* functions build a GcNav at their first point and call the matching member.
 */
#include "nav/GcNav.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"

double GcNav::courseTo(double latitude, double longitude) const {
    // At a pole, the formula below would give a course that depends on the pole's longitude, which
    // means nothing there, so a fixed course is returned instead.
    if (std::cos(lat) < NAV_EPSILON) return (lat > 0 ? NAV_PI : NAV_TWO_PI) * NAV_RAD_TO_DEG;
    double lat2 = latToRad(latitude);
    double dLon = lon - lonToRad(longitude);
    double y = std::sin(dLon) * std::cos(lat2);
    double x = std::cos(lat) * std::sin(lat2) - std::sin(lat) * std::cos(lat2) * std::cos(dLon);
    return std::fmod(std::atan2(y, x), NAV_TWO_PI) * NAV_RAD_TO_DEG;
}

double GcNav::angularDistanceTo(double latitude, double longitude) const {
    double lat2 = latToRad(latitude);
    double lon2 = lonToRad(longitude);
    double sLat = std::sin((lat - lat2) / 2);
    double sLon = std::sin((lon - lon2) / 2);
    double h = sLat * sLat + std::cos(lat) * std::cos(lat2) * sLon * sLon;
    // Rounding can put sqrt(h) a little above 1 for points nearly opposite each other, where asin
    // would give NaN. Two equator points 180 degrees apart give h = 1 and a distance of exactly
    // pi.
    return 2 * std::asin(std::min(1.0, std::sqrt(h)));
}

double GcNav::distanceTo(double latitude, double longitude) const {
    return angularDistanceTo(latitude, longitude) * NAV_NM_PER_RADIAN;
}

void GcNav::project(double course, double distance, double& latitude, double& longitude) const {
    GcRing(*this, distance).project(course, latitude, longitude);
}

GcRing::GcRing(const GcNav& centre, double distance) : centre_(centre) {
    // The NM distance becomes a central angle; what follows is every part of the destination
    // formula that does not depend on the course.
    const double d = distance * NAV_RAD_PER_NM;
    sinLat_ = std::sin(centre.lat);
    cosLat_ = std::cos(centre.lat);
    sinD_ = std::sin(d);
    cosD_ = std::cos(d);
    cosLatSinD_ = cosLat_ * sinD_;
}

void GcRing::project(double course, double& latitude, double& longitude) const {
    const double c = course * NAV_DEG_TO_RAD;
    const double lat2 = std::asin(clampUnit(sinLat_ * cosD_ + cosLatSinD_ * std::cos(c)));
    const double dLon = std::atan2(std::sin(c) * sinD_ * cosLat_, cosD_ - sinLat_ * std::sin(lat2));
    // fmod keeps its argument's sign, so only a sum of 2 pi or more wraps: 7 becomes about 0.72,
    // then about -2.42. A negative sum stays below -pi.
    const double lon2 = std::fmod(centre_.lon - dLon + NAV_PI, NAV_TWO_PI) - NAV_PI;
    latitude = centre_.latToDeg(lat2);
    longitude = centre_.lonToDeg(lon2);
}

void GcNav::crossTrack(double latitudeB, double longitudeB, double latitudeD, double longitudeD, double& crossTrack,
                       double& alongTrack) const {
    double courseAB = courseTo(latitudeB, longitudeB);
    double courseAD = courseTo(latitudeD, longitudeD);
    // The two courses from here and the angular distance to D are all crossAndAlongTrack is given.
    double dAD = angularDistanceTo(latitudeD, longitudeD);
    crossAndAlongTrack(courseAB, courseAD, dAD, crossTrack, alongTrack);
}

void GcNav::intermediatePoint(double latitudeB, double longitudeB, double fraction, double& latitude,
                              double& longitude) const {
    GcLine(*this, latitudeB, longitudeB).pointAt(fraction, latitude, longitude);
}

GcLine::GcLine(const GcNav& start, double latitudeB, double longitudeB)
    : start_(start), latitudeB_(latitudeB), longitudeB_(longitudeB) {
    d_ = start.angularDistanceTo(latitudeB, longitudeB);
    const double lat2 = start.latToRad(latitudeB);
    const double lon2 = start.lonToRad(longitudeB);
    sinD_ = std::sin(d_);
    sinLat_ = std::sin(start.lat);
    cosLat_ = std::cos(start.lat);
    sinLon_ = std::sin(start.lon);
    cosLon_ = std::cos(start.lon);
    sinLat2_ = std::sin(lat2);
    cosLat2_ = std::cos(lat2);
    sinLon2_ = std::sin(lon2);
    cosLon2_ = std::cos(lon2);
}

void GcLine::pointAt(double fraction, double& latitude, double& longitude) const {
    const double f = std::clamp(fraction, 0.0, 1.0);
    // Coincident ends give sinD_ = 0, which the weights below divide by. The point is then B for
    // any fraction.
    if (d_ == 0) {
        latitude = latitudeB_;
        longitude = longitudeB_;
        return;
    }
    // Spherical interpolation weights: with d_ = pi/2 and f = 0.5, a = b = sin(pi/4), about 0.707,
    // putting the point on the bisector of the two ends.
    const double a = std::sin((1 - f) * d_) / sinD_;
    const double b = std::sin(f * d_) / sinD_;
    // The ends as unit vectors, blended by a and b. atan2 turns the blend back into angles without
    // dividing by its length.
    const double x = a * cosLat_ * cosLon_ + b * cosLat2_ * cosLon2_;
    const double y = a * cosLat_ * sinLon_ + b * cosLat2_ * sinLon2_;
    const double z = a * sinLat_ + b * sinLat2_;
    latitude = start_.latToDeg(normalizeRadians(std::atan2(z, std::sqrt(x * x + y * y))));
    longitude = start_.lonToDeg(normalizeRadians(std::atan2(y, x)));
}

double GcNav::courseAtFraction(double latitudeB, double longitudeB, double fraction) const {
    double latitude, longitude;
    intermediatePoint(latitudeB, longitudeB, fraction, latitude, longitude);
    // The course at the intermediate point follows the great circle's turning along the leg,
    // unlike the initial course from here.
    return GcNav(latitude, longitude).courseTo(latitudeB, longitudeB);
}

double gcCourse(double latitude1, double longitude1, double latitude2, double longitude2) {
    return GcNav(latitude1, longitude1).courseTo(latitude2, longitude2);
}

double gcDistance(double latitude1, double longitude1, double latitude2, double longitude2) {
    return GcNav(latitude1, longitude1).distanceTo(latitude2, longitude2);
}

void gcCrossTrack(double latitudeA, double longitudeA, double latitudeB, double longitudeB, double latitudeD,
                  double longitudeD, double& crossTrack, double& alongTrack) {
    GcNav(latitudeA, longitudeA).crossTrack(latitudeB, longitudeB, latitudeD, longitudeD, crossTrack, alongTrack);
}

void gcIntermediatePoint(double latitude1, double longitude1, double latitude2, double longitude2, double fraction,
                         double& latitude, double& longitude) {
    GcNav(latitude1, longitude1).intermediatePoint(latitude2, longitude2, fraction, latitude, longitude);
}

double gcCourseAtFraction(double latitude1, double longitude1, double latitude2, double longitude2, double fraction) {
    return GcNav(latitude1, longitude1).courseAtFraction(latitude2, longitude2, fraction);
}

bool gcIntersection(double latitude1, double longitude1, double course1, double latitude2, double longitude2,
                    double course2, double& latitude, double& longitude) {
    GcNav p1(latitude1, longitude1);
    double d12 = p1.angularDistanceTo(latitude2, longitude2);
    double c13 = normalizeRadians(course1 * NAV_DEG_TO_RAD);
    double c23 = normalizeRadians(course2 * NAV_DEG_TO_RAD);
    if (d12 < NAV_EPSILON_ROOT) {
        // One point: it lies on both courses unless they run along each other.
        if (std::fabs(std::sin(c13 - c23)) <= NAV_EPSILON_ROOT) return false;
        latitude = latitude1;
        longitude = longitude1;
        return true;
    }
    double c12 = normalizeRadians(p1.courseTo(latitude2, longitude2) * NAV_DEG_TO_RAD);
    double c21 = normalizeRadians(gcCourse(latitude2, longitude2, latitude1, longitude1) * NAV_DEG_TO_RAD);
    // These are the triangle's angles at points 1 and 2, between each course and the great circle
    // through both. A course 1 of 90 degrees with point 2 bearing 60 gives a1 = 30 degrees.
    double a1 = normalizeRadians(c13 - c12);
    double a2 = normalizeRadians(c21 - c23);
    double s = std::sin(a1) * std::sin(a2);
    // A product near zero means a course runs along the line between the points.
    if (std::fabs(s) <= NAV_EPSILON_ROOT) return false;
    // Opposite signs: the courses leave the great circle through both points to
    // different sides, so where they meet lies behind one of them.
    if (s < 0) return false;
    a1 = std::fabs(a1);
    a2 = std::fabs(a2);
    // The angle at the crossing, from the spherical law of cosines for angles.
    double a3 = std::acos(clampUnit(-std::cos(a1) * std::cos(a2) + std::sin(a1) * std::sin(a2) * std::cos(d12)));
    // atan2 keeps distances and longitude differences beyond 90 degrees.
    double d13 = std::atan2(std::sin(d12) * std::sin(a1) * std::sin(a2), std::cos(a2) + std::cos(a1) * std::cos(a3));
    double lat1 = p1.lat;
    // Once d13 is known, the crossing is projected from point 1 along course 1 with
    // GcRing::project's formula.
    double lat3 = std::asin(clampUnit(std::sin(lat1) * std::cos(d13) + std::cos(lat1) * std::sin(d13) * std::cos(c13)));
    double dLon = std::atan2(std::sin(c13) * std::sin(d13) * std::cos(lat1), std::cos(d13) - std::sin(lat1) * std::sin(lat3));
    // As in project: met east of 180, the longitude runs on beyond 180 east.
    double lon3 = std::fmod(p1.lon - dLon + NAV_PI, NAV_TWO_PI) - NAV_PI;
    latitude = p1.latToDeg(lat3);
    longitude = p1.lonToDeg(lon3);
    return true;
}
