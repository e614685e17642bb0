#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace host {

class World;

// The flight as a scenario names it: altitude, height (of the wheels above
// the ground), ias, tas, gs, mach, vs, heading, track (true), pitch (nose up
// positive), bank (right wing down positive), alpha, n1 (both engines'
// mean) and touchdown sink (ft/min down at the last touchdown); and the
// extremes of each since a mark.
class FlightQuantities {
public:
    // The quantity named from words[at] on, one word or two; the words it takes (0 when none is left).
    static size_t nameWords(const std::vector<std::string>& words, size_t at, std::string& name);
    static bool value(const World& world, const std::string& name, double& out);
    static const char* names();  // for a usage message

    void mark(const World& world);
    void sample(const World& world);
    // The lowest or highest value since the mark (the present one without a mark).
    bool extreme(const World& world, const std::string& name, bool highest, double& out) const;

private:
    std::map<std::string, std::pair<double, double>> range_;  // lowest, highest
    bool marked_ = false;
};

}  // namespace host
