#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/world/Earth.h"

namespace host {

class World;

// The flight as a scenario names it: altitude, height (of the wheels above
// the ground), ias, tas, gs, mach, vs, heading, track (true), pitch (nose up
// positive), bank (right wing down positive), alpha, n1 (both engines'
// mean); along and centreline (ft past the nearest runway's threshold and
// right of its centreline); loc dots and gs dots (side 1's receiver as the
// primary flight display scales it, NaN without a signal); touchdown sink,
// distance, offset and speed (the last touchdown); distance LAT LON (nm, the
// closest since the mark); and the extremes of each since a mark.
class FlightQuantities {
public:
    // The quantity named from words[at] on (one to three words); the words
    // it takes (0 when none is left). A bad position throws
    // std::invalid_argument.
    static size_t nameWords(const std::vector<std::string>& words, size_t at, std::string& name);
    // The quantities that need no mark; false for an unknown name.
    static bool value(const World& world, const std::string& name, double& out);
    static const char* names();  // for a usage message
    // Whether a name from nameWords is a quantity ("distance LAT LON" included).
    static bool known(const std::string& name);

    // Any quantity, "distance LAT LON" included: the present value.
    bool current(const World& world, const std::string& name, double& out) const;

    void mark(const World& world);
    void sample(const World& world);
    // The lowest or highest value since the mark (the present one without a mark).
    bool extreme(const World& world, const std::string& name, bool highest, double& out) const;

private:
    // The closest and farthest the flight came to a point since the mark.
    bool pointRange(const World& world, const std::string& name, double& closest, double& farthest) const;

    std::map<std::string, std::pair<double, double>> range_;  // lowest, highest
    std::vector<GeoPoint> path_;                               // every frame's position since the mark
    bool marked_ = false;
    // Each point asked for since the mark: the closest and farthest over the
    // path's first `seen` positions. A wait reads its distance every timer
    // call, and a walk over the whole path each time grew with its square.
    struct PointSeen {
        std::size_t seen = 0;
        double closest = 0, farthest = 0;
    };
    mutable std::map<std::string, PointSeen> pointsSeen_;
};

}  // namespace host
