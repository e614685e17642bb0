/*
 * Registers the scenario command "traffic". It places, changes or removes scripted aircraft in the
 * world's traffic, sets the network flag, or tells the simulator whether the traffic service is
 * present. Each form is told apart by its word count and its second word, and any mismatch throws
 * invalid_argument with the usage text. Numbers go through range-checked parse helpers, which
 * report the value named in their last argument.
 */
#include <stdexcept>
#include <string>

#include "host/Arguments.h"
#include "host/Scenario.h"
#include "host/Simulator.h"
#include "host/world/WorldCommands.h"

namespace host {

namespace {

using Args = Scenario::Args;

constexpr const char* TRAFFIC_USAGE =
    "usage: traffic ID LAT LON FEET HEADING KNOTS FPM | traffic ID near BEARING NM FEET_ABOVE HEADING KNOTS FPM | "
    "traffic ID engine off|on | traffic ID title TEXT | traffic ID remove | traffic network on|off | "
    "traffic service absent|present";

// The match is exact; any other word is a usage error.
bool onOff(const std::string& text, const char* on, const char* off) {
    if (text == on) return true;
    if (text == off) return false;
    throw std::invalid_argument(TRAFFIC_USAGE);
}

// Heading, speed and vertical speed from the last three arguments.
void setMotion(Traffic::Aircraft& t, const Args& a, size_t at) {
    // The heading is wrapped rather than limited, so −90 becomes 270.
    t.heading = wrap360(parseReal(a[at]));
    t.knots = parseRealWithin(a[at + 1], 0, 1000, "the traffic's speed");
    t.feetPerMinute = parseRealWithin(a[at + 2], -10000, 10000, "the traffic's vertical speed");
}

}  // namespace

void addTrafficCommands(Scenario& scenario) {
    scenario.addCommand("traffic", [](Simulator& s, const Args& a) {
        Traffic& traffic = s.world().traffic;
        // Checked before the id is parsed, since these forms begin with a word rather than a
        // number.
        if (a.size() == 2 && a[0] == "network") {
            traffic.network = onOff(a[1], "on", "off");
            return;
        }
        if (a.size() == 2 && a[0] == "service") {
            s.setTrafficPresent(onOff(a[1], "present", "absent"));
            return;
        }
        // The id must lie between 2 and 1000000.
        if (a.size() < 2) throw std::invalid_argument(TRAFFIC_USAGE);
        // Id 1 is the own aircraft's.
        const auto id = std::int32_t(parseWhole(a[0], 2, 1000000));
        if (a[1] == "remove" && a.size() == 2) {
            // Removing an id that is absent does nothing.
            traffic.remove(id);
        } else if (a[1] == "engine" && a.size() == 3) {
            // Engine and title only change an aircraft that exists, whereas put() would create
            // one.
            Traffic::Aircraft* t = traffic.find(id);
            if (!t) throw std::invalid_argument("no traffic " + a[0]);
            t->engineRunning = onOff(a[2], "on", "off");
        } else if (a[1] == "title" && a.size() >= 3) {
            Traffic::Aircraft* t = traffic.find(id);
            if (!t) throw std::invalid_argument("no traffic " + a[0]);
            std::string title = a[2];
            // The remaining words are joined with single spaces, so a title may hold several
            // words.
            for (size_t k = 3; k < a.size(); ++k) title += " " + a[k];
            t->title = title;
        } else if (a[1] == "near") {
            // A word short is a usage error, not a latitude "near".
            if (a.size() != 8) throw std::invalid_argument(TRAFFIC_USAGE);
            const FlightState& own = s.world().flight.state;
            const double bearing = wrap360(parseReal(a[2]));
            const double nm = parseRealWithin(a[3], 0, 200, "the traffic's distance");
            const double above = parseRealWithin(a[4], -50000, 50000, "the traffic's height above");
            // put() creates the aircraft or reuses an existing one, keeping its engine state and
            // title.
            Traffic::Aircraft& t = traffic.put(id);
            // Placed from the own position: "near 90 5 1000" puts it 5 nm due east, 1000 ft above
            // the own altitude.
            t.position = travel(own.position, bearing, nm);
            t.altitude = own.altitude + above;
            setMotion(t, a, 5);
        } else if (a.size() == 7) {
            Traffic::Aircraft& t = traffic.put(id);
            t.position = {parseRealWithin(a[1], -89.9, 89.9, "a latitude"),
                          parseRealWithin(a[2], -180, 180, "a longitude")};
            t.altitude = parseRealWithin(a[3], -1500, 60000, "the traffic's altitude");
            setMotion(t, a, 4);
        } else {
            throw std::invalid_argument(TRAFFIC_USAGE);
        }
    });
}

}  // namespace host
