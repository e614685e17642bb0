/*
 * Keeps the runways a scenario places and those of the navigation database, and finds the one
 * nearest a point. Each runway measures a point in feet along and across its centreline, using a
 * flat north/east projection around its threshold. nearest() compares only a cached list of
 * pointers gathered around the last look-up point, and rebuilds it once the point has moved
 * kRegatherNm. add() and setDatabase() clear the gathered flag, because changing either vector can
 * leave those pointers dangling.
 */
#include "host/world/Runways.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

namespace {

// Feet north and east of a point (a flat projection around it).
void offsetFt(const GeoPoint& from, const GeoPoint& to, double& north, double& east) {
    const double nm = distanceNm(from, to);
    // The course is clockwise from north, so its cosine gives the north part and its sine the east
    // part.
    const double course = courseDeg(from, to) * kDegToRad;
    north = nm * std::cos(course) * kFeetPerNm;
    east = nm * std::sin(course) * kFeetPerNm;
}

}  // namespace

double Runway::along(const GeoPoint& at) const {
    double north = 0, east = 0;
    offsetFt(threshold, at, north, east);
    const double h = heading * kDegToRad;
    // Projects the offset onto the heading's unit vector (north cos h, east sin h); at heading
    // 090, a point 100 ft east is 100 ft along.
    return north * std::cos(h) + east * std::sin(h);
}

double Runway::across(const GeoPoint& at) const {
    double north = 0, east = 0;
    offsetFt(threshold, at, north, east);
    const double h = heading * kDegToRad;
    // Positive to the right of the heading; at heading 090, a point 100 ft south gives 0·cos −
    // (−100)·1 = 100.
    return east * std::cos(h) - north * std::sin(h);
}

double Runway::distanceFt(const GeoPoint& at) const {
    const double a = along(at);
    // Zero between the ends; along −300 gives 300, and along length+200 gives 200; with 400
    // across, 300 beyond gives 500.
    const double beyond = a < 0 ? -a : a > length ? a - length : 0;
    return std::hypot(beyond, across(at));
}

void Runways::add(const Runway& runway) {
    constexpr double kSamePlaceNm = 0.05;
    // wrap180 makes headings 359 and 001 differ by 2 degrees, not 358.
    auto same = std::find_if(scenario_.begin(), scenario_.end(), [&](const Runway& r) {
        return distanceNm(r.threshold, runway.threshold) < kSamePlaceNm &&
               std::fabs(wrap180(r.heading - runway.heading)) < 1;
    });
    // Replacing in place keeps the earlier runway's position in the placed order.
    if (same != scenario_.end())
        *same = runway;
    else
        scenario_.push_back(runway);
    // push_back may reallocate scenario_, so any pointers in near_ must be gathered again.
    gathered_ = false;
}

void Runways::setDatabase(std::vector<Runway> runways) {
    database_ = std::move(runways);
    gathered_ = false;
}

void Runways::gather(const GeoPoint& at) const {
    near_.clear();
    for (const auto* list : {&scenario_, &database_})
        for (const Runway& r : *list)
            if (distanceNm(at, r.threshold) <= kReachNm + kRegatherNm + r.length / kFeetPerNm) near_.push_back(&r);
    gatheredAt_ = at;
    gathered_ = true;
}

const Runway* Runways::nearest(const GeoPoint& at, double heading) const {
    if (!gathered_ || distanceNm(at, gatheredAt_) > kRegatherNm) gather(at);
    const Runway* best = nullptr;
    // Starting at the reach in feet excludes anything farther; a runway exactly at the reach
    // counts only if nothing was found before it.
    double bestFt = kReachNm * kFeetPerNm;
    for (const Runway* r : near_) {
        // heading == heading is false for the NaN default, so no penalty is applied; heading 270
        // against a runway of 090 differs by 180 and adds kOppositeFt.
        const bool opposite = heading == heading && std::fabs(wrap180(r->heading - heading)) > 90;
        const double ft = r->distanceFt(at) + (opposite ? kOppositeFt : 0);
        // Of two at one distance, the first placed.
        if (ft < bestFt || (!best && ft == bestFt)) {
            best = r;
            bestFt = ft;
        }
    }
    return best;
}

}  // namespace host
