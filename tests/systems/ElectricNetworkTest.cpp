/*
 * Tests the electrical network with ElectricRig, which holds one aircraft and its Electric and
 * advances them tick by tick. Each test sets world inputs (on ground, pitch mode, burning engines)
 * and electrical fields directly. A table test maps source and switch combinations to a
 * 13-character bus pattern, and load tests put fixed amps on buses through a LoadStub and follow
 * them through TRs, inverter and charger to generators, ground power and battery. The switch and
 * meter tests cover spring return, guards, selector limits, contactor rules and which source each
 * meter position reads. Power-on and power-off stamps are checked against rig.now(), including
 * ticks at module time 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "systems/EicasDau.h"
#include "tests/systems/ElectricRig.h"

namespace {

// The stand-in load is the only one: the other systems are taken out.
void addLoad(ElectricRig& rig, ElectricalLoads draw) {
    // Clearing the other systems first makes the stub's draw the only load that reaches the
    // network. The stub is placed in the engine 3 slot.
    rig.keepOnlyTheNetwork();
    rig.aircraft->systems[SLOT_ENGINE_3] = new LoadStub(draw);
}

// Every bus not listed stays at 0 A, so amps({{DC_BUS_1, 10}}) puts 10 A on DC bus 1 and nothing
// anywhere else.
ElectricalLoads amps(std::initializer_list<std::pair<int, float>> entries) {
    ElectricalLoads l{};
    for (auto [bus, a] : entries) l.bus[bus] = a;
    return l;
}

// Gives one character per bus in e.buses order, '1' when powered.
std::string networkPoweredBuses(const Electric& e) {
    std::string s;
    for (const PowerBus& b : e.buses) s += b.powered ? '1' : '0';
    return s;
}

}  // namespace

// Bus power by source: which of the 13 buses are powered for a given set of
// sources and switches. Columns are buses 0 to 12.
TEST(ElectricNetwork, BusPowerBySources) {
    // side1 and side2 are compared with the SIDE_ constants in the loop, and pitchMode 7 is the
    // value used by the rows named for the glide slope.
    struct Row {
        const char* name;
        int side1, side2;
        bool batterySwitch, batteryConnected;
        int standby;  // 0 AUTO, 1 OFF, 2 BAT
        bool onGround;
        int pitchMode;
        bool tr1Failed;
        const char* expected;
    };
    // Comparing rows shows each rule's reach. With both generators, disconnecting the battery
    // loses only bus 12, and standby OFF loses only buses 6 and 9.
    const Row rows[] = {
        {"both generators", 1, 1, true, true, 0, true, 0, false, "1111111111111"},
        {"ground power on both sides", 3, 3, true, true, 0, true, 0, false, "1111111111111"},
        {"generator 1 lost in flight: transfer keeps both transfer buses", 0, 1, true, true, 0, false, 0, false,
         "0101111111111"},
        {"generator 1 lost, battery switch off: no transfer, standby on battery", 0, 1, false, true, 0, false, 0,
         false, "0101011111111"},
        {"APU on side 1 only, ground", 2, 0, true, true, 0, true, 0, false, "1010111111111"},
        {"no AC in flight: standby AUTO goes to battery", 0, 0, true, true, 0, false, 0, false, "0000001001111"},
        {"no AC on the ground: standby AUTO off", 0, 0, true, true, 0, true, 0, false, "0000000000111"},
        {"no AC on the ground, standby BAT", 0, 0, true, true, 2, true, 0, false, "0000001001111"},
        {"standby OFF with both generators", 1, 1, true, true, 1, true, 0, false, "1111110110111"},
        {"battery disconnected, no AC", 0, 0, true, false, 0, false, 0, false, "0000000000000"},
        {"battery disconnected, both generators", 1, 1, true, false, 0, true, 0, false, "1111111111110"},
        {"glide slope with both generators", 1, 1, true, true, 0, true, 7, false, "1111111111111"},
        {"TR 1 failed: DC bus 1 through the cross-tie", 1, 1, true, true, 0, true, 0, true, "1111111111111"},
        {"TR 1 failed on the glide slope: DC bus 1 and DC standby lost", 1, 1, true, true, 0, true, 7, true,
         "1111111010111"},
    };
    ElectricRig rig;
    // Every row starts from freshNetwork, and its inputs are made consistent with its sources:
    // engines burn where a side is a generator, the APU is forced running where any side uses it,
    // and the ground power unit is made ready when side 1 uses it. Only then are the sources and
    // switches written, and one tick computes the buses.
    for (const Row& row : rows) {
        rig.freshNetwork();
        Electric& e = *rig.electric;
        rig.fuelForApu();
        rig.world().onGround = row.onGround;
        rig.world().pitchMode = row.pitchMode;
        rig.world().engineBurning[0] = row.side1 == SIDE_GENERATOR;
        rig.world().engineBurning[1] = row.side2 == SIDE_GENERATOR;
        // A running APU at full N with runningTime LONG_AGO has a generator that is available at
        // once, with no start sequence, as the APU switch test asserts.
        if (row.side1 == SIDE_APU || row.side2 == SIDE_APU) {
            e.apu.state = APU_RUNNING;
            e.apu.n = 100;
            e.apu.runningTime = LONG_AGO;
            e.apu.apuSwitch = e.apu.switchLast = APU_SWITCH_ON;
        }
        if (row.side1 == SIDE_GROUND_POWER) {
            e.gpu.voltage = 115;
            e.gpu.connected = true;
        }
        // A nominal voltage of zero is how the rows fail TR 1.
        if (row.tr1Failed) e.tr1.nominalVoltage = 0;
        e.sideSource[0] = row.side1;
        e.sideSource[1] = row.side2;
        e.batterySwitch = row.batterySwitch;
        e.battery.connected = row.batteryConnected;
        e.standbyPowerSwitch = row.standby;
        rig.tick();
        EXPECT_EQ(networkPoweredBuses(e), row.expected) << row.name;
    }
}

TEST(ElectricNetwork, GlideSlopeOpensTheCrossTieSoEachDcBusHasItsOwnTr) {
    ElectricRig rig;
    // There are 10 A and 20 A on the two DC buses, so with the cross-tie closed each TR carries
    // (10 + 20) / 2 = 15 A.
    addLoad(rig, amps({{DC_BUS_1, 10}, {DC_BUS_2, 20}}));
    rig.generatorsOnLine();
    Electric& e = *rig.electric;
    EXPECT_TRUE(e.dcCrossTie);
    EXPECT_FLOAT_EQ(e.tr1.load, 15) << "closed cross-tie: TR 1 and 2 share both DC buses";
    EXPECT_FLOAT_EQ(e.tr2.load, 15);

    // Pitch mode 7 opens the tie, after which each TR carries only its own bus: 10 A and 20 A.
    rig.world().pitchMode = 7;
    rig.tick();
    EXPECT_FALSE(e.dcCrossTie);
    EXPECT_FLOAT_EQ(e.tr1.load, 10);
    EXPECT_FLOAT_EQ(e.tr2.load, 20);

    e.batterySwitch = false;  // with the battery switch off the cross-tie stays closed
    rig.tick();
    EXPECT_TRUE(e.dcCrossTie);
}

TEST(ElectricNetwork, LoadsFlowFromDcBusesThroughTrsToTheGenerators) {
    ElectricRig rig;
    addLoad(rig, amps({{AC_MAIN_BUS_1, 30}, {AC_MAIN_BUS_2, 40}, {DC_BUS_1, 10}, {DC_BUS_2, 20}}));
    rig.generatorsOnLine();
    Electric& e = *rig.electric;
    // Each TR's 15 A at 28 V is booked on the AC side at 115 V with a factor of 1.1: 15 × 28 / 115
    // × 1.1 ≈ 4.017 A. That amount appears on AC transfer bus 1 and is added to each generator's
    // own main bus load.
    const float trAc = 15.0f * 28.0f / 115.0f * 1.1f;
    EXPECT_NEAR(e.buses[AC_TRANSFER_BUS_1].load, trAc, 1e-4);
    EXPECT_NEAR(e.generator1.load, 30 + trAc, 1e-3);
    EXPECT_NEAR(e.generator2.load, 40 + trAc, 1e-3);
    EXPECT_FLOAT_EQ(e.battery.load, 0) << "a full battery takes no charge";
    // The galley hangs on both main buses.
    e.toggleGalleyPower();
    // The galley adds 10 A to each generator, taking them from 30 and 40 to 40 and 50 beyond the
    // TR share.
    rig.tick();
    rig.tick();
    EXPECT_NEAR(e.generator1.load, 40 + trAc, 1e-3);
    EXPECT_NEAR(e.generator2.load, 50 + trAc, 1e-3);
}

TEST(ElectricNetwork, DeadDcBusCarriesNoLoad) {
    ElectricRig rig;
    addLoad(rig, amps({{DC_BUS_1, 10}, {DC_BUS_2, 20}, {HOT_BATTERY_BUS, 4}}));
    Electric& e = *rig.electric;
    // On the ground with no generator, only the battery feeds the network.
    rig.world().onGround = true;
    rig.tick();
    // On the battery alone: DC buses 1 and 2 are dead and their entries dropped.
    EXPECT_FALSE(e.buses[DC_BUS_1].powered);
    EXPECT_FLOAT_EQ(e.buses[DC_BUS_1].load, 0);
    EXPECT_FLOAT_EQ(e.buses[DC_BUS_2].load, 0);
    // Of the three entries, only the 4 A on the hot battery bus still has a powered bus to draw
    // from.
    EXPECT_NEAR(e.battery.load, 4, 1e-4) << "the battery carries the hot battery bus";
}

TEST(ElectricNetwork, StandbyBusesOnBatteryDrawThroughTheInverter) {
    ElectricRig rig;
    addLoad(rig, amps({{AC_STANDBY_BUS, 2}, {DC_STANDBY_BUS, 1}}));
    // In flight with no AC, standby AUTO moves to the battery, so the AC standby bus's 2 A is
    // drawn through the inverter: 2 × 115 / 28 × 1.1 ≈ 9.036 A DC. Adding the DC standby bus's 1 A
    // gives 10.036 A on the battery bus.
    rig.world().onGround = false;
    rig.tick();
    Electric& e = *rig.electric;
    ASSERT_TRUE(e.standbyOnBattery);
    const float batteryBus = 2.0f * 115.0f / 28.0f * 1.1f + 1.0f;
    EXPECT_NEAR(e.buses[BATTERY_BUS].load, batteryBus, 1e-4);
    EXPECT_NEAR(e.battery.load, batteryBus, 1e-4);
    // DC meter position 2 reads the battery's discharge as a negative current. AC position 0
    // follows the standby bus, here fed by the inverter.
    e.dcMeterSelector = 2;
    EXPECT_NEAR(e.getDcAmps(), -batteryBus, 1e-4) << "the BAT position shows the discharge";
    e.acMeterSelector = 0;
    EXPECT_FLOAT_EQ(e.getAcFrequency(), e.inverterFrequency);
    EXPECT_FLOAT_EQ(e.getAcVolts(), e.inverterVoltage);
}

TEST(ElectricNetwork, ChargerOnItsOwnWorksWithHysteresis) {
    ElectricRig rig;
    Electric& e = *rig.electric;
    // All three TRs failed: the charger alone keeps the battery, between 26 and 27.9 V.
    e.tr1.nominalVoltage = e.tr2.nominalVoltage = e.tr3.nominalVoltage = 0;
    rig.generatorsOnLine();
    ASSERT_TRUE(e.chargerPowered);

    struct Step {
        float charge;
        bool charging;
        const char* why;
    };
    const Step steps[] = {
        {98.9f, false, "27.88 V, never dropped to 26 V: not charging"},
        {70.0f, true, "25.5 V: charging starts"},
        {90.0f, true, "between the limits: keeps charging"},
        {99.2f, false, "27.92 V: charging stops"},
        {98.9f, false, "back between the limits: stays off"},
    };
    // When charging, the expected current is 100 minus the charge, clamped to 5 to 40 A: at 70 it
    // is 30 A and at 90 it is 10 A. It appears as a negative battery load.
    for (const Step& s : steps) {
        e.battery.charge = s.charge;
        rig.tick();
        EXPECT_EQ(e.charging, s.charging) << s.why;
        const float expected = s.charging ? std::clamp(100.0f - e.battery.charge, 5.0f, 40.0f) : 0.0f;
        EXPECT_NEAR(e.battery.load, -expected, 1e-3) << s.why;
    }
}

TEST(ElectricNetwork, ChargerDrawComesFromGroundPowerWhenGeneratorBus1IsDead) {
    ElectricRig rig;
    Electric& e = *rig.electric;
    // Side 2 alone on ground power: bus 3 powers the charger, bus 0 is dead.
    e.gpu.voltage = 115;
    e.gpu.connected = true;
    e.sideSource[1] = SIDE_GROUND_POWER;
    // With the battery switch off there is no transfer, so bus 0 stays dead while side 2 runs on
    // ground power.
    e.batterySwitch = false;  // no transfer
    e.battery.charge = 80;
    rig.tick();
    ASSERT_TRUE(e.chargerPowered);
    ASSERT_FALSE(e.buses[AC_GENERATOR_BUS_1].powered);
    // A charge of 80 gives 100 − 80 = 20 A, inside the 5 to 40 A clamp.
    EXPECT_NEAR(e.battery.load, -20, 1e-3);
    // The ground power unit carries the charger's AC draw and the whole of side 2.
    const float charger = (e.buses[HOT_BATTERY_BUS].load + 20.0f) * 28.0f / 115.0f * 1.1f;
    EXPECT_NEAR(e.gpu.load, charger + e.buses[AC_GENERATOR_BUS_2].load, 1e-3);
}

TEST(ElectricNetwork, SourceThatGoesAwayDropsItsSideOnTheSameTick) {
    ElectricRig rig;
    rig.generatorsOnLine();
    Electric& e = *rig.electric;
    ASSERT_TRUE(e.buses[AC_GENERATOR_BUS_1].powered);
    // Engine 1 stops burning, and on that same tick side 1 falls to SIDE_NONE instead of keeping a
    // generator that no longer turns.
    rig.world().engineBurning[0] = false;
    rig.tick();
    EXPECT_EQ(e.sideSource[0], SIDE_NONE);
    EXPECT_FALSE(e.buses[AC_GENERATOR_BUS_1].powered);
    EXPECT_TRUE(e.buses[AC_TRANSFER_BUS_1].powered) << "the transfer takes over";
    EXPECT_TRUE(e.isBus0OffLight());
    // The GEN OFF BUS light stays dark, because it is lit only for a generator that is available
    // but off its bus.
    EXPECT_TRUE(e.isGen1OffBusLight() == false) << "generator 1 is not available";
}

TEST(ElectricSwitches, SpringLoadedSwitchReturnsToCentreAfter500Ms) {
    ElectricRig rig;
    rig.generatorsOnLine();
    Electric& e = *rig.electric;
    // Position 2 still reads 2 after 0.45 s and 0 after 0.55 s, so the return happens at 0.5 s.
    // Ground power position 1 behaves the same way.
    e.setGen1Switch(2);
    rig.runFor(0.45);
    EXPECT_EQ(e.getGen1Switch(), 2);
    rig.runFor(0.1);
    EXPECT_EQ(e.getGen1Switch(), 0);
    e.setGroundPowerSwitch(1);
    rig.runFor(0.45);
    EXPECT_EQ(e.getGroundPowerSwitch(), 1);
    rig.runFor(0.1);
    EXPECT_EQ(e.getGroundPowerSwitch(), 0);
}

TEST(ElectricSwitches, GeneratorSwitchesTakeAndTripTheirSide) {
    ElectricRig rig;
    Electric& e = *rig.electric;
    rig.world().engineBurning[0] = true;
    rig.tick();
    // Engine 1 is burning but its generator is not closed onto the bus, which lights GEN OFF BUS.
    EXPECT_TRUE(e.isGen1OffBusLight());
    // The switch acts at once, without a tick: position 2 closes the generator onto side 1 and
    // position 1 trips it.
    e.setGen1Switch(2);
    EXPECT_EQ(e.sideSource[0], SIDE_GENERATOR);
    EXPECT_TRUE(e.generator1.connected);
    rig.tick();
    EXPECT_FALSE(e.isGen1OffBusLight());
    EXPECT_TRUE(e.buses[AC_GENERATOR_BUS_1].powered);
    e.setGen1Switch(1);
    EXPECT_EQ(e.sideSource[0], SIDE_NONE);
    EXPECT_FALSE(e.generator1.connected);
    // A generator that is not turning cannot be closed onto its bus.
    e.setGen2Switch(2);
    EXPECT_EQ(e.sideSource[1], SIDE_NONE);
    EXPECT_FALSE(e.generator2.connected);
    // Positions outside the switch are ignored.
    e.setGen2Switch(7);
    // No time has passed since setGen2Switch(2), so the switch still reads 2 after 7 is refused.
    EXPECT_EQ(e.getGen2Switch(), 2);
}

TEST(ElectricSwitches, ApuGeneratorCarriesOneSideOnlyInFlight) {
    // The same APU setup runs in the air and on the ground. Only on the ground may the APU
    // generator take side 2 while it already holds side 1.
    for (bool onGround : {false, true}) {
        ElectricRig rig;
        Electric& e = *rig.electric;
        rig.fuelForApu();
        e.apu.state = APU_RUNNING;
        e.apu.n = 100;
        e.apu.runningTime = LONG_AGO;
        e.apu.apuSwitch = e.apu.switchLast = APU_SWITCH_ON;
        rig.world().onGround = onGround;
        rig.tick();
        ASSERT_TRUE(e.apu.isGeneratorAvailable());
        e.setApuGen1Switch(2);
        EXPECT_EQ(e.sideSource[0], SIDE_APU);
        e.setApuGen2Switch(2);
        EXPECT_EQ(e.sideSource[1], onGround ? SIDE_APU : SIDE_NONE) << (onGround ? "ground" : "flight");
        e.setApuGen1Switch(1);
        EXPECT_EQ(e.sideSource[0], SIDE_NONE);
    }
}

TEST(ElectricSwitches, GroundPowerFeedsOnlyWhileItsContactorIsClosed) {
    ElectricRig rig;
    Electric& e = *rig.electric;
    e.gpu.voltage = 115;  // ready at the stand
    // With the battery off, the ground power switch cannot close the contactor even though the
    // unit is ready.
    e.battery.setConnected(false);
    e.setGroundPowerSwitch(2);
    EXPECT_FALSE(e.gpu.connected) << "the contactor needs the battery";
    EXPECT_EQ(e.sideSource[0], SIDE_NONE) << "nothing changes over while it stays open";
    EXPECT_EQ(e.sideSource[1], SIDE_NONE);

    e.battery.setConnected(true);
    e.setGroundPowerSwitch(2);
    EXPECT_TRUE(e.gpu.connected);
    rig.tick();
    EXPECT_EQ(networkPoweredBuses(e), "1111111111111");

    // Taking the battery off opens the ground power contactor: both sides drop.
    e.battery.setConnected(false);
    EXPECT_FALSE(e.gpu.connected);
    rig.tick();
    EXPECT_EQ(e.sideSource[0], SIDE_NONE);
    EXPECT_EQ(e.sideSource[1], SIDE_NONE);
    EXPECT_FALSE(e.buses[AC_GENERATOR_BUS_1].powered);
}

TEST(ElectricSwitches, GuardsAndSelectors) {
    ElectricRig rig;
    Electric& e = *rig.electric;
    e.toggleBattery();
    EXPECT_FALSE(e.isBatteryOn());
    e.toggleBatteryGuard();
    EXPECT_TRUE(e.isBatteryGuardOpen());
    e.toggleBatteryGuard();
    EXPECT_TRUE(e.isBatteryOn()) << "closing the guard pushes the switch on";

    // Three increments from AUTO stop at BAT (2), and closing the guard sets the switch back to
    // AUTO.
    e.toggleStandbyGuard();
    e.incStandbyPowerSwitch();
    e.incStandbyPowerSwitch();
    e.incStandbyPowerSwitch();
    EXPECT_EQ(e.getStandbyPowerSwitch(), 2);
    e.toggleStandbyGuard();
    EXPECT_EQ(e.getStandbyPowerSwitch(), 0) << "closing the guard returns it to AUTO";

    // Eight steps push each selector past its range, and they stop at the ends: DC at 5 and AC at
    // 0.
    for (int i = 0; i < 8; ++i) e.incDcMeterSelector();
    EXPECT_EQ(e.getDcMeterSelector(), 5);
    for (int i = 0; i < 8; ++i) e.decAcMeterSelector();
    EXPECT_EQ(e.getAcMeterSelector(), 0);
}

TEST(ElectricMeters, ReadTheSelectedSource) {
    ElectricRig rig;
    rig.generatorsOnLine();
    Electric& e = *rig.electric;
    struct Row {
        int dc;
        // DC meter positions 0 to 5 map to the sources named beside each row. Only position 0
        // averages two TRs.
        float volts;
    } dcRows[] = {
        {0, (e.tr1.nominalVoltage + e.tr2.nominalVoltage) / 2},  // STBY PWR: TR 1 and TR 2 averaged
        {1, e.tr3.nominalVoltage},                               // BAT BUS: TR 3
        {2, e.battery.voltage},
        {3, e.tr1.nominalVoltage},
        {4, e.tr2.nominalVoltage},
        {5, e.tr3.nominalVoltage},
    };
    for (const Row& r : dcRows) {
        e.dcMeterSelector = r.dc;
        EXPECT_FLOAT_EQ(e.getDcVolts(), r.volts) << "DC meter at " << r.dc;
    }
    struct AcRow {
        int ac;
        float frequency, volts;
    } acRows[] = {
        {0, e.generator1.frequency, e.generator1.voltage},  // standby bus fed from side 1
        {1, 0, 0},                                          // ground power not there
        {2, e.generator1.frequency, e.generator1.voltage},
        {3, 0, 0},
        {4, e.generator2.frequency, e.generator2.voltage},
        {5, 0, 0},  // the inverter is not running
    };
    for (const AcRow& r : acRows) {
        e.acMeterSelector = r.ac;
        EXPECT_FLOAT_EQ(e.getAcFrequency(), r.frequency) << "AC meter at " << r.ac;
        EXPECT_FLOAT_EQ(e.getAcVolts(), r.volts) << "AC meter at " << r.ac;
    }
}

TEST(ElectricMeters, OnlyTheBatteryPositionReadsWithoutDcPower) {
    ElectricRig rig;
    Electric& e = *rig.electric;
    e.battery.setConnected(false);
    // With the battery disconnected there is no DC power. The battery position still reads 28 V,
    // every other DC position reads 0, and annunciator lights stay dark.
    rig.tick();
    ASSERT_FALSE(e.isAnnunciatorPowerAvailable());
    e.dcMeterSelector = 2;
    EXPECT_FLOAT_EQ(e.getDcVolts(), 28);
    e.dcMeterSelector = 3;
    EXPECT_FLOAT_EQ(e.getDcVolts(), 0);
    EXPECT_FALSE(e.isBus0OffLight()) << "lights are dark without DC power";
}

TEST(ElectricNetwork, PowerTimesAreStampedOnChange) {
    ElectricRig rig;
    Electric& e = *rig.electric;
    // In flight the battery brings DC power and the standby bus on at the first tick, so both on
    // stamps equal rig.now().
    rig.world().onGround = false;
    rig.tick();
    EXPECT_EQ(e.getDcPowerOnTime(), rig.now()) << "the battery brings DC power on the first tick";
    EXPECT_EQ(e.getBus6PowerOnTime(), rig.now()) << "and the standby bus in flight";
    rig.runFor(1);
    e.battery.setConnected(false);
    rig.tick();
    EXPECT_EQ(e.getDcPowerOffTime(), rig.now());
    EXPECT_EQ(e.getBatteryPowerOffTime(), rig.now());
    EXPECT_EQ(e.getBus6PowerOffTime(), rig.now());
    EXPECT_LT(e.getDcPowerOnTime(), e.getDcPowerOffTime());
}

// Battery power stamps hold when two of them fall on the same module time: a
// first tick at time 0, or a paused frame in which the battery goes off again.
TEST(ElectricNetwork, BatteryPowerTimesHoldOnTheSameMillisecond) {
    ElectricRig rig;
    Electric& e = *rig.electric;
    // Module time is forced to 0. The battery is already supplying at that first tick, so no on
    // stamp is written and the off stamp stays at 0.
    rig.aircraft->elapsedSinceStart -= rig.now();  // module time 0
    ASSERT_EQ(rig.now(), 0);
    rig.tick(0);
    EXPECT_EQ(e.getBatteryPowerOnTime(), LONG_AGO) << "the battery supplied as built: nothing came on";
    rig.runFor(1);
    EXPECT_EQ(e.getBatteryPowerOnTime(), LONG_AGO) << "and was never off since";
    EXPECT_EQ(e.getBatteryPowerOffTime(), 0);

    // Off and back on within two zero-length ticks, both stamps land on the same paused time and
    // stay there after a second of running.
    const std::int32_t paused = rig.now();
    e.battery.setConnected(false);
    rig.tick(0);
    e.battery.setConnected(true);
    rig.tick(0);
    EXPECT_EQ(e.getBatteryPowerOffTime(), paused);
    EXPECT_EQ(e.getBatteryPowerOnTime(), paused);
    rig.runFor(1);
    EXPECT_EQ(e.getBatteryPowerOnTime(), paused) << "back on in the paused frame, on since";
    EXPECT_EQ(e.getBatteryPowerOffTime(), paused);
}
