#pragma once

#include "nav/Nav.h"

// Rhumb-line (constant course) navigation from this point, in degrees and
// nautical miles. Longitude differences take the short way across 180.
class RhumbNav : public Nav {
public:
    using Nav::Nav;

    double distanceTo(double latitude, double longitude) const;
    // In (-180, 180].
    double courseTo(double latitude, double longitude) const;
    void project(double course, double distance, double& latitude, double& longitude) const;
    // As GcNav::crossTrack, with rhumb-line courses and distances.
    void crossTrack(double latitudeB, double longitudeB, double latitudeD, double longitudeD, double& crossTrack,
                    double& alongTrack) const;
    // NM right (negative left) of the rhumb line through this point on a
    // course (degrees true): measured square to the line on the Mercator
    // chart, where the line is straight, at the chart's scale halfway to it.
    // Exact on the line and close beside it, where crossTrack, with a
    // distant start, takes the sine of a rhumb distance for a great
    // circle's and misstates the offset by several percent.
    double offsetFromLine(double course, double latitudeD, double longitudeD) const;
};

double rhumbDistance(double latitude1, double longitude1, double latitude2, double longitude2);
double rhumbCourse(double latitude1, double longitude1, double latitude2, double longitude2);
