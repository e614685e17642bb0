#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/world/World.h"

using host::World;

// The ground's effect on the wing: nothing from one span up, less induced
// drag below, smoothly, so that a descent to the ground carries a little
// more speed into its last feet; the roll on the wheels keeps its numbers.

namespace {

// Taken away by a span of nothing: no height lies below it.
void withoutGroundEffect(World& w) { w.flight.airframe.wingSpan = 0; }

// In the landing configuration 300 ft above flat ground at 140 kt on the
// trimmed thrust, the nose pushed down into a steady descent to the ground.
void startDescent(World& w) {
    w.controls.setFlapDetent(7);  // flaps 30
    w.placeInAir(300, 140, 90);
    w.controls.setGearDown(true);
    w.controls.state.elevator = -5000;
}

}  // namespace

TEST(GroundEffect, NothingFromOneSpanUpFallingSmoothlyTowardTheGround) {
    const host::Airframe airframe;
    const double span = airframe.wingSpan;
    ASSERT_GT(span, 90) << "a 737-sized wing";
    ASSERT_LT(span, 105);
    for (const double h : {span, span + 1e-9, span + 1, 2 * span, 41000.0, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(airframe.inducedDragFactor(h), 1);
    }

    // Down from one span in steps of a hundredth of a foot: the factor falls
    // all the way and by little each step (no jump at the span either).
    double above = airframe.inducedDragFactor(span), worstStep = 0;
    for (double h = span - 0.01; h > 0; h -= 0.01) {
        const double factor = airframe.inducedDragFactor(h);
        ASSERT_LT(factor, above) << h;
        worstStep = std::max(worstStep, above - factor);
        above = factor;
    }
    EXPECT_LT(worstStep, 2e-3);

    // About a third off with the wheels on the ground, nearly nothing half a
    // span up; below the ground (a bad height) it is the ground's.
    EXPECT_NEAR(airframe.inducedDragFactor(airframe.gearHeight), 0.67, 0.05);
    EXPECT_GT(airframe.inducedDragFactor(span / 2), 0.98);
    EXPECT_EQ(airframe.inducedDragFactor(-5), airframe.inducedDragFactor(0));
    EXPECT_EQ(airframe.inducedDragFactor(0), 0);
}

// The same descent with and without the ground's effect: bit for bit the
// same down to one span; then less drag: faster, further on and softer at
// touchdown, but by a little.
TEST(GroundEffect, ADescentIsUnchangedAboveOneSpanAndCarriesMoreSpeedBelow) {
    World with, without;
    withoutGroundEffect(without);
    startDescent(with);
    startDescent(without);
    const host::FlightState &a = with.flight.state, &b = without.flight.state;
    const double span = with.flight.airframe.wingSpan;
    for (int i = 0; i < 300 * 50 && a.height() >= span; ++i) {
        with.advance(World::kStep);
        without.advance(World::kStep);
        ASSERT_EQ(a.altitude, b.altitude) << "at step " << i;
        ASSERT_EQ(a.trueAirspeed, b.trueAirspeed) << "at step " << i;
        ASSERT_EQ(a.position.longitude, b.position.longitude) << "at step " << i;
        ASSERT_EQ(a.pitch, b.pitch) << "at step " << i;
    }
    ASSERT_LT(a.height(), span) << "descended to within a span";
    ASSERT_FALSE(a.onGround);
    ASSERT_GT(-a.verticalSpeed, 300) << "a real descent";
    for (int i = 0; i < 60 * 50 && !a.onGround; ++i) with.advance(World::kStep);
    for (int i = 0; i < 60 * 50 && !b.onGround; ++i) without.advance(World::kStep);
    ASSERT_TRUE(a.onGround && b.onGround);
    EXPECT_GT(a.touchdownSpeed, b.touchdownSpeed) << "less drag on the way";
    EXPECT_LT(a.touchdownSpeed, b.touchdownSpeed + 3);
    EXPECT_LT(a.touchdownRate, b.touchdownRate);
    EXPECT_GT(a.touchdownRate, 0.8 * b.touchdownRate) << "no great float";
    ASSERT_GT(a.touchdownPosition.longitude, b.touchdownPosition.longitude) << "further on, heading east";
    EXPECT_LT(host::distanceNm(b.touchdownPosition, a.touchdownPosition) * 6076.12, 200) << "ft";
}

// A takeoff roll at full thrust lifts off where and as fast as without the
// ground's effect: the roll's own numbers stand.
TEST(GroundEffect, TheTakeoffRollIsUnchanged) {
    World with, without;
    withoutGroundEffect(without);
    for (World* w : {&with, &without}) {
        w->placeOnRunway({47, 8}, 90, 1000);
        w->setEnginesRunning();
        w->controls.setFlapDetent(3);  // flaps 5
        for (int i = 0; i < host::Engines::kCount; ++i) w->engines.setLever(i, 1);
        w->controls.state.elevator = 8000;
    }
    const host::FlightState &a = with.flight.state, &b = without.flight.state;
    for (int i = 0; i < 120 * 50 && a.onGround; ++i) {
        with.advance(World::kStep);
        without.advance(World::kStep);
        ASSERT_EQ(a.groundSpeed, b.groundSpeed) << "at step " << i;
        ASSERT_EQ(a.position.latitude, b.position.latitude) << "at step " << i;
        ASSERT_EQ(a.onGround, b.onGround) << "at step " << i;
    }
    EXPECT_FALSE(a.onGround) << "lifted off";
}
