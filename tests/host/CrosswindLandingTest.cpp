#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/world/World.h"

using host::World;

// The world's pilot near the ground in a wind: the nose comes out of the crab
// onto the track before the wheels touch, and the wheels then keep the
// aircraft rolling where it pointed.

namespace {

struct Wind {
    double from, knots;
};

// In the landing configuration, 300 ft above flat ground at 140 kt heading
// 090, then a steady descent to the ground: on idle with the nose pushed
// down (a firm sink) or on the trimmed thrust with less push (a gentle one).
void startDescent(World& w, Wind wind, bool firm) {
    w.atmosphere.state.windFrom = wind.from;
    w.atmosphere.state.windKnots = wind.knots;
    w.controls.setFlapDetent(7);  // flaps 30
    w.placeInAir(300, 140, 90);
    w.controls.setGearDown(true);
    if (firm)
        for (int i = 0; i < host::Engines::kCount; ++i) w.engines.setLever(i, 0);
    w.controls.state.elevator = firm ? -3000 : -5000;
}

double drift(const host::FlightState& s) { return host::wrap180(s.track - s.heading); }

}  // namespace

// A crabbed approach meets the ground aligned with its track, and the
// rollout in the crosswind stays on the line the approach flew.
TEST(CrosswindLanding, CrabbedApproachTouchesDownAlignedAndRollsOnItsLine) {
    struct Case {
        const char* what;
        Wind wind;
        bool firm;
    };
    const Case cases[] = {
        {"20 kt from the left, gentle sink", {0, 20}, false},
        {"20 kt from the right, gentle sink", {180, 20}, false},
        {"20 kt from the left, firm sink", {0, 20}, true},
        {"30 kt quartering from ahead on the left, firm sink", {45, 30}, true},
        {"25 kt quartering from behind on the right, gentle sink", {225, 25}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        startDescent(w, c.wind, c.firm);
        const host::FlightState& s = w.flight.state;
        // Well above the ground the aircraft still flies crabbed.
        while (!s.onGround && w.wheelHeight() > 150) w.advance(World::kStep);
        ASSERT_FALSE(s.onGround);
        EXPECT_GT(std::fabs(drift(s)), 3) << "crabbed into the wind";
        const double approachTrack = s.track;
        for (int i = 0; i < 300 * 50 && !s.onGround; ++i) {
            w.advance(World::kStep);
            EXPECT_NEAR(s.track, approachTrack, 0.5) << "yawing the nose leaves the track alone";
        }
        ASSERT_TRUE(s.onGround) << "touched down";
        EXPECT_GT(s.touchdownRate, 100);
        EXPECT_NEAR(host::wrap180(s.touchdownHeading - approachTrack), 0, 0.5) << "aligned at touchdown";
        EXPECT_NEAR(s.velocityAcross, 0, 0.5) << "no drift across the wheels";

        // The line the approach flew through the touchdown point.
        const host::Runway line{"", s.touchdownPosition, approachTrack, 0, 10000};
        w.controls.state.spoilerLever = host::Controls::kAxisMax;
        w.controls.state.brakeLeft = w.controls.state.brakeRight = host::Controls::kBrakeMax;
        double farthest = 0;
        for (int i = 0; i < 60 * 50 && s.groundSpeed > 0; ++i) {
            w.advance(World::kStep);
            farthest = std::max(farthest, std::fabs(line.across(s.position)));
        }
        EXPECT_EQ(s.groundSpeed, 0) << "stopped";
        EXPECT_GT(line.along(s.position), 1000) << "a real rollout";
        EXPECT_LT(farthest, 10) << "ft off the line at most";
        EXPECT_NEAR(host::wrap180(s.heading - approachTrack), 0, 0.5) << "still pointing along it";
    }
}

// In still air the decrab has nothing to do: the flight is bit for bit the
// one of an airframe without it, heading unchanged to the stop.
TEST(CrosswindLanding, StillAirFlightIsTheSameWithoutTheDecrab) {
    for (const bool firm : {false, true}) {
        SCOPED_TRACE(firm ? "firm" : "gentle");
        World with, without;
        without.flight.airframe.decrabHeight = 0;
        without.flight.airframe.decrabMargin = 0;
        startDescent(with, {0, 0}, firm);
        startDescent(without, {0, 0}, firm);
        const host::FlightState &a = with.flight.state, &b = without.flight.state;
        bool touched = false;
        for (int i = 0; i < 300 * 50 && !(touched && a.groundSpeed == 0); ++i) {
            with.advance(World::kStep);
            without.advance(World::kStep);
            touched = touched || a.onGround;
            ASSERT_EQ(a.heading, 90) << "at step " << i;
            ASSERT_EQ(a.position.latitude, b.position.latitude) << "at step " << i;
            ASSERT_EQ(a.position.longitude, b.position.longitude) << "at step " << i;
            ASSERT_EQ(a.altitude, b.altitude) << "at step " << i;
            if (touched) {
                with.controls.state.brakeLeft = with.controls.state.brakeRight = host::Controls::kBrakeMax;
                without.controls.state.brakeLeft = without.controls.state.brakeRight = host::Controls::kBrakeMax;
            }
        }
        EXPECT_TRUE(touched);
        EXPECT_EQ(a.touchdownRate, b.touchdownRate);
        EXPECT_EQ(a.touchdownSpeed, b.touchdownSpeed);
        EXPECT_EQ(a.groundSpeed, 0);
    }
}

// Skimming low in a crosswind the nose lines up with the track; climbing
// away it swings back into the wind, and the track holds through both.
TEST(CrosswindLanding, LowPassDecrabsAndTheCrabReturnsClimbingAway) {
    World w;
    w.atmosphere.state.windFrom = 0;
    w.atmosphere.state.windKnots = 20;
    w.controls.setFlapDetent(7);
    w.placeInAir(300, 140, 90);
    w.controls.setGearDown(true);
    w.advance(5);
    const host::FlightState& s = w.flight.state;
    const double crab = drift(s), track = s.track;
    ASSERT_GT(crab, 5) << "the wind from the left drifts the track right of the heading";

    w.placeInAir(w.flight.airframe.gearHeight + 25, 140, s.heading);  // wheels 25 ft up
    w.advance(5);
    ASSERT_FALSE(s.onGround);
    EXPECT_NEAR(drift(s), 0, 0.1) << "lined up on the track";
    EXPECT_NEAR(s.track, track, 0.5);

    w.flight.state.altitude += 200;  // out of the decrab's reach
    w.advance(5);
    EXPECT_NEAR(drift(s), crab, 0.3) << "crabbed again";
    EXPECT_NEAR(s.track, track, 0.5);
}

// The wheels take no drift from the wind: a takeoff roll in a strong
// crosswind runs down the centreline to the rotation.
TEST(CrosswindLanding, TakeoffRollInACrosswindKeepsTheCentreline) {
    for (const Wind wind : {Wind{0, 30}, Wind{135, 25}}) {
        SCOPED_TRACE(wind.from);
        World w;
        w.atmosphere.state.windFrom = wind.from;
        w.atmosphere.state.windKnots = wind.knots;
        w.placeOnRunway({47, 8}, 90, 1000);
        w.setEnginesRunning();
        for (int i = 0; i < host::Engines::kCount; ++i) w.engines.setLever(i, 1);
        const host::Runway& runway = *w.runways.nearest(w.flight.state.position, 90);
        for (int i = 0; i < 40 * 50 && w.flight.state.onGround; ++i) {
            w.advance(World::kStep);
            ASSERT_NEAR(runway.across(w.flight.state.position), 0, 1) << "at step " << i;
        }
        EXPECT_GT(w.flight.state.groundSpeed, 100) << "rolled fast";
    }
}
