/*
 * Registers the scenario commands that change the simulator's world. Each command parses its words
 * and checks every number against a fixed range, throwing std::invalid_argument with the usage or
 * the range on bad input. Most commands change World directly; throttle and event go through key
 * events instead. Each then calls refresh on the world binding, so receivers and published tokens
 * reflect the change before the next frame; mark is the one command that skips refresh. The
 * "flight" expect source reads FlightQuantities, either a current value or the max or min since
 * the last mark.
 */
#include "host/world/WorldCommands.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/Arguments.h"
#include "host/Scenario.h"
#include "host/SoundLog.h"
#include "host/world/NavaidSource.h"
#include "host/world/RadioWords.h"
#include "host/world/SimEvents.h"

namespace host {

namespace {

using Args = Scenario::Args;

// Where the ILS's localizer antenna stands from the runway threshold along its
// course (the glideslope's: NavaidSource.h).
constexpr double kLocalizerBeyondThreshold = 10000;  // ft, the far end

// A real number inside [min, max]; what names it in the error.
double within(const std::string& text, double min, double max, const char* what) {
    // Bounds are inclusive. For example, within("95", -89.9, 89.9, "a latitude") throws "a
    // latitude takes -89.900000 to 89.900000, not '95'", because std::to_string gives six
    // decimals.
    const double v = parseReal(text);
    if (v < min || v > max)
        throw std::invalid_argument(std::string(what) + " takes " + std::to_string(min) + " to " + std::to_string(max) +
                                    ", not '" + text + "'");
    return v;
}

double latitude(const std::string& t) { return within(t, -89.9, 89.9, "a latitude"); }
double longitude(const std::string& t) { return within(t, -180, 180, "a longitude"); }
// Headings get no range check; any real number is passed through wrap360.
double heading(const std::string& t) { return wrap360(parseReal(t)); }
double elevation(const std::string& t) { return within(t, -1500, 15000, "an elevation"); }

std::uint32_t navFrequency(const std::string& text) {
    std::uint32_t word = 0;
    // Both ends are inclusive in megahertz, so 117.95 passes and 118.00 throws; a text that fails
    // to parse also throws.
    if (!parseNavComFrequency(text, word) || megahertzOf(word) < 108 || megahertzOf(word) > 117.95)
        throw std::invalid_argument("not a NAV frequency (108.00 to 117.95): '" + text + "'");
    return word;
}

std::uint32_t adfFrequency(const std::string& text) {
    std::uint32_t word = 0;
    // Only the upper limit is checked here.
    if (!parseAdfFrequency(text, word) || kilohertzOf(word) > 1799.5)
        throw std::invalid_argument("not an ADF frequency (100.0 to 1799.5): '" + text + "'");
    return word;
}

// The words a frequency may be for the receivers: NAV, ADF or both.
void frequencyWords(const std::string& text, std::uint32_t words[2]) {
    // A zero word means the text is not that kind of frequency. A text valid for both receivers
    // yields both words, and the caller acts on each. It throws only when neither parse succeeds.
    words[0] = words[1] = 0;
    try {
        words[0] = navFrequency(text);
    } catch (const std::invalid_argument&) {
    }
    try {
        words[1] = adfFrequency(text);
    } catch (const std::invalid_argument&) {
    }
    if (!words[0] && !words[1]) throw std::invalid_argument("not a NAV or ADF frequency: '" + text + "'");
}

void addNavaid(World& w, const Args& a) {
    const std::string& kind = a[0];
    NavStation n;
    std::uint32_t word = 0;
    // The words are KIND IDENT FREQ LAT LON, then extras: a VOR takes up to 7 words, with
    // variation at 5 and elevation at 6; a DME takes up to 6, with elevation at 5.
    if (kind == "vor" || kind == "dme") {
        needArgs(a, 5, kind == "vor" ? 7 : 6,
                 kind == "vor" ? "navaid vor IDENT FREQ LAT LON [VARIATION [ELEVATION]]"
                               : "navaid dme IDENT FREQ LAT LON [ELEVATION]");
        n.kind = kind == "vor" ? StationKind::Vor : StationKind::Dme;
        word = navFrequency(a[2]);
        n.latitude = latitude(a[3]);
        n.longitude = longitude(a[4]);
        if (kind == "vor" && a.size() > 5) n.variation = within(a[5], -180, 180, "a variation");
        const size_t elevationAt = kind == "vor" ? 6 : 5;
        if (a.size() > elevationAt) n.elevation = elevation(a[elevationAt]);
        // VOR, DME and ILS stations carry DME; an NDB does not.
        n.dme = true;
    } else if (kind == "ndb") {
        needArgs(a, 5, 5, "navaid ndb IDENT FREQ LAT LON");
        n.kind = StationKind::Ndb;
        word = adfFrequency(a[2]);
        n.latitude = latitude(a[3]);
        n.longitude = longitude(a[4]);
    } else if (kind == "ils") {
        needArgs(a, 6, 9, "navaid ils IDENT FREQ LAT LON COURSE [ELEVATION [ANGLE [VARIATION]]]");
        // LAT LON is the runway threshold, COURSE the localizer's (true).
        const GeoPoint threshold{latitude(a[3]), longitude(a[4])};
        n.kind = StationKind::Localizer;
        word = navFrequency(a[2]);
        n.localizerCourse = heading(a[5]);
        // Defaults are elevation 0 ft and a 3-degree glideslope; the variation is left as
        // NavStation has it.
        n.elevation = a.size() > 6 ? elevation(a[6]) : 0;
        n.glideslopeAngle = a.size() > 7 ? within(a[7], 0, 10, "a glideslope angle") : 3;
        if (a.size() > 8) n.variation = within(a[8], -180, 180, "a variation");
        // The localizer antenna sits 10000 ft past the threshold along the course, and the
        // glideslope kGlideslopeBeyondThreshold ft along it; both distances are converted to
        // nautical miles for travel. The glideslope takes the threshold's elevation.
        const GeoPoint antenna = travel(threshold, n.localizerCourse, kLocalizerBeyondThreshold / kFeetPerNm);
        const GeoPoint glideslope = travel(threshold, n.localizerCourse, kGlideslopeBeyondThreshold / kFeetPerNm);
        n.latitude = antenna.latitude;
        n.longitude = antenna.longitude;
        n.glideslopePlaced = true;
        n.glideslopeLatitude = glideslope.latitude;
        n.glideslopeLongitude = glideslope.longitude;
        n.glideslopeElevation = n.elevation;
        n.dme = true;
    } else {
        throw std::invalid_argument("usage: navaid vor|dme|ndb|ils ... | navaid off|on FREQ");
    }
    // The station is added only after every word has parsed, so a bad word leaves the navaid table
    // unchanged.
    n.ident = a[1];
    w.navaids.add(word, n);
}

// "set aircraft NAME VALUE": the aircraft's state and the world around it.
void setAircraft(Simulator& sim, const Args& a) {
    needArgs(a, 2, 2, "set aircraft NAME VALUE");
    World& w = sim.world();
    FlightState& s = w.flight.state;
    const std::string& name = a[0];
    const std::string& v = a[1];
    if (name == "latitude") {
        s.position.latitude = latitude(v);
    } else if (name == "longitude") {
        s.position.longitude = longitude(v);
    } else if (name == "altitude") {
        // The floor is the current ground elevation plus gear height, checked only here. For
        // example, ground at 500 ft with gear height g requires at least 500 + g, so set elevation
        // before altitude.
        s.altitude = within(v, s.groundElevation + w.flight.airframe.gearHeight, 60000, "the altitude");
    } else if (name == "elevation") {
        w.setFlatGround(elevation(v));
    } else if (name == "heading") {
        // Track follows the heading and noseOffPath is zeroed.
        s.heading = s.track = heading(v);
        s.noseOffPath = 0;
    } else if (name == "pitch") {
        s.pitch = within(v, -30, 30, "the pitch");
    } else if (name == "bank") {
        s.bank = within(v, -w.flight.airframe.maxBank, w.flight.airframe.maxBank, "the bank");
    } else if (name == "ias") {
        const AirData air = w.air();
        // The value is calibrated airspeed. It is turned into true airspeed through Mach using the
        // current air data, so set QNH, ISA and altitude before ias. On the ground it sets ground
        // speed instead.
        const double tas = Atmosphere::machFromCas(within(v, 0, 450, "the airspeed"), air.pressureRatio) * air.speedOfSound;
        if (s.onGround)
            s.groundSpeed = tas;
        else
            s.trueAirspeed = tas;
    } else if (name == "variation") {
        w.variation = within(v, -180, 180, "the variation");
    } else if (name == "isa") {
        w.atmosphere.state.isaDeviation = within(v, -60, 60, "the ISA deviation");
    } else if (name == "qnh") {
        w.atmosphere.state.qnh = within(v, 900, 1100, "QNH");
    } else if (name == "altimeter") {
        w.altimeterSetting = within(v, 900, 1100, "the altimeter setting");
    } else if (name == "weight") {
        w.weight = within(v, 60000, 200000, "the weight");
    } else if (name == "flaps") {
        // Detent and angle are set together, so the flaps sit at the detent angle at once.
        w.controls.setFlapDetent(int(parseWhole(v, 0, Controls::kDetents - 1)));
        w.controls.state.flapAngle = Controls::detentAngle(w.controls.state.flapDetent, w.lastDetentAngle());
    } else if (name == "gear") {
        w.controls.setGearDown(parseArgument<bool>(v));
    } else if (name == "elevator" || name == "aileron" || name == "trim") {
        // The value is a fraction of full travel: 0.5 gives lround(0.5 × kAxisMax), and -1 gives
        // -kAxisMax.
        const int axis = int(std::lround(within(v, -1, 1, "a control") * Controls::kAxisMax));
        (name == "elevator" ? w.controls.state.elevator : name == "aileron" ? w.controls.state.aileron
                                                                             : w.controls.state.trim) = axis;
    } else if (name == "parkingbrake") {
        w.controls.state.parkingBrake = parseArgument<bool>(v) ? Controls::kBrakeMax : 0;
    } else if (name == "engines") {
        if (parseArgument<bool>(v))
            w.setEnginesRunning();
        else
            w.setEnginesStopped();
    } else {
        throw std::invalid_argument(
            "set aircraft takes latitude, longitude, altitude, elevation, heading, pitch, bank, ias, variation, isa, "
            "qnh, altimeter, weight, flaps, gear, elevator, aileron, trim, parkingbrake or engines, not '" +
            name + "'");
    }
}

}  // namespace

void addWorldCommands(Scenario& scenario) {
    scenario.addCommand("fly", [](Simulator& s, const Args& a) {
        needArgs(a, 3, 5, "fly FEET KNOTS HEADING [LAT LON]");
        // Three or five words only: a latitude without a longitude is rejected.
        if (a.size() == 4) throw std::invalid_argument("usage: fly FEET KNOTS HEADING [LAT LON]");
        World& w = s.world();
        const double feet = within(a[0], 0, 45000, "fly's altitude");
        const double knots = within(a[1], 80, 400, "fly's airspeed");
        // The position changes before placeInAir, so the placement uses the new position.
        if (a.size() == 5) w.flight.state.position = {latitude(a[3]), longitude(a[4])};
        w.placeInAir(feet, knots, heading(a[2]));
        s.worldBinding().refresh();
    });
    scenario.addCommand("runway", [](Simulator& s, const Args& a) {
        needArgs(a, 4, 5, "runway LAT LON HEADING ELEVATION [LENGTH]");
        // Without LENGTH, the length of a default Runway is used.
        const double length = a.size() > 4 ? within(a[4], 1000, 20000, "a runway's length") : Runway{}.length;
        s.world().placeOnRunway({latitude(a[0]), longitude(a[1])}, heading(a[2]), elevation(a[3]), length);
        s.worldBinding().refresh();
    });
    scenario.addCommand("terrain", [](Simulator& s, const Args& a) {
        World& w = s.world();
        // One word sets flat ground; "ramp" needs exactly six words.
        if (a.size() == 1) {
            w.setFlatGround(elevation(a[0]));
        } else if (!a.empty() && a[0] == "ramp") {
            needArgs(a, 6, 6, "terrain ramp LAT LON COURSE FEET_PER_NM TOP");
            const double top = elevation(a[5]);
            // The ramp's top may not lie below the current flat ground.
            if (top < w.terrain.flatElevation())
                throw std::invalid_argument("the ramp's top lies below the flat ground at " +
                                            std::to_string(w.terrain.flatElevation()) + " ft");
            w.terrain.setRamp({latitude(a[1]), longitude(a[2])}, heading(a[3]),
                              within(a[4], 1, 20000, "the ramp's feet per nm"), top);
        } else {
            throw std::invalid_argument("usage: terrain FEET | terrain ramp LAT LON COURSE FEET_PER_NM TOP");
        }
        s.worldBinding().refresh();
    });
    scenario.addCommand("throttle", [](Simulator& s, const Args& a) {
        needArgs(a, 1, 2, "throttle FRACTION [ENGINE]");
        const double fraction = within(a[0], -1, 1, "the throttle");
        // Engine 0 means every engine; 1..kCount picks one engine.
        const int engine = a.size() > 1 ? int(parseWhole(a[1], 1, Engines::kCount)) : 0;
        // As the simulator's own throttle does: its set events.
        for (int i = 1; i <= Engines::kCount; ++i)
            if (engine == 0 || engine == i)
                s.keyEvents().send(ev::THROTTLE1_SET + std::uint32_t(i - 1),
                                   std::uint32_t(std::int32_t(std::lround(fraction * 16384))));
        s.worldBinding().refresh();
    });
    scenario.addCommand("wind", [](Simulator& s, const Args& a) {
        needArgs(a, 2, 2, "wind DIRECTION KNOTS");
        s.world().atmosphere.state.windFrom = heading(a[0]);
        s.world().atmosphere.state.windKnots = within(a[1], 0, 200, "the wind");
        s.worldBinding().refresh();
    });
    scenario.addCommand("event", [](Simulator& s, const Args& a) {
        needArgs(a, 1, 2, "event ID [VALUE]");
        const auto event = std::uint32_t(parseWhole(a[0], 0, UINT32_MAX));
        // VALUE accepts INT32_MIN to UINT32_MAX, so a negative value is sent as its unsigned
        // 32-bit pattern; it defaults to 0.
        const auto value = a.size() > 1 ? std::uint32_t(parseWhole(a[1], INT32_MIN, UINT32_MAX)) : 0u;
        s.keyEvents().send(event, value);
        s.worldBinding().refresh();
    });
    scenario.addCommand("navaid", [](Simulator& s, const Args& a) {
        // Only "off FREQ" or "on FREQ" toggle silencing; any other first word is taken as a navaid
        // kind.
        if (a.size() == 2 && (a[0] == "off" || a[0] == "on")) {
            std::uint32_t words[2];
            frequencyWords(a[1], words);
            for (std::uint32_t word : words) {
                if (!word) continue;
                if (a[0] == "off")
                    s.world().reception.silenced.insert(word);
                else
                    s.world().reception.silenced.erase(word);
            }
        } else {
            if (a.empty()) throw std::invalid_argument("usage: navaid vor|dme|ndb|ils ... | navaid off|on FREQ");
            addNavaid(s.world(), a);
        }
        s.worldBinding().refresh();
    });
    scenario.addCommand("mark", [](Simulator& s, const Args& a) {
        needArgs(a, 0, 0, "mark");
        // Starts the max and min window in the flight quantities and marks the sound log at the
        // same moment; no world state changes, so there is no refresh.
        s.worldBinding().quantities.mark(s.world());
        SoundLog::instance().mark();
    });
    scenario.addSetKind("aircraft", "set aircraft NAME VALUE", [](Simulator& s, const Args& a) {
        setAircraft(s, a);
        s.worldBinding().refresh();
    });
    scenario.addSetKind("fuel", "set fuel 1|2|centre POUNDS", [](Simulator& s, const Args& a) {
        needArgs(a, 2, 2, "set fuel 1|2|centre POUNDS");
        // Only "1", "2" or "centre" are accepted; anything else maps to TANK_COUNT and is
        // rejected.
        const Fuel::Tank tank = a[0] == "1" ? Fuel::TANK1 : a[0] == "2" ? Fuel::TANK2 : a[0] == "centre" ? Fuel::CENTRE
                                                                                                        : Fuel::TANK_COUNT;
        if (tank == Fuel::TANK_COUNT) throw std::invalid_argument("usage: set fuel 1|2|centre POUNDS");
        // The amount is in pounds, from 0 to that tank's capacity.
        s.world().fuel.quantity(tank) = within(a[1], 0, Fuel::kCapacity[tank], "the tank");
        s.worldBinding().refresh();
    });
    // "expect flight [max|min] QUANTITY VALUE [TOLERANCE]"; max and min since "mark".
    // The messages name the command reading the words: expect, or wait.
    const auto unknownQuantity = [&scenario](const std::string& name) {
        // scenario.reading() names the command being read, expect or wait, so the same message
        // serves both.
        return std::invalid_argument(scenario.reading() + " flight knows " + FlightQuantities::names() + ", not '" +
                                     name + "'");
    };
    const auto flightQuantity = [&scenario, unknownQuantity](const Args& a, std::string& name) {
        // An optional leading max or min shifts the quantity name one word to the right.
        const size_t at = !a.empty() && (a[0] == "max" || a[0] == "min") ? 1 : 0;
        const size_t words = FlightQuantities::nameWords(a, at, name);
        if (words == 0) throw std::invalid_argument(scenario.sourceUsage("flight"));
        if (!FlightQuantities::known(name)) throw unknownQuantity(name);
        // Returns the number of words consumed, including max or min.
        return at + words;
    };
    scenario.addExpectSource(
        "flight", "flight [max|min] QUANTITY",
        [flightQuantity, unknownQuantity](Simulator& s, const Args& a) {
            std::string name;
            const size_t used = flightQuantity(a, name);
            // The first word is taken as max or min only when the extreme form was recognised.
            const bool extreme = used > 0 && (a[0] == "max" || a[0] == "min");
            double value = 0;
            // Returns the max or min since mark, or else the current value; false means the name
            // was not found when read.
            const bool known = extreme ? s.worldBinding().quantities.extreme(s.world(), name, a[0] == "max", value)
                                       : s.worldBinding().quantities.current(s.world(), name, value);
            if (!known) throw unknownQuantity(name);
            // The label repeats the words, for example "flight max NAME".
            return Scenario::Probe{value, "flight " + (extreme ? a[0] + " " : std::string()) + name, used};
        },
        [flightQuantity](const Args& a) {
            // Checks the words without a simulator, throwing on a missing or unknown name.
            std::string name;
            flightQuantity(a, name);
        });
}

}  // namespace host
