#include "host/world/FlightQuantities.h"

#include <algorithm>
#include <iterator>

#include "host/world/World.h"

namespace host {

namespace {

using Reader = double (*)(const World&);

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
    {"touchdown sink", [](const World& w) { return w.flight.state.touchdownRate; }},
};

Reader find(const std::string& name) {
    for (const auto& q : kQuantities)
        if (name == q.first) return q.second;
    return nullptr;
}

}  // namespace

size_t FlightQuantities::nameWords(const std::vector<std::string>& words, size_t at, std::string& name) {
    if (at >= words.size()) return 0;
    if (at + 1 < words.size() && find(words[at] + " " + words[at + 1])) {
        name = words[at] + " " + words[at + 1];
        return 2;
    }
    name = words[at];
    return 1;
}

bool FlightQuantities::value(const World& world, const std::string& name, double& out) {
    const Reader r = find(name);
    if (!r) return false;
    out = r(world);
    return true;
}

const char* FlightQuantities::names() {
    return "altitude, height, ias, tas, gs, mach, vs, heading, track, pitch, bank, alpha, n1, touchdown sink";
}

void FlightQuantities::mark(const World& world) {
    marked_ = true;
    range_.clear();
    sample(world);
}

void FlightQuantities::sample(const World& world) {
    if (!marked_) return;
    for (const auto& q : kQuantities) {
        const double v = q.second(world);
        auto [it, fresh] = range_.try_emplace(q.first, v, v);
        if (!fresh) it->second = {std::min(it->second.first, v), std::max(it->second.second, v)};
    }
}

bool FlightQuantities::extreme(const World& world, const std::string& name, bool highest, double& out) const {
    if (!find(name)) return false;
    auto it = range_.find(name);
    if (it == range_.end()) return value(world, name, out);
    out = highest ? it->second.second : it->second.first;
    return true;
}

}  // namespace host
