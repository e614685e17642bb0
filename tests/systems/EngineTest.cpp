/*
 * Tests the jet engine's start switch, fuel levers, throttle, indications and startup behaviour
 * against a scripted simulator. EngineStart builds on SystemsRig, and its constructor installs
 * key-event reactions so that fuel idle, fuel cutoff and start toggle events change the
 * simulator's per-engine variables. N1, N2, start air and hydraulic pressure are set by each test.
 * Most tests take a mark of the key-event log, act and tick, then count the events sent since that
 * mark.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/FlightDocument.h"
#include "module/SystemQueries.h"
#include "tests/systems/SystemsRig.h"

namespace {

// These are engine 1's event ids. As the tests below use them, engine 2's start toggle and
// throttle are the next id, and its fuel idle and cutoff are five on.
enum : std::uint32_t {
    START_TOGGLE_1 = 66313,
    STARTER_1 = 66300,
    FUEL_IDLE_1 = 65983,
    FUEL_CUTOFF_1 = 65987,
    THROTTLE_1 = 65820,
};

// Engine 2 running on its generator, which powers every bus; engine 1 stands
// still, ready to start. The simulator's engines answer the fuel and start
// toggle events as the simulator does; N1, N2 and the rest are the test's.
class EngineStart : public SystemsRig {
public:
    EngineStart() : SystemsRig(2, true, {49}) {
        // Each fuel idle event sets its engine's variable 272 to 1, and each cutoff event sets it
        // to 0; the tests also set that variable by hand as the simulator's own lever. Each start
        // toggle flips variable 330 between 0 and 1.
        for (std::uint32_t idle : {65983u, 65988u})
            bed.sim().keyEvents().addReaction(idle, [this, idle](std::uint32_t) {
                sim().setAircraftVar(272, idle == 65983u ? 1 : 2, 1);
            });
        for (std::uint32_t cutoff : {65987u, 65992u})
            bed.sim().keyEvents().addReaction(cutoff, [this, cutoff](std::uint32_t) {
                sim().setAircraftVar(272, cutoff == 65987u ? 1 : 2, 0);
            });
        for (std::uint32_t toggle : {66313u, 66314u})
            bed.sim().keyEvents().addReaction(toggle, [this, toggle](std::uint32_t) {
                const int e = toggle == 66313u ? 1 : 2;
                sim().setAircraftVar(330, e, sim().aircraftVar(330, e) == 0);
            });
        // Engine 1 starts dead: its lever is at cutoff, variables 264 and 283 are cleared, and N1
        // and N2 are zero. Variable 264 is what the tests later set to 1 for light-off.
        engine(1).setFuelLeverCutoff();
        sim().setAircraftVar(264, 1, 0);
        sim().setAircraftVar(283, 1, 0);
        setN(1, 0, 0);
        runFor(21);  // engine 2's light-off smoothing is over
        engine(1).startAir = StartAir{};  // the rig's ticks leave it to the test
    }
    void setN(int e, double n1, double n2) {
        sim().setAircraftVar(311, e, n1);
        sim().setAircraftVar(312, e, n2);
    }
    // Only engine 1 gets start air; psi is the duct pressure that the start checks compare with 14
    // and 20.
    void startAir(double psi) { engine(1).startAir = StartAir{true, float(psi)}; }
};

}  // namespace

TEST(EngineStartSwitch, GroundArmsTheStartAndWithoutDuctPressureItDropsNextTick) {
    EngineStart rig;
    ASSERT_TRUE(rig.electric().isBusPowered(DC_BUS_1));
    JetEngine& e = rig.engine(1);
    const std::size_t mark = rig.mark();
    e.startSwitchLeft();
    EXPECT_EQ(e.getStartSwitch(), START_SWITCH_GRD);
    EXPECT_TRUE(e.isStartActive());
    EXPECT_TRUE(e.startTogglePending);
    EXPECT_EQ(rig.countEvents(mark, START_TOGGLE_1), 1);
    EXPECT_TRUE(isSoundPlaying(rig.aircraft, 49));
    e.startSwitchLeft();
    EXPECT_EQ(rig.countEvents(mark, START_TOGGLE_1), 1) << "at the end stop nothing happens";

    rig.tick();  // no start air at all
    EXPECT_FALSE(e.isStartActive());

    // From OFF again with air below the 14 psi a ground start needs.
    e.startSwitchRight();
    e.startSwitchLeft();
    // At 13.9 psi the start drops on the next tick, while exactly 14 keeps it, so the 14 psi
    // threshold is inclusive.
    rig.startAir(13.9);
    rig.tick();
    EXPECT_FALSE(e.isStartActive());
    e.startSwitchRight();
    e.startSwitchLeft();
    rig.startAir(14);
    rig.tick();
    EXPECT_TRUE(e.isStartActive());
    e.startSwitchRight();
    rig.tick();
    EXPECT_FALSE(e.isStartActive()) << "GRD to OFF clears the start";
}

TEST(EngineStartSwitch, AGroundStartFromStarterToCutOut) {
    EngineStart rig;
    JetEngine& e = rig.engine(1);
    rig.startAir(25);
    e.startSwitchLeft();
    ASSERT_EQ(rig.sim().aircraftVar(330, 1), 1) << "the first toggle";

    // The starter turns the engine while the duct gives 20 psi, or below 14 % N2.
    std::size_t mark = rig.mark();
    // Both conditions hold here (25 psi and N2 at 10 %), so one starter event goes out. N1 shows 0
    // because N2 is under 15 %.
    rig.setN(1, 5, 10);
    rig.tick();
    EXPECT_EQ(rig.countEvents(mark, STARTER_1), 1);
    EXPECT_EQ(e.getN1(), 0.0f) << "no N1 below 15 % N2";
    // Now neither condition holds: 16 psi is under 20, and N2 at 17.5 is above 14, so no starter
    // event is sent. N1 shows 4, half of the simulator's 8.
    rig.startAir(16);
    rig.setN(1, 8, 17.5);
    mark = rig.mark();
    rig.tick();
    EXPECT_EQ(rig.countEvents(mark, STARTER_1), 0) << "16 psi and N2 above 14 %";
    EXPECT_FLOAT_EQ(e.getN1(), 4.0f) << "half of N1 at 17.5 % N2";
    rig.startAir(25);

    // Fuel at 25 % N2: the simulator opens the valve itself, and the second
    // toggle follows 3 s after the valve moved.
    rig.setN(1, 10, 25);
    // The simulator opens its own valve with no fuel event from the engine, and the tick records
    // that time in fuelValveTime.
    rig.sim().setAircraftVar(272, 1, 1);
    rig.tick();
    const std::int32_t valveMoved = rig.now();
    EXPECT_EQ(e.fuelValveTime, valveMoved);
    // The loop ticks until 3000 ms have passed since the valve moved, and no second toggle is sent
    // in that time. The tick after that sends it, which brings variable 330 back to 0.
    mark = rig.mark();
    while (rig.now() - valveMoved < 3000) rig.tick();
    EXPECT_EQ(rig.countEvents(mark, START_TOGGLE_1), 0);
    rig.tick();
    EXPECT_EQ(rig.countEvents(mark, START_TOGGLE_1), 1);
    EXPECT_FALSE(e.startTogglePending);
    EXPECT_EQ(rig.sim().aircraftVar(330, 1), 0);

    // Light-off; once its smoothing is over, the cut-out above 46 % N2
    // returns the switch to OFF.
    rig.sim().setAircraftVar(264, 1, 1);
    // Light-off at 46 % N2 stamps lightOffTime. The 21 s run lets the shown N2 reach the
    // simulator's 46 while the start is still active.
    rig.setN(1, 15, 46);
    rig.tick();
    EXPECT_EQ(e.lightOffTime, rig.now());
    rig.runFor(21);
    EXPECT_FLOAT_EQ(e.getN2(), 46.0f);
    EXPECT_TRUE(e.isStartActive());
    // At 46.5 % the start cuts out, while at 46 it did not, so the cut-out needs N2 strictly above
    // 46. The switch returns to OFF, stamps startSwitchTime and plays sound 49 again.
    rig.setN(1, 17, 46.5);
    rig.tick();
    EXPECT_FALSE(e.isStartActive());
    EXPECT_EQ(e.getStartSwitch(), START_SWITCH_OFF);
    EXPECT_EQ(e.startSwitchTime, rig.now());
    EXPECT_TRUE(isSoundPlaying(rig.aircraft, 49));
}

TEST(EngineStartSwitch, FlightPositionStaysAtCutOut) {
    EngineStart rig;
    JetEngine& e = rig.engine(1);
    rig.startAir(25);
    e.startSwitchRight();
    e.startSwitchRight();
    ASSERT_EQ(e.getStartSwitch(), START_SWITCH_FLT);
    rig.sim().setAircraftVar(264, 1, 1);
    rig.setN(1, 20, 50);
    // Two right moves from OFF pass through CONT to FLT. With the engine lit at 50 % N2 the start
    // ends, but the switch is not moved back from FLT.
    rig.runFor(21);
    EXPECT_FALSE(e.isStartActive());
    EXPECT_EQ(e.getStartSwitch(), START_SWITCH_FLT);
}

TEST(EngineFuelLever, PanelClicksToggleCutoffIdleCutoff) {
    EngineStart rig;
    JetEngine& e = rig.engine(1);
    host::Variables& v = rig.sim();
    ASSERT_EQ(e.getFuelLever(), 0.0f);
    const std::size_t mark = rig.mark();
    // The panel sets a named click variable to 1. The engine's tick clears it, moves its lever
    // from cutoff to idle and sends FUEL_IDLE_1, whose reaction makes the simulator's lever match.
    // A second click goes back to cutoff.
    v.setNamed("B737FuelSwitch1Click", 1);
    rig.tick();
    EXPECT_EQ(v.named("B737FuelSwitch1Click"), 0) << "the click is taken";
    EXPECT_EQ(e.getFuelLever(), 1.0f);
    EXPECT_EQ(v.named("B737FuelSwitch1"), 1);
    rig.tick();
    EXPECT_EQ(e.getFuelLever(), 1.0f) << "the simulator's valve agrees";
    v.setNamed("B737FuelSwitch1Click", 1);
    rig.tick();
    EXPECT_EQ(e.getFuelLever(), 0.0f);
    EXPECT_EQ(v.named("B737FuelSwitch1"), 0);
    EXPECT_EQ(rig.countEvents(mark, FUEL_IDLE_1), 1);
    EXPECT_EQ(rig.countEvents(mark, FUEL_CUTOFF_1), 1);
}

TEST(EngineFuelLever, ValveLightShowsAMoveFor2000Ms) {
    EngineStart rig;
    JetEngine& e = rig.engine(1);
    rig.runFor(3);
    EXPECT_EQ(e.getEngineValveLight(), 1) << "closed";
    rig.sim().setAircraftVar(272, 1, 1);  // the simulator's own lever
    rig.tick();
    const std::int32_t moved = rig.now();
    // A valve move shows 2 on every tick up to 1950 ms, and 0.1 s later the light shows 0 for the
    // open valve.
    while (rig.now() - moved < 1950) {
        EXPECT_EQ(e.getEngineValveLight(), 2);
        rig.tick();
    }
    rig.runFor(0.1);
    EXPECT_EQ(e.getEngineValveLight(), 0) << "open";
}

TEST(EngineThrottle, EventsOnlyForAChangeAndTheReverserLockOut) {
    EngineStart rig;
    JetEngine& e = rig.engine(2);
    // Setting variable 271 to 0.25 gives position 4096, so 0.5 below comes out as 8192. Asking for
    // the present position sends nothing.
    rig.sim().setAircraftVar(271, 2, 0.25);
    rig.tick();
    ASSERT_EQ(e.getThrottlePosition(), 4096);
    std::size_t mark = rig.mark();
    e.setThrottle(4096);
    EXPECT_TRUE(rig.eventsSince(mark).empty()) << "the present position";
    e.setThrottleFraction(0.5f);
    ASSERT_EQ(rig.eventsSince(mark).size(), 1u);
    EXPECT_EQ(rig.eventsSince(mark)[0], std::make_pair(THROTTLE_1 + 1, 8192u));

    // Reverse with hydraulic pressure stays; without it the lever goes back to idle.
    rig.sim().setAircraftVar(271, 2, -0.5);
    // With 3000 psi in both systems, the reverse position is kept and no throttle event is sent.
    rig.hydraulic(1).pressure = rig.hydraulic(2).pressure = 3000;
    mark = rig.mark();
    rig.tick();
    EXPECT_TRUE(e.isThrottleReverse());
    EXPECT_EQ(rig.countEvents(mark, THROTTLE_1 + 1), 0);
    // The pumps are switched and the pressures are written by hand. At 1300 in system 1 and 1299
    // in system 2, reverse holds; at 1200 and 1299, one event with value 0 returns the lever to
    // idle.
    rig.hydraulic(2).toggleEnginePump();
    rig.hydraulic(2).toggleElectricPump();
    rig.hydraulic(2).pressure = 1299;
    rig.hydraulic(1).pressure = 1300;
    rig.tick();
    EXPECT_EQ(rig.countEvents(mark, THROTTLE_1 + 1), 0) << "system A still has pressure";
    rig.hydraulic(1).toggleEnginePump();
    rig.hydraulic(1).toggleElectricPump();
    rig.hydraulic(1).pressure = 1200;
    rig.tick();
    ASSERT_EQ(rig.countEvents(mark, THROTTLE_1 + 1), 1);
    EXPECT_EQ(rig.eventsSince(mark, {THROTTLE_1 + 1}).back(), std::make_pair(THROTTLE_1 + 1, 0u));
}

TEST(EngineThrottle, ThroughFsuipcEveryCallIsWritten) {
    TestBed bed;
    bed.preference("FSUIPC", "useFsuipc", "1");
    bed.preference("FSUIPC", "disableAxes", "0");  // the autopilot's axis lock would count as a write too
    bed.start().runFor(0.2);
    ASSERT_TRUE(bed.aircraft()->fsuipcReady);
    IJetEngine* e1 = bed.root()->getEngine1();
    IJetEngine* e2 = bed.root()->getEngine2();
    const std::size_t events = bed.sim().keyEvents().log.size();
    const std::uint64_t writes = bed.sim().fsuipc().writes;
    e1->setThrottle(0);  // the present position all the same
    e1->setThrottle(0);
    e2->setThrottle(-4096);
    bed.frame(0.05);  // the tick hands the requests over
    EXPECT_EQ(bed.sim().fsuipc().writes - writes, 3u);
    auto word = [&](std::uint32_t offset) {
        auto& o = bed.sim().fsuipc().offsets;
        // Offsets hold 16-bit words with the low byte first, so the bytes 0x00 and 0xF0 read as
        // -4096 after the int16 cast.
        return std::int16_t(o[offset] | (o[offset + 1] << 8));
    };
    EXPECT_EQ(word(0x088C), 0);
    EXPECT_EQ(word(0x0924), -4096);
    for (std::size_t i = events; i < bed.sim().keyEvents().log.size(); ++i)
        EXPECT_NE(bed.sim().keyEvents().log[i].first, THROTTLE_1 + 1) << "no throttle event through FSUIPC";
}

TEST(EngineIndications, OilPressureFuelFlowAndTemperatures) {
    EngineStart rig;
    JetEngine& e = rig.engine(2);
    host::Variables& v = rig.sim();
    v.setAircraftVar(247, 2, 100, "PSI");
    v.setAircraftVar(312, 2, 60);
    v.setAircraftVar(457, 0, -30);
    v.setAircraftVar(275, 2, -50);
    v.setAircraftVar(246, 2, 20);
    v.setAircraftVar(325, 2, 2400);
    rig.runFor(0.1);
    // The simulator's 100 psi at 60 % N2 shows as 49. At 30 % N2 it is scaled to 49 × 30 / 60 =
    // 24.5.
    EXPECT_FLOAT_EQ(e.getOilPressure(), 49.0f);
    EXPECT_FLOAT_EQ(e.getEgt(), -30.0f) << "never below the air";
    EXPECT_FLOAT_EQ(e.getOilTemperature(), 20.0f);
    EXPECT_FLOAT_EQ(e.getFuelFlowPph(), 2400.0f);
    EXPECT_FLOAT_EQ(e.getFuelFlowKgh(), 2400.0f * 0.453592f);
    v.setAircraftVar(312, 2, 30);
    rig.tick();
    EXPECT_FLOAT_EQ(e.getOilPressure(), 24.5f) << "scaled below 60 % N2";
    EXPECT_TRUE(e.isOilPressureLow());
    v.setAircraftVar(247, 2, 20, "PSI");
    v.setAircraftVar(312, 2, 80);
    rig.tick();
    // At 80 % N2, 20 psi comes to 14 × 1.02 = 14.28.
    EXPECT_NEAR(e.getOilPressure(), 14 * (0.7f + 0.4f * 56 / 70), 1e-4);

    // A lever at cutoff on a dead engine shows no flow, whatever the simulator says.
    JetEngine& dead = rig.engine(1);
    // Engine 1 still has its lever at cutoff and zero N from the constructor, so the 300 the
    // simulator reports is shown as 0.
    v.setAircraftVar(325, 1, 300);
    rig.runFor(0.1);
    EXPECT_EQ(dead.getFuelFlowPph(), 0.0f);
}

TEST(EngineIndications, AfterLightOffTheyComeUpOver20Seconds) {
    SystemsRig rig(2, true);  // the first update is the light-off
    for (int e = 1; e <= 2; ++e) {
        rig.sim().setAircraftVar(311, e, 21);
        rig.sim().setAircraftVar(312, e, 61);
        rig.sim().setAircraftVar(275, e, 450);
    }
    // After 1 s both N values are still below their targets. After 10 s N1 lies between 2 and 20
    // while EGT has settled, and by 20.5 s both N values match the simulator.
    rig.runFor(1);
    JetEngine& e = rig.engine(1);
    EXPECT_LT(e.getN1(), 10.0f);
    EXPECT_LT(e.getN2(), 61.0f);
    rig.runFor(9);
    EXPECT_GT(e.getN1(), 2.0f);
    EXPECT_LT(e.getN1(), 20.0f) << "still rising 10 s after light-off";
    EXPECT_FLOAT_EQ(e.getEgt(), 450.0f) << "EGT settles after 2 s";
    rig.runFor(10.5);
    EXPECT_FLOAT_EQ(e.getN1(), 21.0f);
    EXPECT_FLOAT_EQ(e.getN2(), 61.0f);
}

TEST(EngineStartup, FuelLeverByStartupModeAtTheFirstUpdateOnly) {
    for (int mode : {0, 1, 2}) {
        TestBed bed;
        bed.preference("Startup", "startupMode", std::to_string(mode));
        // Counting over a whole second shows that the levers are set only once. Mode 2 gives one
        // idle event per engine, and modes 0 and 1 give one cutoff event each.
        bed.start().runFor(1);
        int idle = 0, cutoff = 0;
        for (const auto& [event, value] : bed.sim().keyEvents().log) {
            idle += event == FUEL_IDLE_1 || event == FUEL_IDLE_1 + 5;
            cutoff += event == FUEL_CUTOFF_1 || event == FUEL_CUTOFF_1 + 5;
        }
        EXPECT_EQ(idle, mode == 2 ? 2 : 0) << mode;
        EXPECT_EQ(cutoff, mode == 2 ? 0 : 2) << mode;
    }
}

TEST(EngineSimulatorState, Token126AndTheRunningToggle) {
    EngineStart rig;
    std::size_t mark = rig.mark();
    rig.sim().setTokenInt(126, 0);
    rig.tick();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{65554, 0}, {65538, 0}, {65539, 0}};
    EXPECT_EQ(rig.eventsSince(mark, {65554, 65538, 65539}), expected) << "engine 1 only, every tick";
    rig.sim().setTokenInt(126, 3);
    mark = rig.mark();
    rig.tick();
    EXPECT_TRUE(rig.eventsSince(mark, {65554, 65538, 65539}).empty());

    // sendEngineEvent sends 66363 for engine 1 and 66364 for engine 2. The earlier mark still
    // works because the filter lists only these ids.
    rig.engine(1).sendEngineEvent();
    rig.engine(2).sendEngineEvent();
    expected = {{66363, 0}, {66364, 0}};
    EXPECT_EQ(rig.eventsSince(mark, {66363, 66364}), expected);
}

TEST(EngineSelectors, IgnitionIsSharedAndStartSwitchStopsAtItsEnds) {
    EngineStart rig;
    JetEngine& e1 = rig.engine(1);
    JetEngine& e2 = rig.engine(2);
    // ignitionSelector is static and shared by both engines. Two right moves from 1 stop at 2, and
    // three left moves stop at 0.
    JetEngine::ignitionSelector = 1;
    e1.ignitionSelectorRight();
    e1.ignitionSelectorRight();
    EXPECT_EQ(e2.getIgnitionSelector(), 2);
    e2.ignitionSelectorLeft();
    e2.ignitionSelectorLeft();
    e2.ignitionSelectorLeft();
    EXPECT_EQ(e1.getIgnitionSelector(), 0);
    // The selector is set back to 1 because a static value outlives this rig and would carry into
    // later tests.
    JetEngine::ignitionSelector = 1;

    // Engine 2 is marked lit, so reaching FLT sends it no start toggle, and a third right move
    // stays at FLT.
    rig.sim().setAircraftVar(264, 2, 1);
    const std::size_t mark = rig.mark();
    e2.startSwitchRight();  // CONT
    e2.startSwitchRight();  // FLT: a running engine gets no toggle
    e2.startSwitchRight();
    EXPECT_EQ(e2.getStartSwitch(), START_SWITCH_FLT);
    EXPECT_EQ(rig.countEvents(mark, START_TOGGLE_1 + 1), 0);
    EXPECT_TRUE(e2.isStartActive());
}

TEST(EngineElectrics, StarterDrawsFromItsDcBus) {
    EngineStart rig;
    ElectricalLoads loads{};
    // With variable 274 set for both engines, each one draws 5 from its own DC bus once a tick has
    // read it.
    rig.sim().setAircraftVar(274, 1, 1);
    rig.sim().setAircraftVar(274, 2, 1);
    rig.tick();
    rig.engine(1).addElectricalLoad(rig.aircraft, loads);
    rig.engine(2).addElectricalLoad(rig.aircraft, loads);
    EXPECT_EQ(loads.bus[DC_BUS_1], 5.0f);
    EXPECT_EQ(loads.bus[DC_BUS_2], 5.0f);
    EXPECT_TRUE(rig.engine(1).isStarterOrIgniting());
}
