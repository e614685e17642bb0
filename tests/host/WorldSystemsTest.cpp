/*
 * Drives the world's engine, fuel and control systems with key events and time steps, then reads
 * back the state each system keeps. World tests place the aircraft and use keyEvent and advance.
 * Control tests use a bare Controls with its own keyEvent and step. Some tests write into the
 * aircraft data from data() between frames, so those writes must come before the frames meant to
 * see them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/world/SimEvents.h"
#include "host/world/World.h"

using namespace host;

namespace {

// Steps in 1/18 s frames until the time is covered. The 1e-9 margin keeps rounding in t from
// adding a frame: 1 s gives 18 frames, and 0.1 s gives 2 (t = 0 and t ≈ 0.056 are both below 0.1).
void flyWholeFrames(World& w, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 18) w.advance(1.0 / 18);
}

}  // namespace

TEST(WorldEngines, N1FollowsTheLeverWithAFewSecondsLag) {
    World w;
    w.placeOnRunway({47, 8}, 0, 0);
    w.setEnginesRunning();
    w.controls.state.parkingBrake = Controls::kBrakeMax;
    const double idle = w.engines.engine[0].n1;
    EXPECT_NEAR(idle, 21.5, 0.3) << "ground idle";
    EXPECT_NEAR(w.engines.engine[0].n2, 60, 0.5);
    // 16384 is full forward, since the lever reads the signed value over 16384; only engine 1
    // moves.
    w.keyEvent(ev::THROTTLE1_SET, 16384);
    flyWholeFrames(w, 1);
    const double gained = w.engines.engine[0].n1 - idle;
    EXPECT_GT(gained, 5);
    // The lag window: more than 5 points of N1 after 18 frames, yet short of half the climb from
    // idle to kMaxN1.
    EXPECT_LT(gained, 0.5 * (Engines::kMaxN1 - idle)) << "not there after a second";
    flyWholeFrames(w, 14);
    EXPECT_NEAR(w.engines.engine[0].n1, Engines::kMaxN1, 0.5);
    EXPECT_NEAR(w.engines.engine[1].n1, idle, 0.3) << "engine 2's lever did not move";
    EXPECT_GT(w.engines.engine[0].egt, w.engines.engine[1].egt);
    EXPECT_GT(w.engines.engine[0].fuelFlow, 8000);
    EXPECT_LT(w.engines.engine[1].fuelFlow, 1200);
    EXPECT_GT(w.engines.engine[1].fuelFlow, 800) << "about 1000 lb/h at idle";
    // The fuel-flow scalar scales it.
    w.data().fuelFlowScalar = 0.575;
    flyWholeFrames(w, 0.1);
    // With the scalar at 0.575, engine 2's idle flow (checked above between 800 and 1200 lb/h)
    // must fall to 500 ± 60 within two frames.
    EXPECT_NEAR(w.engines.engine[1].fuelFlow, 500, 60);
}

TEST(WorldEngines, StartMotorsLightsAndSpoolsToIdle) {
    World w;
    w.placeOnRunway({47, 8}, 0, 0);
    EngineState& e = w.engines.engine[0];
    EXPECT_FALSE(e.combustion);
    w.keyEvent(ev::START_TOGGLE1, 0);
    EXPECT_TRUE(e.startToggle);
    // The starter turns the engine only while its events keep coming.
    for (int i = 0; i < 18 * 20; ++i) {
        // STARTER1 has to arrive every frame; over these 360 frames (20 s) N2 settles at
        // kStarterN2 with no combustion.
        w.keyEvent(ev::STARTER1, 0);
        w.advance(1.0 / 18);
        EXPECT_TRUE(e.starter);
    }
    EXPECT_NEAR(e.n2, Engines::kStarterN2, 0.1);
    EXPECT_FALSE(e.combustion) << "no fuel yet";
    w.advance(1.0 / 18);
    EXPECT_FALSE(e.starter);
    // FUEL_IDLE1 opens the valve, and with N2 still at the starter's speed the next frame lights
    // the engine.
    w.keyEvent(ev::FUEL_IDLE1, 0);
    w.advance(1.0 / 18);
    EXPECT_TRUE(e.combustion) << "valve open above 20 % N2 lights it";
    EXPECT_FALSE(e.running) << "only its own event flips the running flag";
    // RUNNING_TOGGLE1 sets running at once, without a frame. Combustion never changes it, as the
    // cut-off below shows.
    w.keyEvent(ev::RUNNING_TOGGLE1, 0);
    EXPECT_TRUE(e.running);
    flyWholeFrames(w, 60);
    EXPECT_NEAR(e.n1, 21.5, 0.5);
    EXPECT_NEAR(e.n2, 60, 1);
    EXPECT_GT(e.egt, 350);
    EXPECT_GT(e.oilPressure(), 40);
    // Cut-off flames it out and it winds down.
    w.keyEvent(ev::FUEL_CUTOFF1, 0);
    flyWholeFrames(w, 60);
    EXPECT_FALSE(e.combustion);
    EXPECT_LT(e.n2, 5);
    EXPECT_EQ(e.fuelFlow, 0);
    EXPECT_TRUE(e.running) << "the module sends the event that clears it";
}

TEST(WorldEngines, NoFuelFlamesItOut) {
    World w;
    w.placeOnRunway({47, 8}, 0, 0);
    w.setEnginesRunning();
    // Engine 1 draws on the right tank and engine 2 on the left, which holds only 0.5. Engine 2
    // flames out within 5 s, and the left quantity stops at 0.
    w.keyEvent(ev::TANK_SELECTOR1_ALL + 2, 0);  // engine 1 from the right tank
    w.keyEvent(ev::TANK_SELECTOR2_ALL + 1, 0);  // engine 2 from the left tank
    w.data().tank1Quantity = 0.5;
    flyWholeFrames(w, 5);
    EXPECT_TRUE(w.engines.engine[0].combustion);
    EXPECT_FALSE(w.engines.engine[1].combustion);
    EXPECT_EQ(w.data().tank1Quantity, 0);
}

TEST(WorldEngines, IdleFollowsTheIdleCellTheAircraftWrites) {
    World w;
    SimAircraftData& d = w.data();
    EXPECT_NEAR(Engines::idleN1(d, 0, 15), 21.5, 1e-9);
    // A cell that asks for 34 % corrected at Mach 0.5: flight idle.
    *d.tableA.at(1, 1) = (34 - 15 - 10 * 0.5) / 30;
    // The cell holds (34 − 15 − 10 × 0.5) / 30 = 14/30, which idleN1 is expected to turn back into
    // exactly 34 at Mach 0.5 and 15 °C.
    EXPECT_NEAR(Engines::idleN1(d, 0.5, 15), 34, 1e-9);
    // Colder air turns the engine slower for the same corrected speed.
    EXPECT_LT(Engines::idleN1(d, 0.5, -40), 34);
    // A broken table gives a usable idle, not garbage.
    d.idleTable.rows = 1000;
    // A row count of 1000 no longer fits the table; idleN1 is then only required to return at
    // least 5.
    EXPECT_GE(Engines::idleN1(d, 0.5, 15), 5);
}

TEST(WorldEngines, ThrottleEventsAndEngineSwitches) {
    World w;
    // −4096 travels as its 32-bit pattern and is read back signed, giving −4096 / 16384 = −0.25.
    // The + 1 offset addresses engine 2, and keyEvent returns true for an event it takes.
    EXPECT_TRUE(w.keyEvent(ev::THROTTLE1_SET + 1, std::uint32_t(-4096)));
    EXPECT_DOUBLE_EQ(w.engines.engine[1].lever, -0.25) << "signed position / 16384";
    w.keyEvent(ev::THROTTLE1_SET, 100000);
    EXPECT_DOUBLE_EQ(w.engines.engine[0].lever, 1.0);
    w.keyEvent(ev::ANTI_ICE1 + 1, 1);
    EXPECT_TRUE(w.engines.engine[1].antiIce);
    w.keyEvent(ev::START_TOGGLE1 + 1, 0);
    w.keyEvent(ev::START_TOGGLE1 + 1, 0);
    EXPECT_FALSE(w.engines.engine[1].startToggle) << "flips on each toggle";
    w.keyEvent(ev::FUEL_IDLE1 + 5, 0);
    EXPECT_EQ(w.engines.engine[1].valve, 1);
    EXPECT_EQ(w.engines.engine[0].valve, 0);
}

TEST(WorldFuel, EachEngineBurnsFromTheTankItsSelectorNames) {
    World w;
    w.placeInAir(10000, 250, 0);
    SimAircraftData& d = w.data();
    d.tank1Quantity = 4000;
    d.tank2Quantity = 4000;
    d.centreTankQuantity = 8000;
    w.keyEvent(ev::TANK_SELECTOR1_ALL + 1, 0);  // engine 1: left
    w.keyEvent(ev::TANK_SELECTOR2_CENTRE, 0);   // engine 2: centre
    EXPECT_EQ(w.fuel.selector[0], Fuel::LEFT);
    EXPECT_EQ(w.fuel.selector[1], Fuel::CENTRE_TANK);
    w.advance(World::kStep);
    const double flow1 = w.engines.engine[0].fuelFlow, flow2 = w.engines.engine[1].fuelFlow;
    // 360 s is a tenth of an hour. At a steady flow in lb/h, each selected tank loses flow / 10
    // within 2 %, while the unselected right tank keeps exactly 4000.
    flyWholeFrames(w, 360);
    EXPECT_NEAR(4000 - d.tank1Quantity, flow1 / 10, flow1 / 10 * 0.02);
    EXPECT_EQ(d.tank2Quantity, 4000);
    EXPECT_NEAR(8000 - d.centreTankQuantity, flow2 / 10, flow2 / 10 * 0.02);
    // "All" shares the burn by what each tank holds.
    w.keyEvent(ev::TANK_SELECTOR1_ALL, 0);
    w.keyEvent(ev::TANK_SELECTOR2_ALL, 0);
    d.tank1Quantity = 1000;
    d.tank2Quantity = 1000;
    d.centreTankQuantity = 2000;
    flyWholeFrames(w, 60);
    // Under ALL the burn is shared by contents. The centre tank holds 2000 against 1000 in each
    // wing, so it must lose twice what the left loses.
    EXPECT_NEAR((2000 - d.centreTankQuantity) / (1000 - d.tank1Quantity), 2, 0.01);
    EXPECT_NEAR(w.fuel.gallons(Fuel::TANK2), d.tank2Quantity / 6.7, 1e-9);
    EXPECT_NEAR(w.fuel.levelPercent(Fuel::CENTRE), 100 * d.centreTankQuantity / Fuel::kCapacity[Fuel::CENTRE], 1e-9);
}

TEST(WorldControls, BrakeAxesReachTheirEndsExactly) {
    struct Row {
        std::int32_t axis;
        int brake;
    } rows[] = {{-16383, 0}, {16383, 32767}, {0, 16383}, {13106, 29489}, {-40000, 0}, {40000, 32767}};
    // The ends map exactly: −16383 to 0 and 16383 to 32767. 0 lands on 16383, 13106 on 29489, and
    // ±40000 clamps to the ends.
    for (const Row& r : rows) EXPECT_EQ(Controls::brakeFromAxis(r.axis), r.brake) << r.axis;
    Controls c;
    c.keyEvent(ev::BRAKE_LEFT_AXIS, std::uint32_t(16383), true);
    c.keyEvent(ev::BRAKE_RIGHT_AXIS, std::uint32_t(-16383), true);
    EXPECT_EQ(c.state.brakeLeft, 32767);
    EXPECT_EQ(c.state.brakeRight, 0);
    c.keyEvent(ev::PARKING_BRAKE, 0, true);
    EXPECT_EQ(c.state.parkingBrake, 32767);
    EXPECT_DOUBLE_EQ(c.brakeFraction(), 1.0);
    c.keyEvent(ev::PARKING_BRAKE, 0, true);
    EXPECT_EQ(c.state.parkingBrake, 0);
}

TEST(WorldControls, GearTravelsInAboutEightSecondsAndStaysDownOnTheGround) {
    Controls c;
    // The third argument is the on-ground flag. GEAR_UP is ignored while it is true and moves the
    // handle to 0 once it is false.
    c.keyEvent(ev::GEAR_UP, 0, true);
    EXPECT_EQ(c.state.gearHandle, Controls::kAxisMax) << "not on the ground";
    c.keyEvent(ev::GEAR_UP, 0, false);
    EXPECT_EQ(c.state.gearHandle, 0);
    // 200 steps of 0.02 s make 4 s, half the travel, so a full retraction takes about 8 s.
    for (int i = 0; i < 200; ++i) c.step(0.02, 40);  // 4 s
    EXPECT_NEAR(c.state.gear[0], Controls::kAxisMax / 2.0, 1);
    for (int i = 0; i < 200; ++i) c.step(0.02, 40);
    EXPECT_EQ(c.state.gear[1], 0);
    EXPECT_EQ(c.gearExtension(), 0);
}

TEST(WorldControls, FlapLeverDetentsAndAngles) {
    Controls c;
    struct Row {
        std::uint32_t lever;
        int detent;
        double angle;
    } rows[] = {{0, 0, 0}, {2048, 1, 1}, {6144, 3, 5}, {10240, 5, 15}, {16383, 8, 38}};
    for (const Row& r : rows) {
        // The detent is lever / 2048, with 16383 (≈ 7.9995) counting as 8. The second argument of
        // step, 38, is the angle that detent 8 takes.
        c.keyEvent(ev::FLAPS_SET, r.lever, true);
        EXPECT_EQ(c.state.flapLever, int(r.lever));
        EXPECT_EQ(c.state.flapDetent, r.detent);
        for (int i = 0; i < 1000; ++i) c.step(0.02, 38);  // detent 8 takes the flap record's angle
        EXPECT_NEAR(c.state.flapAngle, r.angle, 1e-9);
    }
    c.keyEvent(ev::FLAPS_SET, 0, true);
    // From 38° toward 0, one 1 s step must move exactly kFlapDegreesPerSecond, so the flap travels
    // at a fixed rate.
    c.step(1, 38);
    EXPECT_NEAR(c.state.flapAngle, 38 - Controls::kFlapDegreesPerSecond, 1e-9) << "a few degrees a second";
}

TEST(WorldControls, FlightControlEventsCarryTheirSigns) {
    Controls c;
    c.keyEvent(ev::ELEVATOR_SET, std::uint32_t(-5000), false);
    EXPECT_EQ(c.state.elevator, 5000) << "the event's value is negated";
    c.keyEvent(ev::AILERON_SET, 3000, false);
    EXPECT_EQ(c.state.aileron, -3000);
    c.keyEvent(ev::TRIM_SET, 2000, false);
    EXPECT_EQ(c.state.trim, 2000) << "trim is not negated";
    c.keyEvent(ev::TRIM_SET, 99999, false);
    EXPECT_EQ(c.state.trim, Controls::kAxisMax);
}

TEST(WorldControls, SpeedBrakeArmsDeploysAndStows) {
    Controls c;
    c.keyEvent(ev::SPOILERS_ARM, 0, false);
    EXPECT_EQ(c.state.spoilersArmed, 1);
    c.keyEvent(ev::SPOILERS_DISARM, 0, true);
    c.keyEvent(ev::SPOILERS_ON, 0, true);
    EXPECT_EQ(c.state.spoilersArmed, 0);
    EXPECT_EQ(c.state.spoilerLever, Controls::kAxisMax);
    // A lever at kAxisMax gives a fraction of 0.5 after 0.5 s, so full deployment takes 1 s, and
    // the next 0.6 s stops at 1. After SPOILERS_OFF, 2 s stows them.
    c.step(0.5, 40);
    EXPECT_NEAR(c.spoilerFraction(), 0.5, 1e-9);
    c.step(0.6, 40);
    EXPECT_NEAR(c.spoilerFraction(), 1.0, 1e-9);
    c.keyEvent(ev::SPOILERS_OFF, 0, true);
    c.step(2, 40);
    EXPECT_EQ(c.spoilerFraction(), 0);
}

TEST(WorldControls, SpoilerGroupsTheAircraftHoldsDownDoNotDeploy) {
    World w;
    w.placeInAir(5000, 250, 0);
    w.keyEvent(ev::SPOILERS_ON, 0);
    for (int i = 0; i < 36; ++i) w.advance(1.0 / 18);
    EXPECT_DOUBLE_EQ(w.data().spoilers[0], 1.0) << "written from the speed brake position";
    World held;
    held.placeInAir(5000, 250, 0);
    held.keyEvent(ev::SPOILERS_ON, 0);
    for (int i = 0; i < 36; ++i) {
        // Zeroing both spoiler cells before every frame stands for the aircraft holding the groups
        // down, so held must fly without their drag.
        for (double& s : held.data().spoilers) s = 0;  // both groups kept down
        held.advance(1.0 / 18);
    }
    flyWholeFrames(w, 10);
    for (int i = 0; i < 180; ++i) {
        for (double& s : held.data().spoilers) s = 0;
        held.advance(1.0 / 18);
    }
    // Energy height adds v²/2g to the altitude, with knots turned into ft/s, so trading speed for
    // height cannot hide the drag difference.
    auto energyHeight = [](const World& x) {
        const double v = x.flight.state.trueAirspeed * kFtPerSecPerKnot;
        return x.flight.state.altitude + v * v / (2 * kGravity);
    };
    EXPECT_LT(energyHeight(w), energyHeight(held) - 100) << "deployed spoilers add drag";
}

TEST(WorldAircraftData, RecordsTheAircraftReachesMayBeAbsent) {
    World w;
    w.controls.setFlapDetent(8);
    // angleB is stored in radians; with the record present, detent 8 settles on it within 20 s.
    w.data().flapRecord->angleB = 30 * kDegToRad;  // flap load relief
    flyWholeFrames(w, 20);
    EXPECT_NEAR(w.controls.state.flapAngle, 30, 1e-9) << "detent 8 takes angle B";
    // With all three pointers null the world must keep stepping, and detent 8 falls back to 40°.
    w.data().flapRecord = nullptr;
    w.data().recordZ = nullptr;
    w.data().steeringLimit = nullptr;
    flyWholeFrames(w, 5);
    EXPECT_NEAR(w.controls.state.flapAngle, 40, 1e-9) << "without the record, 40°";
}

TEST(WorldAircraftData, ThrustFollowsTheStaticThrustTheAircraftWrites) {
    World w;
    w.placeInAir(10000, 250, 0);
    flyWholeFrames(w, 0.1);
    const double thrust = w.engines.totalThrust();
    w.data().staticThrust *= 0.8;
    flyWholeFrames(w, 0.1);
    EXPECT_NEAR(w.engines.totalThrust(), 0.8 * thrust, thrust * 0.01);
}
