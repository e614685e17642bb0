/*
 * Tests of the bleed-air, pack, anti-ice, window-heat, zone-temperature and saved-state behaviour
 * of the pneumatic system. Each case builds an AirRig, sets switches, bus power, engine and APU
 * state, then advances it with tick or runFor and checks valves, duct pressures, pack flows,
 * lights, sounds, simulator events, electrical loads or saved records. The helpers heldRig and
 * apply are called in that order: heldRig hands buses and the APU to the test, and apply writes a
 * Panel. apply never ticks, so every case ticks before it reads results. Several cases start a
 * TestBed or a loaded build instead, to cover start-up, flight files and build-specific
 * indicators.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "module/SoundManager.h"
#include "module/SystemQueries.h"
#include "platform/os/Ini.h"
#include "systems/EicasDau.h"
#include "systems/IPneumatic.h"
#include "tests/systems/AirRig.h"
#include "tests/systems/FlightBlocks.h"
#include "variant/Variant.h"

namespace {

using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Long enough for any duct to settle on its target.
constexpr double SETTLE_S = 10;

// Which engines burn and whether the APU runs; apply passes each engine flag to rig.engine and the
// APU flag to apuRunning.
struct Sources {
    bool engine1, engine2, apu;
};

// Switches, sources and the switched hot battery bus of one case.
struct Panel {
    // By the row names of the truth table, 0 is CLOSE, 1 is AUTO and 2 is OPEN; other values are
    // tested separately.
    int isolation;
    bool bleed1, bleed2, apuBleed;
    // Pack selectors: 0 is off, 1 is AUTO and 2 is HIGH, by the row names of the pack tests.
    int packL, packR;
    // Written to SWITCHED_HOT_BATTERY_BUS, which the isolation valve needs in AUTO and OPEN.
    bool bus12;
    Sources burning;
};

void apply(AirRig& rig, const Panel& s) {
    Pneumatic& p = *rig.pneumatic;
    p.isolationSelector = s.isolation;
    p.bleed1Switch = s.bleed1;
    p.bleed2Switch = s.bleed2;
    p.apuBleedSwitch = s.apuBleed;
    p.packSelectorL = s.packL;
    p.packSelectorR = s.packR;
    rig.air().busPowered[SWITCHED_HOT_BATTERY_BUS] = s.bus12;
    rig.engine(1, s.burning.engine1, 47.5f);
    rig.engine(2, s.burning.engine2, 47.5f);
    rig.air().apuRunning = s.burning.apu;
}

// A rig whose buses and APU the test sets: AC and battery buses powered.
AirRig& heldRig(AirRig& rig) {
    // Cleared so the rig leaves bus power and the APU to the test; otherwise a tick could
    // overwrite what apply set.
    rig.liveBuses = false;
    rig.liveApu = false;
    // Powers every bus, the switched hot battery bus included, so a case only has to clear the one
    // it drops.
    for (bool& powered : rig.air().busPowered) powered = true;
    return rig;
}

}  // namespace

// One tick decides the isolation valve and which ducts have a source. The table covers each
// selector position with and without the switched hot battery bus, and a burning engine whose
// bleed switch is off.
TEST(PneumaticBleedAir, IsolationValveAndDuctSupplyTruthTable) {
    // Shorthands for the burning sources of the rows; apply feeds them to rig.engine and
    // apuRunning.
    const Sources none{false, false, false}, both{true, true, false}, apuOnly{false, false, true},
        engine1{true, false, false}, engine2{false, true, false};
    struct Row {
        const char* name;
        Panel setup;
        bool valveOpen, left, right;
    };
    // Worked row: "AUTO, a bleed off opens it" has bleed 1 off and only engine 2 burning. The
    // valve opens and the left duct is supplied from engine 2 across it. With bus 12 off, the same
    // panel keeps the valve closed and leaves the left side dry.
    const Row rows[] = {
        {"CLOSE, both engines", {0, true, true, false, 1, 1, true, both}, false, true, true},
        {"CLOSE, the APU feeds the left side only", {0, false, false, true, 1, 1, true, apuOnly}, false, true, false},
        {"AUTO, both bleeds and packs on", {1, true, true, false, 1, 1, true, both}, false, true, true},
        {"AUTO, a pack off opens it", {1, true, true, true, 0, 1, true, apuOnly}, true, true, true},
        {"AUTO, a bleed off opens it", {1, false, true, false, 1, 1, true, engine2}, true, true, true},
        {"AUTO, no bus 12 keeps it closed", {1, false, true, false, 1, 1, false, engine2}, false, false, true},
        {"OPEN", {2, true, true, false, 1, 1, true, engine1}, true, true, true},
        {"OPEN without bus 12 is CLOSE", {2, true, true, false, 1, 1, false, engine1}, false, true, false},
        {"OPEN, no source", {2, true, true, true, 1, 1, true, none}, true, false, false},
        {"a burning engine with its bleed off", {0, false, true, false, 1, 1, true, both}, false, false, true},
    };
    for (const Row& r : rows) {
        // A fresh rig for each row, so no valve or duct state carries over from the row before.
        AirRig rig(-1);
        heldRig(rig);
        apply(rig, r.setup);
        // A single tick is enough here, because the valve and supply flags are set at once rather
        // than slewed like the duct pressures.
        rig.tick();
        const Pneumatic& p = *rig.pneumatic;
        EXPECT_EQ(p.isolationValveOpen != 0, r.valveOpen) << r.name;
        EXPECT_EQ(p.leftDuctSupplied != 0, r.left) << r.name;
        EXPECT_EQ(p.rightDuctSupplied != 0, r.right) << r.name;
        // The APU bleed is expected to be available exactly when its switch is on and the APU
        // runs, whatever the valve does.
        EXPECT_EQ(p.apuBleedAvailable != 0, r.setup.apuBleed && r.setup.burning.apu) << r.name;
    }

    // A selector out of its range leaves the valve and the supply as they were.
    AirRig rig(-1);
    heldRig(rig);
    // 7 is outside 0 to 2. The preset mix of an open valve, a dry left duct and a supplied right
    // duct is what the tick must leave untouched.
    rig.pneumatic->isolationSelector = 7;
    rig.pneumatic->isolationValveOpen = 1;
    rig.pneumatic->leftDuctSupplied = 0;
    rig.pneumatic->rightDuctSupplied = 1;
    rig.tick();
    EXPECT_EQ(rig.pneumatic->isolationValveOpen, 1);
    EXPECT_EQ(rig.pneumatic->leftDuctSupplied, 0);
    EXPECT_EQ(rig.pneumatic->rightDuctSupplied, 1);
}

// The dual bleed light is expected when the APU bleed and an engine bleed reach the same duct.
// With the valve closed, the APU feeds only the left side, so it pairs with bleed 1 but not with
// bleed 2. In AUTO with bleed 1 off, or in OPEN, the valve joins the sides, so it pairs with bleed
// 2 as well.
TEST(PneumaticBleedAir, DualBleedWithTheApuBleedAndAnEngineBleedOnTheSameDuct) {
    struct Row {
        bool apu, bleed1, bleed2;
        int isolation;
        bool dual;
    };
    const Row rows[] = {
        {true, true, false, 0, true},  {true, false, true, 0, false}, {true, false, true, 1, true},
        {true, false, true, 2, true},  {false, true, true, 2, false}, {true, false, false, 2, false},
    };
    for (const Row& r : rows) {
        AirRig rig(-1);
        heldRig(rig);
        Pneumatic& p = *rig.pneumatic;
        p.apuBleedSwitch = r.apu;
        p.bleed1Switch = r.bleed1;
        p.bleed2Switch = r.bleed2;
        p.isolationSelector = r.isolation;
        rig.tick();
        const std::string row = std::to_string(r.apu) + std::to_string(r.bleed1) + std::to_string(r.bleed2) + " " +
                                std::to_string(r.isolation);
        EXPECT_EQ(p.isDualBleedLight(), r.dual) << row;
        // The same condition is also expected on the EICAS caution read by index.
        EXPECT_EQ(rig.aircraft->eicasDau()->getCaution(11), r.dual) << row << ": the air-conditioning caution";
        // Dropping the battery bus must darken the light even though the switches still make a
        // dual bleed.
        rig.air().busPowered[BATTERY_BUS] = false;
        rig.tick();
        EXPECT_FALSE(p.isDualBleedLight()) << row << ": dark without the battery bus";
    }
}

// Rows at N1 10 and 20 give the same pressures, and so do rows at 75 and 95, so the tests pin a
// flat floor and ceiling. The 47.5 row sits halfway on both scales: 32 + 16 × 0.5 = 40 and 28 + 18
// × 0.5 = 37.
TEST(PneumaticDucts, OwnAndCrossSidePressuresFollowN1) {
    struct Row {
        float n1;
        float own, cross;
    };
    for (const Row& r : {Row{20, 32, 28}, Row{47.5f, 40, 37}, Row{75, 48, 46}, Row{10, 32, 28}, Row{95, 48, 46}}) {
        // Both engines on their own sides, the valve closed, the packs off.
        AirRig rig(-1);
        heldRig(rig);
        // Packs off, so no pack share comes off the duct and the own-side value is read bare.
        apply(rig, {0, true, true, false, 0, 0, true, {true, true, false}});
        rig.engine(1, true, r.n1);
        rig.engine(2, true, r.n1);
        rig.runFor(SETTLE_S);
        EXPECT_FLOAT_EQ(rig.pneumatic->getDuctPressureL(), r.own) << "N1 " << r.n1;
        EXPECT_FLOAT_EQ(rig.pneumatic->getDuctPressureR(), r.own) << "N1 " << r.n1;

        // Engine 1 alone across the open valve.
        rig.engine(2, false);
        rig.pneumatic->isolationSelector = 2;
        rig.runFor(SETTLE_S);
        EXPECT_FLOAT_EQ(rig.pneumatic->getDuctPressureL(), r.cross) << "N1 " << r.n1;
        EXPECT_FLOAT_EQ(rig.pneumatic->getDuctPressureR(), r.cross) << "N1 " << r.n1;
    }
}

// Worked numbers: the APU across the open valve gives 38. The left pack on AUTO takes 6, giving
// 32, and the right on HIGH takes 12, giving 26. The same 6 and 12 appear in the saved-flight
// test, 38 − 12 and 38 − 6.
TEST(PneumaticDucts, TargetsOfTheSourcesAndPacks) {
    struct Row {
        const char* name;
        Panel setup;
        float n1;
        float left, right;
    };
    const Sources both{true, true, false}, apuOnly{false, false, true}, engine1AndApu{true, false, true};
    const Row rows[] = {
        {"AUTO, two engines, two packs: valve closed, own side less a pack", {1, true, true, false, 1, 1, true, both},
         47.5f, 34, 34},
        {"APU alone, valve closed: left 40 less its pack, right nothing", {0, false, false, true, 1, 1, true, apuOnly},
         0, 34, 0},
        {"APU alone, valve open: 38 less each pack", {2, false, false, true, 1, 2, true, apuOnly}, 0, 32, 26},
        {"engine 1 alone across the valve with the APU bleeding", {2, true, false, true, 0, 0, true, engine1AndApu},
         20, 45, 40},
    };
    for (const Row& r : rows) {
        AirRig rig(-1);
        heldRig(rig);
        apply(rig, r.setup);
        // apply left both engines at 47.5; this sets the N1 of the row.
        rig.engine(1, r.setup.burning.engine1, r.n1);
        rig.engine(2, r.setup.burning.engine2, r.n1);
        rig.runFor(SETTLE_S);
        EXPECT_FLOAT_EQ(rig.pneumatic->getDuctPressureL(), r.left) << r.name;
        EXPECT_FLOAT_EQ(rig.pneumatic->getDuctPressureR(), r.right) << r.name;
    }
}

// engineStarting[1] is engine 2's start, which draws from the right duct. It also draws from the
// left duct only when the APU bleed feeds both sides. The shares roughly halve only when airborne
// and above 100 kt: 150 kt in the air gives 9 and 5. 100 kt in the air, or 120 kt on the ground,
// keeps 17 and 10.
TEST(PneumaticDucts, AStarterTakesItsShareFromItsOwnSideAndWithTheApuBleedFromTheOther) {
    struct Row {
        const char* name;
        bool apuBleed;
        bool inAir;
        double ias;
        float own, other;  // what engine 2's start takes from each side
    };
    const Row rows[] = {
        {"on the ground, APU bleed", true, false, 0, 17, 10},
        {"in the air above 100 kt, APU bleed", true, true, 150, 9, 5},
        {"in the air at 100 kt or less, APU bleed", true, true, 100, 17, 10},
        {"above 100 kt on the ground", true, false, 120, 17, 10},
        {"on the ground, engine bleed only", false, false, 0, 17, 0},
        {"in the air above 100 kt, engine bleed only", false, true, 150, 9, 0},
    };
    for (const Row& r : rows) {
        // The valve open, the packs off; the APU or engine 1 feeds both sides.
        AirRig rig(-1);
        heldRig(rig);
        // Valve open and packs off. Either the APU bleed alone is the source, or engine 1's bleed
        // with engine 1 burning. Engine 2's bleed switch is on but it never burns, so only its
        // start draws air.
        apply(rig, {2, !r.apuBleed, true, r.apuBleed, 0, 0, true, {!r.apuBleed, false, r.apuBleed}});
        // Engine 1 at N1 20 feeds the right duct at the cross-side 28 from the N1 test; the APU
        // across the open valve gives 38.
        rig.engine(1, !r.apuBleed, 20);
        if (r.inAir) rig.inFlight(r.ias);
        // Set on the ground too, so the 120 kt ground row shows speed alone does not cut the
        // share.
        rig.air().ias = r.ias;
        rig.runFor(SETTLE_S);
        const float base = r.apuBleed ? 38 : 28;
        // Stops the row if the base is wrong, since every later expectation subtracts from it.
        ASSERT_FLOAT_EQ(rig.pneumatic->getDuctPressureR(), base) << r.name;
        rig.air().engineStarting[1] = true;
        rig.runFor(SETTLE_S);
        EXPECT_FLOAT_EQ(rig.pneumatic->getDuctPressureR(), base - r.own) << r.name;
        EXPECT_FLOAT_EQ(rig.pneumatic->getDuctPressureL(), base - r.other) << r.name;
    }
}

// Frames of random length check the slew. Each step may fall by at most 7 psi/s times its length,
// the pressure never goes below 0, and it never rises while all sources are off. From 25 psi, 6 s
// of frames at 7 psi/s is more than enough to reach the floor of 0.
TEST(PneumaticDucts, SlewSnapAndFloorOverUnevenFrames) {
    // Everything off: from the 32 psi as built down to the floor at 7 psi/s.
    AirRig rig(-1);
    heldRig(rig);
    apply(rig, {1, true, true, false, 1, 1, true, {false, false, false}});
    rig.runFor(1);
    EXPECT_NEAR(rig.pneumatic->ductPressureL, 25, 1e-4);
    float last = rig.pneumatic->ductPressureL;
    // Fixed seed, so the frame lengths repeat from run to run.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> length(20, 200);
    for (int done = 0; done < 6000;) {
        const int ms = length(rng);
        rig.tick(ms);
        done += ms;
        const float now = rig.pneumatic->ductPressureL;
        ASSERT_GE(now, 0) << "the floor";
        ASSERT_LE(now, last) << "a steady fall";
        ASSERT_GE(now, last - 7 * ms * 0.001f - 1e-4f) << "at most 7 psi/s";
        last = now;
    }
    EXPECT_EQ(rig.pneumatic->ductPressureL, 0);

    // The APU bleed (valve closed: both bleeds and packs on) rises onto 40 less a pack.
    rig.air().apuRunning = true;
    rig.pneumatic->apuBleedSwitch = 1;
    for (int done = 0; done < 8000;) {
        const int ms = length(rng);
        rig.tick(ms);
        done += ms;
        const float now = rig.pneumatic->ductPressureL;
        ASSERT_LE(now, 34) << "never past the target on the way up";
        ASSERT_GE(now, last) << "a steady rise";
        last = now;
    }
    EXPECT_EQ(rig.pneumatic->ductPressureL, 34) << "settles exactly";

    // A fall may pass the target by less than a step; the next tick rises onto it.
    rig.pneumatic->ductPressureL = 34.3f;
    rig.tick(200);  // 0.3 above: one step of 1.4 down
    EXPECT_NEAR(rig.pneumatic->ductPressureL, 32.9f, 1e-4);
    rig.tick(200);
    EXPECT_EQ(rig.pneumatic->ductPressureL, 34);
    rig.pneumatic->ductPressureL = 34.15f;
    rig.tick(0);  // a paused frame still snaps within 0.2 psi
    EXPECT_EQ(rig.pneumatic->ductPressureL, 34);
}

// A lone pack in flight with flaps up runs at flow 2 even on AUTO. On the ground, or with flaps
// out, it stays at 1, except on APU bleed alone, where it runs at 2. A HIGH selector gives 2
// anywhere, and two AUTO packs give 1 each.
TEST(PneumaticPacks, FlowsFollowTheSelectorsAndASinglePackRunsHighInFlight) {
    struct Row {
        const char* name;
        int packL, packR;
        bool inAir;
        float flaps;
        bool bleedsOff;  // and the APU bleeding
        int flowL, flowR;
    };
    const Row rows[] = {
        {"left alone in flight, flaps up", 1, 0, true, 0, false, 2, 0},
        {"left alone on the ground", 1, 0, false, 0, false, 1, 0},
        {"left alone, flaps out", 1, 0, true, 5, false, 1, 0},
        {"left alone, flaps out, on APU bleed alone", 1, 0, true, 5, true, 2, 0},
        {"right alone in flight, flaps up", 0, 1, true, 0, false, 0, 2},
        {"right alone on the ground", 0, 1, false, 0, false, 0, 1},
        {"both on AUTO in flight", 1, 1, true, 0, false, 1, 1},
        {"HIGH and AUTO", 2, 1, false, 0, false, 2, 1},
        {"both OFF", 0, 0, true, 0, false, 0, 0},
    };
    for (const Row& r : rows) {
        AirRig rig(-1);
        heldRig(rig);
        // Valve open and no engine burns. Only the bleedsOff rows have a source, the running APU
        // with its bleed on, so the other rows also show flow set by selector without any bleed
        // air.
        apply(rig, {2, !r.bleedsOff, !r.bleedsOff, r.bleedsOff, r.packL, r.packR, true, {false, false, r.bleedsOff}});
        if (r.inAir) rig.inFlight(250);
        rig.air().flapAngle = r.flaps;
        rig.tick();
        EXPECT_EQ(rig.pneumatic->getPackFlowL(), r.flowL) << r.name;
        EXPECT_EQ(rig.pneumatic->getPackFlowR(), r.flowR) << r.name;
    }

    // The flow follows the selector with or without bleed air.
    AirRig rig(-1);
    heldRig(rig);
    apply(rig, {0, false, false, false, 2, 1, true, {false, false, false}});
    rig.tick();
    EXPECT_EQ(rig.pneumatic->getPackFlowL(), 2);
    EXPECT_EQ(rig.pneumatic->getPackFlowR(), 1);
}

// Both trip lights are expected on the ground, and in the air at 150 kt with flaps 5. They are
// dark in the air with flaps up, and at 180 kt with flaps 5; the speed that divides 150 from 180
// is not pinned here.
TEST(PneumaticPacks, TripLightsOnTheGroundAndSlowWithFlaps) {
    struct Row {
        bool inAir;
        float flaps;
        double ias;
        bool trip;
    };
    for (const Row& r : {Row{false, 0, 0, true}, Row{true, 5, 150, true}, Row{true, 0, 150, false},
                         Row{true, 5, 180, false}}) {
        AirRig rig(-1);
        heldRig(rig);
        if (r.inAir) rig.inFlight(r.ias);
        rig.air().flapAngle = r.flaps;
        rig.tick();
        EXPECT_EQ(rig.pneumatic->isPackTripLLight(), r.trip) << r.inAir << " " << r.flaps << " " << r.ias;
        EXPECT_EQ(rig.pneumatic->isPackTripRLight(), r.trip);
        // Without the battery bus the light goes dark whatever the flight state.
        rig.air().busPowered[BATTERY_BUS] = false;
        rig.tick();
        EXPECT_FALSE(rig.pneumatic->isPackTripLLight());
    }
}

// The left pack plays sound 56 and the right 57. A start begins the loop at volume -10000, reaches
// -5000 after half a second and masterVolume after one. A stop runs the same ramp back and stops
// the sound on the tick after it reaches -10000.
TEST(PneumaticPacks, EachPackSoundFadesInAndOutOverASecond) {
    AirRig rig(1, {56, 57}, 3.0);
    SoundManager& sounds = *rig.aircraft->soundManager;
    Pneumatic& p = *rig.pneumatic;
    p.packSelectorL = p.packSelectorR = 0;
    rig.runFor(2);
    ASSERT_TRUE(p.leftDuctSupplied && p.rightDuctSupplied) << "on the APU's bleed";
    EXPECT_FALSE(sounds.isPlaying(56));
    const int full = sounds.masterVolume;

    // Moves the left selector from 0 to 1; the startup test shows packLRight from 0 gives 1.
    p.packLRight();
    rig.tick();  // the start
    EXPECT_TRUE(sounds.isPlaying(56));
    EXPECT_EQ(sounds.getVolume(56), -10000);
    EXPECT_FALSE(sounds.isPlaying(57)) << "each pack its own sound";
    rig.runFor(0.5);
    EXPECT_EQ(sounds.getVolume(56), -5000);
    rig.runFor(0.5);
    EXPECT_EQ(sounds.getVolume(56), full);
    rig.runFor(3);
    EXPECT_TRUE(sounds.isPlaying(56)) << "it loops";

    // Back to 0, which begins the fade-out from full volume.
    p.packLLeft();
    rig.tick();  // the stop
    EXPECT_EQ(sounds.getVolume(56), full);
    rig.runFor(0.5);
    EXPECT_EQ(sounds.getVolume(56), -5000);
    rig.runFor(0.5);
    EXPECT_EQ(sounds.getVolume(56), -10000);
    EXPECT_TRUE(sounds.isPlaying(56)) << "stopped only once past the second";
    rig.tick();
    EXPECT_FALSE(sounds.isPlaying(56));

    // A pack without bleed air makes no sound, whatever its selector.
    p.apuBleedSwitch = 0;
    p.packSelectorR = 1;
    rig.runFor(2);
    EXPECT_FALSE(p.rightDuctSupplied);
    EXPECT_FALSE(sounds.isPlaying(57));
}

// Toggling the switch shows the transit value 2 for a little under 4 s, then 1 once open. With the
// switch still on, a burning engine 2 at N1 46 brings the light to 0, and the same N1 without
// burning does not. Lift-off turns the switch off and runs a second 4 s transit to 0. Switched on
// again in the air, it stays on.
TEST(PneumaticAntiIce, WingAntiIceDropsOutAtLiftOffAndItsValveLightShowsTransit) {
    AirRig rig(-1);
    heldRig(rig);
    Pneumatic& p = *rig.pneumatic;
    rig.tick();
    p.toggleWingAntiIce();
    EXPECT_EQ(p.getWingAntiIceValveLight(), 2);
    rig.runFor(3.9);
    EXPECT_EQ(p.getWingAntiIceValveLight(), 2);
    rig.runFor(0.2);
    EXPECT_EQ(p.getWingAntiIceValveLight(), 1) << "open";
    // The valve flag itself is set, not only the light.
    EXPECT_EQ(rig.pneumatic->wingAntiIceValveOpen, 1);

    rig.engine(2, true, 46);  // bleed air at high power closes the valve
    rig.tick();
    EXPECT_EQ(p.getWingAntiIceValveLight(), 0);
    EXPECT_TRUE(p.isWingAntiIceOn());
    rig.engine(2, false, 46);  // not burning: N1 alone does not
    rig.tick();
    EXPECT_EQ(p.getWingAntiIceValveLight(), 1);

    rig.inFlight(160);
    rig.tick();
    EXPECT_FALSE(p.isWingAntiIceOn()) << "off at lift-off";
    EXPECT_EQ(p.getWingAntiIceValveLight(), 2);
    rig.runFor(3.9);
    EXPECT_EQ(p.getWingAntiIceValveLight(), 2);
    rig.runFor(0.2);
    EXPECT_EQ(p.getWingAntiIceValveLight(), 0);

    p.toggleWingAntiIce();  // in the air it stays on
    rig.runFor(1);
    EXPECT_TRUE(p.isWingAntiIceOn());
    rig.air().busPowered[BATTERY_BUS] = false;
    rig.tick();
    EXPECT_EQ(p.getWingAntiIceValveLight(), 0) << "dark without the battery bus";
}

// eventsDuring ticks the rig and keeps only the three event ids below that were logged during
// those ticks. Each switch change is expected to yield exactly one event with value 0, one tick
// after the switch moves. The wing switch sends the same id both ways, and the simulator variable
// and simToken905On follow it.
TEST(PneumaticAntiIce, TheSimulatorsWingAntiIceAndPitotHeatFollow) {
    AirRig rig(-1);
    heldRig(rig);
    Pneumatic& p = *rig.pneumatic;
    host::Variables& v = rig.bed.sim().variables();
    const auto& log = rig.bed.sim().keyEvents().log;
    auto eventsDuring = [&](int ticks) {
        const std::size_t from = log.size();
        for (int i = 0; i < ticks; ++i) rig.tick();
        Events sent;  // the wing anti-ice and pitot heat events only
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].first == 66337 || log[i].first == 66072 || log[i].first == 66073) sent.push_back(log[i]);
        return sent;
    };
    rig.runFor(0.5);
    EXPECT_EQ(eventsDuring(3), Events{});

    p.toggleWingAntiIce();
    // The valve opens this tick; the simulator's follows the next.
    EXPECT_EQ(eventsDuring(3), (Events{{66337, 0}}));
    EXPECT_EQ(v.token(905), 1);
    EXPECT_EQ(p.simToken905On, 1);
    p.toggleWingAntiIce();
    EXPECT_EQ(eventsDuring(3), (Events{{66337, 0}}));
    EXPECT_EQ(v.token(905), 0);

    // Probe heat A on AC bus 1, B on AC bus 2.
    p.toggleProbeHeatA();
    EXPECT_EQ(eventsDuring(3), (Events{{66072, 0}}));
    EXPECT_EQ(v.token(13), 1);
    rig.air().busPowered[AC_MAIN_BUS_1] = false;
    EXPECT_EQ(eventsDuring(3), (Events{{66073, 0}}));
    p.toggleProbeHeatB();
    EXPECT_EQ(eventsDuring(3), (Events{{66072, 0}}));
    EXPECT_TRUE(p.simPitotHeatOn);
    // Both probe heat switches are on here, B powered and A not, and neither light is expected
    // lit. With both switched off, both lights are expected lit.
    EXPECT_FALSE(p.isProbeHeatALight() || p.isProbeHeatBLight());
    p.toggleProbeHeatA();
    p.toggleProbeHeatB();
    EXPECT_EQ(eventsDuring(3), (Events{{66073, 0}}));
    EXPECT_TRUE(p.isProbeHeatALight() && p.isProbeHeatBLight());
}

// A Pneumatic built but never ticked shows 0. After its switch moves, engine 2 shows transit 2
// while engine 1 stays 0. Once the transit is over, the light shows 1 or 0 as the
// isEngineAntiIceOn query says.
TEST(PneumaticAntiIce, EngineAntiIceLightShowsTransitAfterItsSwitchMoves) {
    AirRig rig(-1);
    heldRig(rig);
    Pneumatic fresh(rig.aircraft);
    EXPECT_EQ(fresh.getEngine1AntiIceLight(), 0) << "no engine looked at yet";
    Pneumatic& p = *rig.pneumatic;
    rig.tick();
    p.toggleEngine2AntiIce();
    EXPECT_EQ(p.getEngine2AntiIceLight(), 2);
    EXPECT_EQ(p.getEngine1AntiIceLight(), 0);
    rig.runFor(4.1);
    EXPECT_EQ(p.getEngine2AntiIceLight(), isEngineAntiIceOn(rig.aircraft, 2) ? 1 : 0);
}

// Test 1 marks every window overheated and puts out its ON light. The overheat stays latched after
// the test until that window's heat is switched off. Test 2 lights every ON light, even window 2,
// whose switch is off. With the battery bus dropped, every window light goes dark.
TEST(PneumaticWindows, HeatTestsAndTheirLights) {
    AirRig rig(-1);
    heldRig(rig);
    Pneumatic& p = *rig.pneumatic;
    for (int w = 0; w < 4; ++w) p.toggleWindowHeat(w);
    rig.tick();
    for (int w = 0; w < 4; ++w) {
        EXPECT_TRUE(p.isWindowHeatOn(w)) << w;
        EXPECT_TRUE(p.isWindowHeatOnLight(w)) << w;
        EXPECT_FALSE(p.isWindowOverheat(w)) << w;
    }

    p.setWindowHeatTest(1);
    for (int w = 0; w < 4; ++w) {
        EXPECT_TRUE(p.isWindowOverheat(w)) << w;
        EXPECT_FALSE(p.isWindowHeatOnLight(w)) << w << ": overheated";
    }
    p.setWindowHeatTest(0);
    EXPECT_TRUE(p.isWindowOverheat(2)) << "latched until its heat is switched off";
    p.toggleWindowHeat(2);
    EXPECT_FALSE(p.isWindowOverheat(2));
    EXPECT_TRUE(p.isWindowOverheat(3));

    p.setWindowHeatTest(2);
    for (int w = 0; w < 4; ++w) EXPECT_TRUE(p.isWindowHeatOnLight(w)) << w << ": the power test lights them all";
    rig.air().busPowered[BATTERY_BUS] = false;
    rig.tick();
    for (int w = 0; w < 4; ++w) EXPECT_FALSE(p.isWindowHeatOnLight(w) || p.isWindowOverheat(w)) << w;

    // Each window heats from its AC bus: 0 and 2 on bus 2, 1 and 3 on bus 3.
    p.setWindowHeatTest(0);
    for (bool& on : rig.air().busPowered) on = true;
    rig.air().busPowered[AC_MAIN_BUS_2] = false;
    p.toggleWindowHeat(2);
    rig.tick();
    EXPECT_EQ(std::vector<int>(p.windowHeatPowered, p.windowHeatPowered + 4), (std::vector<int>{1, 0, 1, 0}));
}

// Numbers below 0 or above 3, the int extremes included, must neither change state nor light
// anything, even under the power test. The record copied beforehand lets memcmp show that the
// first four bytes of the switch and overheat arrays are unchanged.
TEST(PneumaticWindows, AWindowNumberOutsideZeroToThreeNamesNoWindow) {
    AirRig rig(-1);
    heldRig(rig);
    Pneumatic& p = *rig.pneumatic;
    IPneumatic& gauges = p;
    const PneumaticHeatRecord before = p;
    for (int w : {-1, 4, INT_MAX, INT_MIN}) {
        gauges.toggleWindowHeat(w);
        EXPECT_FALSE(gauges.isWindowHeatOn(w)) << w;
        EXPECT_FALSE(gauges.isWindowHeatOnLight(w)) << w;
        EXPECT_FALSE(gauges.isWindowOverheat(w)) << w;
    }
    gauges.setWindowHeatTest(2);
    EXPECT_FALSE(gauges.isWindowHeatOnLight(-1)) << "not even under the power test";
    EXPECT_EQ(std::memcmp(before.windowHeatSwitch, p.windowHeatSwitch, 4), 0);
    EXPECT_EQ(std::memcmp(before.windowOverheat, p.windowOverheat, 4), 0);
}

TEST(PneumaticZones, TemperaturesSelectorsAndDucts) {
    AirRig rig(-1);
    heldRig(rig);
    Pneumatic& p = *rig.pneumatic;
    for (auto [asked, stored] : {std::pair{40.0f, 28.0f}, std::pair{10.0f, 16.0f}, std::pair{24.5f, 24.5f}}) {
        p.setZoneSelectorAft(asked);
        EXPECT_FLOAT_EQ(p.getZoneSelectorAft(), stored) << asked;
    }
    // Packs on at the first tick: the zones start at their selectors.
    rig.tick();
    EXPECT_FLOAT_EQ(p.getZoneTemperatureCockpit(), 22);
    EXPECT_FLOAT_EQ(p.getZoneTemperatureAft(), 24.5f);
    EXPECT_FLOAT_EQ(p.getSupplyDuctTemperature(), 60);
    EXPECT_FLOAT_EQ(p.getDuctTemperatureL(), (24.5f - 10) / 30 * 100) << "from the aft zone";
    EXPECT_FLOAT_EQ(p.getDuctTemperatureR(), (22.0f - 10) / 30 * 100) << "from the cockpit";

    p.setZoneSelectorCockpit(26);
    rig.tick();
    EXPECT_FLOAT_EQ(p.getDuctTemperatureR(), (26.0f - 10) / 30 * 100 + 2 * 4) << "the demand shows";
    rig.runFor(120);
    EXPECT_NEAR(p.getZoneTemperatureCockpit(), 26, 0.02) << "settles on the selector";

    // Packs off: every zone and the supply duct drift to the outside air.
    p.packSelectorL = p.packSelectorR = 0;
    rig.air().sat = -20;
    rig.tick();
    EXPECT_FLOAT_EQ(p.getSupplyDuctTemperature(), -20);
    EXPECT_GT(p.getZoneTemperatureFwd(), 0) << "slowly";
    // An open exit sets every zone to the outside air on the next tick.
    rig.air().exitOpen = true;
    rig.tick();
    for (float t : p.zoneTemperature) EXPECT_FLOAT_EQ(t, -20) << "an open exit lets the outside in at once";
}

// The setter clamps to 0..6, the int extremes included. Stepping right at 6 or left at 0 stays
// put.
TEST(PneumaticZones, TemperatureSourceSelector) {
    AirRig rig(-1);
    Pneumatic& p = *rig.pneumatic;
    for (auto [asked, stored] : {std::pair{9, 6}, std::pair{-3, 0}, std::pair{4, 4}, std::pair{6, 6},
                                 std::pair{INT_MAX, 6}, std::pair{INT_MIN, 0}}) {
        p.setTemperatureSource(asked);
        EXPECT_EQ(p.getTemperatureSource(), stored) << asked;
    }
    p.setTemperatureSource(6);
    p.temperatureSourceRight();
    EXPECT_EQ(p.getTemperatureSource(), 6);
    p.setTemperatureSource(0);
    p.temperatureSourceLeft();
    EXPECT_EQ(p.getTemperatureSource(), 0);
    p.temperatureSourceRight();
    EXPECT_EQ(p.getTemperatureSource(), 1);
}

// For logic734 the source selector picks the value shown: 0 to 2 the supply duct, 3 zone 0, 4 and
// 5 zone 1, and 6 a fixed 15. An out-of-range source shows 0, and the result is clamped to 0..100.
// The other builds ignore the selector: trim air on shows zone 0, off shows the supply duct.
TEST(PneumaticZones, TemperatureIndicatorByBuild) {
    AirRig rig(-1);
    Pneumatic& p = *rig.pneumatic;
    p.zoneTemperature[0] = 21;
    p.zoneTemperature[1] = 19;
    p.supplyDuctTemperature = 60;
    p.packFlowL = 1;
    p.packFlowR = 0;
    // logic734: by the source selector.
    const float bySource[] = {60, 60, 60, 21, 19, 19, 15};
    for (int source = 0; source <= 6; ++source) {
        p.temperatureSource = source;
        p.trimAirSwitch = source % 2;  // plays no part
        EXPECT_FLOAT_EQ(p.temperatureIndicator(kVariant734), bySource[source]) << "source " << source;
    }
    p.temperatureSource = 9;
    EXPECT_FLOAT_EQ(p.temperatureIndicator(kVariant734), 0);
    p.supplyDuctTemperature = 130;
    p.temperatureSource = 0;
    EXPECT_FLOAT_EQ(p.temperatureIndicator(kVariant734), 100) << "clamped";
    p.supplyDuctTemperature = 60;

    // logic733 and logic735: the cockpit zone with trim air, else the supply duct.
    for (const Variant* build : {&kVariant733, &kVariant735}) {
        p.temperatureSource = 3;
        p.trimAirSwitch = 1;
        EXPECT_FLOAT_EQ(p.temperatureIndicator(*build), 21) << build->number;
        p.trimAirSwitch = 0;
        EXPECT_FLOAT_EQ(p.temperatureIndicator(*build), 60) << build->number;
        p.zoneTemperature[0] = -5;
        p.trimAirSwitch = 1;
        EXPECT_FLOAT_EQ(p.temperatureIndicator(*build), 0) << "clamped";
        p.zoneTemperature[0] = 21;
    }
}

// Loads each real build, starts it in start-up mode 2 so the packs run, and reads the indicator
// through the interface. The same panel settings must show the supply duct on logic734 and the
// cockpit zone on the others, and the reverse. The bed is scoped so it is destroyed before the
// module it runs is unloaded.
TEST(PneumaticZones, EachLoadedBuildShowsItsOwnTemperatureIndicator) {
    for (int variant : {733, 734, 735}) {
        std::string error;
        host::ModuleHandle module = host::loadModule(host::modulePath(variant), error);
        ASSERT_NE(module.linkage, nullptr) << error;
        {
            TestBed bed(module);
            // Each build reads its own preferences file.
            platform::os::writePrivateProfileString(
                "Startup", "startupMode", "2", "C:\\Kovrant\\B737\\" + std::to_string(variant) + ".ini");
            bed.start().runFor(0.5);
            IPneumatic* p = bed.root()->getPneumatic();
            ASSERT_NE(p, nullptr);
            ASSERT_FLOAT_EQ(p->getSupplyDuctTemperature(), 60) << "the packs run";
            ASSERT_FLOAT_EQ(p->getZoneTemperatureCockpit(), 22);
            // Trim air is forced on whatever the start-up left, so the toggle below turns it off.
            if (!p->isTrimAirOn()) p->toggleTrimAir();
            p->setTemperatureSource(0);  // the supply duct on the logic734 selector
            EXPECT_FLOAT_EQ(p->getTemperatureIndicator(), variant == 734 ? 60 : 22) << variant;
            p->toggleTrimAir();
            p->setTemperatureSource(3);  // the cockpit zone
            EXPECT_FLOAT_EQ(p->getTemperatureIndicator(), variant == 734 ? 22 : 60) << variant;
        }
        host::unloadModule(module);
    }
}

// A pack draws 8 A at flow 1 and 15 A at flow 2 from its AC transfer bus on every build. logic733
// and logic735 also draw 5 A on AC main bus 1 for the pack controls; the rows pin which flow pairs
// drop it to 0.
TEST(PneumaticLoads, PacksProbesAndWindowsOnTheirBusesAndThePackControlsByBuild) {
    AirRig rig(-1);
    Pneumatic& p = *rig.pneumatic;
    auto loads = [&](const Variant& build) {
        // Zeroed by {}, since addLoads adds into whatever it is given.
        ElectricalLoads sum{};
        p.addLoads(sum, build);
        return std::vector<float>(sum.bus, sum.bus + 13);
    };
    auto only = [](std::initializer_list<std::pair<int, float>> entries) {
        std::vector<float> v(13, 0.0f);
        for (auto [bus, amps] : entries) v[bus] += amps;
        return v;
    };
    struct Row {
        int flowL, flowR;
        float transfer1, transfer2, control;  // control: logic733 and logic735 only
    };
    for (const Row& r : {Row{0, 0, 0, 0, 5}, Row{1, 0, 8, 0, 5}, Row{1, 1, 8, 8, 5}, Row{2, 1, 15, 8, 0},
                         Row{1, 2, 8, 15, 0}, Row{2, 0, 15, 0, 5}, Row{2, 2, 15, 15, 0}}) {
        p.packFlowL = r.flowL;
        p.packFlowR = r.flowR;
        const auto packs = only({{AC_TRANSFER_BUS_1, r.transfer1}, {AC_TRANSFER_BUS_2, r.transfer2}});
        EXPECT_EQ(loads(kVariant734), packs) << r.flowL << r.flowR;
        auto with = packs;
        with[AC_MAIN_BUS_1] += r.control;
        EXPECT_EQ(loads(kVariant733), with) << r.flowL << r.flowR;
        EXPECT_EQ(loads(kVariant735), with) << r.flowL << r.flowR;
    }
    p.packFlowL = p.packFlowR = 0;
    // Each probe heat and each powered window heat is expected to draw 2 A. The five draws split
    // as 6 on AC main bus 1 and 4 on AC main bus 2.
    p.probeHeatA = p.probeHeatB = 1;
    p.windowHeatPowered[0] = p.windowHeatPowered[1] = p.windowHeatPowered[3] = 1;
    p.windowHeatSwitch[2] = 1;  // switched on, unpowered: no draw
    EXPECT_EQ(loads(kVariant734), only({{AC_MAIN_BUS_1, 2 + 2 + 2}, {AC_MAIN_BUS_2, 2 + 2}}));
}

// Each start-up mode sets its own switches when no flight file is loaded. Mode 0 leaves the engine
// bleeds on, with the packs off and the valve OPEN. Mode 1 uses the APU bleed with the packs and
// valve on AUTO and the fans on. Mode 2 adds probe and window heat to the engine bleeds.
TEST(PneumaticStartup, SwitchesByStartupModeOnlyWithoutASavedFlight) {
    struct Row {
        int mode;
        bool bleeds, apuBleed, probes, windows, fans;
        int packs, isolation;
    };
    for (const Row& r : {Row{0, true, false, false, false, false, 0, 2}, Row{1, false, true, false, false, true, 1, 1},
                         Row{2, true, false, true, true, true, 1, 1}}) {
        TestBed bed;
        bed.preference("Startup", "startupMode", std::to_string(r.mode)).start().runFor(0.5);
        const Pneumatic& p = *bed.aircraft()->pneumatic();
        const std::string mode = "mode " + std::to_string(r.mode);
        EXPECT_EQ(p.bleed1Switch && p.bleed2Switch, r.bleeds) << mode;
        EXPECT_EQ(p.apuBleedSwitch != 0, r.apuBleed) << mode;
        EXPECT_EQ(p.probeHeatA && p.probeHeatB, r.probes) << mode;
        EXPECT_EQ(p.windowHeatSwitch[0] && p.windowHeatSwitch[3], r.windows) << mode;
        EXPECT_EQ(p.fan1Switch && p.fan2Switch, r.fans) << mode;
        EXPECT_EQ(p.packSelectorL, r.packs) << mode;
        EXPECT_EQ(p.isolationSelector, r.isolation) << mode;
    }
}

// The switches must be set while paused, with the clock still at 0, and set only once. A change
// the crew makes afterwards survives further frames.
TEST(PneumaticStartup, AppliesOnceEvenWhileTheClockStandsStill) {
    TestBed bed;
    bed.preference("Startup", "startupMode", "0");
    bed.pause(true).start().runFor(0.3);
    Pneumatic& p = *bed.aircraft()->pneumatic();
    ASSERT_EQ(bed.aircraft()->getTime(), 0);
    EXPECT_EQ(p.packSelectorL, 0);
    p.packLRight();
    bed.runFor(0.3);
    EXPECT_EQ(p.packSelectorL, 1) << "what the crew sets meanwhile stays set";
}

// Saves a flight, reads both records' raw bytes at fixed offsets, then loads the flight into a new
// bed. The saved switches must win over the start-up mode. Then both records are rewritten with
// values out of range or not finite. After loading, each must come back clamped, reset to its
// as-built value, or finite.
TEST(PneumaticSaved, BothBlocksRoundTripAndDamagedValuesAreKeptInRange) {
    TempFolder files;
    const std::string flight = files.path() + "/air.flt";
    {
        AirRig rig(1);
        Pneumatic& p = *rig.pneumatic;
        p.packLRight();
        p.setZoneSelectorFwd(25);
        p.toggleWindowHeat(1);
        p.setTemperatureSource(5);
        p.toggleWingAntiIce();
        rig.runFor(3);
        std::string error;
        ASSERT_TRUE(rig.bed.sim().saveFlight(flight, error)) << error;
    }
    host::FlightDocument doc;
    std::string error;
    ASSERT_TRUE(doc.load(flight, error)) << error;
    const auto air = blocks::bytes(doc.value("737.Pneumatic", "data.0"));
    const auto heat = blocks::bytes(doc.value("737.Pneumatic", "data.1"));
    ASSERT_EQ(air.size(), 72u);
    ASSERT_EQ(heat.size(), 72u);
    float fwd = 0, ductL = 0, ductR = 0;
    std::memcpy(&fwd, &air[12], 4);
    std::memcpy(&ductL, &air[32], 4);
    std::memcpy(&ductR, &air[36], 4);
    EXPECT_EQ(fwd, 25);
    // The left pack is on HIGH, taking 12 from the 38 across the open valve, and the right on AUTO
    // takes 6.
    EXPECT_EQ(ductL, 38 - 12) << "on the APU across the open valve, less a pack on HIGH";
    EXPECT_EQ(ductR, 38 - 6);
    EXPECT_EQ(air[42], 1) << "APU bleed";
    EXPECT_EQ(air[52], 2) << "left pack HIGH";
    EXPECT_EQ(heat[4], 1) << "wing anti-ice";
    EXPECT_EQ(heat[8], 1) << "window heat 1";
    EXPECT_EQ(heat[68], 5) << "temperature source";

    {
        TestBed bed;
        ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
        bed.start().runFor(0.1);
        const Pneumatic& p = *bed.aircraft()->pneumatic();
        EXPECT_EQ(p.packSelectorL, 2);
        EXPECT_EQ(p.apuBleedSwitch, 1) << "no start-up shortcut over a saved flight";
        EXPECT_EQ(p.windowHeatSwitch[1], 1);
        EXPECT_EQ(p.temperatureSource, 5);
        EXPECT_FLOAT_EQ(p.zoneSelector[1], 25);
        EXPECT_EQ(p.wingAntiIceSwitch, 1);
    }

    // Fields not written here keep what the record's constructor gives them; only the damaged ones
    // are checked after loading.
    PneumaticAirRecord badAir;
    badAir.packSelectorL = 9;
    badAir.packSelectorR = -1;
    badAir.packFlowL = 3;
    badAir.isolationSelector = INT_MIN;
    badAir.zoneSelector[0] = 100;
    badAir.zoneSelector[1] = std::numeric_limits<float>::quiet_NaN();
    badAir.ductPressureL = std::numeric_limits<float>::infinity();
    badAir.zoneTemperature[2] = -std::numeric_limits<float>::infinity();
    PneumaticHeatRecord badHeat;
    badHeat.windowHeatTest = 5;
    badHeat.temperatureSource = 99;
    badHeat.ductTemperatureR = std::numeric_limits<float>::quiet_NaN();
    blocks::put(doc, "737.Pneumatic", "data.0", badAir);
    blocks::put(doc, "737.Pneumatic", "data.1", badHeat);
    ASSERT_TRUE(doc.save(flight, error)) << error;
    TestBed bed;
    ASSERT_TRUE(bed.sim().loadFlight(flight, error)) << error;
    bed.start().runFor(0.1);
    const Pneumatic& p = *bed.aircraft()->pneumatic();
    EXPECT_EQ(p.packSelectorL, 2);
    EXPECT_EQ(p.packSelectorR, 0);
    EXPECT_EQ(p.isolationSelector, 0);
    EXPECT_FLOAT_EQ(p.zoneSelector[0], 28);
    EXPECT_FLOAT_EQ(p.zoneSelector[1], 22) << "not finite: as built";
    EXPECT_TRUE(std::isfinite(p.ductPressureL));
    EXPECT_TRUE(std::isfinite(p.zoneTemperature[2]));
    EXPECT_EQ(p.windowHeatTest, 2);
    EXPECT_EQ(p.temperatureSource, 6);
    EXPECT_TRUE(std::isfinite(p.ductTemperatureR));
}

// The queries that engines and the APU use read the pneumatic's state. With the valve open, both
// sides get start air at 38 − 6. Closed, only the left gets it, at 40 − 6.
TEST(PneumaticQueries, TheEnginesAndTheApuReadTheDuctsAndTheApuBleed) {
    AirRig rig(1);
    rig.runFor(SETTLE_S);
    Aircraft* a = rig.aircraft;
    EXPECT_TRUE(isApuBleedInUse(a));
    EXPECT_TRUE(isStartAirSupplied(a, 1) && isStartAirSupplied(a, 2));
    EXPECT_FLOAT_EQ(ductPressure(a, 1), 38 - 6);
    EXPECT_FLOAT_EQ(ductPressure(a, 2), 38 - 6);
    rig.pneumatic->isolationSelector = 0;
    rig.runFor(SETTLE_S);
    EXPECT_TRUE(isStartAirSupplied(a, 1));
    EXPECT_FALSE(isStartAirSupplied(a, 2)) << "the APU feeds the left side only";
    EXPECT_FLOAT_EQ(ductPressure(a, 1), 40 - 6);
    EXPECT_FLOAT_EQ(ductPressure(a, 2), 0);
    EXPECT_EQ(packFlow(a, 1), 1);
    EXPECT_FALSE(isEngineBleedOn(a, 1));

    // The slot and rig.pneumatic are both cleared, so nothing later reaches the deleted object.
    // Every query must then answer false or 0 rather than fail.
    delete a->systems[SLOT_PNEUMATIC];
    a->systems[SLOT_PNEUMATIC] = nullptr;
    rig.pneumatic = nullptr;
    EXPECT_FALSE(isApuBleedInUse(a) || isStartAirSupplied(a, 1) || isWingAntiIceOn(a));
    EXPECT_EQ(ductPressure(a, 2), 0);
    EXPECT_EQ(packFlow(a, 2), 0);
}
