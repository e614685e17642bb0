/*
 * Checks the saved sections of the engines, hydraulics, barometric altimeter, air data computer
 * and fuel system. It covers four things: a round trip byte for byte, damaged values loading in
 * range, and a flight file loaded before start taking the place of the startup mode. It also
 * checks that scenario calls reach the five interfaces. The round trip saves the live systems into
 * one document through saveFive, loads new instances from that context and saves them into a
 * second document whose values must match. The static JetEngine::ignitionSelector is shared by
 * both engines and by every test, so each test that changes it sets it back to 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "host/FlightDocument.h"
#include "tests/support/ScenarioRun.h"
#include "tests/systems/FlightBlocks.h"
#include "tests/systems/SystemsRig.h"

namespace {

using blocks::hex;

// The five systems' sections with their keys and block sizes.
struct Key {
    const char* section;
    const char* key;
    std::size_t bytes;
};
// Each block is written as text, checked at two characters per byte, so a size here is the
// record's byte count.
constexpr Key KEYS[] = {
    {"737.Engine", "data.1", 84},    {"737.Engine", "data.2", 84},    {"737.Hydraulic", "data.1", 20},
    {"737.Hydraulic", "data.2", 20}, {"737.Baro", "data", 72},        {"737.ADC", "data.0", 92},
    {"737.ADC", "data.1", 88},       {"737.ADC", "data.2", 64},       {"737.Fuel", "data", 120},
};

void saveFive(Aircraft* a, FlightFileContext* context) {
    // The seven slots cover the five sections: two engines, two hydraulic systems, one baro, one
    // ADC and one fuel system.
    for (int slot : {SLOT_ENGINE_1, SLOT_ENGINE_2, SLOT_HYDRAULIC_1, SLOT_HYDRAULIC_2, SLOT_BARO, SLOT_ADC,
                     SLOT_FUEL_SYSTEM})
        a->systems[slot]->saveState(context);
}

}  // namespace

// Every block written, read into new systems and written again, byte for byte.
TEST(SystemsSaved, TheFiveSectionsRoundTripByteForByte) {
    // Startup mode 2 with the engines burning powers every bus from the generators, so the systems
    // run powered for the second they step.
    SystemsRig rig(2, true);
    rig.sim().setAircraftVar(29, 0, 0.3);
    rig.sim().setAircraftVar(57, 0, 3000, "feet");
    rig.sim().setToken(306, 6.7);
    rig.sim().setToken(304, 700);
    rig.engine(1).startSwitchLeft();
    rig.fuel().toggleCrossfeed();
    rig.fuel().selectFuelFlowUsed();
    rig.hydraulic(2).toggleElectricPump();
    rig.baro().incAltimeter2();
    // The static selector is saved with engine 1 under "ignition", not per engine.
    JetEngine::ignitionSelector = 2;
    rig.runFor(1);

    host::FlightDocument first;
    FlightFileContext context{};
    first.bind(context);
    saveFive(rig.aircraft, &context);
    for (const Key& k : KEYS)
        EXPECT_EQ(first.value(k.section, k.key).size(), 2 * k.bytes) << k.section << " " << k.key;
    EXPECT_EQ(first.value("737.Engine", "ignition"), "2");
    EXPECT_FALSE(first.has("737.Engine", "ignition.2")) << "the selector goes with engine 1 only";

    Aircraft* a = rig.aircraft;
    // Set back to 1 so the 2 checked after loading can only have come from the document.
    JetEngine::ignitionSelector = 1;
    std::unique_ptr<JetEngine> e1(new JetEngine(a, 1)), e2(new JetEngine(a, 2));
    std::unique_ptr<Hydraulic> h1(new Hydraulic(a, 1)), h2(new Hydraulic(a, 2));
    std::unique_ptr<Baro> baro(new Baro(a));
    std::unique_ptr<Adc> adc(new Adc(a));
    std::unique_ptr<FuelSystem> fuel(new FuelSystem(a));
    System* fresh[] = {e1.get(), e2.get(), h1.get(), h2.get(), baro.get(), adc.get(), fuel.get()};
    // The new systems load in the order saveFive saved, from the same context.
    for (System* s : fresh) s->loadState(&context);
    EXPECT_EQ(JetEngine::ignitionSelector, 2);
    EXPECT_EQ(e1->startSwitch, START_SWITCH_GRD);
    EXPECT_TRUE(fuel->crossfeedOpen);

    host::FlightDocument second;
    FlightFileContext again{};
    second.bind(again);
    // Saving what was loaded must give the first document's text exactly; a field dropped or
    // changed on load shows up here.
    for (System* s : fresh) s->saveState(&again);
    for (const Key& k : KEYS)
        EXPECT_EQ(second.value(k.section, k.key), first.value(k.section, k.key)) << k.section << " " << k.key;
    JetEngine::ignitionSelector = 1;
}

TEST(SystemsSaved, DamagedSwitchesAndSelectorsAreKeptInRange) {
    SystemsRig rig;
    Aircraft* a = rig.aircraft;
    host::FlightDocument doc;
    FlightFileContext context{};
    doc.bind(context);

    // Default records with single fields damaged, set as hex text the way a saved flight holds
    // them.
    JetEngineRecord engine;
    engine.startSwitch = 9;
    engine.fuelLever = std::numeric_limits<float>::quiet_NaN();
    doc.set("737.Engine", "data.1", hex(&engine, sizeof engine));
    // Ignition 7 is past the selector's range and loads as 2.
    doc.set("737.Engine", "ignition", "7");
    HydraulicRecord hydraulic;
    hydraulic.enginePumpSwitch = 0x80;
    hydraulic.electricPumpSwitch = 0;
    doc.set("737.Hydraulic", "data.1", hex(&hydraulic, sizeof hydraulic));
    BaroRecord baro;
    baro.altimeter2InHg = std::numeric_limits<float>::quiet_NaN();
    doc.set("737.Baro", "data", hex(&baro, sizeof baro));
    FuelSystemRecord fuel;
    fuel.pumps[PUMP_CENTRE_L] = 5;
    fuel.crossfeedOpen = 0xFF;
    doc.set("737.Fuel", "data", hex(&fuel, sizeof fuel));

    JetEngine e(a, 1);
    e.loadState(&context);
    // Start switch 9 loads as START_SWITCH_FLT, and a NaN fuel lever loads as 0.
    EXPECT_EQ(e.startSwitch, START_SWITCH_FLT);
    EXPECT_EQ(e.fuelLever, 0.0f);
    EXPECT_EQ(JetEngine::ignitionSelector, 2);
    // The static is reset before the next system loads so later tests start from 1.
    JetEngine::ignitionSelector = 1;
    Hydraulic h(a, 1);
    h.loadState(&context);
    // Pump switch byte 0x80 loads as 1, so the toggle below turns it off.
    EXPECT_EQ(h.enginePumpSwitch, 1);
    EXPECT_TRUE(h.toggleEnginePump() == false) << "a damaged byte toggles like a switch";
    Baro b(a);
    b.loadState(&context);
    // The NaN setting is not taken; the altimeter keeps the 29.92 a new Baro starts with.
    EXPECT_EQ(b.altimeter2InHg, 29.92f) << "not finite: the setting held, as built";
    FuelSystem f(a);
    f.loadState(&context);
    // Pump value 5 and crossfeed byte 0xFF both load as 1.
    EXPECT_EQ(f.pumps[PUMP_CENTRE_L], 1);
    EXPECT_EQ(f.crossfeedOpen, 1);
}

// A flight saved with these systems loads at the first tick with its state:
// no startup mode applied, the pressure integrating from the saved value.
TEST(SystemsSaved, ALoadedFlightContinuesWithoutTheStartupMode) {
    TempFolder files;
    const std::string flight = files.path() + "/systems.flt";
    {
        // The rig lives only in this scope; what reaches the new bed is the saved file.
        SystemsRig rig(2, true);
        rig.hydraulic(1).pressure = 2000;
        rig.hydraulic(1).toggleEnginePump();
        rig.fuel().toggleTank1PumpA();
        rig.fuel().fuelTemperature = 12.5f;
        std::string error;
        ASSERT_TRUE(rig.bed.sim().saveFlight(flight, error)) << error;
    }
    TestBed bed;
    // Startup mode 2 is set, so anything it would do shows up if the loaded flight does not win.
    bed.preference("Startup", "startupMode", "2");
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    // The log size before start marks where this run's key events begin.
    const std::size_t events = bed.sim().keyEvents().log.size();
    bed.start().runFor(0.1);
    Aircraft* a = bed.aircraft();
    // A tolerance of 400 * 0.2, 80 either side of the saved 2000, lets the pressure move over the
    // first ticks.
    EXPECT_NEAR(a->hydraulic1()->pressure, 2000, 400 * 0.2) << "from the saved pressure on";
    EXPECT_FALSE(a->hydraulic1()->enginePumpSwitch);
    EXPECT_FALSE(a->fuelSystem()->pumps[PUMP_TANK1_A]);
    EXPECT_NEAR(a->fuelSystem()->fuelTemperature, 12.5f, 0.01) << "not 5 °C again";
    // Every key event sent since start is checked against the two values the startup mode's fuel
    // levers would send.
    for (std::size_t i = events; i < bed.sim().keyEvents().log.size(); ++i) {
        const std::uint32_t event = bed.sim().keyEvents().log[i].first;
        EXPECT_NE(event, 65983u) << "no fuel lever set by the startup mode";
        EXPECT_NE(event, 65987u);
    }
}

// The module reads a loaded flight at its first tick: the simulator keeps it
// for that tick through saves and a failed load in between.
TEST(SystemsSaved, ALoadedFlightIsThereAtTheFirstTickAfterSavesBetween) {
    TempFolder files;
    const std::string flight = files.path() + "/systems.flt";
    {
        SystemsRig rig(2, true);
        rig.fuel().fuelTemperature = 12.5f;
        std::string error;
        ASSERT_TRUE(rig.bed.sim().saveFlight(flight, error)) << error;
    }
    TestBed bed;
    std::string error;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    // Two saves and a failed load come between the load and start; the flight loaded first must
    // still reach the first tick.
    ASSERT_TRUE(bed.sim().saveFlight(files.path() + "/a.flt", error)) << error;
    ASSERT_TRUE(bed.sim().saveFlight(files.path() + "/b.flt", error)) << error;
    EXPECT_FALSE(bed.sim().loadFlight(files.path() + "/none.flt", error));
    bed.start().runFor(0.1);
    EXPECT_NEAR(bed.aircraft()->fuelSystem()->fuelTemperature, 12.5f, 0.01) << "the loaded flight's";
}

// The scenario's calls reach the five systems' interfaces.
TEST(SystemsCalls, ScenarioCallsReachTheFiveInterfaces) {
    TestBed bed;
    // Each expect call line names a system, a method and an expected result, with an optional
    // tolerance; plain call lines only act or print.
    const ScenarioOutcome o = runScenario(
        bed,
        "start\n"
        "run 0.5\n"
        "expect call adc getVmo 340\n"
        "expect call adc getMmo 0.82 0.0001\n"
        "expect call adc getStallSpeed 60\n"
        "expect call baro pressureAtAltitude 0 14.69595 0.00001\n"
        "expect call baro altitudeAtPressure 14.69595 0 0.001\n"
        "call baro incAltimeter2\n"
        "expect call baro getAltimeter2InHg 29.93 0.0001\n"
        "call engine1 startSwitchLeft\n"
        "expect call engine1 getStartSwitch 0\n"
        "expect call engine2 getStartSwitch 1\n"
        "call engine2 ignitionSelectorLeft\n"
        "expect call engine1 getIgnitionSelector 0\n"
        "call engine1 ignitionSelectorRight\n"
        "expect call hydraulic2 toggleElectricPump 1\n"
        "expect call hydraulic2 isElectricPumpOn 1\n"
        "expect call hydraulic1 isElectricPumpOn 0\n"
        "call fuel toggleCrossfeed\n"
        "expect call fuel isCrossfeedOpen 1\n"
        "expect call fuel getFuelTemperature -60\n"
        "call fuel getTank1Lb\n");
    // ok holds whether the script ran, with error as its reason; failures counts the expectations
    // that did not hold.
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    // The plain call getTank1Lb must still print its result in the output.
    EXPECT_NE(o.out.find("call fuel getTank1Lb = "), std::string::npos) << o.out;
}
