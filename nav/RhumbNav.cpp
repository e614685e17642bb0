/*
 * Computes rhumb-line distance, course, projection and offset from a line, starting at the point
 * held by the Nav base. Work is done in radians, with conversion to degrees and nautical miles
 * only at the inputs and outputs. Latitude spacing is measured on the Mercator chart through
 * mercatorDifference, where a rhumb line is straight, and longitude spacing through
 * shortLongitudeDifference. The free functions build a RhumbNav at the first point for one-off
 * calls.
 */
#include "nav/RhumbNav.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"

namespace {

// Difference of the two latitudes' Mercator ordinates, ln tan(pi/4 + lat/2). It is 0 for equal
// latitudes, so the callers dividing by it switch to cos(lat) when the latitude change is tiny.
double mercatorDifference(double lat1, double lat2) {
    return std::log(std::tan(lat2 / 2 + NAV_QUARTER_PI) / std::tan(lat1 / 2 + NAV_QUARTER_PI));
}

// Longitude difference the short way: 170 E to 170 W is 20 degrees, not 340.
double shortLongitudeDifference(double lon1, double lon2) {
    double d = std::fmod(lon2 - lon1, NAV_TWO_PI);
    // A raw difference of 350 degrees becomes -10 here, and -350 becomes +10.
    if (d > NAV_PI) d -= NAV_TWO_PI;
    else if (d < -NAV_PI) d += NAV_TWO_PI;
    return d;
}

}  // namespace

double RhumbNav::distanceTo(double latitude, double longitude) const {
    double lat2 = latToRad(latitude);
    double dLat = lat2 - lat;
    double dLon = shortLongitudeDifference(lon, lonToRad(longitude));
    // q is the ratio of true to Mercator latitude change, the east-west scale of the line. On an
    // east-west line both parts vanish, and q tends to cos(lat).
    double q = std::fabs(dLat) < NAV_EPSILON_ROOT ? std::cos(lat) : dLat / mercatorDifference(lat, lat2);
    return std::sqrt(q * q * dLon * dLon + dLat * dLat) * NAV_NM_PER_RADIAN;
}

double RhumbNav::courseTo(double latitude, double longitude) const {
    double lat2 = latToRad(latitude);
    double dLon = shortLongitudeDifference(lon, lonToRad(longitude));
    // With longitudes west positive, -dLon is the eastward part. Against the Mercator northing,
    // atan2 gives the course clockwise from north.
    return std::fmod(std::atan2(-dLon, mercatorDifference(lat, lat2)), NAV_TWO_PI) * NAV_RAD_TO_DEG;
}

void RhumbNav::project(double course, double distance, double& latitude, double& longitude) const {
    double d = distance * NAV_RAD_PER_NM;
    double c = course * NAV_DEG_TO_RAD;
    double lat2 = lat + d * std::cos(c);
    double q = std::fabs(lat2 - lat) < NAV_EPSILON_ROOT ? std::cos(lat) : (lat2 - lat) / mercatorDifference(lat, lat2);
    // Longitudes are west positive, so the eastward displacement d sin(c)/q is subtracted.
    double lon2 = std::fmod(lon - d * std::sin(c) / q + NAV_PI, NAV_TWO_PI) - NAV_PI;
    latitude = latToDeg(lat2);
    longitude = lonToDeg(lon2);
}

void RhumbNav::crossTrack(double latitudeB, double longitudeB, double latitudeD, double longitudeD,
                          double& crossTrack, double& alongTrack) const {
    double courseAB = courseTo(latitudeB, longitudeB);
    double courseAD = courseTo(latitudeD, longitudeD);
    // The distance is turned back from NM into radians of arc before crossAndAlongTrack uses it.
    double dAD = distanceTo(latitudeD, longitudeD) * NAV_RAD_PER_NM;
    crossAndAlongTrack(courseAB, courseAD, dAD, crossTrack, alongTrack);
}

double RhumbNav::offsetFromLine(double course, double latitudeD, double longitudeD) const {
    const double latD = latToRad(latitudeD);
    const double north = mercatorDifference(lat, latD);
    // Longitudes are kept west positive.
    const double east = -shortLongitudeDifference(lon, lonToRad(longitudeD));
    const double c = course * NAV_DEG_TO_RAD;
    // The line's right-hand normal on the chart is (cos c, -sin c) east and north.
    const double chart = east * std::cos(c) - north * std::sin(c);
    // Taken at the chart's scale halfway from D to the line, the offset is
    // exact to the third order.
    const double psiFoot = std::log(std::tan(latD / 2 + NAV_QUARTER_PI)) + chart * std::sin(c);
    // Inverse Mercator: this turns the foot's chart ordinate back into a latitude.
    const double latFoot = 2 * std::atan(std::exp(psiFoot)) - NAV_PI / 2;
    return chart * std::cos((latD + latFoot) / 2) * NAV_NM_PER_RADIAN;
}

double rhumbDistance(double latitude1, double longitude1, double latitude2, double longitude2) {
    // A RhumbNav is built at point 1, so these give the same results as distanceTo and courseTo
    // from there.
    return RhumbNav(latitude1, longitude1).distanceTo(latitude2, longitude2);
}

double rhumbCourse(double latitude1, double longitude1, double latitude2, double longitude2) {
    return RhumbNav(latitude1, longitude1).courseTo(latitude2, longitude2);
}
