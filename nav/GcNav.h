#pragma once

#include "nav/Nav.h"

// Great-circle navigation from this point. Angles in degrees (courses true,
// longitudes east positive), distances in nautical miles.
class GcNav : public Nav {
public:
    using Nav::Nav;

    // Initial course to the target, in (-180, 180]: courses west of north are
    // negative. At a pole: 180 from the north pole, 360 from the south pole.
    double courseTo(double latitude, double longitude) const;
    double distanceTo(double latitude, double longitude) const;
    // Eastward projections across 180 may come out beyond 180 east.
    void project(double course, double distance, double& latitude, double& longitude) const;
    // Distance of D from the course from here to B (positive to the right), and
    // along that course (negative when D lies behind).
    void crossTrack(double latitudeB, double longitudeB, double latitudeD, double longitudeD, double& crossTrack,
                    double& alongTrack) const;
    // The point at the fraction (clamped to [0, 1]) of the way to B.
    void intermediatePoint(double latitudeB, double longitudeB, double fraction, double& latitude,
                           double& longitude) const;
    // The course at the intermediate point towards B.
    double courseAtFraction(double latitudeB, double longitudeB, double fraction) const;

    // Distance in radians.
    double angularDistanceTo(double latitude, double longitude) const;
};

// The points at one distance from a point, as GcNav::project finds them,
// with the sines and cosines the point and the distance give taken once: an
// arc's ends and points are projections from one centre at one radius.
class GcRing {
public:
    GcRing(const GcNav& centre, double distance);
    void project(double course, double& latitude, double& longitude) const;

private:
    GcNav centre_;
    double sinLat_, cosLat_, sinD_, cosD_, cosLatSinD_;
};

// The points along the great circle from a point to another, as
// GcNav::intermediatePoint finds them, with what the two ends give taken
// once: a long leg is laid as many pieces along one line.
class GcLine {
public:
    GcLine(const GcNav& start, double latitudeB, double longitudeB);
    // The point at the fraction (clamped to [0, 1]) of the way.
    void pointAt(double fraction, double& latitude, double& longitude) const;

private:
    GcNav start_;
    double latitudeB_, longitudeB_;
    double d_, sinD_;
    double sinLat_, cosLat_, sinLon_, cosLon_, sinLat2_, cosLat2_, sinLon2_, cosLon2_;
};

double gcCourse(double latitude1, double longitude1, double latitude2, double longitude2);
double gcDistance(double latitude1, double longitude1, double latitude2, double longitude2);
void gcCrossTrack(double latitudeA, double longitudeA, double latitudeB, double longitudeB, double latitudeD,
                  double longitudeD, double& crossTrack, double& alongTrack);
void gcIntermediatePoint(double latitude1, double longitude1, double latitude2, double longitude2, double fraction,
                         double& latitude, double& longitude);
double gcCourseAtFraction(double latitude1, double longitude1, double latitude2, double longitude2, double fraction);

// Where the course from point 1 meets the course from point 2: the point that
// lies ahead on both. False, outputs untouched, when the courses are parallel,
// coincide, or only meet behind one of the points.
bool gcIntersection(double latitude1, double longitude1, double course1, double latitude2, double longitude2,
                    double course2, double& latitude, double& longitude);
