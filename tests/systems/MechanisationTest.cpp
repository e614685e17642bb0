/*
 * Exercises Mechanisation through MechanisationRig: each test sets neighbour readings, simulator
 * tokens or aircraft variables, steps with tick or runFor, then checks the system's flags, the key
 * events the simulator logged, the sounds started and the simulator records written back. Truth
 * tables that share one rig set every input per row, so state left from a row shows in the next;
 * others build a fresh rig per row. A tick is 50 ms, since runFor(0.25) yields five per-tick
 * events. The last test runs the whole bed instead, to check that the neighbour readings are wired
 * both ways.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Elapsed.h"
#include "systems/Adc.h"
#include "systems/EicasDau.h"
#include "systems/Gps.h"
#include "systems/Hydraulic.h"
#include "systems/JetEngine.h"
#include "tests/systems/MechanisationRig.h"

namespace {

// Radians per degree; the simulator records hold radians, so values are multiplied by it going in
// and divided by it coming out.
constexpr double DEG = 0.017453292519943295;
// Sound ids handed to the rig constructor, which passes them on to ElectricRig so that starts and
// playing can report on them.
constexpr int FLAP_DETENT_CLICK = 67, TRIM_CLICK = 43, GEAR_NOISE = 59;
constexpr int TAKEOFF_HORN = 38, GEAR_HORN = 42;

}  // namespace

// Load relief has hysteresis: B is pulled back to A's angle above 162 kt and restored only below
// 157 kt, so a row between the two keeps whatever the previous row left. That is why the rows
// share one rig and run in this order.
TEST(Flaps, LoadReliefAtFlaps40KeepsTheLastDetentAboveItsSpeed) {
    MechanisationRig rig;
    SimFlapRecord& flaps = *rig.bed.sim().aircraftData().flapRecord;
    flaps = SimFlapRecord{30 * DEG, 40 * DEG};
    rig.bed.sim().variables().setAircraftVar(95, 0, 8);  // flaps 40

    // logic734: 162 kt and 157 kt; between them nothing changes.
    const struct {
        float ias;
        int detent;
        bool systemBLow;
        double angleB;  // degrees, after the tick
    } rows[] = {
        {163, 8, true, 40},   // without system B nothing moves
        {163, 8, false, 30},  // above 162 kt: B takes A
        {160, 8, false, 30},  // between: stays
        {157.5f, 8, false, 30},
        {156.9f, 8, false, 40},  // below 157 kt: 40 again
        {163, 8, false, 30},
        {170, 7, false, 40},     // handle left detent 8: 40 again
    };
    // Each row sets airspeed, system B pressure and the handle detent before its tick, so only the
    // listed inputs change from row to row.
    for (const auto& r : rows) {
        rig.readings().airspeed = r.ias;
        rig.hydraulics(3000, r.systemBLow ? 1000 : 3000);
        rig.bed.sim().variables().setAircraftVar(95, 0, r.detent);
        rig.tick();
        // Angle A stays at 30 degrees throughout; only angle B is moved by load relief.
        EXPECT_NEAR(flaps.angleB / DEG, r.angleB, 1e-9) << r.ias << " kt, detent " << r.detent;
        EXPECT_NEAR(flaps.angleA / DEG, 30, 1e-9);
    }
}

// A click is started when the handle detent changes, not on every tick, so a second tick at the
// same detent adds none.
TEST(Flaps, DetentClickAndLightsFollowTheHandleAndTheAngle) {
    MechanisationRig rig({FLAP_DETENT_CLICK});
    rig.bed.sim().variables().setAircraftVar(95, 0, 2);
    rig.tick();
    EXPECT_EQ(rig.starts(FLAP_DETENT_CLICK), 1u);
    rig.tick();
    EXPECT_EQ(rig.starts(FLAP_DETENT_CLICK), 1u) << "one click per detent change";
    EXPECT_EQ(rig.mech->getFlapHandleDetent(), 2);

    Mechanisation& m = *rig.mech;
    // Angle -> lights 0-1, 5-10, from 1, 0-10, from 10.
    const struct {
        float angle;
        bool l0To1, l5To10, lFrom1, l0To10, lFrom10;
    } rows[] = {
        {0, false, false, false, false, false},   {0.5f, true, false, false, true, false},
        {1, false, false, true, true, false},     {5, false, false, true, true, false},
        {7, false, true, true, true, false},      {10, false, false, true, false, true},
        {40, false, false, true, false, true},
    };
    // Token 907 is fed the flap angle here; the rows show the bands overlap, e.g. 7 degrees lights
    // 5-10, from 1 and 0-10 together, while exactly 10 switches 0-10 off and from 10 on.
    for (const auto& r : rows) {
        rig.token(907, r.angle);
        rig.tick();
        EXPECT_EQ(m.isFlapLight0To1(), r.l0To1) << r.angle;
        EXPECT_EQ(m.isFlapLight5To10(), r.l5To10) << r.angle;
        EXPECT_EQ(m.isFlapLightFrom1(), r.lFrom1) << r.angle;
        EXPECT_EQ(m.isFlapLight0To10(), r.l0To10) << r.angle;
        EXPECT_EQ(m.isFlapLightFrom10(), r.lFrom10) << r.angle;
    }
    // The angle goes back to 0, where no band is lit, so any light seen after the tick comes from
    // the light test alone.
    rig.token(907, 0);
    m.setFlapLightTest(true);
    rig.tick();
    EXPECT_TRUE(m.isFlapLight0To1() && m.isFlapLight5To10() && m.isFlapLightFrom10()) << "the light test lights all";
}

// With system B at 900 the lever is held: heldFlapLever keeps 4096 while flapLeverToken records
// the simulator's 8192, and the difference makes Mechanisation send event 65698 with the held
// value.
TEST(Flaps, WithoutSystemBTheSimulatorsLeverIsPutBackEveryTick) {
    MechanisationRig rig;
    rig.token(329, 4096);
    rig.tick();
    EXPECT_EQ(rig.mech->heldFlapLever, 4096) << "with pressure the lever is followed";

    rig.hydraulics(3000, 900);
    rig.token(329, 8192);
    rig.clearEvents();
    rig.runFor(0.25);
    // Five ticks in 0.25 s give five events, each carrying 4096.
    EXPECT_EQ(rig.values(65698), std::vector<std::uint32_t>(5, 4096u)) << "every tick, back to the held position";
    EXPECT_EQ(rig.mech->flapLeverToken, 8192);

    rig.token(329, 4096);
    rig.clearEvents();
    rig.tick();
    EXPECT_EQ(rig.count(65698), 0) << "nothing once the simulator's lever agrees";
}

// Z tracks the angle (70 at 0 degrees, 35 at 5 degrees); after the pointer is cleared, the stale
// reference z still shows 35, proving no write went through.
TEST(Flaps, RecordZFollowsTheFlapAngleAndAMissingRecordIsSkipped) {
    MechanisationRig rig;
    double& z = *rig.bed.sim().aircraftData().recordZ;
    z = 12;
    rig.tick();
    EXPECT_EQ(z, 70);
    rig.token(907, 5);
    rig.tick();
    EXPECT_EQ(z, 35);
    rig.bed.sim().aircraftData().recordZ = nullptr;
    rig.token(907, 0);
    rig.tick();
    EXPECT_EQ(z, 35) << "a simulator without record Z keeps flying";
}

// Each row gets a fresh rig, so no gear event from an earlier row can leak in; only a gear in
// transit with both systems low sends 66080 on every tick.
TEST(Gear, DropsByGravityEveryTickWithBothHydraulicSystemsLow) {
    const struct {
        int position;
        float a, b;
        int events;  // 66080 in 5 ticks
    } rows[] = {
        {8000, 1000, 1000, 5},   // in transit, both low
        {8000, 3000, 1000, 0},   // system A still there
        {0, 1000, 1000, 0},      // all up stays up
        {16383, 1000, 1000, 0},  // all down
    };
    for (const auto& r : rows) {
        MechanisationRig rig;
        rig.gear(r.position);
        rig.hydraulics(r.a, r.b);
        rig.clearEvents();
        rig.runFor(0.25);
        EXPECT_EQ(rig.count(66080), r.events) << "gear " << r.position << ", A " << r.a << ", B " << r.b;
    }
}

// setGearLever clamps its argument to -1, 0 or 1; on the ground a request for UP gives 0 and sends
// nothing, while in the air -1 sends 66079 and 1 sends 66080 once each.
TEST(Gear, TheLeverFollowsTheSimulatorsHandleAndCannotGoUpOnTheGround) {
    MechanisationRig rig;
    Mechanisation& m = *rig.mech;
    EXPECT_EQ(m.getGearLever(), 1) << "the simulator's handle went down: lever DOWN";
    rig.clearEvents();
    m.setGearLever(-5);
    EXPECT_EQ(m.getGearLever(), 0) << "on the ground UP becomes OFF";
    EXPECT_EQ(rig.count(66079), 0);

    // The ground reading is only picked up on a tick, so the tick must come before the lever is
    // set.
    rig.onGround(false);
    rig.tick();
    m.setGearLever(-1);
    EXPECT_EQ(m.getGearLever(), -1);
    EXPECT_EQ(rig.count(66079), 1);
    m.setGearLever(7);
    EXPECT_EQ(m.getGearLever(), 1);
    EXPECT_EQ(rig.count(66080), 1);

    // The simulator's own handle moves the lever.
    rig.token(331, 0);
    rig.tick();
    EXPECT_EQ(m.getGearLever(), -1);
    rig.token(331, 16383);
    rig.tick();
    EXPECT_EQ(m.getGearLever(), 1);
}

// All three gear lights share one state here because gear() writes the same position to every leg.
TEST(Gear, UnsafeLights) {
    MechanisationRig rig;
    Mechanisation& m = *rig.mech;
    const struct {
        int position;
        float t1, t2;
        bool unsafe;
    } rows[] = {
        {16383, 0, 0, false},   // down is never unsafe
        {8000, 0.9f, 0.9f, true},  // in transit
        {0, 0.9f, 0.9f, false},    // up, thrust set
        {0, 0.9f, 0.04f, true},    // up with a lever closed
    };
    // Up with both levers open is safe, but up with one lever at 0.04 is unsafe, so a closed lever
    // counts even when the gear is fully up.
    for (const auto& r : rows) {
        rig.gear(r.position);
        rig.thrust(r.t1, r.t2);
        rig.tick();
        EXPECT_EQ(m.isLeftGearUnsafe(), r.unsafe) << r.position << " " << r.t1 << " " << r.t2;
        EXPECT_EQ(m.isRightGearUnsafe(), r.unsafe);
        EXPECT_EQ(m.isNoseGearUnsafe(), r.unsafe);
    }
    // With the battery disconnected the lights read false whatever the gear position.
    rig.electric->battery.setConnected(false);
    rig.tick();
    EXPECT_FALSE(m.isNoseGearUnsafe()) << "dark without the battery bus";
}

// Rows by flap band: below 1 never; 1 to 10 one lever closed; 10 to 15 both closed, or one closed
// with the other above 0.3; above 15 always, ignoring cut-out and levers. Gear down silences every
// band.
TEST(Gear, LandingGearWarningTruthTable) {
    const struct {
        float flaps, t1, t2;
        bool cutOut, gearDown, warning;
    } rows[] = {
        {5, 0.0f, 0.5f, false, false, true},    // flaps 1-10, one lever closed
        {5, 0.0f, 0.5f, true, false, false},    // cut out
        {5, 0.5f, 0.5f, false, false, false},   // both levers open
        {5, 0.0f, 0.0f, false, true, false},    // gear down
        {10, 0.04f, 0.6f, false, false, true},
        {0.5f, 0.0f, 0.0f, false, false, false},  // below 1: never
        {0, 0.0f, 0.0f, false, false, false},
        {15, 0.0f, 0.0f, false, false, true},   // 10-15: both closed
        {15, 0.0f, 0.2f, false, false, false},  // one closed, the other not above 0.3
        {15, 0.0f, 0.31f, false, false, true},  // one closed, the other above 0.3
        {15, 0.0f, 0.0f, true, false, false},
        {25, 0.9f, 0.9f, true, false, true},    // above 15: whatever the levers and the cut-out
        {25, 0.9f, 0.9f, false, true, false},
    };
    // One rig: each row sets every input, the cut-out included, so a
    // warning that outlived its conditions shows in the row after.
    MechanisationRig rig;
    for (const auto& r : rows) {
        rig.gear(r.gearDown ? 16383 : 0);
        rig.token(907, r.flaps);
        rig.thrust(r.t1, r.t2);
        // The cut-out is cleared before each row and set again only where the row asks, so a
        // cut-out from the previous row cannot mask a warning.
        rig.mech->gearWarningCutOut = false;
        if (r.cutOut) rig.mech->cutOutGearWarning();
        rig.tick();
        EXPECT_EQ(rig.mech->gearWarning, r.warning)
            << "flaps " << r.flaps << " levers " << r.t1 << "/" << r.t2 << (r.cutOut ? " cut out" : "")
            << (r.gearDown ? " gear down" : " gear up");
    }
}

// Trim units come from raw / 819.2 above 0 and raw / 409.6 below, so -6554 is -16.0 and 4916 is
// about 6.0009, just past the 6-unit limit.
TEST(Mechanisation, TakeoffConfigurationWarningTruthTable) {
    // Raw trim -6554 is -16 units; 4915 lies just inside 6 units, 4916 just beyond.
    const struct {
        bool ground;
        std::int32_t sinceTouchdown;  // ms
        float t1, t2, flaps, speedBrake;
        double rawTrim;
        bool warning;
    } rows[] = {
        {true, 5000, 0.6f, 0.0f, 5, 0, 0, false},      // a takeoff configuration
        {true, 5000, 0.6f, 0.0f, 0, 0, 0, true},       // flaps up
        {true, 5000, 0.0f, 0.5f, 0.5f, 0, 0, true},    // flaps below 1, the other lever at 0.5
        {true, 5000, 0.6f, 0.6f, 20, 0, 0, true},      // flaps beyond 15
        {true, 5000, 0.6f, 0.6f, 15, 0, 0, false},
        {true, 5000, 0.6f, 0.6f, 5, 100, 0, true},     // speed brake not down
        {true, 5000, 0.6f, 0.6f, 5, 0, -6554, true},   // trim beyond -12 units
        {true, 5000, 0.6f, 0.6f, 5, 0, 4915, false},   // trim 6 units
        {true, 5000, 0.6f, 0.6f, 5, 0, 4916, true},    // trim just beyond 6
        {true, 5000, 0.49f, 0.49f, 0, 0, 0, false},    // both levers below 0.5
        {true, 2000, 0.6f, 0.6f, 0, 0, 0, false},      // within 2000 ms of touchdown
        {true, 2001, 0.6f, 0.6f, 0, 0, 0, true},
        {false, 5000, 0.6f, 0.6f, 0, 0, 0, false},     // in the air
    };
    // One rig: each row sets every input, so a warning or a horn that
    // outlived its conditions shows in the row after.
    MechanisationRig rig({TAKEOFF_HORN});
    for (const auto& r : rows) {
        rig.onGround(r.ground);
        rig.thrust(r.t1, r.t2);
        rig.token(907, r.flaps);
        rig.token(326, r.speedBrake);
        rig.token(318, r.rawTrim);
        // Shifting the touchdown time by 50 ms cancels the tick that follows, so at evaluation the
        // gap since touchdown is exactly the row's value: 2000 suppresses the warning and 2001
        // does not.
        rig.readings().touchdownTime = rig.now() + 50 - r.sinceTouchdown;
        rig.tick();
        EXPECT_EQ(rig.mech->takeoffConfigWarning, r.warning)
            << (r.ground ? "ground" : "air") << " " << r.sinceTouchdown << " ms, levers " << r.t1 << "/" << r.t2
            << ", flaps " << r.flaps << ", speed brake " << r.speedBrake << ", trim " << r.rawTrim;
        // The takeoff horn is checked in the same tick as the warning, so it starts and stops with
        // it.
        EXPECT_EQ(rig.playing(TAKEOFF_HORN), r.warning) << "the horn follows";
    }
}

// The gear horn here sounds with gear up, in the air and flaps 30, and stops once flaps go to 0;
// the takeoff horn is then raised by the cabin altitude warning alone.
TEST(Gear, HornsNeedDcPowerAndStopWithTheirCondition) {
    MechanisationRig rig({GEAR_HORN, TAKEOFF_HORN});
    rig.gear(0);
    rig.onGround(false);
    rig.token(907, 30);
    rig.tick();
    EXPECT_TRUE(rig.playing(GEAR_HORN));
    rig.token(907, 0);
    rig.tick();
    EXPECT_FALSE(rig.playing(GEAR_HORN));

    rig.readings().cabinAltitudeWarning = true;
    rig.tick();
    EXPECT_TRUE(rig.playing(TAKEOFF_HORN)) << "the cabin altitude warning sounds the same horn";
    rig.electric->battery.setConnected(false);
    rig.tick();
    EXPECT_FALSE(rig.playing(TAKEOFF_HORN)) << "no horn without DC power";
}

TEST(Gear, SteeringLimitAbove40KnotsOnTheGround) {
    {
        // Without the simulator's steering record the capture keeps 55 degrees.
        MechanisationRig rig;
        *rig.bed.sim().aircraftData().steeringLimit = 70 * DEG;
        // Clearing the record pointer and the initialised flag makes the next tick redo its
        // first-update capture with no record, so it falls back to 55 degrees.
        rig.bed.sim().aircraftData().steeringLimit = nullptr;
        rig.mech->initialised = false;
        rig.tick();
        EXPECT_EQ(rig.mech->ownSteeringLimit, 55);
    }
    MechanisationRig rig;
    Mechanisation& m = *rig.mech;
    // A fresh system captures the simulator's own limit at its first update.
    double& limit = *rig.bed.sim().aircraftData().steeringLimit;
    limit = 70 * DEG;
    // Clearing initialised forces the next tick to capture the record's 70 degrees as the system's
    // own limit.
    m.initialised = false;
    rig.tick();
    EXPECT_NEAR(m.ownSteeringLimit, 70, 1e-4);

    const struct {
        bool ground;
        double speed, limitDegrees;
    } rows[] = {{true, 41, 10}, {true, 40, 70}, {false, 200, 70}, {true, 100, 10}};
    for (const auto& r : rows) {
        rig.onGround(r.ground);
        rig.readings().groundSpeed = r.speed;
        rig.tick();
        EXPECT_NEAR(limit / DEG, r.limitDegrees, 1e-4) << r.speed << " kt " << (r.ground ? "on the ground" : "in the air");
    }
}

TEST(Trim, UnitsAndThePanelsPitchTrimUnit) {
    MechanisationRig rig;
    const struct {
        int raw;
        float units;
        double pitchTrimUnit;
    } rows[] = {
        {-8192, -20, 0},     // doubled below 0
        {-12288, -20, 0},    // limited
        {-4096, -10, 0.675}, // halfway down the nose-down scale
        {0, 0, 1.35},
        {8192, 10, 8.175},
        {16383, 19.9988f, 14.9990},
    };
    for (const auto& r : rows) {
        rig.token(318, r.raw);
        rig.tick();
        EXPECT_NEAR(rig.mech->getStabTrimUnits(), r.units, 1e-3) << r.raw;
        EXPECT_NEAR(rig.named("PitchTrimUnit"), r.pitchTrimUnit, 1e-3) << r.raw;
    }
}

// A click is started per tick in which the 512-raw step changes, not per step crossed: going from
// step 2 to -1 adds one click, not three.
TEST(Trim, OneClickForEachStepOf512) {
    MechanisationRig rig({TRIM_CLICK});
    const unsigned before = rig.starts(TRIM_CLICK);
    // 0 -> 1000 -> 1023 -> 1024 -> -600: steps 0, 1, 1, 2, -1.
    int clicks[] = {1, 0, 1, 1};
    int raws[] = {1000, 1023, 1024, -600};
    unsigned expected = before;
    for (int i = 0; i < 4; ++i) {
        rig.token(318, raws[i]);
        rig.tick();
        // Sounds are finished after each tick so the next start is counted as a new one.
        rig.soundsFinish();
        expected += unsigned(clicks[i]);
        EXPECT_EQ(rig.starts(TRIM_CLICK), expected) << "raw trim " << raws[i];
    }
    // The flag is true only in the tick the raw trim changed; a tick without change clears it.
    EXPECT_TRUE(rig.mech->pitchTrimMoving) << "moved this tick";
    rig.tick();
    EXPECT_FALSE(rig.mech->pitchTrimMoving);
}

// Two left moves take switch A from ON to STBY RUD; the third leaves it there, so the 2000 ms
// low-pressure light is timed from the second move.
TEST(FlightControls, SwitchAToStandbyRudderLightsBrieflyAndRunsTheStandbyPump) {
    MechanisationRig rig;
    rig.generatorsOnLine();  // bus 5 powered
    Mechanisation& m = *rig.mech;
    rig.runFor(1);
    ASSERT_FALSE(m.standbyActive);
    ASSERT_EQ(m.standbyPressure, 0);

    m.fltControlALeft();
    m.fltControlALeft();
    ASSERT_EQ(m.getFltControlA(), FLT_CONTROL_STBY_RUD);
    const std::int32_t moved = rig.now();
    m.fltControlALeft();  // at its stop
    EXPECT_EQ(m.getFltControlA(), FLT_CONTROL_STBY_RUD);
    rig.tick();
    EXPECT_TRUE(m.standbyActive);
    // The light stays on for every tick within 2000 ms of the move and is off on the tick after.
    while (elapsedMs(rig.now(), moved) < 2000) {
        EXPECT_TRUE(m.isFltControlALowPressure()) << elapsedMs(rig.now(), moved);
        rig.tick();
    }
    rig.tick();
    EXPECT_FALSE(m.isFltControlALowPressure()) << "out 2000 ms after the switch moved";
    EXPECT_FALSE(m.isStbyRudderOn());

    // 400 psi/s from where it stood, whatever the frames.
    const float before = m.standbyPressure;
    const std::int32_t from = rig.now();
    // Uneven frame lengths check that the pump adds 400 psi per second of elapsed time (0.4 psi
    // per ms), not a fixed amount per tick; after 6 s more it is capped at 2900.
    rig.runUneven(2);
    EXPECT_NEAR(m.standbyPressure - before, 0.4 * elapsedMs(rig.now(), from), 0.5);
    rig.runUneven(6);
    EXPECT_EQ(m.standbyPressure, 2900);
    EXPECT_FALSE(m.isStandbyLowPressure());

    // Closing the guard puts it back ON; the pump winds down at 50 psi/s.
    m.toggleFltControlAGuard();
    m.toggleFltControlAGuard();
    EXPECT_EQ(m.getFltControlA(), FLT_CONTROL_ON);
    // With standby off, 2 s at 50 psi/s takes 2900 down to 2800.
    rig.runFor(2);
    EXPECT_FALSE(m.standbyActive);
    EXPECT_NEAR(m.standbyPressure, 2800, 1);
}

TEST(FlightControls, LowPressureLightsAndTheAutopilotChannelsFollowTheSystems) {
    MechanisationRig rig;
    Mechanisation& m = *rig.mech;
    // A low with B normal lights A's light and, with exactly one system low, the standby rudder
    // light and caution 0.
    rig.hydraulics(1000, 3000);
    rig.tick();
    EXPECT_TRUE(m.isFltControlALowPressure());
    EXPECT_FALSE(m.isFltControlBLowPressure());
    EXPECT_TRUE(m.isStbyRudderOn()) << "exactly one system low";
    EXPECT_TRUE(rig.aircraft->eicasDau()->getCaution(0)) << "flight controls caution";
    // Switching B off lights its own light, making two systems low, which puts the standby rudder
    // light out.
    m.fltControlBLeft();  // OFF
    rig.tick();
    EXPECT_TRUE(m.isFltControlBLowPressure());
    EXPECT_FALSE(m.isStbyRudderOn());
    rig.electric->battery.setConnected(false);
    rig.tick();
    EXPECT_FALSE(m.isFltControlALowPressure()) << "dark without the battery bus";
}

TEST(Mechanisation, ExitsReportDoorsAndDraw) {
    MechanisationRig rig;
    // Writing 40 to index 1 of aircraft variable 172 opens exit 2; the first tick sees it moving
    // and raises caution 8, and a tick without change clears the moving flag.
    rig.bed.sim().variables().setAircraftVar(172, 1, 40);
    rig.tick();
    EXPECT_TRUE(rig.mech->isExit2Open());
    EXPECT_FALSE(rig.mech->isExit1Open());
    EXPECT_TRUE(rig.mech->exit2Moving);
    EXPECT_TRUE(rig.aircraft->eicasDau()->getCaution(8));
    ElectricalLoads loads{};
    // While exit 2 moves it adds 5 to bus 11 of the loads passed in.
    rig.mech->addElectricalLoad(rig.aircraft, loads);
    EXPECT_FLOAT_EQ(loads.bus[11], 5);
    rig.tick();
    EXPECT_FALSE(rig.mech->exit2Moving);
}

TEST(Mechanisation, GearNoiseRisesWithSpeedAndStopsWithTheGearUp) {
    MechanisationRig rig({GEAR_NOISE});
    rig.bed.sim().setSoundOn(true);
    rig.readings().airspeed = 250;
    rig.tick();
    EXPECT_TRUE(rig.playing(GEAR_NOISE));
    // x 0.3 (gear down) + 0.4 + y 0.3 (250 kt): full volume.
    EXPECT_EQ(rig.aircraft->soundManager->getVolume(GEAR_NOISE), 0);
    rig.readings().airspeed = 150;
    rig.tick();
    EXPECT_EQ(rig.aircraft->soundManager->getVolume(GEAR_NOISE), -1500);
    rig.gear(0);
    rig.tick();
    EXPECT_FALSE(rig.playing(GEAR_NOISE));
}

// On the bed the flight controls read the engines, the hydraulics, the air
// data and the GPS, and the air data reads the flaps, gear and ground back.
TEST(Mechanisation, NeighboursReadEachOtherOnTheBed) {
    // Each case gets a fresh bed, run for 3 s so every system has stepped and the neighbour
    // readings have settled.
    for (bool air : {false, true}) {
        TestBed bed;
        bed.enginesRunning();
        if (air)
            bed.inAir(250, 5000, 90);
        else
            bed.onRunway(47, 8, 90, 1400);
        bed.start().runFor(3);
        Aircraft* a = bed.aircraft();
        const Mechanisation& m = *a->mechanisation();
        const Adc& adc = *a->adc();
        const char* where = air ? "in the air" : "on the runway";

        EXPECT_EQ(bool(m.onGround), !air) << where;
        EXPECT_EQ(m.neighbours.thrustLever[0], a->engine1()->throttleLever) << where;
        EXPECT_EQ(m.neighbours.hydraulicPressure[1], a->hydraulic2()->pressure) << where;
        EXPECT_GT(m.neighbours.hydraulicPressure[0], 1300) << "engine pumps on: " << where;
        // The air data and the GPS step after it: it holds their last tick's values.
        EXPECT_NEAR(m.neighbours.airspeed, adc.iasSmoothed, 2) << where;
        EXPECT_EQ(m.neighbours.touchdownTime, adc.touchdownTime) << where;
        EXPECT_NEAR(m.neighbours.groundSpeed, a->gps()->groundSpeed, 0.5) << where;
        if (air) {
            EXPECT_NEAR(m.neighbours.groundSpeed, 250, 60);
        }

        // The reverse direction: the air data reads Mechanisation's ground, flap and gear state,
        // with the left gear at 16383 down and 0 up.
        EXPECT_EQ(adc.neighbours.onGround, !air) << where;
        EXPECT_EQ(adc.neighbours.flapAngle, m.flapAngle) << where;
        EXPECT_FLOAT_EQ(m.flapAngle, float(bed.sim().world().controls.state.flapAngle)) << where;
        EXPECT_EQ(adc.neighbours.gearDown, !air) << where;
        EXPECT_EQ(adc.neighbours.gearUp, air) << where;
        EXPECT_EQ(adc.neighbours.leftGear, air ? 0 : 16383) << where;
    }
}
