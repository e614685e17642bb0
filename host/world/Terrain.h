#pragma once

#include "host/world/Earth.h"

namespace host {

class Runways;

// The ground's elevation by position: at the nearest runway's elevation
// (flat where none is near), flat, or flat with a ramp that rises along a
// course from a point and levels off at a top.
class Terrain {
public:
    // The runways the ground follows while nothing else is set.
    void setRunways(const Runways* runways) { runways_ = runways; }
    // At the nearest runway's elevation, and at feet where none is near;
    // any ramp goes.
    void followRunways(double feet);
    // Flat everywhere at this elevation (ft); any ramp goes.
    void setFlat(double feet);
    // From start on, along the true course, the ground rises feetPerNm from
    // the flat elevation until it reaches top (ft); behind the start and
    // beside the course it stays at the flat elevation along the course.
    void setRamp(const GeoPoint& start, double course, double feetPerNm, double top);

    double elevationAt(const GeoPoint& at) const;
    double flatElevation() const { return flat_; }
    bool followsRunways() const { return followRunways_ && !ramp_; }
    // The ramp, when there is one: its start, course, rise and top.
    struct Ramp {
        GeoPoint start;
        double course = 0;
        double feetPerNm = 0;
        double top = 0;
    };
    bool ramp(Ramp& out) const;

private:
    const Runways* runways_ = nullptr;
    bool followRunways_ = true;
    double flat_ = 0;
    bool ramp_ = false;
    GeoPoint start_;
    double course_ = 0;
    double feetPerNm_ = 0;
    double top_ = 0;
};

}  // namespace host
