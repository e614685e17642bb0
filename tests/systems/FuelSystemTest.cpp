/*
 * Tests the fuel system against a scripted simulator: the tank each engine feeds from, the pump
 * low-pressure lights and the caution, how each tick's drop in tank contents is split into fuel
 * used, the used and reset displays, temperature, gauges, loads and startup pumps. The Fuel
 * fixture sets the tanks through tokens in gallons. Its reactions turn each selector event into
 * the simulator's selector value, so a test sees both the events sent and the state they leave.
 */
#include <gtest/gtest.h>

#include "systems/EicasDau.h"
#include "tests/systems/SystemsRig.h"

namespace {

// This value is also written as token 306, so pounds converted to gallons here come back as the
// same pounds; 5000 lb is about 746.3 gallons.
constexpr double LB_PER_GALLON = 6.7;

// Engines running, every bus powered; the simulator's tank selectors answer
// their events, and its tanks are set in pounds.
class Fuel : public SystemsRig {
public:
    Fuel() : SystemsRig(2, true) {
        // Events 65956 to 65961 set engine 1's variable 388 to 1 through 6, and events 66517 to
        // 66522 do the same for engine 2.
        for (std::uint32_t event = 65956; event <= 65961; ++event)
            bed.sim().keyEvents().addReaction(event, [this, event](std::uint32_t) {
                sim().setAircraftVar(388, 1, event - 65955);
            });
        for (std::uint32_t event = 66517; event <= 66522; ++event)
            bed.sim().keyEvents().addReaction(event, [this, event](std::uint32_t) {
                sim().setAircraftVar(388, 2, event - 66516);
            });
        sim().setToken(306, LB_PER_GALLON);
        tanks(5000, 5000, 8000);
        runFor(0.2);
    }
    void tanks(double tank1, double tank2, double centre) {
        sim().setToken(304, tank1 / LB_PER_GALLON);
        sim().setToken(303, tank2 / LB_PER_GALLON);
        sim().setToken(305, centre / LB_PER_GALLON);
    }
    void pumps(std::initializer_list<int> on) {
        // Clears every pump before switching on the listed ones, so an empty list leaves all pumps
        // off.
        for (std::uint8_t& p : fuel().pumps) p = 0;
        for (int p : on) fuel().pumps[p] = 1;
    }
    std::pair<int, int> selectors() {
        return {int(sim().aircraftVar(388, 1)), int(sim().aircraftVar(388, 2))};
    }
};

// These are the selector events for values 1, 2, 3 and 6 on each engine, which covers every
// selector a row can cause.
constexpr std::initializer_list<std::uint32_t> SELECTOR_EVENTS = {65956, 65957, 65958, 65961,
                                                                  66517, 66518, 66519, 66522};

}  // namespace

TEST(FuelFeed, TheTankEachEngineDrawsFromIsSetOnceBySelectorEvents) {
    struct Row {
        const char* what;
        std::initializer_list<int> pumps;
        bool crossfeed;
        double centre;
        std::pair<int, int> selectors;
    } rows[] = {
        {"centre pumps feed both", {PUMP_CENTRE_L, PUMP_TANK1_A, PUMP_TANK2_B}, false, 8000, {6, 6}},
        {"one centre pump is enough", {PUMP_CENTRE_R}, false, 8000, {6, 6}},
        {"an empty centre tank feeds nothing", {PUMP_CENTRE_L, PUMP_CENTRE_R}, false, 99, {2, 3}},
        {"each engine its own tank", {PUMP_TANK1_A, PUMP_TANK1_B, PUMP_TANK2_A, PUMP_TANK2_B}, false, 0, {2, 3}},
        {"crossfeed from tank 2 alone", {PUMP_TANK2_A}, true, 0, {3, 3}},
        {"crossfeed from tank 1 alone", {PUMP_TANK1_B}, true, 0, {2, 2}},
        {"crossfeed with both feeding", {PUMP_TANK1_A, PUMP_TANK2_A}, true, 0, {2, 3}},
        {"no pumps at all", {}, true, 8000, {2, 3}},
    };
    Fuel rig;
    for (const Row& r : rows) {
        rig.pumps(r.pumps);
        rig.fuel().crossfeedOpen = r.crossfeed;
        rig.tanks(5000, 5000, r.centre);
        // Both selectors are set back to 1, a value no row expects, so every row must send exactly
        // one event per engine.
        rig.sim().setAircraftVar(388, 1, 1);
        rig.sim().setAircraftVar(388, 2, 1);
        std::size_t mark = rig.mark();
        rig.tick();
        EXPECT_EQ(rig.selectors(), r.selectors) << r.what;
        EXPECT_EQ(rig.eventsSince(mark, SELECTOR_EVENTS).size(), 2u) << r.what << ": one event for each engine";
        mark = rig.mark();
        rig.runFor(0.5);
        EXPECT_TRUE(rig.eventsSince(mark, SELECTOR_EVENTS).empty()) << r.what << ": none once the simulator agrees";
    }
}

TEST(FuelPumps, LowPressureLightsAndTheFuelCaution) {
    Fuel rig;
    FuelSystem& f = rig.fuel();
    EicasDau& dau = *rig.aircraft->eicasDau();
    rig.pumps({});
    rig.tick();
    EXPECT_TRUE(f.isTank1PumpALowPressure() && f.isTank1PumpBLowPressure() && f.isTank2PumpALowPressure() &&
                f.isTank2PumpBLowPressure())
        << "every main tank pump off shows its light";
    EXPECT_FALSE(f.isCentrePumpLLowPressure()) << "a centre pump switched off shows none";
    EXPECT_TRUE(dau.getCaution(2));
    EXPECT_TRUE(dau.getCaution2(2));

    rig.pumps({PUMP_TANK1_A, PUMP_TANK1_B, PUMP_TANK2_A, PUMP_TANK2_B});
    rig.tick();
    EXPECT_FALSE(dau.getCaution(2));
    EXPECT_FALSE(dau.getCaution2(2));

    // A centre pump switched on shows low pressure for a second, fuel or not.
    f.toggleCentrePumpL();
    // A centre pump's light lasts until 1000 ms after the switch: it is still on at 950 ms and off
    // 0.1 s later. A single centre light sets only getCaution2.
    const std::int32_t switched = rig.now();
    rig.tick();
    EXPECT_TRUE(f.isCentrePumpLLowPressure());
    EXPECT_TRUE(dau.getCaution2(2));
    EXPECT_FALSE(dau.getCaution(2)) << "one centre light alone is no caution";
    while (rig.now() - switched < 950) rig.tick();
    EXPECT_TRUE(f.isCentrePumpLLowPressure());
    rig.runFor(0.1);
    EXPECT_FALSE(f.isCentrePumpLLowPressure());

    // A main tank below 100 lb lights both its pumps.
    rig.tanks(99, 5000, 8000);
    // At 99 lb, below 100, both tank 1 lights and the main caution come on even though those pumps
    // are running.
    rig.tick();
    EXPECT_TRUE(f.isTank1PumpALowPressure() && f.isTank1PumpBLowPressure());
    EXPECT_TRUE(dau.getCaution(2));
}

TEST(FuelBurn, DecreasesCountAndAreSharedByTheFlowsIncludingTheApu) {
    Fuel rig;
    FuelSystem& f = rig.fuel();
    rig.sim().setAircraftVar(325, 1, 1000);
    rig.sim().setAircraftVar(325, 2, 3000);
    rig.tick();
    const float used1 = f.fuelUsed1, used2 = f.fuelUsed2, total = f.totalBurned;

    // Drops of 3, 4 and 1 lb make 8 lb in all. Split by the flows of 1000 and 3000, that gives 2
    // lb to engine 1 and 6 lb to engine 2.
    rig.tanks(4997, 4996, 7999);  // 8 lb this tick
    rig.tick();
    EXPECT_FLOAT_EQ(f.burnThisTick, 8.0f);
    EXPECT_NEAR(f.totalBurned - total, 8.0f, 1e-3);
    EXPECT_NEAR(f.fuelUsed1 - used1, 2.0f, 1e-3);
    EXPECT_NEAR(f.fuelUsed2 - used2, 6.0f, 1e-3);

    struct Row {
        const char* what;
        double tank1, tank2, centre;
    } uncounted[] = {
        {"refuelling", 5200, 4995, 7998},
        {"a jump of 10 lb", 5190, 4994, 7997},
        {"a tank rising a little", 5189, 4995, 7997},
    };
    // None of these ticks is counted: first tank 1 rises 200 lb, then it falls 10 lb in one tick,
    // then tank 2 rises 1 lb while tank 1 falls 1.
    for (const Row& r : uncounted) {
        const float before = f.totalBurned;
        rig.tanks(r.tank1, r.tank2, r.centre);
        rig.tick();
        EXPECT_EQ(f.burnThisTick, 0.0f) << r.what;
        EXPECT_EQ(f.totalBurned, before) << r.what;
    }

    // The APU's flow takes its share.
    Apu& apu = rig.electric().apu;
    apu.state = APU_RUNNING;
    apu.n = 100;
    rig.tick();
    const float apuFlow = apu.getFuelFlow();
    ASSERT_GT(apuFlow, 0.0f);
    const float before1 = f.fuelUsed1;
    rig.tanks(5189 - 4, 4995, 7997);
    rig.tick();
    // The APU's flow joins the denominator, so engine 1 gets 4 lb × 1000 / (1000 + 3000 + APU
    // flow).
    EXPECT_NEAR(f.fuelUsed1 - before1, 4 * 1000 / (4000 + apuFlow), 1e-3);
}

TEST(FuelUsed, ResetAndUsedShowTheFuelUsedForAWhile) {
    Fuel rig;
    FuelSystem& f = rig.fuel();
    rig.sim().setAircraftVar(325, 1, 1000);
    rig.sim().setAircraftVar(325, 2, 1000);
    f.fuelUsed1 = 300;
    f.fuelUsed2 = 320;
    rig.tick();
    EXPECT_FLOAT_EQ(f.getEngine1FuelFlowShownLb(), 1000.0f);

    // USED shows the fuel used in place of flow until 10 s after the selection. It is still shown
    // at 9950 ms and gone 0.1 s later.
    f.selectFuelFlowUsed();
    const std::int32_t used = rig.now();
    rig.tick();
    EXPECT_FLOAT_EQ(f.getEngine2FuelFlowShownLb(), 320.0f);
    EXPECT_FLOAT_EQ(f.getEngine2FuelFlowShownKg(), 320.0f * 0.453592f);
    while (rig.now() - used < 9950) rig.tick();
    EXPECT_TRUE(f.isFuelFlowUsedShown());
    rig.runFor(0.1);
    EXPECT_FALSE(f.isFuelFlowUsedShown()) << "back to fuel flow after 10 s";
    EXPECT_FLOAT_EQ(f.getEngine1FuelFlowShownLb(), 1000.0f);

    // RESET first shows the fuel used, then zeroes it 2 s after the press. It keeps the reset
    // indication until 4 s, and one more tick is needed before flow shows again.
    f.selectFuelFlowReset();
    const std::int32_t reset = rig.now();
    rig.tick();
    EXPECT_FLOAT_EQ(f.getEngine1FuelFlowShownLb(), 300.0f) << "RESET shows the fuel used first";
    while (rig.now() - reset < 1950) rig.tick();
    EXPECT_FLOAT_EQ(f.fuelUsed1, 300.0f);
    rig.runFor(0.1);
    EXPECT_EQ(f.fuelUsed1, 0.0f) << "zeroed after 2 s";
    EXPECT_EQ(f.getEngine1FuelFlowShownLb(), 0.0f);
    while (rig.now() - reset < 3950) rig.tick();
    EXPECT_TRUE(f.isFuelFlowResetShown());
    rig.runFor(0.1);
    EXPECT_FALSE(f.isFuelFlowResetShown());
    rig.tick();
    EXPECT_FLOAT_EQ(f.getEngine1FuelFlowShownLb(), 1000.0f) << "fuel flow again after 4 s";
}

TEST(FuelTemperature, StartsAt5FollowsTheAirAndReadsMinus60WithoutBus3) {
    Fuel rig;
    FuelSystem& f = rig.fuel();
    EXPECT_NEAR(f.getFuelTemperature(), 5.0f, 0.01) << "at the first update";
    rig.sim().setAircraftVar(457, 0, -50);
    rig.sim().setAircraftVar(357, 0, 40);  // level B 0.4
    // The gap is 55 °C and the exponent is 0.0005 × 10, so e^-0.005 ≈ 0.995 and the temperature
    // reads about 4.73 °C after 10 s.
    rig.runFor(10);
    // T' = 0.0002 / 0.4 × (S − T): about 0.5 % of the gap in 10 s.
    EXPECT_NEAR(f.getFuelTemperature(), -50 + 55 * std::exp(-0.0005 * 10), 0.01);
    // With engine 1 burning, a temperature below -20 is raised to -20.
    f.fuelTemperature = -34;
    rig.runFor(10);
    EXPECT_EQ(f.getFuelTemperature(), -20.0f) << "held at -20 with engine 1 burning";

    // Setting the gen 2 switch to 1 leaves bus 3 unpowered, and the reading falls to -60.
    rig.electric().setGen2Switch(1);
    rig.runFor(0.1);
    ASSERT_FALSE(rig.electric().isBus3Powered());
    EXPECT_EQ(f.getFuelTemperature(), -60.0f);
}

TEST(FuelGauges, LevelStepsKilogramsAndLoads) {
    Fuel rig;
    FuelSystem& f = rig.fuel();
    rig.sim().setAircraftVar(348, 0, 100);
    rig.sim().setAircraftVar(357, 0, 47.4);
    rig.sim().setAircraftVar(367, 0, 0);
    rig.tick();
    EXPECT_TRUE(f.isGaugePowered());
    EXPECT_EQ(f.getLevelStepsA(), 20);
    EXPECT_EQ(f.getLevelStepsB(), 9);  // trunc(499) / 50
    EXPECT_EQ(f.getLevelStepsC(), 0);
    EXPECT_FLOAT_EQ(f.getTank1Lb(), 5000.0f);
    EXPECT_NEAR(f.getCentreKg(), 8000 * 0.453592, 0.01);

    rig.pumps({PUMP_TANK1_A, PUMP_TANK2_B, PUMP_CENTRE_L});
    f.crossfeedOpen = 1;
    // The totals start at zero so that they hold only the fuel system's draw for tank 1 A, tank 2
    // B, centre L and the open crossfeed.
    ElectricalLoads loads{};
    f.addElectricalLoad(rig.aircraft, loads);
    EXPECT_EQ(loads.bus[AC_TRANSFER_BUS_2], 4.0f);
    EXPECT_EQ(loads.bus[AC_MAIN_BUS_2], 8.0f);
    EXPECT_EQ(loads.bus[BATTERY_BUS], 2.0f);
    EXPECT_EQ(loads.bus[DC_STANDBY_BUS], 1.0f);

    f.crossfeedOpen = 0;
    // Toggling the crossfeed from closed shows 2 while the valve moves and 1 after 3.05 s.
    f.toggleCrossfeed();
    EXPECT_EQ(f.getCrossfeedValveLight(), 2);
    rig.runFor(3.05);
    EXPECT_EQ(f.getCrossfeedValveLight(), 1);
}

TEST(FuelStartup, PumpsByStartupMode) {
    for (int mode : {0, 1, 2}) {
        SystemsRig rig(mode);
        // Modes 1 and 2 start with every pump on and mode 0 with all pumps off. In each mode the
        // temperature is 5 at the first update.
        for (int p = 0; p < FUEL_PUMPS; ++p) EXPECT_EQ(rig.fuel().pumps[p], mode != 0 ? 1 : 0) << mode;
        EXPECT_NEAR(rig.fuel().fuelTemperature, 5.0f, 0.01);
    }
}
