/*
 * Checks the scenario's traffic commands. One test feeds malformed scripts and expects an error
 * naming the line. Others run scripts on a TestBed and read the result from the world's traffic
 * list: positions, titles, engines, removal, the network flag, and placement relative to the own
 * aircraft. The last test checks that the traffic service can be hidden from and restored to the
 * simulator interface.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/world/World.h"
#include "platform/sim/TrafficInfo.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

// The scenario's "traffic" commands: what they put into the world, and a bad
// line stops the run with an error that names it.

TEST(TrafficCommands, BadInputIsAnErrorNamingTheLine) {
    // Many distinct faults share the usage message: too few or too many words, a traffic line of
    // six numbers after start, an engine or title line that is incomplete or takes an unknown
    // value, and an unknown subcommand. An id must lie between 2 and 1000000, and "near" takes its
    // distance first after the bearing.
    expectScenarioErrors({
        {"traffic\n", "line 1: usage: traffic ID LAT LON"},
        {"start\ntraffic 2 47 8 10000 90 250\n", "line 2: usage: traffic ID LAT LON"},
        {"traffic 2 47 8 10000 90 250 0 9\n", "line 1: usage: traffic ID LAT LON"},
        {"traffic 1 47 8 10000 90 250 0\n", "line 1: '1' is out of range (2 to 1000000)"},
        {"traffic two 47 8 10000 90 250 0\n", "line 1: not a whole number: 'two'"},
        {"traffic 2 95 8 10000 90 250 0\n", "line 1: a latitude takes -89.9 to 89.9, not '95'"},
        {"traffic 2 47 181 10000 90 250 0\n", "line 1: a longitude takes -180 to 180, not '181'"},
        {"traffic 2 47 8 70000 90 250 0\n", "line 1: the traffic's altitude takes -1500 to 60000, not '70000'"},
        {"traffic 2 47 8 high 90 250 0\n", "line 1: not a number: 'high'"},
        {"traffic 2 47 8 10000 nan 250 0\n", "line 1: 'nan' is not a finite number"},
        {"traffic 2 47 8 10000 90 2000 0\n", "line 1: the traffic's speed takes 0 to 1000, not '2000'"},
        {"traffic 2 47 8 10000 90 250 -20000\n", "line 1: the traffic's vertical speed takes -10000 to 10000"},
        {"traffic 2 near 90 300 0 270 250 0\n", "line 1: the traffic's distance takes 0 to 200, not '300'"},
        {"traffic 2 near 90 5 0 270 250\n", "line 1: usage: traffic ID LAT LON"},
        {"traffic 3 engine off\n", "line 1: no traffic 3"},
        {"traffic 2 47 8 10000 90 250 0\ntraffic 2 engine idle\n", "line 2: usage: traffic ID LAT LON"},
        {"traffic 3 title Heavy\n", "line 1: no traffic 3"},
        {"traffic 2 47 8 10000 90 250 0\ntraffic 2 title\n", "line 2: usage: traffic ID LAT LON"},
        {"traffic 2 remove now\n", "line 1: usage: traffic ID LAT LON"},
        {"traffic network yes\n", "line 1: usage: traffic ID LAT LON"},
        {"traffic service gone\n", "line 1: usage: traffic ID LAT LON"},
        {"traffic service\n", "line 1: usage: traffic ID LAT LON"},
    });
}

TEST(TrafficCommands, PutTheAircraftIntoTheWorld) {
    TestBed bed;
    // Aircraft 3 is added and removed before the run, so only aircraft 2 should remain.
    ScenarioOutcome o = runScenario(bed,
                                    "traffic 2 47.5 8.25 10000 450 250 -500\n"
                                    "traffic 2 title Heavy  Freighter 7\n"
                                    "traffic 2 engine off\n"
                                    "traffic 3 47 8 5000 90 200 0\n"
                                    "traffic 3 remove\n"
                                    "traffic network on\n");
    ASSERT_TRUE(o.ok) << o.error;
    // A reference into the bed's live world, so the checks below see what the script left there.
    host::Traffic& traffic = bed.sim().world().traffic;
    const host::Traffic::Aircraft* t = traffic.find(2);
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->position.latitude, 47.5);
    EXPECT_DOUBLE_EQ(t->position.longitude, 8.25);
    EXPECT_DOUBLE_EQ(t->altitude, 10000);
    // A heading is kept modulo 360: 450 − 360 = 90.
    EXPECT_DOUBLE_EQ(t->heading, 90) << "450 wraps to 90";
    EXPECT_DOUBLE_EQ(t->knots, 250);
    EXPECT_DOUBLE_EQ(t->feetPerMinute, -500);
    // The title's words are joined again with single blanks, so the double blank collapses.
    EXPECT_EQ(t->title, "Heavy Freighter 7");
    EXPECT_FALSE(t->engineRunning);
    EXPECT_EQ(traffic.find(3), nullptr);
    EXPECT_TRUE(traffic.network);
}

TEST(TrafficCommands, NearPlacesByBearingAndDistanceFromTheAircraft) {
    TestBed bed;
    bed.inAir(250, 8000, 0);
    // near 90 6 -300 places the aircraft on a bearing of 90°, 6 NM away and 300 ft below the own
    // aircraft; 270, 250 and 0 are its heading, speed and vertical speed.
    ScenarioOutcome o = runScenario(bed, "start\ntraffic 4 near 90 6 -300 270 250 0\n");
    ASSERT_TRUE(o.ok) << o.error;
    host::World& w = bed.sim().world();
    const host::Traffic::Aircraft* t = w.traffic.find(4);
    ASSERT_NE(t, nullptr);
    const host::FlightState& own = w.flight.state;
    // The altitude offset is added to the own aircraft's altitude.
    EXPECT_NEAR(t->altitude, own.altitude - 300, 1e-6);
    // A bearing of 90° is due east, so the latitude stays nearly the same.
    EXPECT_NEAR(t->position.latitude, own.position.latitude, 1e-3) << "due east";
    // 6 NM east at 47° north: 0.1 degree of longitude / cos(latitude).
    EXPECT_NEAR(t->position.longitude - own.position.longitude, 0.1 / std::cos(own.position.latitude * M_PI / 180),
                2e-3);
}

TEST(TrafficCommands, ServiceAbsentAndPresent) {
    TestBed bed;
    // absent takes the service's interface away, and present on the same bed brings it back; the
    // checks go by the interface's name.
    ScenarioOutcome o = runScenario(bed, "traffic service absent\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(bed.sim().variables().simInterface(platform::sim::TRAFFIC_SERVICE_NAME), nullptr);
    o = runScenario(bed, "traffic service present\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_NE(bed.sim().variables().simInterface(platform::sim::TRAFFIC_SERVICE_NAME), nullptr);
}
