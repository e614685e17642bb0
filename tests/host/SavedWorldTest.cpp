// The simulator's own part of a saved flight: the world beside the module's
// sections, back whole in a fresh simulator, hand-edited, absent (an old
// flight) or unreadable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "guidance/AutopilotControlRecord.h"
#include "host/Scenario.h"
#include "host/world/RadioWords.h"
#include "host/world/SimEvents.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

// The lines of a flight file's sections whose names start with prefix.
std::string sectionsStarting(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line, kept;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') inside = line.compare(1, prefix.size(), prefix) == 0;
        if (inside) kept += line + "\n";
    }
    return kept;
}

std::string withoutSectionsStarting(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line, kept;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') inside = line.compare(1, prefix.size(), prefix) == 0;
        if (!inside) kept += line + "\n";
    }
    return kept;
}

// The text with key=... in [section] given value instead (the section and
// key must be there).
std::string withValue(std::string text, const std::string& section, const std::string& key, const std::string& value) {
    const std::size_t at = text.find("[" + section + "]\n");
    const std::size_t line = text.find("\n" + key + "=", at);
    if (at == std::string::npos || line == std::string::npos) throw std::runtime_error("no " + key + " in " + section);
    const std::size_t end = text.find('\n', line + 1);
    return text.replace(line + 1, end - line - 1, key + "=" + value);
}

// A world unlike the one a simulator starts with in everything a saved
// flight keeps: the world's own commands set it up, the simulator's events
// set what they set.
void setUnusualWorld(host::Simulator& sim) {
    host::World& w = sim.world();
    w.flight.state.position = {47.25, 8.75};
    w.placeInAir(12000, 260, 45);
    w.flight.state.bank = 12.5;
    w.flight.state.rollRate = -1.25;
    w.atmosphere.state = {7, 1002.5, 300, 25};
    w.variation = 3.5;
    w.altimeterSetting = 1004;
    w.weight = 131000;
    w.runways.add(host::Runway{"", {47.2, 8.2}, 120, 1400, 9000});
    w.terrain.setFlat(300);
    w.terrain.setRamp({47.1, 8.1}, 80, 150, 2500);
    w.fuel.quantity(host::Fuel::TANK1) = 4000;
    w.fuel.quantity(host::Fuel::TANK2) = 4500.25;
    w.fuel.quantity(host::Fuel::CENTRE) = 1200;
    w.fuel.selector[1] = host::Fuel::RIGHT;
    host::KeyEvents& events = sim.keyEvents();
    events.send(host::ev::THROTTLE1_SET + 1, 9000);  // engine 2's lever, no longer trimmed
    events.send(host::ev::ANTI_ICE1, 1);
    events.send(host::ev::FUEL_CUTOFF1 + 5, 0);      // engine 2's fuel valve shut
    events.send(host::ev::FLAPS_SET, 6144);          // detent 3, the flaps on their way
    w.controls.state.flapAngle = 1.5;
    events.send(host::ev::SPOILERS_ARM, 0);
    events.send(host::ev::BRAKE_LEFT_AXIS, std::uint32_t(-8000));
    events.send(host::ev::GEAR_DOWN, 0);
    w.controls.state.gear[0] = 8191.5;  // half way down
    w.controls.state.trim = -1234;
    host::RadioSide& r1 = w.radios.side[0];
    r1.navActive = host::navComWord(113.9);
    r1.navStandby = host::navComWord(110.35);
    r1.comActive = host::navComWord(121.775);
    r1.adf = host::adfWord(345.5);
    r1.course = 123;
    r1.navIdent = true;
    w.radios.side[1].comStandby = host::navComWord(118.025);
    w.radios.transponder = 0x7421;
    const std::int32_t failed = 1;
    sim.worldBinding().valueSetter()->setValue(335, &failed, 1);
    for (std::uint32_t event : {66241u, 66379u, 66059u}) events.send(event, 0);  // battery, nav lights, landing lights
    events.send(66037, 250);    // the autopilot's airspeed
    events.send(66124, 23000);  // and altitude
    sim.date().setDate(17, 8, 2025, sim.simTime());
    sim.setDue(0.0125, 0.0375);  // between frames and ticks
    w.setPendingStep(0.0075);
    sim.worldBinding().refresh();
}

}  // namespace

// Every key the world's sections hold comes back in a fresh simulator: the
// flight it saves again at once has the same world sections, byte for byte.
// Nothing runs the module in between, so the world is all there is.
TEST(SavedWorld, EveryKeyComesBackInAFreshSimulator) {
    TempFolder files;
    const std::string first = files.path() + "/first.flt", again = files.path() + "/again.flt";
    std::string error;
    {
        TestBed bed;
        setUnusualWorld(bed.sim());
        ASSERT_TRUE(bed.sim().saveFlight(first, error)) << error;
    }
    TestBed bed;
    ASSERT_TRUE(bed.sim().loadFlight(first, error)) << error;
    ASSERT_TRUE(bed.sim().saveFlight(again, error)) << error;
    const std::string saved = sectionsStarting(files.read("first.flt"), "World.");
    for (const char* section : {"Aircraft", "Air", "Ground", "Engine.1", "Engine.2", "Fuel", "Controls", "Radios",
                                "Switches", "Clock"})
        EXPECT_NE(saved.find(std::string("[World.") + section + "]\n"), std::string::npos) << section;
    EXPECT_EQ(sectionsStarting(files.read("again.flt"), "World."), saved);

    // What the module reads was shown at the load, before any frame.
    host::Simulator& sim = bed.sim();
    const host::World& w = sim.world();
    EXPECT_DOUBLE_EQ(w.flight.state.groundElevation, 2500) << "the ramp's top, far along its course";
    EXPECT_NEAR(sim.variables().token(614), (12000 - 2500) * 0.3048, 1e-6) << "the radio altimeter's height";
    EXPECT_EQ(sim.variables().token(364), 1) << "the master battery";
    EXPECT_EQ(sim.variables().token(277), 1) << "the first receiver's failure";
    EXPECT_EQ(sim.variables().token(109), 23000) << "the autopilot's altitude";
    double year = 0;
    ASSERT_TRUE(sim.date().calculate("(P:ZULU YEAR, number)", sim.simTime(), &year, nullptr));
    EXPECT_EQ(year, 2025);
    EXPECT_NEAR(w.terrain.elevationAt(host::travel({47.1, 8.1}, 80, 5)), 300 + 5 * 150, 1) << "the ramp";
    EXPECT_DOUBLE_EQ(w.terrain.elevationAt({47.05, 8.0}), 300) << "behind the ramp, the flat ground";
    EXPECT_EQ(w.runways.placed().size(), 1u);
}

// A flight saved before the world had its sections loads as it did: the
// module hears of it, the world stays where it is.
TEST(SavedWorld, AFlightWithoutTheWorldLeavesTheWorldAsItIs) {
    TempFolder files;
    std::string error;
    {
        TestBed bed;
        bed.inAir(250, 8000, 90).start().runFor(1);
        ASSERT_TRUE(bed.sim().saveFlight(files.path() + "/new.flt", error)) << error;
    }
    const std::string old = withoutSectionsStarting(files.read("new.flt"), "World.");
    ASSERT_NE(old.find("[737.test]"), std::string::npos);
    files.write("old.flt", old);

    TestBed bed;
    bed.onRunway(46, 7, 270, 1200);
    const host::FlightState before = bed.sim().world().flight.state;
    ASSERT_TRUE(bed.sim().loadFlight(files.path() + "/old.flt", error)) << error;
    const host::FlightState& after = bed.sim().world().flight.state;
    EXPECT_EQ(after.position.latitude, before.position.latitude);
    EXPECT_EQ(after.position.longitude, before.position.longitude);
    EXPECT_EQ(after.altitude, before.altitude);
    EXPECT_EQ(after.heading, before.heading);
    EXPECT_TRUE(after.onGround);
    bed.start().runFor(1);
    EXPECT_TRUE(bed.aircraft()->savedStatePresent) << "the module restored its sections";
    EXPECT_EQ(bed.sim().world().flight.state.altitude, 1208.5) << "still on the runway";
}

// The position a user typed into the file: the aircraft stands there, on
// the ground of the runway there, and the radio altimeter reads it at once.
TEST(SavedWorld, APositionEditedByHandPutsTheAircraftOnTheGroundThere) {
    TempFolder files;
    std::string error;
    {
        TestBed bed;
        host::World& w = bed.sim().world();
        w.placeOnRunway({47.5, 8.5}, 90, 1500);
        w.placeOnRunway({47.0, 8.0}, 0, 500);
        ASSERT_TRUE(bed.sim().saveFlight(files.path() + "/here.flt", error)) << error;
    }
    std::string text = files.read("here.flt");
    text = withValue(text, "World.Aircraft", "latitude", "47.5");
    text = withValue(text, "World.Aircraft", "longitude", "8.5");
    text = withValue(text, "World.Aircraft", "heading", "90");
    files.write("there.flt", text);

    TestBed bed;
    ASSERT_TRUE(bed.sim().loadFlight(files.path() + "/there.flt", error)) << error;
    host::Simulator& sim = bed.sim();
    EXPECT_NEAR(sim.variables().token(2) / 256 / 0.3048, 1500, 1e-6) << "the ground's elevation there";
    sim.frame(0.1);
    const host::FlightState& s = sim.world().flight.state;
    EXPECT_DOUBLE_EQ(s.position.latitude, 47.5);
    EXPECT_DOUBLE_EQ(s.altitude, 1508.5) << "on the wheels at the runway's elevation";
    EXPECT_NEAR(sim.variables().token(614) / 0.3048, 8.5, 1e-9) << "the radio altimeter's height";
}

// A value the world cannot take fails the load and says which key and why;
// nothing of the flight is taken, not even the keys that could be read.
TEST(SavedWorld, AValueThatCannotBeReadFailsTheLoadAndChangesNothing) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* error;
    };
    const Case cases[] = {
        {"World.Aircraft", "latitude", "95", "[World.Aircraft] latitude: the value takes -90 to 90, not '95'"},
        {"World.Aircraft", "altitude", "high", "[World.Aircraft] altitude: not a number: 'high'"},
        {"World.Aircraft", "onGround", "2", "[World.Aircraft] onGround: "},
        {"World.Air", "qnh", "nan", "[World.Air] qnh: 'nan' is not a finite number"},
        {"World.Engine.1", "fuelSelector", "9", "[World.Engine.1] fuelSelector: "},
        {"World.Controls", "flapDetent", "9", "[World.Controls] flapDetent: "},
        {"World.Controls", "elevator", "1.5", "[World.Controls] elevator: the value takes -1 to 1, not '1.5'"},
        {"World.Radios", "transponder", "12345", "[World.Radios] transponder: a transponder code is four digits"},
        {"World.Radios", "nav1", "113,90", "[World.Radios] nav1: not a number: '113,90'"},
        {"World.Ground", "ground", "hills", "[World.Ground] ground: the ground is runways, flat or ramp, not 'hills'"},
        {"World.Ground", "ground", "ramp", "[World.Ground] a ramp needs its rampLatitude"},
        {"World.Ground", "runways", "2", "[World.Ground] runways: runway.2 is missing"},
        {"World.Ground", "runway.1", "47 8 0 500", "[World.Ground] runways: runway.1: a runway is LAT LON HEADING"},
        {"World.Clock", "zuluDate", "2024-02-30", "[World.Clock] zuluDate: 2/2024 has no day 30"},
        {"World.Clock", "zuluDate", "1.3.2024", "[World.Clock] zuluDate: a date is YYYY-MM-DD, not '1.3.2024'"},
        {"World.Clock", "zuluTime", "24:00:00", "[World.Clock] zuluTime: a time of day is HH:MM:SS"},
    };
    TempFolder files;
    std::string error;
    {
        TestBed bed;
        bed.onRunway(47, 8, 0, 500);
        ASSERT_TRUE(bed.sim().saveFlight(files.path() + "/good.flt", error)) << error;
    }
    // The readable key of every case: it must not be taken either.
    const std::string good = withValue(files.read("good.flt"), "World.Aircraft", "longitude", "9.5");
    TestBed bed;
    bed.inAir(250, 5000, 180);
    host::World& w = bed.sim().world();
    const host::FlightState before = w.flight.state;
    for (const Case& c : cases) {
        const std::string path = files.path() + "/bad.flt";
        files.write("bad.flt", withValue(good, c.section, c.key, c.value));
        EXPECT_FALSE(bed.sim().loadFlight(path, error)) << c.key << "=" << c.value;
        EXPECT_EQ(error.rfind("flight file " + path + ": " + c.error, 0), 0u) << error;
        EXPECT_EQ(w.flight.state.position.longitude, before.position.longitude) << c.key << "=" << c.value;
        EXPECT_EQ(w.flight.state.altitude, before.altitude) << c.key << "=" << c.value;
    }
    files.write("good.flt", good);
    ASSERT_TRUE(bed.sim().loadFlight(files.path() + "/good.flt", error)) << error;
    EXPECT_EQ(w.flight.state.position.longitude, 9.5) << "the file made good loads";
}

// A flight loaded in a fresh simulator flies on as the one that saved it:
// hands off in a climbing turn, engines at a set thrust, in a wind, the two
// are half a minute later within a few feet of each other.
TEST(SavedWorld, ALoadedFlightFliesOnAsTheOneThatSavedIt) {
    TempFolder files;
    const std::string path = files.path() + "/turn.flt";
    std::string error;
    host::FlightState saved;
    {
        TestBed bed;
        bed.inAir(240, 9000, 60).start();
        host::Simulator& sim = bed.sim();
        sim.world().atmosphere.state.windFrom = 200;
        sim.world().atmosphere.state.windKnots = 30;
        sim.keyEvents().send(host::ev::THROTTLE1_SET, 12000);
        sim.keyEvents().send(host::ev::THROTTLE1_SET + 1, 12000);
        sim.keyEvents().send(host::ev::AILERON_SET, std::uint32_t(-600));  // a gentle roll to the right
        bed.runFor(10);
        ASSERT_TRUE(sim.saveFlight(path, error)) << error;
        bed.runFor(30);
        saved = sim.world().flight.state;
    }
    TestBed bed;
    bed.preference("Startup", "startupMode", "2");
    ASSERT_TRUE(bed.sim().loadFlight(path, error)) << error;
    bed.start().runFor(30);
    const host::FlightState& s = bed.sim().world().flight.state;
    EXPECT_LT(host::distanceNm(s.position, saved.position), 0.01);
    EXPECT_NEAR(s.altitude, saved.altitude, 2);
    EXPECT_NEAR(s.heading, saved.heading, 0.1);
    EXPECT_NEAR(s.bank, saved.bank, 0.1);
    EXPECT_NEAR(s.trueAirspeed, saved.trueAirspeed, 0.5);
    EXPECT_GT(saved.bank, 5) << "the turn the flight was in";
    EXPECT_GT(saved.altitude, 9300) << "the climb it was in";
}

namespace {

struct FlownOn {
    host::FlightState state;
    double n1 = 0;
    double fuel = 0;  // lb in the wing tanks
};

FlownOn flownOn(TestBed& bed) {
    const host::World& w = bed.sim().world();
    return {w.flight.state, w.engines.engine[0].n1,
            w.fuel.quantity(host::Fuel::TANK1) + w.fuel.quantity(host::Fuel::TANK2)};
}

}  // namespace

// The whole flight's top-of-climb.flt, loaded in a fresh run whose
// simulator folder holds the flight's world (its database, learned
// performance and variation), flies on in LNAV and VNAV at FL220: a minute
// later it is within a few hundred feet along the route, 20 ft and 1 kt of
// the flight that went on from it (a few hundredths of a foot and of a knot
// when written: the autopilot's loops go with the flight).
TEST(SavedWorld, TheWholeFlightFliesOnFromItsTopOfClimbInAFreshRun) {
    FlownOn onward;
    std::string topOfClimb;
    {
        TestBed bed;
        const ScenarioOutcome o = runScenario(bed, wholeFlightToTopOfClimb() + "run 60\n");
        ASSERT_TRUE(o.ok) << o.error;
        ASSERT_EQ(o.failures, 0) << o.out;
        onward = flownOn(bed);
        topOfClimb = bed.folder().read("top-of-climb.flt");
    }
    TestBed bed;
    bed.folder().write("top-of-climb.flt", topOfClimb);
    const ScenarioOutcome o = runScenario(bed,
                                          "navdb flight.sql\n"
                                          "perf learned\n"
                                          "variation 2\n"
                                          "start\n"
                                          "load flight top-of-climb.flt\n"
                                          "mark\n"
                                          "run 60\n"
                                          "expect call autopilot getApA 1\n"
                                          "expect call autopilot getPitchMode 6\n"  // VNAV
                                          "expect call autopilot getRollMode 3\n"   // LNAV
                                          "expect call autopilot getAtMode 7\n"     // FMC SPD
                                          "expect flight min altitude 22000 20\n"
                                          "expect flight max altitude 22000 20\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    const FlownOn resumed = flownOn(bed);
    EXPECT_LT(host::distanceNm(resumed.state.position, onward.state.position) * host::kFeetPerNm, 300);
    EXPECT_NEAR(resumed.state.altitude, onward.state.altitude, 20);
    EXPECT_NEAR(resumed.state.trueAirspeed, onward.state.trueAirspeed, 1);
    EXPECT_NEAR(resumed.state.track, onward.state.track, 0.2);
    EXPECT_NEAR(resumed.n1, onward.n1, 3);
    EXPECT_NEAR(resumed.fuel, onward.fuel, 10);
}

namespace {

// Altitude (ft), true airspeed (kt) and heading (degrees true) at each
// whole second of a run of the time.
struct EachSecond {
    std::vector<double> altitude, tas, heading;
};

EachSecond flyOn(TestBed& bed, double seconds) {
    EachSecond each;
    const double start = bed.sim().simTime();
    const ScenarioOutcome o = runScenario(bed, "run " + std::to_string(seconds) + "\n", [&](host::Scenario& s) {
        s.setWatch("each second", [&](host::Simulator& sim) {
            // The clock sums frames: a whole second may fall a hair short.
            if (sim.simTime() - start >= double(each.altitude.size() + 1) - 1e-6) {
                each.altitude.push_back(sim.world().flight.state.altitude);
                each.tas.push_back(sim.world().flight.state.trueAirspeed);
                each.heading.push_back(sim.world().flight.state.heading);
            }
            return std::string();
        });
    });
    EXPECT_TRUE(o.ok) << o.error;
    return each;
}

struct Apart {
    double feet = 0, knots = 0, degrees = 0;
    int feetAt = 0, knotsAt = 0, degreesAt = 0;  // s
};

Apart worstApart(const EachSecond& a, const EachSecond& b) {
    Apart w;
    for (std::size_t i = 0; i < std::min(a.altitude.size(), b.altitude.size()); ++i) {
        if (std::fabs(a.altitude[i] - b.altitude[i]) > w.feet) {
            w.feet = std::fabs(a.altitude[i] - b.altitude[i]);
            w.feetAt = int(i + 1);
        }
        if (std::fabs(a.tas[i] - b.tas[i]) > w.knots) {
            w.knots = std::fabs(a.tas[i] - b.tas[i]);
            w.knotsAt = int(i + 1);
        }
        const double turned = std::fabs(std::remainder(a.heading[i] - b.heading[i], 360.0));
        if (turned > w.degrees) {
            w.degrees = turned;
            w.degreesAt = int(i + 1);
        }
    }
    return w;
}

// A saved flight loaded in a fresh run, after the world's lines, and flown
// on for the seconds; then the lines that check the modes it flies in.
void flyResumed(const std::string& world, const std::string& flight, double seconds, const std::string& modes,
                EachSecond& resumed) {
    TestBed bed;
    bed.folder().write("resumed.flt", flight);
    ASSERT_TRUE(runScenario(bed, world + "start\nload flight resumed.flt\n").ok);
    resumed = flyOn(bed, seconds);
    const ScenarioOutcome o = runScenario(bed, modes);
    EXPECT_EQ(o.failures, 0) << o.out;
}

}  // namespace

// A flight saved in a turn at FL220, CMD A in HDG SEL and ALT HOLD with the
// A/T on the MCP speed, resumes in a fresh run as the run that saved it flew
// on: for five minutes within 20 ft, 1 kt (true airspeed, the stricter) and
// half a degree of heading of it, second by second. The
// autopilot's loops (the pitch loop's output is the elevator that trims the
// aircraft, the speed loops' the thrust, the roll loop's the turn) go with
// the flight in "737.Autopilot" "controls", and the roll rate of its first
// tick counts from the attitude it saved. A flight saved before that key
// existed loads and flies on in its modes with the loops at rest, and dips:
// about 95 ft when written.
TEST(SavedWorld, AResumedCruiseFliesOnAsTheRunThatSavedIt) {
    std::string cruise;
    EachSecond onward;
    {
        TestBed bed;
        const ScenarioOutcome o = runScenario(bed,
                                              "preference Startup startupMode 2\n"
                                              "fly 22000 280 30\n"
                                              "start\n"
                                              "run 2\n"
                                              "call autopilot toggleFd1\n"
                                              "call autopilot toggleAtArm\n"
                                              "call autopilot setApA 1\n"
                                              "call autopilot adjustIas 170\n"
                                              "call autopilot adjustAltitude 22000\n"
                                              "call autopilot pressAltHold\n"
                                              "run 60\n"
                                              "call autopilot adjustHeading 60\n"
                                              "call autopilot pressHdgSel\n"
                                              "run 5\n"
                                              "expect flight bank 20 15\n"  // rolling into the turn
                                              "save flight cruise.flt\n");
        ASSERT_TRUE(o.ok) << o.error;
        ASSERT_EQ(o.failures, 0) << o.out;
        cruise = bed.folder().read("cruise.flt");
        onward = flyOn(bed, 300);
    }
    // The flight file loaded in a fresh run and flown on as long, in the
    // modes it was saved in.
    const auto flyCruiseResumed = [](const std::string& file, EachSecond& resumed) {
        flyResumed("", file, 300,
                   "expect call autopilot getApA 1\n"
                   "expect call autopilot getPitchMode 2\n"  // ALT HOLD
                   "expect call autopilot getRollMode 1\n"   // HDG SEL
                   "expect call autopilot getAtMode 6\n",    // MCP SPD
                   resumed);
    };
    {
        EachSecond resumed;
        ASSERT_NO_FATAL_FAILURE(flyCruiseResumed(cruise, resumed));
        ASSERT_EQ(resumed.altitude.size(), onward.altitude.size());
        const Apart w = worstApart(onward, resumed);
        EXPECT_LE(w.feet, 20) << "at " << w.feetAt << " s";
        EXPECT_LE(w.knots, 1) << "at " << w.knotsAt << " s";
        EXPECT_LE(w.degrees, 0.5) << "at " << w.degreesAt << " s";
    }
    {
        // The same flight as a build before the key wrote it.
        std::string older;
        std::istringstream lines(cruise);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("controls=", 0) != 0) older += line + "\n";
        ASSERT_NE(older.size(), cruise.size()) << "the flight carries its loops";
        EachSecond resumed;
        ASSERT_NO_FATAL_FAILURE(flyCruiseResumed(older, resumed));
        EXPECT_GT(worstApart(onward, resumed).feet, 20) << "the loops at rest: a dip the key is there to spare";
    }
}

// A saved flight carries the build and the navigation database it was flown
// with ([Simulator]). Loaded where the simulator folder's database lacks a
// fix or airport of its plan, the load says which (the first) and what to
// build; with the database, or from a file without the mark (saved before
// it, the test files), it says nothing.
TEST(SavedWorld, AFlightLoadedWithoutItsNavigationDatabaseNamesTheFirstIdentMissing) {
    std::string flight;
    {
        TestBed bed;
        const ScenarioOutcome o = runScenario(
            bed, std::string("navdb flight.sql\n") + kOnGroundPower + kCompanyRouteWithArrival + "save flight route.flt\n");
        ASSERT_TRUE(o.ok) << o.error;
        ASSERT_EQ(o.failures, 0) << o.out;
        flight = bed.folder().read("route.flt");
    }
    EXPECT_NE(flight.find("[Simulator]\nvariant=734\nnavdb=flight.sql\n"), std::string::npos);
    const std::string warning = "its plan's XVEN is not in the simulator folder's navigation database";
    const auto loaded = [](const std::string& file, const std::string& before) {
        auto bed = std::make_unique<TestBed>();
        bed->folder().write("route.flt", file);
        const ScenarioOutcome o = runScenario(*bed, before + "start\nload flight route.flt\nrun 1\n");
        EXPECT_TRUE(o.ok) << o.error;
        return bed;
    };
    {
        auto bed = loaded(flight, "");
        EXPECT_TRUE(bed->sim().log().contains(warning)) << "the fixture database of the folder";
        EXPECT_TRUE(bed->sim().log().contains("it was flown with flight.sql (navdb flight.sql before start)"));
    }
    EXPECT_FALSE(loaded(flight, "navdb flight.sql\n")->sim().log().contains(warning)) << "its own database";
    EXPECT_FALSE(loaded(withoutSectionsStarting(flight, "Simulator"), "")->sim().log().contains(warning))
        << "a flight without the mark loads as it always has";
}

namespace {

// The ILS of a runway at sea level, threshold at 47 N 8 E, course 090: the
// world a go-around flight is saved in and resumed in.
constexpr const char* GO_AROUND_WORLD =
    "preference Startup startupMode 2\n"
    "terrain 0\n"
    "navaid ils IAPP 110.30 47.0 8.0 90 0\n";

}  // namespace

// Both channels on the ILS with the MCP at 2000 ft, TO/GA at 1000 ft above
// the runway, and the flight saved 8 s later, in the go-around's first 15 s
// and both channels' go-around still: its capture of 2000 ft, due within
// seconds, goes by the vertical speed the pitch-up is heading for, and the
// climb handed to the capture keeps the go-around's speed. Resumed in a fresh
// run, it climbs, captures and levels as the run that saved it flew on,
// second by second (within 0.2 ft and 0.01 kt: the simulator's frames, ticks
// and 20 ms steps stand where they stood; resumed on whole periods it was 5.5
// ft off at 18 s, for in the climb a frame's order among the ticks and the
// step's remainder decide when the capture begins). The same flight
// as saved before the go-around's capture was carried ("controls" without it)
// still loads and levels at 2000 ft, but with the capture at rest: 22 ft and
// 0.7 kt from it.
TEST(SavedWorld, AFlightSavedInAGoAroundCapturesAndLevelsAsTheRunThatSavedIt) {
    std::string flight;
    EachSecond onward;
    {
        TestBed bed;
        const ScenarioOutcome o = runScenario(bed, std::string(GO_AROUND_WORLD) +
                                                       "fly 2000 210 90 47.0 7.6579\n"
                                                       "start\n"
                                                       "run 2\n"
                                                       "call radio1 adjustNavStandbyFrequency 2 300\n"
                                                       "call radio1 transferNavFrequencies\n"
                                                       "call radio2 adjustNavStandbyFrequency 2 300\n"
                                                       "call radio2 transferNavFrequencies\n"
                                                       "call autopilot toggleFd1\n"
                                                       "call autopilot toggleAtArm\n"
                                                       "call autopilot setApA 1\n"
                                                       "call autopilot adjustIas 100\n"
                                                       "call autopilot adjustAltitude 2000\n"
                                                       "call autopilot adjustHeading 90\n"
                                                       "call autopilot pressHdgSel\n"
                                                       "call autopilot pressAltHold\n"
                                                       "run 3\n"
                                                       "call autopilot pressApp\n"
                                                       "wait call autopilot getPitchMode = 7 300\n"
                                                       "wait call radalt getAltitude < 1400 300\n"
                                                       "call autopilot setApB 1\n"
                                                       "wait call radalt getAltitude < 1000 300\n"
                                                       "call autopilot pressToga\n"
                                                       "run 8\n"
                                                       "expect call autopilot getApB 1\n"
                                                       "expect call autopilot getPitchMode 11\n"  // both channels
                                                       "save flight go-around.flt\n");
        ASSERT_TRUE(o.ok) << o.error;
        ASSERT_EQ(o.failures, 0) << o.out;
        flight = bed.folder().read("go-around.flt");
        onward = flyOn(bed, 90);
    }
    const auto flyGoAroundResumed = [](const std::string& file, EachSecond& resumed) {
        flyResumed(GO_AROUND_WORLD, file, 90,
                   "expect call autopilot getPitchMode 3\n"  // ALT HOLD, captured
                   "expect flight altitude 2000 20\n",
                   resumed);
    };
    {
        EachSecond resumed;
        ASSERT_NO_FATAL_FAILURE(flyGoAroundResumed(flight, resumed));
        ASSERT_EQ(resumed.altitude.size(), onward.altitude.size());
        const Apart w = worstApart(onward, resumed);
        EXPECT_LE(w.feet, 4) << "at " << w.feetAt << " s";
        EXPECT_LE(w.knots, 0.2) << "at " << w.knotsAt << " s";
    }
    {
        // As a build before the go-around's capture was carried saved it.
        std::string older;
        std::istringstream lines(flight);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("controls=", 0) == 0)
                line.resize(std::string("controls=").size() + 2 * CONTROL_RECORD_BEFORE_GO_AROUND);
            older += line + "\n";
        }
        ASSERT_NE(older.size(), flight.size()) << "the flight carries the go-around's capture";
        EachSecond resumed;
        ASSERT_NO_FATAL_FAILURE(flyGoAroundResumed(older, resumed));
        EXPECT_GT(worstApart(onward, resumed).feet, 12) << "the capture at rest: what the key's go-around part spares";
    }
}
