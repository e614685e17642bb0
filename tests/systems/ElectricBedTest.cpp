/*
 * Drives the electrical system end to end through TestBed and, in one case, ElectricRig. TestBed
 * builds a simulator and aircraft, applies a startup preset (cold and dark, battery on, APU
 * running or engines running), runs the first tick in start() and advances simulated time with
 * runFor. The tests check bus power patterns, battery power-on stamps, the APU start sequence and
 * its fuel use, and a saved flight's round trip through FlightDocument, including key order and
 * block sizes. They also check clamping of damaged saved values, and the Scenario runner's call
 * and expect commands with their error messages. Each test builds its own bed or rig, so no state
 * passes between tests.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/FlightDocument.h"
#include "host/calls/InterfaceCalls.h"
#include "host/Scenario.h"
#include "systems/EicasDau.h"
#include "tests/systems/ElectricRig.h"

namespace {

// Gives one character per bus in e.buses order, '1' when powered. A 13-bus network then reads like
// "0000000000111", where only the last three buses have power.
std::string bedPoweredBuses(const Electric& e) {
    std::string s;
    for (const PowerBus& b : e.buses) s += b.powered ? '1' : '0';
    return s;
}

}  // namespace

TEST(ElectricStartup, ColdAndDarkLeavesEverythingOff) {
    TestBed bed;
    // start() runs the first tick, and runFor(2) adds two seconds of simulated time before the
    // cold-and-dark state is checked.
    bed.coldAndDark().start().runFor(2);
    const Electric& e = *bed.aircraft()->electric();
    EXPECT_EQ(bedPoweredBuses(e), "0000000000000");
    EXPECT_FALSE(e.battery.connected);
    EXPECT_TRUE(e.battery.guardOpen);
    EXPECT_FALSE(e.dcPowerAvailable);
    EXPECT_EQ(bed.sim().variables().token(364), 0) << "the simulator's master battery follows the panel";
    EXPECT_EQ(bed.sim().variables().token(740), 1) << "the simulator's avionics master is kept on";
    EXPECT_EQ(e.batteryOnTime, LONG_AGO) << "never stamped: battery power never came on";
}

TEST(ElectricStartup, BatteryPowerOnIsStampedWhenTheBatteryComesOn) {
    TestBed bed;
    bed.coldAndDark().start().runFor(2);
    Electric& e = *bed.aircraft()->electric();
    ASSERT_EQ(e.getBatteryPowerOnTime(), LONG_AGO);
    // The time is sampled before the battery is connected, so an on stamp greater than it can only
    // come from a tick that follows.
    const std::int32_t before = bed.aircraft()->getTime();
    e.battery.toggleGuard();
    e.battery.setConnected(true);
    bed.runFor(0.1);
    EXPECT_GT(e.getBatteryPowerOnTime(), before) << "stamped at the next tick";
    EXPECT_LE(e.getBatteryPowerOnTime(), bed.aircraft()->getTime());
    // The off stamp must stay earlier than the new on stamp, so both stamps are ordered after the
    // change.
    EXPECT_LT(e.getBatteryPowerOffTime(), e.getBatteryPowerOnTime());
}

TEST(ElectricStartup, BatteryOnPowersTheBatteryBusesAndTheSimulatorFollows) {
    TestBed bed;
    bed.batteryOn().onGround().start().runFor(1);
    Electric& e = *bed.aircraft()->electric();
    // On the battery alone only the last three buses carry power, yet annunciator power is
    // available.
    EXPECT_EQ(bedPoweredBuses(e), "0000000000111");
    EXPECT_TRUE(e.isAnnunciatorPowerAvailable());
    EXPECT_TRUE(e.isOnBatteryOnly());
    EXPECT_EQ(bed.sim().variables().token(364), 1);

    // Disconnecting the battery drops those three buses and token 364 within 0.2 s, so the token
    // follows the panel in both directions.
    e.battery.setConnected(false);
    bed.runFor(0.2);
    EXPECT_EQ(bed.sim().variables().token(364), 0);
    EXPECT_EQ(bedPoweredBuses(e), "0000000000000");
}

TEST(ElectricStartup, ModeOnePowersTheBusesFromTheApuAtTheFirstTick) {
    TestBed bed;
    // Only the first tick has run, so everything asserted below comes from the startup mode
    // itself: N is already 100 and EGT sits at its ceiling with no time to spool.
    bed.apuRunning().start();  // the first tick only
    const Electric& e = *bed.aircraft()->electric();
    EXPECT_EQ(e.sideSource[0], SIDE_APU);
    EXPECT_EQ(e.sideSource[1], SIDE_APU);
    // Only buses 0 to 5 are compared in APU mode.
    EXPECT_EQ(bedPoweredBuses(e).substr(0, 6), "111111");
    EXPECT_FLOAT_EQ(e.apu.n, 100);
    EXPECT_FLOAT_EQ(e.apu.egt, e.apu.egtCeiling);
    EXPECT_EQ(e.apu.apuSwitch, APU_SWITCH_ON);
    EXPECT_TRUE(e.battery.connected);
    EXPECT_FALSE(e.galleySwitch);
}

TEST(ElectricStartup, ModeTwoPowersTheBusesFromTheGenerators) {
    TestBed bed;
    bed.enginesRunning().start();  // the first tick only
    const Electric& e = *bed.aircraft()->electric();
    EXPECT_EQ(e.sideSource[0], SIDE_GENERATOR);
    EXPECT_EQ(e.sideSource[1], SIDE_GENERATOR);
    EXPECT_EQ(bedPoweredBuses(e), "1111111111111");
    EXPECT_TRUE(e.galleyPowered);
    EXPECT_TRUE(e.generator1.connected && e.generator2.connected);
    // Thirty more seconds show that the generator pattern is kept while the engines run, not just
    // set once.
    bed.runFor(30);
    EXPECT_EQ(bedPoweredBuses(e), "1111111111111") << "and so it stays with the engines running";
}

TEST(ElectricStartup, AppliesOnceWhileTheClockStillStandsAtZero) {
    ElectricRig rig(0);
    Electric& e = *rig.electric;
    rig.aircraft->elapsedSinceStart -= rig.now();  // a paused first tick: module time 0
    // Both ticks run at module time 0. The startup mode is applied on the first tick only;
    // applying it again on the second would take the battery the crew just connected back off
    // line.
    rig.tick(0);
    ASSERT_FALSE(e.battery.connected) << "cold and dark";
    e.battery.setConnected(true);
    rig.tick(0);
    EXPECT_TRUE(e.battery.connected) << "the crew's battery stays on line";
    rig.tick();
    EXPECT_TRUE(e.battery.connected);
}

TEST(ElectricStartup, SavedStateWinsOverTheStartupMode) {
    TempFolder files;
    const std::string flight = files.path() + "/cold.flt";
    {
        // The first bed lives only in this block, so it is gone before the second bed loads the
        // saved file.
        TestBed bed;
        bed.batteryOn().start().runFor(1);
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
    }
    TestBed bed;
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    bed.apuRunning().start().runFor(1);  // mode 1 is in the preferences, but the flight has its state
    const Electric& e = *bed.aircraft()->electric();
    // SIDE_NONE and APU_OFF show that mode 1 was not applied over the loaded state, while the
    // battery stays connected as it was saved.
    EXPECT_EQ(e.sideSource[0], SIDE_NONE);
    EXPECT_EQ(e.apu.state, APU_OFF);
    EXPECT_TRUE(e.battery.connected);
}

TEST(ElectricBed, ApuStartsOnTheBatteryAndRunsOnTheSimulatorsFuel) {
    TestBed bed;
    // Both tanks start at 2000, so the end of the test can see that only tank 1 went down.
    bed.batteryOn().fuel(2000, 2000).start();
    Apu& apu = bed.aircraft()->electric()->apu;
    apu.setApuSwitch(APU_SWITCH_START);
    // Timeline from the START command: still starting with the switch at START at 0.3 s, and
    // sprung back to ON by 0.7 s. N is 0 at 5.2 s, above 10 with the low oil pressure light at 8.2
    // s, running at 33.2 s, and the generator is available at 93.2 s.
    bed.runFor(0.3);
    EXPECT_EQ(apu.state, APU_STARTING);
    EXPECT_EQ(apu.getApuSwitch(), APU_SWITCH_START);
    bed.runFor(0.4);
    EXPECT_EQ(apu.getApuSwitch(), APU_SWITCH_ON);
    bed.runFor(4.5);
    EXPECT_EQ(apu.getN(), 0) << "5 s before the starter engages";
    bed.runFor(3);
    EXPECT_GT(apu.getN(), 10);
    EXPECT_TRUE(apu.isLowOilPressureLight());
    bed.runFor(25);
    EXPECT_EQ(apu.state, APU_RUNNING);
    bed.runFor(60);
    EXPECT_TRUE(apu.isGeneratorAvailable());
    EXPECT_EQ(apu.state, APU_RUNNING) << "the fuel system feeds it from tank 1";
    EXPECT_LT(bed.sim().aircraftData().tank1Quantity, 2000);
    EXPECT_EQ(bed.sim().aircraftData().tank2Quantity, 2000);
}

TEST(ElectricBed, SavedFlightInTheMiddleOfAnApuStartRoundTrips) {
    TempFolder files;
    const std::string flight = files.path() + "/apu.flt";
    // The records are copied from the live objects inside the first bed's block, because those
    // objects are destroyed with that bed.
    ElectricRecord savedMain{};
    ApuRecord savedApu{};
    PowerSourceRecord savedTr1{};
    std::int32_t savedTime = 0;
    {
        TestBed bed;
        bed.batteryOn().start();
        Electric& e = *bed.aircraft()->electric();
        e.apu.setApuSwitch(APU_SWITCH_START);
        e.incDcMeterSelector();
        e.toggleGalleyPower();
        // Eight seconds into the start, the APU is still STARTING with N above 5, so the file
        // captures a start in progress.
        bed.runFor(8);
        ASSERT_EQ(e.apu.state, APU_STARTING);
        ASSERT_GT(e.apu.n, 5);
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
        savedMain = e;
        savedApu = e.apu;
        savedTr1 = e.tr1;
        savedTime = bed.aircraft()->getTime();
    }

    // The section holds its keys in their order, raw blocks of their sizes.
    host::FlightDocument doc;
    std::string error;
    ASSERT_TRUE(doc.load(flight, error)) << error;
    // Each raw block takes two text characters per byte, the hex form the put helper in the next
    // test also writes, so the value length is twice the record size.
    EXPECT_EQ(doc.value("737.Electric", "mainData").size(), 2 * sizeof(ElectricRecord));
    EXPECT_EQ(doc.value("737.Electric", "apuData").size(), 2 * sizeof(ApuRecord));
    EXPECT_EQ(doc.value("737.Electric", "busData.12").size(), 2 * sizeof(PowerBusRecord));
    EXPECT_EQ(doc.value("737.Dau", "data").size(), 2 * sizeof(EicasDauRecord));
    const std::string text = files.read("apu.flt");
    const char* order[] = {"mainData",      "btDataBase", "btData",      "gpuDataBase", "gpuData",
                           "apuDataBase",   "apuData",    "genDataBase.1", "genData.1", "genDataBase.2",
                           "genData.2",     "tr.1",       "tr.2",        "tr.3",        "busData.0",
                           "busData.12"};
    // Each key must appear at the start of a line after the previous key. On a miss, at stays
    // where it was, so the later keys are still checked in order.
    size_t at = text.find("[737.Electric]");
    ASSERT_NE(at, std::string::npos);
    for (const char* key : order) {
        size_t next = text.find(std::string("\n") + key + "=", at);
        EXPECT_NE(next, std::string::npos) << key << " missing or out of order";
        if (next != std::string::npos) at = next;
    }

    TestBed bed;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    // No preset is applied here, so the electrical state can only come from the loaded flight.
    bed.start().runFor(0.1);
    const Electric& e = *bed.aircraft()->electric();
    EXPECT_EQ(e.apu.state, APU_STARTING);
    EXPECT_EQ(e.apu.startTime, savedApu.startTime);
    EXPECT_EQ(e.apu.switchMovedTime, savedApu.switchMovedTime);
    EXPECT_NEAR(e.apu.n, savedApu.n, 1.0) << "the start goes on where it was";
    // Module time carries on from the saved time instead of restarting below it.
    EXPECT_GE(bed.aircraft()->getTime(), savedTime);
    EXPECT_EQ(e.dcMeterSelector, savedMain.dcMeterSelector);
    EXPECT_EQ(e.galleySwitch, savedMain.galleySwitch != 0);
    EXPECT_FLOAT_EQ(e.inverterFrequency, savedMain.inverterFrequency);
    EXPECT_FLOAT_EQ(e.tr1.nominalVoltage, savedTr1.nominalVoltage);
    EXPECT_TRUE(e.battery.connected);
    EXPECT_EQ(e.batteryOnTime, savedMain.batteryOnTime) << "the battery never went off";
    EXPECT_EQ(e.batteryOffTime, savedMain.batteryOffTime);

    // After 1.5 s more, N has risen by over 5, so the start sequence resumes from its saved point
    // rather than restarting.
    bed.runFor(1.5);
    EXPECT_GT(e.apu.n, savedApu.n + 5) << "and keeps spooling up after the reload";
}

TEST(ElectricBed, DamagedSavedValuesAreKeptInRange) {
    TempFolder files;
    const std::string flight = files.path() + "/bad.flt";
    {
        TestBed bed;
        bed.batteryOn().start().runFor(0.5);
        std::string error;
        ASSERT_TRUE(bed.sim().saveFlight(flight, error)) << error;
    }
    // Write out-of-range selectors, sources and a zero capacity into the file.
    host::FlightDocument doc;
    std::string error;
    ASSERT_TRUE(doc.load(flight, error)) << error;
    ElectricRecord main{};
    BatteryRecord battery{};
    // Writes a block as uppercase hex, high nibble first, two characters per byte, so a byte 0x3C
    // becomes "3C". The text replaces the key's value in the 737.Electric section.
    auto put = [&](const char* key, const void* block, size_t size) {
        static const char* hex = "0123456789ABCDEF";
        std::string text;
        for (size_t i = 0; i < size; ++i) {
            unsigned char b = static_cast<const unsigned char*>(block)[i];
            text += hex[b >> 4];
            text += hex[b & 15];
        }
        doc.set("737.Electric", key, text);
    };
    // Apart from the fields set below, both records are zero. The expected clamps are: generator
    // switch 9 goes to 2 and then springs back to 0, side -3 becomes SIDE_NONE, standby 5 becomes
    // 2, DC selector 99 becomes 5, and AC selector -1 becomes 0.
    main.batterySwitch = 1;
    main.switches[GEN1_SWITCH] = 9;
    main.sideSource[0] = 7;
    main.sideSource[1] = -3;
    main.standbyPowerSwitch = 5;
    main.dcMeterSelector = 99;
    main.acMeterSelector = -1;
    battery.charge = 50;
    battery.capacity = 0;
    put("mainData", &main, sizeof main);
    put("btData", &battery, sizeof battery);
    ASSERT_TRUE(doc.save(flight, error)) << error;

    TestBed bed;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    // Half a second matches the spring-return time shown in the switch tests, which brings the
    // clamped generator switch back to centre.
    bed.start().runFor(0.5);
    const Electric& e = *bed.aircraft()->electric();
    EXPECT_EQ(e.switches[GEN1_SWITCH], 0) << "a 2 returns to centre; what is past it is clamped first";
    EXPECT_EQ(e.sideSource[1], SIDE_NONE);
    EXPECT_EQ(e.standbyPowerSwitch, 2);
    EXPECT_EQ(e.dcMeterSelector, 5);
    EXPECT_EQ(e.acMeterSelector, 0);
    EXPECT_FLOAT_EQ(e.battery.capacity, 100) << "a capacity of 0 keeps the default";
    EXPECT_NEAR(e.battery.voltage, 22 + std::sqrt(6.0), 0.01);
}

TEST(ElectricBed, ScenarioCallsReachEveryInterface) {
    TestBed bed;
    std::ostringstream out;
    // Scenario reads one command per line from the stream and writes its results to out. "call"
    // invokes an operation on a named system, "expect call" compares the returned value, and
    // "expect token" reads a simulator variable.
    host::Scenario scenario(bed.sim(), out);
    std::istringstream in(
        "start\n"
        "run 0.5\n"
        "call battery toggleGuard\n"
        "call battery setConnected 1\n"
        "run 0.5\n"
        "expect call electric isAnnunciatorPowerAvailable 1\n"
        "expect call battery isSupplying 1\n"
        "call electric incDcMeterSelector\n"
        "call electric incDcMeterSelector\n"
        "expect call electric getDcVolts 28 0.01\n"
        "call apu setApuSwitch 2\n"
        "run 1\n"
        "expect call apu getApuSwitch 1\n"
        "call electric setGroundPowerSwitch 2\n"
        "expect call electric getGroundPowerSwitch 2\n"
        "expect call gpu isPowerReady 0\n"
        "expect call generator1 getLoad 0\n"
        "expect call eicasdau isAnnunciatorLit 3 1\n"
        "expect call eicasdau getCaution 42 0\n"
        "call electric getDcVolts\n"
        "expect token 364 1\n");
    std::string error;
    // run fails only on a malformed script, while mismatched expectations are counted by
    // failures(). Printing out therefore shows which expectation went wrong.
    ASSERT_TRUE(scenario.run(in, error)) << error;
    EXPECT_EQ(scenario.failures(), 0) << out.str();
    // The battery sags a little under the units it feeds.
    EXPECT_NE(out.str().find("call electric getDcVolts = 27.99"), std::string::npos) << out.str();
}

TEST(ElectricBed, ScenarioCallErrorsNameTheLine) {
    // Each case pairs a script with the start of its expected error. rfind(message, 0) == 0 holds
    // only when error begins with message, so the last case needs only the "usage: expect "
    // prefix.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"call electric\n", "line 1: usage: call SYSTEM OPERATION"},
        {"call cockpit toggle\n", "line 1: no system 'cockpit'"},
        {"call electric fly\n", "line 1: electric has no operation 'fly'"},
        {"call electric setBattery\n", "line 1: electric setBattery takes 1 argument(s), not 0"},
        {"call electric isBatteryOn\n", "line 1: electric does not exist (yet)"},
        {"start\nrun 0.2\nexpect call electric setBattery 1 1\n", "line 3: electric setBattery has no value"},
        {"start\nrun 0.2\nexpect call electric isBatteryOn\n", "line 3: usage: expect call SYSTEM OPERATION"},
        {"expect everything 1\n", "line 1: usage: expect "},
    };
    // A fresh bed per case keeps each script from seeing the state left by another. The cases
    // without "start" also show that calls fail before the system is built.
    for (const auto& c : cases) {
        TestBed bed;
        std::ostringstream out;
        host::Scenario scenario(bed.sim(), out);
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(scenario.run(in, error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
}
