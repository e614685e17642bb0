#include "host/world/Terrain.h"

#include <algorithm>
#include <cmath>

#include "host/world/Runways.h"

namespace host {

void Terrain::setFlat(double feet) {
    flat_ = feet;
    ramp_ = false;
    followRunways_ = false;
}

void Terrain::followRunways(double feet) {
    setFlat(feet);
    followRunways_ = true;
}

void Terrain::setRamp(const GeoPoint& start, double course, double feetPerNm, double top) {
    ramp_ = true;
    start_ = start;
    course_ = course;
    feetPerNm_ = feetPerNm;
    top_ = std::max(top, flat_);
}

bool Terrain::ramp(Ramp& out) const {
    if (!ramp_) return false;
    out = Ramp{start_, course_, feetPerNm_, top_};
    return true;
}

double Terrain::elevationAt(const GeoPoint& at) const {
    if (!ramp_) {
        const Runway* runway = followRunways_ && runways_ ? runways_->nearest(at) : nullptr;
        return runway ? runway->elevation : flat_;
    }
    // The distance gone along the ramp's course; ramps are short, so the
    // great circle's projection on the course is near enough.
    const double along = distanceNm(start_, at) * std::cos((courseDeg(start_, at) - course_) * kDegToRad);
    if (!(along > 0)) return flat_;
    return std::min(flat_ + along * feetPerNm_, top_);
}

}  // namespace host
