/*
 * Tests the battery, ground power, engine generators and APU of the electrical model. Each test
 * builds its own ElectricRig or TestBed, so no state carries from one test to the next.
 * ElectricRig ticks the electric system directly, while TestBed runs whole frames of the simulated
 * aircraft in its world. A test sets a few fields or switches, advances time with tick, runFor or
 * frame, and checks the fields and getters against formulas and timings worked out by hand. The
 * two helpers in the anonymous namespace prepare a rig before its first tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "systems/Adc.h"
#include "systems/FuelSystem.h"
#include "systems/JetEngine.h"
#include "tests/systems/ElectricRig.h"

namespace {

// The stand-in load is the only one: the other systems are taken out.
void addLoad(ElectricRig& rig, int bus, float amps) {
    // The struct starts from {} and only the chosen bus is written, so the stub draws current on
    // that one bus and nowhere else.
    ElectricalLoads l{};
    l.bus[bus] = amps;
    // The network is stripped before the stub goes into the engine 3 slot, so the stub is not
    // removed along with the other systems.
    rig.keepOnlyTheNetwork();
    rig.aircraft->systems[SLOT_ENGINE_3] = new LoadStub(l);
}

// The APU at speed with its generator on line, as startup mode 1 leaves it.
void apuRunning(ElectricRig& rig) {
    // Fuel goes in before startup mode 1 and the first tick, so the APU has something to burn when
    // the tick brings it up.
    rig.fuelForApu();
    rig.electric->startupMode = 1;
    rig.tick();
}

}  // namespace

TEST(Battery, VoltageFollowsTheCharge) {
    const float charges[] = {100, 75, 50, 25, 0};
    for (float charge : charges) {
        // A fresh rig for each charge, so no voltage or charge carries over from the row before.
        ElectricRig rig;
        rig.electric->battery.charge = charge;
        rig.tick();
        rig.tick();
        // Voltage is 22 + 6^(charge/100): 100 % gives 28 V, 50 % gives 22 + √6 ≈ 24.45 V, and 0 %
        // gives 23 V, not 22.
        EXPECT_NEAR(rig.electric->battery.voltage, 22.0 + std::pow(6.0, charge / 100.0), 1e-3) << "charge " << charge;
    }
}

TEST(Battery, DrainsWithTheLoadItCarries) {
    ElectricRig rig;
    addLoad(rig, HOT_BATTERY_BUS, 10);
    // 10 A for 360 s is 1 Ah, and the expected fall from 100 to 99 means one percent of charge per
    // ampere-hour.
    rig.runFor(360);
    // The charge is a float: 7200 small steps leave a little rounding.
    EXPECT_NEAR(rig.electric->battery.charge, 99.0, 0.02) << "10 A for a tenth of an hour";
    // The voltage keeps following the same curve at the drained charge, 22 + 6^0.99 ≈ 27.89 V.
    EXPECT_NEAR(rig.electric->battery.voltage, 22.0 + std::pow(6.0, rig.electric->battery.charge / 100.0), 1e-3);
}

TEST(Battery, InfiniteBatteryNeverChanges) {
    TestBed bed;
    // The preference is set before start, so the battery starts infinite; 120 s later it is still
    // full at 28 V, which is 22 + 6^1.
    bed.preference("Electric", "infiniteBattery", "1").batteryOn().start().runFor(120);
    const Battery& battery = bed.aircraft()->electric()->battery;
    EXPECT_TRUE(battery.infinite);
    EXPECT_FLOAT_EQ(battery.charge, 100);
    EXPECT_FLOAT_EQ(battery.voltage, 28);
}

TEST(Battery, TemperatureSettlesAtTheAirAndWarmsWhileCharging) {
    ElectricRig rig;
    Battery& battery = rig.electric->battery;
    rig.world().staticAirTemperature = -10;
    rig.runFor(60);
    // Ten degrees lost in 60 s at 1 °C per 6 s means the battery started at 20 °C.
    EXPECT_NEAR(battery.temperature, 10, 0.02) << "cools at 1 °C in 6 s";
    rig.runFor(300);
    // 300 s more would cool it by 50 °C, but it stops at the -10 °C air after 120 s.
    EXPECT_NEAR(battery.temperature, -10, 1e-4) << "and stops at the air temperature";

    battery.charge = 80;  // the charger now puts 20 A in
    rig.generatorsOnLine();
    rig.runFor(400);
    // A negative load is charging: with about -20 A the target is -10 + 10 + 40 × 0.2 = 8 °C.
    const float target = -10 + 10 + 40 * std::fabs(0.01f * battery.load);
    EXPECT_LT(battery.load, -15);
    EXPECT_NEAR(battery.temperature, target, 0.1);
}

TEST(Battery, MarksTheTickItCrosses70Degrees) {
    ElectricRig rig;
    Battery& battery = rig.electric->battery;
    rig.world().staticAirTemperature = 100;
    // 0.005 °C below the mark, with 100 °C air, so the warming in one tick carries it across.
    battery.temperature = 69.995f;
    rig.tick();  // the battery's first update only looks at itself
    EXPECT_FALSE(battery.crossed70);
    rig.tick();
    EXPECT_TRUE(battery.crossed70);
    rig.tick();
    // The flag marks only the tick that crosses; on the next tick the battery is already above 70
    // °C and the flag clears.
    EXPECT_FALSE(battery.crossed70);
}

TEST(Battery, DisconnectingItTakesGroundPowerOffAndKeepsItOff) {
    ElectricRig rig;
    Electric& e = *rig.electric;
    e.gpu.setConnected(true);
    ASSERT_TRUE(e.gpu.connected);
    // Taking the battery off line also disconnects the ground power.
    e.battery.setConnected(false);
    EXPECT_FALSE(e.gpu.connected);
    e.gpu.setConnected(true);
    EXPECT_FALSE(e.gpu.connected) << "ground power cannot be connected with the battery off";
    // Two guard toggles are needed because one only opens it; the close is what reconnects the
    // battery.
    e.battery.toggleGuard();  // open
    e.battery.toggleGuard();  // closing it puts the battery on line
    EXPECT_TRUE(e.battery.isConnected());
}

// Ground power on the bed: the parking brake, the ground and the ground speed
// come from the simulator's world through the flight controls and the GPS.
TEST(GroundPower, ReadyAMinuteAfterItIsAskedForWithTheParkingBrakeSet) {
    TestBed bed;
    bed.batteryOn().parked().start();
    Electric& e = *bed.aircraft()->electric();
    Gpu& gpu = e.gpu;
    gpu.setAvailable();
    // Power is ready between 59.9 s and 60.1 s after it is asked for.
    bed.runFor(59.9);
    EXPECT_FALSE(gpu.isPowerReady());
    bed.runFor(0.2);
    ASSERT_TRUE(gpu.isPowerReady());
    EXPECT_GE(gpu.voltage, 110);
    EXPECT_LE(gpu.voltage, 120);
    EXPECT_EQ(gpu.voltage, std::floor(gpu.voltage)) << "whole volts";
    // Switch position 2 puts ground power on AC generator bus 1 within one 0.1 s run.
    e.setGroundPowerSwitch(2);
    bed.runFor(0.1);
    EXPECT_TRUE(e.buses[AC_GENERATOR_BUS_1].powered);
}

TEST(GroundPower, GoneTwentySecondsAfterAnEngineStarts) {
    TestBed bed;
    bed.batteryOn().parked().start();
    Electric& e = *bed.aircraft()->electric();
    Gpu& gpu = e.gpu;
    gpu.setAvailable();
    bed.runFor(60.1);
    ASSERT_TRUE(gpu.isPowerReady());
    e.setGroundPowerSwitch(2);
    bed.runFor(0.1);
    ASSERT_TRUE(e.buses[AC_GENERATOR_BUS_1].powered);

    bed.sim().world().setEnginesRunning();
    bed.runFor(0.1);
    ASSERT_TRUE(bed.aircraft()->engine1()->combustion) << "the engines burn";
    // 0.1 + 19.7 = 19.8 s after the engines start power is still there; 0.3 s later, at 20.1 s, it
    // is gone.
    bed.runFor(19.7);
    EXPECT_TRUE(gpu.isPowerReady());
    bed.runFor(0.3);
    EXPECT_FALSE(gpu.isPowerReady());
    EXPECT_EQ(gpu.voltage, 0);
    EXPECT_EQ(e.sideSource[0], SIDE_NONE) << "the buses lose ground power with it";
}

TEST(GroundPower, GoesAtOnceWhenTheAircraftMovesOrItIsSentAway) {
    // Each pass builds a new bed: once the aircraft moves, once the unit is sent away; either way
    // power goes within 0.15 s.
    for (bool moving : {true, false}) {
        TestBed bed;
        bed.batteryOn().parked().start();
        Gpu& gpu = bed.aircraft()->electric()->gpu;
        gpu.setAvailable();
        bed.runFor(61);
        ASSERT_TRUE(gpu.isPowerReady());
        if (moving)
            bed.sim().world().flight.state.groundSpeed = 6;  // pushed back
        else
            gpu.clearAvailable();
        bed.runFor(0.15);
        EXPECT_FALSE(gpu.isPowerReady()) << (moving ? "moving" : "sent away");
    }
}

TEST(GroundPower, NeverReadyWithoutTheParkingBrakeOrInFlight) {
    for (bool inFlight : {false, true}) {
        TestBed bed;
        if (inFlight)
            bed.batteryOn().inAir(250, 5000);
        else
            bed.batteryOn().onGround();
        bed.start();
        bed.aircraft()->electric()->gpu.setAvailable();
        // 90 s is well past the 60 s the unit needs when it can be ready.
        bed.runFor(90);
        EXPECT_FALSE(bed.aircraft()->electric()->gpu.isPowerReady()) << (inFlight ? "in flight" : "brake released");
    }
}

TEST(Generator, OnLineWithItsEngineAndItsDriveWarmsWithTheLoad) {
    TestBed bed;
    bed.enginesRunning().start();
    Aircraft* a = bed.aircraft();
    Generator& g = a->electric()->generator1;
    EXPECT_EQ(g.voltage, g.nominalVoltage);
    EXPECT_TRUE(g.isAvailable());
    bed.runFor(120);
    ASSERT_GT(g.load, 0.0f);
    // The formulas use the load clamped to 0..200: at 100 A the drive runs at 100 °C and the rise
    // is 3 + 4 = 7 °C.
    const float l = std::clamp(g.load, 0.0f, 200.0f);
    EXPECT_NEAR(g.getDriveTemperature(), 80 + 40 * l / 200, 0.5);
    EXPECT_NEAR(g.getTemperatureRise(), 3 + 8 * l / 200, 0.5);

    // Fuel cut off: the engine stops and its generator with it.
    bed.root()->getEngine1()->setFuelLeverCutoff();
    bed.runFor(0.5);
    EXPECT_FALSE(a->engine1()->combustion);
    EXPECT_EQ(g.voltage, 0);
    EXPECT_EQ(a->electric()->sideSource[0], SIDE_NONE);
    // After 120 s without the engine, the drive cools to the static air temperature and the rise
    // falls to zero.
    bed.runFor(120);
    EXPECT_NEAR(g.getDriveTemperature(), a->adc()->getSat(), 0.01);
    EXPECT_NEAR(g.getTemperatureRise(), 0, 0.01);
}
TEST(Apu, StartSequenceAndItsTimings) {
    ElectricRig rig;
    rig.fuelForApu();
    Apu& apu = rig.electric->apu;
    // One tick before the switch moves, so the start is seen on a tick of its own.
    rig.tick();
    apu.setApuSwitch(APU_SWITCH_START);
    rig.tick();
    const std::int32_t start = rig.now();
    EXPECT_EQ(apu.state, APU_STARTING);
    EXPECT_EQ(apu.startTime, start);

    rig.runFor(0.45);
    EXPECT_EQ(apu.getApuSwitch(), APU_SWITCH_START);
    rig.runFor(0.05);
    // The switch moved at start + 500 ms, and the 5 s wait for the starter counts from that
    // spring-back.
    EXPECT_EQ(apu.getApuSwitch(), APU_SWITCH_ON) << "START springs back to ON after 500 ms";
    const std::int32_t springBack = apu.switchMovedTime;
    EXPECT_EQ(springBack, start + 500);
    EXPECT_TRUE(apu.isLowOilPressureLight());

    // The starter engages 5 s after the switch last moved.
    while (rig.now() < springBack + 4950) rig.tick();
    EXPECT_EQ(apu.getN(), 0);
    rig.runFor(0.1);
    EXPECT_GT(apu.getN(), 0);

    // 3 % at 8 %/s, 14 % at 7, 85 % at 4.8, 95 % at 4: about 19.2 s of spool-up.
    const double spoolUp = 3 / 8.0 + 11 / 7.0 + 71 / 4.8 + 10 / 4.0;
    // The 40 s bound stops the loop if the start never completes, and the ASSERT below then fails.
    while (apu.state == APU_STARTING && rig.now() < springBack + 40000) {
        if (apu.getN() >= 40) {
            // From 40 % N on, the oil pressure light must be out on every tick.
            EXPECT_FALSE(apu.isLowOilPressureLight());
        }
        rig.tick();
    }
    ASSERT_EQ(apu.state, APU_RUNNING);
    EXPECT_NEAR((apu.runningTime - springBack) / 1000.0, 5.0 + spoolUp, 0.15);
    EXPECT_GT(apu.egt, 300) << "the start heats the exhaust toward its ceiling";

    // The generator comes on line 7 s after the unit reached speed.
    const std::int32_t running = apu.runningTime;
    while (rig.now() < running + 6950) rig.tick();
    EXPECT_FALSE(apu.isGeneratorAvailable());
    rig.runFor(0.1);
    EXPECT_TRUE(apu.isGeneratorAvailable());
    EXPECT_EQ(apu.voltage, apu.nominalVoltage);
    EXPECT_EQ(apu.getFuelFlow(), 400) << "on line and loaded: 400 lb/h";
}

TEST(Apu, StartIsRefusedWithoutBatteryOrGroundPower) {
    ElectricRig rig;
    rig.fuelForApu();
    // With the battery off and no ground power, START has nothing to run the sequence from.
    rig.electric->battery.setConnected(false);
    rig.tick();
    rig.electric->apu.setApuSwitch(APU_SWITCH_START);
    rig.runFor(10);
    EXPECT_EQ(rig.electric->apu.state, APU_OFF);
    EXPECT_EQ(rig.electric->apu.getN(), 0);
}

TEST(Apu, RunsDownWithoutFuelAndFromOffFallsAt12PercentFirst) {
    {
        // Engine 1's tank, the one the APU draws from, is empty.
        TestBed bed;
        // The first fuel value is tank 1, empty here, and engine 1's selector takes the APU's fuel
        // from it.
        bed.apuRunning().fuel(0, 5000).start();
        EXPECT_EQ(bed.aircraft()->electric()->apu.state, APU_RUNNING) << "at the first tick";
        bed.runFor(0.2);
        EXPECT_EQ(bed.aircraft()->fuelSystem()->engine1Selector, TANK_SELECTOR_LEFT);
        EXPECT_EQ(bed.aircraft()->electric()->apu.state, APU_RUNNING_DOWN);
    }
    {
        ElectricRig rig;
        apuRunning(rig);
        Apu& apu = rig.electric->apu;
        apu.setApuSwitch(APU_SWITCH_OFF);
        rig.tick();
        EXPECT_EQ(apu.state, APU_RUNNING_DOWN);
        const float n0 = apu.getN();
        rig.runFor(1);
        // The first second after OFF takes 12 points of N off.
        EXPECT_NEAR(n0 - apu.getN(), 12, 0.01);
        rig.runFor(60);
        EXPECT_EQ(apu.state, APU_OFF);
        EXPECT_EQ(apu.getN(), 0);
    }
}

TEST(Apu, EgtReadsZeroAfter300SecondsSwitchedOff) {
    TestBed bed;
    bed.apuRunning().start();
    Aircraft* a = bed.aircraft();
    Apu& apu = a->electric()->apu;
    bed.runFor(1);
    apu.setApuSwitch(APU_SWITCH_OFF);
    const std::int32_t off = apu.switchOffTime;
    while (elapsedMs(a->getTime(), off) < 299900) bed.frame(1.0 / 18.0);
    EXPECT_GT(apu.getEgt(), 0);
    while (elapsedMs(a->getTime(), off) <= 300000) bed.frame(1.0 / 18.0);
    EXPECT_EQ(apu.getEgt(), 0);
    EXPECT_GT(apu.egt, 0) << "the stored temperature stays";
}
TEST(Apu, BurnsFromTheSimulatorsSelectedTankPoundByPound) {
    // The tank is the one the fuel system chose for engine 1.
    struct Row {
        const char* what;
        std::initializer_list<int> pumps;
        bool crossfeed;
        // A member pointer to the tank the row expects to shrink.
        double SimAircraftData::*tank;
    } rows[] = {
        {"no pumps: its own tank", {}, false, &SimAircraftData::tank1Quantity},
        {"centre pumps: the centre tank", {PUMP_CENTRE_L, PUMP_CENTRE_R}, false, &SimAircraftData::centreTankQuantity},
        {"crossfeed from tank 2 alone", {PUMP_TANK2_A}, true, &SimAircraftData::tank2Quantity},
    };
    for (const Row& row : rows) {
        TestBed bed;
        bed.apuRunning().fuel(1000, 1000, 1000).start();
        FuelSystem& fuel = *bed.aircraft()->fuelSystem();
        // Every pump is cleared first, so only the row's pumps run.
        for (std::uint8_t& p : fuel.pumps) p = 0;
        for (int p : row.pumps) fuel.pumps[p] = 1;
        fuel.crossfeedOpen = row.crossfeed;
        // One second of running before the reading, so the tank choice has settled.
        bed.runFor(1);
        SimAircraftData& data = bed.sim().aircraftData();
        const double before = data.*row.tank;
        const double total = data.tank1Quantity + data.tank2Quantity + data.centreTankQuantity;
        // 400 lb/h for 30 s is 3.33 lb; taken out a whole pound at a time, the tank loses 3 or 4
        // lb.
        bed.runFor(30);  // 400 lb/h: 3.3 lb
        // What has burned goes out of the tank each time it passes a pound.
        const double burned = before - data.*row.tank;
        EXPECT_GE(burned, 3) << row.what;
        EXPECT_LE(burned, 4.1) << row.what;
        // The drop in the three tanks together equals the drop in the chosen tank, so no other
        // tank lost fuel.
        EXPECT_EQ(total - (data.tank1Quantity + data.tank2Quantity + data.centreTankQuantity), burned) << row.what;
    }
}
TEST(Apu, SpoolUpDoesNotDependOnTheFrameRate) {
    auto nAfter = [](bool uneven, bool pauses) {
        ElectricRig rig;
        rig.fuelForApu();
        rig.tick();
        rig.electric->apu.setApuSwitch(APU_SWITCH_START);
        rig.tick();
        if (uneven)
            rig.runUneven(15);
        else
            rig.runFor(15);
        if (pauses)
            for (int i = 0; i < 40; ++i) rig.tick(0);
        return rig.electric->apu.getN();
    };
    const float even = nAfter(false, false);
    // 15 s after START the starter has run for about 9.5 s, enough for more than 30 % N.
    EXPECT_GT(even, 30);
    EXPECT_NEAR(nAfter(true, false), even, 1.5) << "frames of 20 to 200 ms";
    EXPECT_EQ(nAfter(false, true), even) << "paused frames change nothing";
}

TEST(GroundPower, TheBedsGroundPowerStateFeedsTheBuses) {
    TestBed bed;
    // The bed's ground power state makes the GPU ready from the first tick and puts it on both
    // sides.
    bed.groundPowerConnected().start();
    Electric& e = *bed.aircraft()->electric();
    EXPECT_TRUE(e.gpu.isPowerReady());
    EXPECT_EQ(e.sideSource[0], SIDE_GROUND_POWER);
    EXPECT_EQ(e.sideSource[1], SIDE_GROUND_POWER);
}
