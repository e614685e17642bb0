/*
 * Names what can be measured about a World, reads its present value and keeps its lowest and
 * highest values since a mark. Named quantities are readers in one table; a "distance LAT LON"
 * name is parsed from its words and measures from the aircraft to that point. After mark, each
 * call to sample adds a path point and widens the range of every table quantity that has a value.
 * For distance names, pointRange measures the recorded path points lazily, once per name and
 * point, and caches the result until the next mark.
 */
#include "host/world/FlightQuantities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "host/Arguments.h"
#include "host/world/World.h"

namespace host {

namespace {

using Reader = double (*)(const World&);

// A quantity about the nearest runway; NaN without one.
double fromRunway(const World& w, double (Runway::*measure)(const GeoPoint&) const) {
    const FlightState& s = w.flight.state;
    const Runway* r = w.runways.nearest(s.position, s.heading);
    // The nearest runway is chosen from both the position and the heading.
    return r ? (r->*measure)(s.position) : std::nan("");
}

// Side 1's receiver in the primary flight display's dots: a localizer's
// full scale of ±127 is 2.5 dots (a VOR's 2), a glideslope's ±120 is 0.7° of
// 0.3° a dot.
double locDots(const World& w) {
    const NavReceiver& n = w.reception.side[0];
    if (!n.navValid) return std::nan("");
    // A localizer deviation of 63.5 gives 1.25 dots; the same from a VOR gives 1.0.
    return n.deviation / 127 * (n.localizerValid ? 2.5 : 2.0);
}

double gsDots(const World& w) {
    const NavReceiver& n = w.reception.side[0];
    if (!n.glideslopeValid) return std::nan("");
    // Full scale, 120, gives 0.7/0.3 ≈ 2.33 dots.
    return n.glideslopeDeviation / 120 * 0.7 / 0.3;
}

// Two-word names here have to be found by nameWords' pair lookup, and names() lists them
// separately, so both need to change together.
const std::pair<const char*, Reader> kQuantities[] = {
    {"altitude", [](const World& w) { return w.flight.state.altitude; }},
    {"height", [](const World& w) { return w.wheelHeight(); }},
    {"ias", [](const World& w) { return w.indicatedAirspeed(); }},
    {"tas", [](const World& w) { return w.flight.state.trueAirspeed; }},
    {"gs", [](const World& w) { return w.flight.state.groundSpeed; }},
    {"mach", [](const World& w) { return w.mach(); }},
    {"vs", [](const World& w) { return w.flight.state.verticalSpeed; }},
    {"heading", [](const World& w) { return w.flight.state.heading; }},
    {"track", [](const World& w) { return w.flight.state.track; }},
    {"pitch", [](const World& w) { return w.flight.state.pitch; }},
    {"bank", [](const World& w) { return w.flight.state.bank; }},
    {"alpha", [](const World& w) { return w.flight.state.alpha; }},
    {"n1", [](const World& w) { return 0.5 * (w.engines.engine[0].n1 + w.engines.engine[1].n1); }},
    {"along", [](const World& w) { return fromRunway(w, &Runway::along); }},
    {"centreline", [](const World& w) { return fromRunway(w, &Runway::across); }},
    {"loc dots", locDots},
    {"gs dots", gsDots},
    {"touchdown sink", [](const World& w) { return w.flight.state.touchdownRate; }},
    {"touchdown distance", [](const World& w) { return w.touchdownDistance(); }},
    {"touchdown offset", [](const World& w) { return w.touchdownOffset(); }},
    {"touchdown speed", [](const World& w) { return w.flight.state.touchdownSpeed; }},
};

// A distance name is not in this table, so it gives nullptr here.
Reader find(const std::string& name) {
    for (const auto& q : kQuantities)
        if (name == q.first) return q.second;
    return nullptr;
}

constexpr const char* kDistance = "distance";

// "distance LAT LON": the point; false for another name.
bool pointOf(const std::string& name, GeoPoint& point) {
    std::istringstream words(name);
    std::string first;
    if (!(words >> first) || first != kDistance) return false;
    // The numbers are not checked here; nameWords checked them when it built the name.
    words >> point.latitude >> point.longitude;
    return true;
}

}  // namespace

// Returns how many words the name takes: 3 for distance, 2 for a two-word table name, 1 otherwise,
// and 0 past the end. An unknown single word still comes back as a name; known says whether it is
// one.
size_t FlightQuantities::nameWords(const std::vector<std::string>& words, size_t at, std::string& name) {
    if (at >= words.size()) return 0;
    if (words[at] == kDistance) {
        // Throws unless two more words follow "distance".
        if (at + 2 >= words.size()) throw std::invalid_argument("usage: distance LAT LON");
        const double lat = parseReal(words[at + 1]), lon = parseReal(words[at + 2]);
        if (std::fabs(lat) > 90 || std::fabs(lon) > 180)
            throw std::invalid_argument("distance takes a latitude within ±90 and a longitude within ±180");
        // The words as written name it; the numbers are read back from them.
        name = std::string(kDistance) + " " + words[at + 1] + " " + words[at + 2];
        return 3;
    }
    // The pair is tried first so that "gs dots" is not read as "gs".
    if (at + 1 < words.size() && find(words[at] + " " + words[at + 1])) {
        name = words[at] + " " + words[at + 1];
        return 2;
    }
    name = words[at];
    return 1;
}

bool FlightQuantities::known(const std::string& name) {
    GeoPoint point;
    return find(name) != nullptr || pointOf(name, point);
}

bool FlightQuantities::value(const World& world, const std::string& name, double& out) {
    const Reader r = find(name);
    if (!r) return false;
    out = r(world);
    return true;
}

const char* FlightQuantities::names() {
    return "altitude, height, ias, tas, gs, mach, vs, heading, track, pitch, bank, alpha, n1, along, centreline, "
           "loc dots, gs dots, touchdown sink, touchdown distance, touchdown offset, touchdown speed, "
           "distance LAT LON";
}

bool FlightQuantities::pointRange(const World& world, const std::string& name, double& closest,
                                  double& farthest) const {
    GeoPoint point;
    if (!pointOf(name, point)) return false;
    // The present distance always counts, before any mark and after it.
    closest = farthest = distanceNm(world.flight.state.position, point);
    if (!marked_) return true;
    PointSeen& s = pointsSeen_[name];
    // seen is 0 only for a name not yet cached since the mark, so the infinities are a start that
    // any distance replaces.
    if (s.seen == 0) {
        s.closest = std::numeric_limits<double>::infinity();
        s.farthest = -std::numeric_limits<double>::infinity();
    }
    // Resumes at the first path point this name has not measured yet.
    for (; s.seen < path_.size(); ++s.seen) {
        const double d = distanceNm(path_[s.seen], point);
        s.closest = std::min(s.closest, d);
        s.farthest = std::max(s.farthest, d);
    }
    closest = std::min(closest, s.closest);
    farthest = std::max(farthest, s.farthest);
    return true;
}

bool FlightQuantities::current(const World& world, const std::string& name, double& out) const {
    double farthest = 0;
    // A distance name is settled by pointRange and never reaches the table; its farthest value is
    // thrown away.
    return pointRange(world, name, out, farthest) || value(world, name, out);
}

void FlightQuantities::mark(const World& world) {
    marked_ = true;
    // Clears every range, the path and the distance cache, then samples at once, so the marked
    // moment is the first point.
    range_.clear();
    path_.clear();
    pointsSeen_.clear();
    sample(world);
}

void FlightQuantities::sample(const World& world) {
    if (!marked_) return;
    path_.push_back(world.flight.state.position);
    for (const auto& q : kQuantities) {
        const double v = q.second(world);
        // A NaN reading is skipped, so a quantity without a value leaves its range as it was.
        if (v != v) continue;  // no value now (no signal, no runway): no extreme either
        // A quantity's first value sets both its lowest and highest.
        auto [it, fresh] = range_.try_emplace(q.first, v, v);
        if (!fresh) it->second = {std::min(it->second.first, v), std::max(it->second.second, v)};
    }
}

bool FlightQuantities::extreme(const World& world, const std::string& name, bool highest, double& out) const {
    double closest = 0, farthest = 0;
    if (pointRange(world, name, closest, farthest)) {
        out = highest ? farthest : closest;
        return true;
    }
    if (!find(name)) return false;
    auto it = range_.find(name);
    // A table name with no recorded value, either before any mark or never valid since, falls back
    // to its present value.
    if (it == range_.end()) return value(world, name, out);
    out = highest ? it->second.second : it->second.first;
    return true;
}

}  // namespace host
