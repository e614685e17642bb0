/*
 * Saves the simulator's world to a flight document's World sections and restores it from one. Both
 * paths start from capture, which copies the world into a WorldRecord. worldKeys then binds each
 * keyed value of that record to a section, name, kind and range, so keyText writes it and readKey
 * reads it through the same table. The ground and clock sections have their own readers and
 * writers because their keys vary. A restore reads every key present into the record and writes it
 * back whole with apply only if all of them parse.
 */
#include "host/SavedWorld.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Arguments.h"
#include "host/FlightDocument.h"
#include "host/SimSwitches.h"
#include "host/Simulator.h"
#include "host/world/RadioWords.h"

namespace host {

namespace {

constexpr const char* kAircraftSection = "World.Aircraft";
constexpr const char* kAirSection = "World.Air";
constexpr const char* kGroundSection = "World.Ground";
constexpr const char* kFuelSection = "World.Fuel";
constexpr const char* kControlsSection = "World.Controls";
constexpr const char* kRadiosSection = "World.Radios";
constexpr const char* kSwitchesSection = "World.Switches";
constexpr const char* kClockSection = "World.Clock";
// Indexed by engine number less one, in the order of the world's engines.
const char* const kEngineSections[Engines::kCount] = {"World.Engine.1", "World.Engine.2"};

// Variable tokens of receiver 1's and receiver 2's failure values, read by capture and written by
// apply.
constexpr int kFailureTokens[2] = {277, 273};  // the value setter's 335 and 331

// Everything the sections hold, copied out of the simulator, changed by what
// a flight file says and only then put back whole.
struct WorldRecord {
    FlightState flight;
    double weight = 0;
    double variation = 0;
    double altimeter = 0;
    AtmosphereState air;
    std::string groundMode;  // runways, flat or ramp
    double groundElevation = 0;
    Terrain::Ramp ramp;
    std::vector<Runway> runways;
    EngineState engines[Engines::kCount];
    // Kept apart from the engine records because the world holds them in its fuel system.
    int selectors[Engines::kCount] = {};
    double tanks[Fuel::TANK_COUNT] = {};
    ControlsState controls;
    RadioSide radios[2];
    std::uint32_t transponder = 0;
    // Raw token values; apply counts reception as failed when either is nonzero.
    int failures[2] = {};
    // worldKeys points its switch keys at these entries, so it needs one entry per switch, as
    // capture fills them.
    std::vector<double> switches;  // in simulatorSwitches()'s order
    SimDate date;
    // The simulator's time between frames and steps (the keys after zuluTime).
    double frameDue = 0;
    double timerDue = 0;
    double stepPending = 0;
};

// How a key's text stands for its value.
enum class WorldKeyKind {
    Real,          // double, within min..max
    Angle,         // double degrees, -360..360 read, kept 0..360
    Whole,         // int, within min..max
    Flag,          // bool, 0 or 1
    Fraction,      // double in the simulator's scale, written as a fraction of it
    AxisFraction,  // int in the simulator's scale, written as a fraction of it
    OnOff,         // int that is 0 or the full scale, written 0 or 1
    NavCom,        // frequency word, MHz
    Adf,           // frequency word, kHz
    Squawk,        // transponder word, its four digits
};

// One line of the key table: value points into a WorldRecord and is read as the type its kind
// names. min and max bound the text as written, and scale converts a written fraction to the
// simulator's units.
struct WorldKey {
    const char* section;
    std::string name;
    WorldKeyKind kind;
    void* value;
    double min = 0;
    double max = 0;
    double scale = 1;
};

// The shortest text that reads back to the same double, so a save and restore keeps each value
// exactly: 0.1 gives 0.1.
std::string realText(double v) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// Fixed decimals for radio frequencies: three for MHz and one for kHz, so 118.1 MHz writes
// 118.100.
std::string fixedText(double v, int decimals) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return std::string(text, r.ptr);
}

// Builds the key table over r, with every entry pointing into it. The table is good only while r
// lives and must be built on a record that capture filled. Within a section, the entries' order is
// the order saveWorld writes the keys.
std::vector<WorldKey> worldKeys(WorldRecord& r) {
    using K = WorldKeyKind;
    std::vector<WorldKey> keys;
    // The helpers capture keys by reference and push one entry each, fixing its kind and range.
    auto real = [&](const char* section, std::string name, double& v, double min, double max) {
        keys.push_back({section, std::move(name), K::Real, &v, min, max});
    };
    auto angle = [&](const char* section, std::string name, double& v) {
        keys.push_back({section, std::move(name), K::Angle, &v, -360, 360});
    };
    auto whole = [&](const char* section, std::string name, int& v, double min, double max) {
        keys.push_back({section, std::move(name), K::Whole, &v, min, max});
    };
    auto flag = [&](const char* section, std::string name, bool& v) {
        keys.push_back({section, std::move(name), K::Flag, &v, 0, 1});
    };
    auto fraction = [&](const char* section, std::string name, double& v, double scale) {
        keys.push_back({section, std::move(name), K::Fraction, &v, 0, 1, scale});
    };
    // min is -1 for two-way axes and 0 for brakes and the spoiler lever; a written 0.5 stores
    // lround(0.5 * scale).
    auto axis = [&](const char* section, std::string name, int& v, double min, double scale) {
        keys.push_back({section, std::move(name), K::AxisFraction, &v, min, 1, scale});
    };
    // A written 1 stores the full scale; any nonzero value writes back as 1.
    auto onOff = [&](const char* section, std::string name, int& v, double scale) {
        keys.push_back({section, std::move(name), K::OnOff, &v, 0, 1, scale});
    };
    // No range here: readKey bounds frequencies itself, and squawkWord bounds a squawk by its
    // length.
    auto word = [&](const char* section, std::string name, std::uint32_t& v, K kind) {
        keys.push_back({section, std::move(name), kind, &v});
    };

    // Where the aircraft is and how it moves: the pilot's values first, then
    // what the flight model carries from one step to the next.
    FlightState& s = r.flight;
    const char* a = kAircraftSection;
    real(a, "latitude", s.position.latitude, -90, 90);
    real(a, "longitude", s.position.longitude, -180, 180);
    real(a, "altitude", s.altitude, -2000, 100000);
    angle(a, "heading", s.heading);
    real(a, "pitch", s.pitch, -60, 60);
    real(a, "bank", s.bank, -90, 90);
    real(a, "trueAirspeed", s.trueAirspeed, 0, 1000);
    real(a, "groundSpeed", s.groundSpeed, 0, 1500);
    angle(a, "track", s.track);
    real(a, "verticalSpeed", s.verticalSpeed, -30000, 30000);
    flag(a, "onGround", s.onGround);
    real(a, "weight", r.weight, 60000, 200000);
    real(a, "pathAngle", s.pathAngle, -60, 60);
    real(a, "alpha", s.alpha, -90, 90);
    real(a, "pitchRate", s.pitchRate, -360, 360);
    real(a, "rollRate", s.rollRate, -360, 360);
    real(a, "turnRate", s.turnRate, -360, 360);
    real(a, "bodyPitchRate", s.bodyPitchRate, -360, 360);
    real(a, "noseOffPath", s.noseOffPath, -90, 90);
    real(a, "acceleration", s.acceleration, -100, 100);
    real(a, "loadFactor", s.loadFactor, -10, 10);
    real(a, "velocityAlong", s.velocityAlong, -3000, 3000);
    real(a, "velocityAcross", s.velocityAcross, -3000, 3000);

    real(kAirSection, "isaDeviation", r.air.isaDeviation, -60, 60);
    real(kAirSection, "qnh", r.air.qnh, 900, 1100);
    angle(kAirSection, "windFrom", r.air.windFrom);
    real(kAirSection, "windKnots", r.air.windKnots, 0, 200);
    real(kAirSection, "altimeter", r.altimeter, 900, 1100);
    real(kAirSection, "variation", r.variation, -180, 180);

    for (int i = 0; i < Engines::kCount; ++i) {
        const char* e = kEngineSections[i];
        EngineState& m = r.engines[i];
        real(e, "lever", m.lever, -1, 1);
        whole(e, "fuelValve", m.valve, 0, 1);
        whole(e, "fuelSelector", r.selectors[i], Fuel::ALL, Fuel::CENTRE_TANK);
        flag(e, "burning", m.combustion);
        flag(e, "running", m.running);
        flag(e, "startToggle", m.startToggle);
        flag(e, "antiIce", m.antiIce);
        real(e, "n1", m.n1, 0, 120);
        real(e, "n2", m.n2, 0, 120);
        real(e, "egt", m.egt, -100, 1500);
        real(e, "oilTemperature", m.oilTemperature, -100, 500);
        real(e, "fuelFlow", m.fuelFlow, 0, 50000);
        real(e, "thrust", m.thrust, -50000, 50000);
        real(e, "trimmedN1", m.trimmedN1, -1, 120);
    }

    const char* tankKeys[Fuel::TANK_COUNT] = {"tank1", "tank2", "centre"};
    // Each tank is bounded by its own capacity.
    for (int t = 0; t < Fuel::TANK_COUNT; ++t) real(kFuelSection, tankKeys[t], r.tanks[t], 0, Fuel::kCapacity[t]);

    ControlsState& c = r.controls;
    const char* k = kControlsSection;
    axis(k, "elevator", c.elevator, -1, Controls::kAxisMax);
    axis(k, "aileron", c.aileron, -1, Controls::kAxisMax);
    axis(k, "trim", c.trim, -1, Controls::kAxisMax);
    axis(k, "brakeLeft", c.brakeLeft, 0, Controls::kBrakeMax);
    axis(k, "brakeRight", c.brakeRight, 0, Controls::kBrakeMax);
    onOff(k, "parkingBrake", c.parkingBrake, Controls::kBrakeMax);
    whole(k, "speedBrakeArmed", c.spoilersArmed, 0, 1);
    axis(k, "speedBrakeLever", c.spoilerLever, 0, Controls::kAxisMax);
    fraction(k, "speedBrake", c.spoilerPosition, Controls::kAxisMax);
    // Detents count from 0, so the last is kDetents - 1.
    whole(k, "flapDetent", c.flapDetent, 0, Controls::kDetents - 1);
    real(k, "flapAngle", c.flapAngle, 0, 90);
    onOff(k, "gearHandle", c.gearHandle, Controls::kAxisMax);
    fraction(k, "gearNose", c.gear[0], Controls::kAxisMax);
    fraction(k, "gearLeft", c.gear[1], Controls::kAxisMax);
    fraction(k, "gearRight", c.gear[2], Controls::kAxisMax);

    // After zuluTime: the simulator's time to its next frame and its next
    // call of the module's timer, and the time flown that the world has not
    // yet stepped. A flight resumed without them starts on whole periods: in
    // a climb, a step's 20 ms and a tick's order among the frames put it
    // feet from the run that saved it.
    real(kClockSection, "frameDue", r.frameDue, 0, 1);
    real(kClockSection, "timerDue", r.timerDue, 0, 1);
    // Bounded by one world step, the same range capture clamps to.
    real(kClockSection, "stepPending", r.stepPending, 0, World::kStep);

    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        RadioSide& side = r.radios[i];
        word(kRadiosSection, "nav" + n, side.navActive, K::NavCom);
        word(kRadiosSection, "nav" + n + "Standby", side.navStandby, K::NavCom);
        word(kRadiosSection, "com" + n, side.comActive, K::NavCom);
        word(kRadiosSection, "com" + n + "Standby", side.comStandby, K::NavCom);
        word(kRadiosSection, "adf" + n, side.adf, K::Adf);
        whole(kRadiosSection, "course" + n, side.course, 0, 360);
        flag(kRadiosSection, "navIdent" + n, side.navIdent);
        flag(kRadiosSection, "dmeIdent" + n, side.dmeIdent);
        flag(kRadiosSection, "adfIdent" + n, side.adfIdent);
        // Any 32-bit value, since the failure token is stored as given.
        whole(kRadiosSection, "receiverFailure" + n, r.failures[i], INT32_MIN, INT32_MAX);
    }
    word(kRadiosSection, "transponder", r.transponder, K::Squawk);

    const std::vector<SimulatorSwitch>& switches = simulatorSwitches();
    // On/off switches read 0..1 as reals, and apply sets their token to 1 for any nonzero value;
    // the others accept -1e6..1e6.
    for (std::size_t i = 0; i < switches.size(); ++i) {
        if (switches[i].onOff)
            keys.push_back({kSwitchesSection, switches[i].key, K::Real, &r.switches[i], 0, 1});
        else
            real(kSwitchesSection, switches[i].key, r.switches[i], -1e6, 1e6);
    }
    return keys;
}

// Writes a value in its file form: a Fraction holding half its scale writes 0.5, and an OnOff
// writes 1 for any nonzero value. A squawk writes its word's low 16 bits as four zero-padded hex
// digits, so 0x0700 gives 0700.
std::string keyText(const WorldKey& key) {
    switch (key.kind) {
        case WorldKeyKind::Real:
        case WorldKeyKind::Angle: return realText(*static_cast<const double*>(key.value));
        case WorldKeyKind::Whole: return std::to_string(*static_cast<const int*>(key.value));
        case WorldKeyKind::Flag: return *static_cast<const bool*>(key.value) ? "1" : "0";
        case WorldKeyKind::Fraction: return realText(*static_cast<const double*>(key.value) / key.scale);
        case WorldKeyKind::AxisFraction: return realText(*static_cast<const int*>(key.value) / key.scale);
        case WorldKeyKind::OnOff: return *static_cast<const int*>(key.value) != 0 ? "1" : "0";
        case WorldKeyKind::NavCom: return fixedText(megahertzOf(*static_cast<const std::uint32_t*>(key.value)), 3);
        case WorldKeyKind::Adf: return fixedText(kilohertzOf(*static_cast<const std::uint32_t*>(key.value)), 1);
        case WorldKeyKind::Squawk: {
            char text[8];
            std::snprintf(text, sizeof text, "%04X", unsigned(*static_cast<const std::uint32_t*>(key.value) & 0xFFFF));
            return text;
        }
    }
    return "";
}

// Parses one to four hex digits back into the transponder word, so 7700 gives 0x7700. Empty text,
// more than four characters or anything left unparsed throws.
std::uint32_t squawkWord(const std::string& text) {
    std::uint32_t word = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), word, 16);
    if (text.empty() || text.size() > 4 || r.ec != std::errc() || r.ptr != text.data() + text.size())
        throw std::invalid_argument("a transponder code is four digits, not '" + text + "'");
    return word;
}

// Reads a key's text into its value; throws std::invalid_argument.
void readKey(const WorldKey& key, const std::string& text) {
    // Ranges are checked in the file's units before scaling: an Angle of -90 passes -360..360 and
    // is kept as 270, and a Fraction of 0.25 stores 0.25 times its scale.
    switch (key.kind) {
        case WorldKeyKind::Real:
            *static_cast<double*>(key.value) = parseRealWithin(text, key.min, key.max, "the value");
            break;
        case WorldKeyKind::Angle:
            *static_cast<double*>(key.value) = wrap360(parseRealWithin(text, key.min, key.max, "the value"));
            break;
        // The bounds were stored as doubles; INT32_MIN and INT32_MAX convert back to int64
        // exactly.
        case WorldKeyKind::Whole:
            *static_cast<int*>(key.value) = int(parseWhole(text, std::int64_t(key.min), std::int64_t(key.max)));
            break;
        case WorldKeyKind::Flag: *static_cast<bool*>(key.value) = parseArgument<bool>(text); break;
        case WorldKeyKind::Fraction:
            *static_cast<double*>(key.value) = parseRealWithin(text, key.min, key.max, "the value") * key.scale;
            break;
        case WorldKeyKind::AxisFraction:
            *static_cast<int*>(key.value) =
                int(std::lround(parseRealWithin(text, key.min, key.max, "the value") * key.scale));
            break;
        case WorldKeyKind::OnOff:
            *static_cast<int*>(key.value) = parseArgument<bool>(text) ? int(key.scale) : 0;
            break;
        case WorldKeyKind::NavCom: {
            // The bounds are checked in MHz before navComWord converts the frequency to a word.
            const double mhz = parseRealWithin(text, 0, 199.995, "the frequency (MHz)");
            *static_cast<std::uint32_t*>(key.value) = navComWord(mhz);
            break;
        }
        case WorldKeyKind::Adf: {
            // The bounds are checked in kHz, up to 9999.9, before adfWord converts the frequency.
            const double khz = parseRealWithin(text, 0, 9999.9, "the frequency (kHz)");
            *static_cast<std::uint32_t*>(key.value) = adfWord(khz);
            break;
        }
        case WorldKeyKind::Squawk: *static_cast<std::uint32_t*>(key.value) = squawkWord(text); break;
    }
}

// Copies every value the keys, the ground section and the clock section cover out of the
// simulator, so a restore changes only what a file names and keeps the rest.
WorldRecord capture(Simulator& sim) {
    WorldRecord r;
    World& w = sim.world();
    r.flight = w.flight.state;
    r.weight = w.weight;
    r.variation = w.variation;
    r.altimeter = w.altimeterSetting;
    r.air = w.atmosphere.state;
    // A ramp is asked for first, with r.ramp taking its parameters; otherwise the ground either
    // follows runways or is flat.
    r.groundMode = w.terrain.ramp(r.ramp) ? "ramp" : w.terrain.followsRunways() ? "runways" : "flat";
    r.groundElevation = w.terrain.flatElevation();
    r.runways = w.runways.placed();
    for (int i = 0; i < Engines::kCount; ++i) {
        r.engines[i] = w.engines.engine[i];
        r.selectors[i] = w.fuel.selector[i];
    }
    for (int t = 0; t < Fuel::TANK_COUNT; ++t) r.tanks[t] = w.fuel.quantity(Fuel::Tank(t));
    r.controls = w.controls.state;
    for (int i = 0; i < 2; ++i) {
        r.radios[i] = w.radios.side[i];
        r.failures[i] = int(sim.variables().token(kFailureTokens[i]));
    }
    r.transponder = w.radios.transponder;
    // Read in simulatorSwitches' order, the order worldKeys indexes.
    for (const SimulatorSwitch& s : simulatorSwitches()) r.switches.push_back(sim.variables().token(s.token));
    r.date = sim.date();
    // Frames of uneven length keep no schedule: a flight saved among them
    // resumes on whole periods.
    r.frameDue = sim.frameDue() > 0 ? sim.frameDue() : 1.0 / sim.frameRate;
    r.timerDue = sim.timerDue() > 0 ? sim.timerDue() : Simulator::kTimerPeriod;
    // Clamped to the range its key reads back, 0 to one world step.
    r.stepPending = std::clamp(w.pendingStep(), 0.0, World::kStep);
    return r;
}

// Writes a record back whole: ground and runways first, then the air, aircraft, engines, fuel,
// controls, radios, switches and date. The pending step and due times are set only after
// settleRestored, and the world binding is refreshed last, once every value is in.
void apply(Simulator& sim, const WorldRecord& r) {
    World& w = sim.world();
    for (const Runway& runway : r.runways) w.runways.add(runway);
    if (r.groundMode == "runways") {
        w.terrain.followRunways(r.groundElevation);
    } else {
        w.terrain.setFlat(r.groundElevation);
        // Ramp mode also sets flat ground first, at the saved elevation, then lays the ramp on it.
        if (r.groundMode == "ramp") w.terrain.setRamp(r.ramp.start, r.ramp.course, r.ramp.feetPerNm, r.ramp.top);
    }
    w.atmosphere.state = r.air;
    w.variation = r.variation;
    w.altimeterSetting = r.altimeter;
    w.weight = r.weight;
    w.flight.state = r.flight;
    for (int i = 0; i < Engines::kCount; ++i) {
        w.engines.engine[i] = r.engines[i];
        w.fuel.selector[i] = r.selectors[i];
    }
    for (int t = 0; t < Fuel::TANK_COUNT; ++t) w.fuel.quantity(Fuel::Tank(t)) = r.tanks[t];
    w.controls.state = r.controls;
    // The detent also goes through setFlapDetent after the plain copy of the controls.
    w.controls.setFlapDetent(r.controls.flapDetent);
    for (int i = 0; i < 2; ++i) {
        w.radios.side[i] = r.radios[i];
        sim.variables().setTokenInt(kFailureTokens[i], r.failures[i]);
    }
    w.radios.transponder = r.transponder;
    // Reception counts as failed when either receiver's failure value is nonzero.
    w.reception.failed = r.failures[0] != 0 || r.failures[1] != 0;
    const std::vector<SimulatorSwitch>& switches = simulatorSwitches();
    // On/off switch tokens get the int 0 or 1; the others get the real value.
    for (std::size_t i = 0; i < switches.size(); ++i) {
        if (switches[i].onOff)
            sim.variables().setTokenInt(switches[i].token, r.switches[i] != 0);
        else
            sim.variables().setToken(switches[i].token, r.switches[i]);
    }
    sim.date() = r.date;
    w.settleRestored();
    // From restoreWorld, this is 0 unless the file gave stepPending.
    w.setPendingStep(r.stepPending);
    sim.setDue(r.frameDue, r.timerDue);
    sim.worldBinding().refresh();
}

// "LAT LON HEADING ELEVATION LENGTH", as the scenario's runway command takes them.
std::string runwayText(const Runway& r) {
    return realText(r.threshold.latitude) + " " + realText(r.threshold.longitude) + " " + realText(r.heading) + " " +
           realText(r.elevation) + " " + realText(r.length);
}

// Splits on whitespace and needs exactly five words. The heading is wrapped, so -90 gives 270, and
// a length must lie within 1000..20000.
Runway parseRunway(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() != 5)
        throw std::invalid_argument("a runway is LAT LON HEADING ELEVATION LENGTH, not '" + text + "'");
    Runway r;
    r.threshold.latitude = parseRealWithin(words[0], -90, 90, "a latitude");
    r.threshold.longitude = parseRealWithin(words[1], -180, 180, "a longitude");
    r.heading = wrap360(parseRealWithin(words[2], -360, 360, "a heading"));
    r.elevation = parseRealWithin(words[3], -1500, 15000, "an elevation");
    r.length = parseRealWithin(words[4], 1000, 20000, "a runway's length");
    return r;
}

// Ramp keys are written only in ramp mode; runways are written as a count, then runway.1 to
// runway.N, numbered from 1.
void saveGround(const WorldRecord& r, FlightDocument& doc) {
    const char* g = kGroundSection;
    doc.set(g, "ground", r.groundMode);
    doc.set(g, "elevation", realText(r.groundElevation));
    if (r.groundMode == "ramp") {
        doc.set(g, "rampLatitude", realText(r.ramp.start.latitude));
        doc.set(g, "rampLongitude", realText(r.ramp.start.longitude));
        doc.set(g, "rampCourse", realText(r.ramp.course));
        doc.set(g, "rampFeetPerNm", realText(r.ramp.feetPerNm));
        doc.set(g, "rampTop", realText(r.ramp.top));
    }
    doc.set(g, "runways", std::to_string(r.runways.size()));
    for (std::size_t i = 0; i < r.runways.size(); ++i)
        doc.set(g, "runway." + std::to_string(i + 1), runwayText(r.runways[i]));
}

// Throws std::invalid_argument naming the key.
void readGround(WorldRecord& r, const FlightDocument& doc) {
    // Only keys present are read, so a missing key keeps the captured value; each error is
    // prefixed with the section and key.
    const char* g = kGroundSection;
    auto at = [&](const std::string& key, auto read) {
        if (!doc.has(g, key)) return;
        try {
            read(doc.value(g, key));
        } catch (const std::invalid_argument& e) {
            // A message thus reads as [World.Ground] elevation: followed by the reason.
            throw std::invalid_argument("[" + std::string(g) + "] " + key + ": " + e.what());
        }
    };
    at("ground", [&](const std::string& v) {
        if (v != "runways" && v != "flat" && v != "ramp")
            throw std::invalid_argument("the ground is runways, flat or ramp, not '" + v + "'");
        r.groundMode = v;
    });
    auto number = [](double min, double max) {
        return [min, max](const std::string& v) { return parseRealWithin(v, min, max, "the value"); };
    };
    at("elevation", [&](const std::string& v) { r.groundElevation = number(-1500, 15000)(v); });
    at("rampLatitude", [&](const std::string& v) { r.ramp.start.latitude = number(-90, 90)(v); });
    at("rampLongitude", [&](const std::string& v) { r.ramp.start.longitude = number(-180, 180)(v); });
    at("rampCourse", [&](const std::string& v) { r.ramp.course = wrap360(number(-360, 360)(v)); });
    at("rampFeetPerNm", [&](const std::string& v) { r.ramp.feetPerNm = number(1, 20000)(v); });
    at("rampTop", [&](const std::string& v) { r.ramp.top = number(-1500, 15000)(v); });
    // Ground set to ramp needs a feetPerNm of at least 1, from the file or the captured ramp; the
    // !(x >= 1) test also catches NaN.
    if (r.groundMode == "ramp" && !(r.ramp.feetPerNm >= 1))
        throw std::invalid_argument("[" + std::string(g) + "] a ramp needs its rampLatitude, rampLongitude, "
                                    "rampCourse, rampFeetPerNm and rampTop");
    // The runway list is replaced whole: a count of 0 clears it, each runway.i up to the count
    // must be present, and any beyond it are ignored.
    at("runways", [&](const std::string& v) {
        const auto count = std::size_t(parseWhole(v, 0, 1000));
        r.runways.clear();
        for (std::size_t i = 1; i <= count; ++i) {
            const std::string key = "runway." + std::to_string(i);
            if (!doc.has(g, key)) throw std::invalid_argument(key + " is missing");
            try {
                r.runways.push_back(parseRunway(doc.value(g, key)));
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(key + ": " + e.what());
            }
        }
    });
}

// Year first and zero-padded: YYYY-MM-DD.
std::string dateText(int day, int month, int year) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string timeText(double secondOfDay) {
    const long long ms = std::clamp(std::llround(secondOfDay * 1000), 0LL, 86400000LL - 1);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

// Writes the date and the time of day at the current simulated moment.
void saveClock(Simulator& sim, const WorldRecord& r, FlightDocument& doc) {
    int day, month, year;
    double second;
    r.date.at(sim.simTime(), day, month, year, second);
    doc.set(kClockSection, "zuluDate", dateText(day, month, year));
    doc.set(kClockSection, "zuluTime", timeText(second));
}

// Starts from the current date and time, so zuluDate or zuluTime alone replaces only its own part.
// %n counts the characters read, so trailing text fails, and seconds may be fractional:
// 12:30:05.25 gives 45005.25. A rejection from setDateTime is reported under zuluDate.
void readClock(Simulator& sim, WorldRecord& r, const FlightDocument& doc) {
    int day, month, year;
    double second;
    r.date.at(sim.simTime(), day, month, year, second);
    const std::string where = "[" + std::string(kClockSection) + "] ";
    if (doc.has(kClockSection, "zuluDate")) {
        const std::string v = doc.value(kClockSection, "zuluDate");
        int used = 0;
        if (std::sscanf(v.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 || used != int(v.size()) ||
            year < 1)
            throw std::invalid_argument(where + "zuluDate: a date is YYYY-MM-DD, not '" + v + "'");
    }
    if (doc.has(kClockSection, "zuluTime")) {
        const std::string v = doc.value(kClockSection, "zuluTime");
        int hours = 0, minutes = 0, used = 0;
        double seconds = 0;
        if (std::sscanf(v.c_str(), "%2d:%2d:%lf%n", &hours, &minutes, &seconds, &used) != 3 ||
            used != int(v.size()) || hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || !(seconds >= 0) ||
            !(seconds < 60))
            throw std::invalid_argument(where + "zuluTime: a time of day is HH:MM:SS, not '" + v + "'");
        second = hours * 3600.0 + minutes * 60.0 + seconds;
    }
    try {
        r.date.setDateTime(day, month, year, second, sim.simTime());
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(where + "zuluDate: " + e.what());
    }
}

}  // namespace

// Writes the aircraft and air keys, then the ground, then the other keyed sections except the
// clock, then zuluDate and zuluTime, then the clock keys after them. Sections are compared by
// pointer, which holds because worldKeys stores these very constants.
void saveWorld(Simulator& sim, FlightDocument& doc) {
    WorldRecord r = capture(sim);
    // The sections in the order a reader looks for them: the aircraft first.
    const std::vector<WorldKey> keys = worldKeys(r);
    for (const WorldKey& key : keys) {
        if (key.section != kAircraftSection && key.section != kAirSection) continue;
        doc.set(key.section, key.name, keyText(key));
    }
    saveGround(r, doc);
    for (const WorldKey& key : keys)
        if (key.section != kAircraftSection && key.section != kAirSection && key.section != kClockSection)
            doc.set(key.section, key.name, keyText(key));
    saveClock(sim, r, doc);
    for (const WorldKey& key : keys)
        if (key.section == kClockSection) doc.set(key.section, key.name, keyText(key));
}

// Starts from a capture, so keys the file doesn't name keep their current values. It reads every
// key the file has into the record, then the ground and the clock. Any error returns false, with
// the section and key, before apply runs, so the world is left as it was.
bool restoreWorld(Simulator& sim, const FlightDocument& doc, std::string& error) {
    WorldRecord r = capture(sim);
    r.stepPending = 0;  // saved without it, a flight starts on a whole step as it always has
    bool any = false;
    // Ground and clock keys are outside the table, so their presence is checked here.
    for (const char* key : {"ground", "elevation", "runways"}) any = any || doc.has(kGroundSection, key);
    for (const char* key : {"zuluDate", "zuluTime"}) any = any || doc.has(kClockSection, key);
    try {
        for (const WorldKey& key : worldKeys(r)) {
            // Missing keys are skipped and keep their captured values; any key present marks the
            // file as holding a world.
            if (!doc.has(key.section, key.name)) continue;
            any = true;
            try {
                readKey(key, doc.value(key.section, key.name));
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument("[" + std::string(key.section) + "] " + key.name + ": " + e.what());
            }
        }
        readGround(r, doc);
        readClock(sim, r, doc);
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    // A flight saved before the world was: the world stays as it is.
    if (any) apply(sim, r);
    return true;
}

}  // namespace host
