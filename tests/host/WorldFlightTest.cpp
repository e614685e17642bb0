/*
 * Checks the flight model by flying a World through its advance loop and comparing the results
 * with hand-worked figures. It covers trimmed level flight, thrust climbs and idle descents,
 * coordinated turns, control rates, frame-size independence, determinism, wind drift, takeoff,
 * landing and touchdown recording. Each test places the aircraft with placeInAir or placeOnRunway
 * and sets levers and controls through the World's members. It then steps time with the helpers
 * below, which split a span into simulator-rate frames. Results are read back from flight.state,
 * indicatedAirspeed, data() and FlightQuantities.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "host/world/FlightQuantities.h"
#include "host/world/World.h"

using host::World;

namespace {

// Simulated time in frames of the simulator's rate.
void fly(World& w, double seconds, double frame = 1.0 / 18) {
    // The last frame is clipped to what remains, so 1 s at 1/18 gives 18 frames and 1.5 s gives
    // 27. The 1e-9 margin stops rounding drift in t from adding a near-zero extra frame.
    for (double t = 0; t < seconds - 1e-9; t += frame) w.advance(std::min(frame, seconds - t));
}

// Gives every engine index from 0 to kCount-1 the same lever position.
void setLevers(World& w, double lever) {
    for (int i = 0; i < host::Engines::kCount; ++i) w.engines.setLever(i, lever);
}

// Flies to `from` first so the start-up transient is left out of the average. It then scales the
// altitude change per second by 60 to give a rate per minute: a 2400 ft gain over the 60 s from 20
// to 80 returns 2400.
double meanVerticalSpeed(World& w, double from, double to) {
    fly(w, from);
    const double start = w.flight.state.altitude;
    fly(w, to - from);
    return (w.flight.state.altitude - start) / (to - from) * 60;
}

}  // namespace

// With nothing touched after placement the aircraft must already be trimmed. It is sampled once
// per simulated second for two minutes, and only the worst altitude and speed errors are kept.
TEST(WorldFlight, TrimmedHandsOffHoldsAltitudeAndSpeed) {
    World w;
    w.placeInAir(10000, 250, 90);
    double worstAltitude = 0, worstSpeed = 0;
    for (int s = 0; s < 120; ++s) {
        fly(w, 1);
        worstAltitude = std::max(worstAltitude, std::fabs(w.flight.state.altitude - 10000));
        worstSpeed = std::max(worstSpeed, std::fabs(w.indicatedAirspeed() - 250));
    }
    EXPECT_LT(worstAltitude, 50);
    EXPECT_LT(worstSpeed, 3);
    EXPECT_NEAR(w.flight.state.heading, 90, 0.1);
}

TEST(WorldFlight, ThrustClimbsAndIdleDescends) {
    World climb;
    climb.placeInAir(10000, 250, 90);
    // leverFor turns a target N1 of 90 into a lever position given the idle N1. The check after 80
    // s confirms the engine actually settled there.
    setLevers(climb, host::Engines::leverFor(90, climb.idleN1()));
    const double up = meanVerticalSpeed(climb, 20, 80);
    EXPECT_NEAR(climb.engines.engine[0].n1, 90, 0.5);
    EXPECT_GE(up, 2000);
    EXPECT_LE(up, 4000);
    EXPECT_NEAR(climb.indicatedAirspeed(), 250, 15) << "climbs at about the trimmed speed";

    World descent;
    descent.placeInAir(10000, 250, 90);
    // Idle levers and no elevator input, so the speed check expects the descent to keep the
    // trimmed airspeed as the climb case does.
    setLevers(descent, 0);
    const double down = meanVerticalSpeed(descent, 20, 80);
    EXPECT_LE(down, -1500);
    EXPECT_GE(down, -3000);
    EXPECT_NEAR(descent.indicatedAirspeed(), 250, 15);
}

TEST(WorldFlight, HeldBankTurnsTowardTheLoweredWingAtTheCoordinatedRate) {
    // Both signs and a shallow bank are flown, each in a fresh World, so no state carries from one
    // case to the next.
    for (double bank : {25.0, -25.0, 10.0}) {
        World w;
        w.placeInAir(10000, 250, 90);
        w.flight.state.bank = bank;
        const double before = w.flight.state.heading;
        fly(w, 10);
        const double v = w.flight.state.trueAirspeed * host::kFtPerSecPerKnot;
        // The coordinated rate g·tan(bank)/V, turned into degrees per second. For example, with g
        // of 32.17 ft/s², v of 490 ft/s and 25° of bank: 32.17·0.466/490 ≈ 0.0306 rad/s, about
        // 1.75°/s.
        const double expected = host::kGravity * std::tan(bank * host::kDegToRad) / v * host::kRadToDeg;
        EXPECT_NEAR(w.flight.state.bank, bank, 0.01) << "bank held with the wheel centred";
        EXPECT_NEAR(w.flight.state.turnRate, expected, std::fabs(expected) * 0.05) << bank;
        // wrap180 folds the heading change into the ±180 range, so a left turn reads negative even
        // across north.
        const double turned = host::wrap180(w.flight.state.heading - before);
        EXPECT_NEAR(turned, expected * 10, std::fabs(expected) * 10 * 0.05) << "right bank turns right";
    }
}

TEST(WorldFlight, FullControlsGiveTheirRates) {
    World w;
    w.placeInAir(10000, 250, 90);
    // Full deflection is held for 1.5 s so the roll rate has time to build to its steady value
    // before it is read.
    w.controls.state.aileron = host::Controls::kAxisMax;
    fly(w, 1.5);
    EXPECT_NEAR(w.flight.state.rollRate, 15, 1) << "full aileron rolls right at about 15°/s";
    EXPECT_GT(w.flight.state.bank, 10);

    World p;
    p.placeInAir(10000, 250, 90);
    p.controls.state.elevator = host::Controls::kAxisMax;
    fly(p, 1);
    EXPECT_NEAR(p.flight.state.pitchRate, 6, 1) << "full elevator pitches up at about 6°/s";
    // With no bank, the body and flight-path pitch rates must agree to rounding.
    EXPECT_NEAR(p.flight.state.bodyPitchRate, p.flight.state.pitchRate, 1e-9) << "wings level";

    // Elevator and trim set the angle of attack the aircraft settles at.
    World s;
    s.placeInAir(10000, 250, 90);
    const double alpha0 = s.flight.state.alpha;
    // The test takes alpha as following the elevator, so a tenth of kAxisMax should settle about
    // 1.0° above the trimmed alpha.
    s.controls.state.elevator = host::Controls::kAxisMax / 10;  // one degree more
    fly(s, 2);
    EXPECT_NEAR(s.flight.state.alpha - alpha0, 1.0, 0.25) << "settled within 2 s";
}

TEST(WorldFlight, EvenAndUnevenFramesFlyOnePath) {
    // Flies one 90 s scenario either in fixed 1/18 s frames or in random frames of 20 to 200 ms.
    // The fixed seed makes the uneven run repeatable.
    auto flight = [](bool uneven) {
        World w;
        w.placeInAir(8000, 220, 300);
        setLevers(w, 0.8);
        w.controls.state.aileron = -4000;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> length(0.020, 0.200);
        double done = 0;
        auto runTo = [&](double end) {
            while (done < end - 1e-9) {
                // Clipping to `end` makes the aileron release fall at exactly 5 s in both runs,
                // whatever the frame lengths were.
                const double frame = std::min(uneven ? length(rng) : 1.0 / 18, end - done);
                w.advance(frame);
                done += frame;
            }
        };
        runTo(5);
        w.controls.state.aileron = 0;
        runTo(90);
        return w.flight.state;
    };
    // The two runs must agree within 1 ft, 0.1 kt and 0.5° of heading after 90 s.
    const host::FlightState even = flight(false), uneven = flight(true);
    EXPECT_NEAR(even.altitude, uneven.altitude, 1.0);
    EXPECT_NEAR(even.trueAirspeed, uneven.trueAirspeed, 0.1);
    EXPECT_NEAR(even.heading, uneven.heading, 0.5);
}

// The odd 0.037 s frame never divides a second evenly. EXPECT_EQ on doubles demands identical
// bits, including the fuel read through data().
TEST(WorldFlight, SameInputsGiveTheSameFlightBitForBit) {
    World a, b;
    for (World* w : {&a, &b}) {
        w->placeInAir(5000, 200, 45);
        setLevers(*w, 0.7);
        w->controls.state.elevator = 800;
        fly(*w, 30, 0.037);
    }
    EXPECT_EQ(a.flight.state.altitude, b.flight.state.altitude);
    EXPECT_EQ(a.flight.state.position.latitude, b.flight.state.position.latitude);
    EXPECT_EQ(a.data().tank1Quantity, b.data().tank1Quantity);
}

// Zero-length frames must change nothing and must not count as steps.
TEST(WorldFlight, NothingMovesInAFrameOfNoTime) {
    World w;
    w.placeInAir(10000, 250, 90);
    const auto before = w.flight.state;
    for (int i = 0; i < 10; ++i) w.advance(0);
    EXPECT_EQ(w.flight.state.altitude, before.altitude);
    EXPECT_EQ(w.flight.state.position.longitude, before.position.longitude);
    EXPECT_EQ(w.steps(), 0u);
}

TEST(WorldFlight, WindCarriesTheAircraftAndShowsAsDrift) {
    World w;
    // The wind is set before placement, so the aircraft starts inside it.
    w.atmosphere.state.windFrom = 0;  // from the north, across a heading of 090
    w.atmosphere.state.windKnots = 40;
    w.placeInAir(10000, 250, 90);
    fly(w, 5);
    const auto& s = w.flight.state;
    EXPECT_GT(s.velocityAcross, 0) << "pushed to the right of the heading";
    const double drift = std::atan2(s.velocityAcross, s.velocityAlong) * host::kRadToDeg;
    // Drift should be atan(40/TAS). At a TAS of 290 kt, atan2(40, 290) ≈ 7.85°.
    EXPECT_NEAR(drift, std::atan2(40, s.trueAirspeed) * host::kRadToDeg, 0.3);
    EXPECT_NEAR(host::wrap180(s.track - s.heading), drift, 0.3) << "the track lies right of the heading";
    // A crosswind at right angles adds in quadrature: 290 kt TAS with 40 kt of wind gives about
    // 292.7 kt over the ground.
    EXPECT_NEAR(s.groundSpeed, std::hypot(s.trueAirspeed, 40), 1);
}

TEST(WorldFlight, TakeoffRollAcceleratesRotatesWhenPulledAndLiftsOff) {
    World w;
    w.placeOnRunway({47, 8}, 90, 1000);
    w.setEnginesRunning();
    // Setting the flap angle directly, as well as the detent, starts the roll with the surface
    // already at 5 rather than still moving.
    w.controls.setFlapDetent(3);  // flaps 5
    w.controls.state.flapAngle = 5;
    w.controls.state.trim = int(0.45 * host::Controls::kAxisMax);  // takeoff trim
    setLevers(w, 1);
    fly(w, 10);
    const double at10 = w.flight.state.groundSpeed;
    fly(w, 10);
    // Acceleration is sampled between 10 s and 20 s, after the engines have spooled up. For
    // example, 40 kt rising to 85 kt gives 4.5 kt/s.
    const double rate = (w.flight.state.groundSpeed - at10) / 10;
    EXPECT_GT(rate, 3.5) << "about 4 kt/s at full thrust";
    EXPECT_LT(rate, 5.5);
    while (w.indicatedAirspeed() < 145) fly(w, 0.5);
    // Past 145 kt with the elevator centred, pitch must be exactly 0.
    EXPECT_TRUE(w.flight.state.onGround) << "the nose stays down until pulled";
    EXPECT_EQ(w.flight.state.pitch, 0);
    w.controls.state.elevator = host::Controls::kAxisMax;  // rotate
    double liftOffSpeed = 0;
    // At most 20 s of frames, stopping at the first airborne frame, so liftOffSpeed holds the IAS
    // of that frame.
    for (int i = 0; i < 20 * 18 && w.flight.state.onGround; ++i) {
        fly(w, 1.0 / 18);
        liftOffSpeed = w.indicatedAirspeed();
    }
    ASSERT_FALSE(w.flight.state.onGround) << "lift exceeds weight";
    EXPECT_GT(liftOffSpeed, 145);
    EXPECT_LT(liftOffSpeed, 175);
    w.controls.state.elevator = 0;
    fly(w, 10);
    // Starting from a 1000 ft runway, this asks for at least 100 ft gained in the ten seconds
    // hands-off.
    EXPECT_GT(w.flight.state.altitude, 1100);
    EXPECT_GT(w.flight.state.verticalSpeed, 500);
}

TEST(WorldFlight, LandingRollWithFullBrakesStops) {
    World w;
    // Setting the ground elevation before placement makes the 1100 ft placement 100 ft above the
    // ground.
    w.flight.state.groundElevation = 1000;
    w.controls.setFlapDetent(7);  // flaps 30
    w.placeInAir(1100, 140, 270);
    w.controls.setGearDown(true);
    setLevers(w, 0);
    w.controls.state.elevator = -2000;
    // Steps frame by frame for up to 120 s and stops on the first frame on the ground.
    for (int i = 0; i < 120 * 18 && !w.flight.state.onGround; ++i) fly(w, 1.0 / 18);
    ASSERT_TRUE(w.flight.state.onGround) << "touched down";
    EXPECT_GT(w.flight.state.touchdownRate, 0);
    EXPECT_EQ(w.flight.state.verticalSpeed, 0);
    // At rest on the ground, height() equals airframe.gearHeight.
    EXPECT_NEAR(w.flight.state.height(), w.flight.airframe.gearHeight, 1e-9);
    // Ground spoilers and full brakes.
    w.controls.state.spoilerLever = host::Controls::kAxisMax;
    w.controls.state.brakeLeft = w.controls.state.brakeRight = host::Controls::kBrakeMax;
    fly(w, 3);
    const double settled = w.flight.state.groundSpeed;
    fly(w, 3);
    // Deceleration is sampled from 3 s to 6 s after braking starts, leaving out the build-up. For
    // example, 120 kt falling to 90 kt gives -10 kt/s.
    const double rate = (w.flight.state.groundSpeed - settled) / 3;
    EXPECT_LT(rate, -8) << "about -10 kt/s at full brakes";
    EXPECT_GT(rate, -12);
    fly(w, 30);
    // After 30 s more the speed must be exactly zero, not creeping or negative.
    EXPECT_EQ(w.flight.state.groundSpeed, 0) << "stopped, and stays stopped";
    EXPECT_NEAR(w.flight.state.heading, 270, 1e-9) << "rolls on the runway heading";
}

// The ground zeroes the vertical speed at once: the sink the wheels met the
// runway with is the one of the step that brought them down, which the world
// keeps until the next placement.
TEST(WorldFlight, TouchdownSinkIsTheStepThatReachedTheGround) {
    World w;
    w.controls.setFlapDetent(7);  // flaps 30
    w.placeInAir(300, 140, 90);
    w.controls.setGearDown(true);
    setLevers(w, 0);
    w.controls.state.elevator = -3000;
    double lastSink = 0, lastWheelHeight = 0;
    host::GeoPoint lastPosition;
    // Records sink, wheel height and position just before each kStep, so after the loop they hold
    // the last airborne step's values. The loop is bounded at 10000 steps.
    for (int i = 0; i < 200 * 50 && !w.flight.state.onGround; ++i) {
        lastSink = -w.flight.state.verticalSpeed;
        lastWheelHeight = w.wheelHeight();
        lastPosition = w.flight.state.position;
        w.advance(World::kStep);
    }
    ASSERT_TRUE(w.flight.state.onGround) << "touched down";
    const host::FlightState& s = w.flight.state;
    EXPECT_EQ(s.verticalSpeed, 0);
    ASSERT_GT(lastSink, 100) << "a descent that reached the ground";
    // Converted from per minute to one kStep, the recorded sink must cover at least the last
    // airborne wheel height. That is, the step's descent was enough to reach the ground from
    // there.
    EXPECT_GE(s.touchdownRate / 60 * World::kStep, lastWheelHeight - 1e-9) << "the sink of the step that touched";
    EXPECT_NEAR(s.touchdownRate, lastSink, 0.02 * lastSink) << "one step on from the last airborne one";
    // The touchdown position is the position at the end of the touching step. On heading 090 it
    // lies east of the last airborne point.
    EXPECT_EQ(s.touchdownPosition.latitude, s.position.latitude);
    EXPECT_EQ(s.touchdownPosition.longitude, s.position.longitude);
    EXPECT_GT(s.position.longitude, lastPosition.longitude) << "where the wheels met the ground, heading east";
    double read = 0;
    // FlightQuantities exposes the same value under the name "touchdown sink".
    ASSERT_TRUE(host::FlightQuantities::value(w, "touchdown sink", read));
    EXPECT_EQ(read, s.touchdownRate);

    const double touchdownSink = s.touchdownRate;
    // Two seconds of rolling must leave the recorded sink unchanged.
    w.advance(2);
    EXPECT_EQ(w.flight.state.touchdownRate, touchdownSink) << "kept on the roll";
    // A new placement resets it to 0.
    w.placeInAir(3000, 200, 90);
    EXPECT_EQ(w.flight.state.touchdownRate, 0) << "a new flight has not touched down";
}
