#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/world/Earth.h"

namespace host {

// A runway as the world's ground knows it: its threshold, true heading,
// elevation and length.
struct Runway {
    std::string ident;
    GeoPoint threshold;
    double heading = 0;      // degrees true
    double elevation = 0;    // ft
    double length = 10000;   // ft

    // Where a point lies from the threshold, in feet: along the runway's
    // heading (past the threshold positive) and across it (right positive).
    // A runway is short beside the earth: the flat projection is near enough.
    double along(const GeoPoint& at) const;
    double across(const GeoPoint& at) const;
    // Feet from the runway's centreline between its ends.
    double distanceFt(const GeoPoint& at) const;
};

// The runways of the world: those a scenario places and the navigation
// database's.
class Runways {
public:
    // Runways farther than this from a point are not near it.
    static constexpr double kReachNm = 100;

    // A scenario's runway; one placed at the same threshold and heading takes
    // the old one's place.
    void add(const Runway& runway);
    void setDatabase(std::vector<Runway> runways);
    // The runways a scenario placed, in their order.
    const std::vector<Runway>& placed() const { return scenario_; }
    std::size_t size() const { return scenario_.size() + database_.size(); }

    // The runway nearest a point within kReachNm, or none. Given a heading
    // (true), a runway facing the other way counts kOppositeFt farther, so
    // that of a strip's two ends the one flown toward is taken.
    static constexpr double kOppositeFt = 2000;
    const Runway* nearest(const GeoPoint& at, double heading = std::nan("")) const;

private:
    void gather(const GeoPoint& at) const;

    std::vector<Runway> scenario_;
    std::vector<Runway> database_;
    // The runways near where the last look-up was, gathered again once the
    // point has moved kRegatherNm; nearest() then compares only those.
    static constexpr double kRegatherNm = 10;
    mutable std::vector<const Runway*> near_;
    mutable GeoPoint gatheredAt_;
    mutable bool gathered_ = false;
};

}  // namespace host
