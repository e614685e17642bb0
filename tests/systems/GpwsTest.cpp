/*
 * Checks the ground proximity warning computer, mostly stepped directly on readings the test sets,
 * and twice on a full test-bed aircraft. GpwsRig holds a Gpws with no aircraft and a GpwsInputs it
 * fills for a clean, level, powered cruise. Each rig tick moves the input clock forward by the
 * frame, writes the frame time and returns the voices that step chose. Tests read the unit's flags
 * and lamp queries alongside those voices. They cover the five warning modes, bank angle, minimums
 * and height callouts, the pull-up lamp holding advisories back, power and pause, the aircraft's
 * bus load and inputs, and the 79-byte saved block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "displays/Pfd.h"
#include "host/FlightDocument.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"
#include "systems/Gpws.h"
#include "tests/support/TestBed.h"

namespace {

// Sound identifiers as they appear in GpwsVoices; the height callouts use 28 to 36 through
// calloutSound instead.
enum : int {
    PULL_UP = 16, SINK_RATE = 17, TERRAIN_TERRAIN = 18, TERRAIN = 19, DONT_SINK = 20, TOO_LOW_TERRAIN = 21,
    TOO_LOW_GEAR = 22, TOO_LOW_FLAP = 23, GLIDESLOPE = 24, BANK_ANGLE = 25, APPROACHING_MINIMUMS = 26,
    MINIMUMS = 27,
};

// The voice each callout height speaks.
int calloutSound(int feet) {
    // Any height without a callout gives 0, which the tests treat as no voice at all.
    switch (feet) {
        case 10: return 28;
        case 20: return 29;
        case 30: return 30;
        case 40: return 31;
        case 50: return 32;
        case 100: return 33;
        case 200: return 34;
        case 300: return 35;
        case 400: return 36;
        default: return 0;
    }
}

// Copies the first count sounds so whole voice lists can be compared with EXPECT_EQ in the order
// the unit chose them.
std::vector<int> list(const GpwsVoices& v) { return std::vector<int>(v.sounds, v.sounds + v.count); }

bool has(const GpwsVoices& v, int sound) {
    for (int k = 0; k < v.count; ++k)
        if (v.sounds[k] == sound) return true;
    return false;
}

// A computer on readings the test sets: in the air, clean, 250 kt, level,
// powered, long after lift-off, its clock at 100 s.
struct GpwsRig {
    GpwsRig() {
        in.now = 100000;
        in.frameTime = 50;
        in.onGround = false;
        in.gearUp = true;
        in.gearDown = false;
        in.ias = 250;
        in.radioAltitude = 3000;
        in.baroAltitude = 3000;
        in.liftOffTime = LONG_AGO;
    }
    // A tick of 0 ms is how these tests model a paused frame: the clock stays put and frameTime
    // reads 0.
    GpwsVoices tick(int ms = 50) {
        in.now += ms;
        in.frameTime = ms;
        return g.step(in);
    }
    // Ticks at the present readings until a state settles.
    void settle(int ticks = 3) {
        for (int k = 0; k < ticks; ++k) tick();
    }
    // Gear down and flaps 30 take the unit out of mode 4's reach and into envelope 2B; minimums
    // and the height callouts also need this configuration.
    void landingConfiguration() {
        in.gearDown = true;
        in.gearUp = false;
        in.flaps = 30;
    }

    Gpws g{nullptr};
    GpwsInputs in;
};

}  // namespace

// ---------------------------------------------------------------- mode 1

TEST(GpwsMode1, SinkRateAndPullUpEnvelopesByHeight) {
    struct Row {
        float ra, vs;
        bool sink, pullUp;
    };
    // Each pair of rows straddles one boundary by a foot or a foot per minute. The sink line runs
    // from about 1001 ft/min at 31 ft to about 5008 at 2450 ft: 1001 + 969 × 4007 / 2419 ≈ 2606 at
    // 1000 ft.
    for (const Row& r : {
             Row{1000, -2605, false, false}, Row{1000, -2607, true, false},  // 2606.1 at 1000 ft
             Row{1000, -3499, true, false}, Row{1000, -3500, true, true},    // pull up from 3500
             Row{30, -9000, false, false},                                    // nothing at 30 ft
             Row{31, -1002, true, false},  Row{31, -1999, true, true},         // the lower pull-up line
             Row{284, -1710, true, true},  Row{284, -1709, true, false},
             Row{2450, -5008, true, false}, Row{2451, -9000, false, false},    // nothing above 2450
         }) {
        GpwsRig rig;
        rig.landingConfiguration();  // out of mode 4's reach
        rig.in.radioAltitude = r.ra;
        rig.in.verticalSpeed = r.vs;
        rig.tick();
        EXPECT_EQ(rig.g.sinkRate, r.sink) << r.ra << " ft at " << r.vs << " ft/min";
        EXPECT_EQ(rig.g.pullUp, r.pullUp) << r.ra << " ft at " << r.vs << " ft/min";
        // The lamp follows sinkRate, not pullUp, so it lights in every row where the sink line
        // alone is crossed.
        EXPECT_EQ(rig.g.isPullUpLightOn(), r.sink) << "the lamp with sink rate, " << r.ra << " ft";
    }
}

TEST(GpwsMode1, SinkRateSpeaksOncePullUpEveryTick) {
    GpwsRig rig;
    rig.landingConfiguration();
    rig.in.radioAltitude = 1000;
    rig.in.verticalSpeed = -3000;
    // The first tick inside the sink envelope speaks SINK_RATE once; staying in it is silent until
    // the pull-up line is crossed, and PULL_UP then repeats each tick. Recovering to 500 ft/min
    // ends the excursion, so a later one speaks again.
    EXPECT_EQ(list(rig.tick()), std::vector<int>{SINK_RATE});
    EXPECT_EQ(rig.tick().count, 0) << "sink rate once";
    rig.in.verticalSpeed = -4000;
    EXPECT_EQ(list(rig.tick()), std::vector<int>{PULL_UP});
    EXPECT_EQ(list(rig.tick()), std::vector<int>{PULL_UP}) << "pull up on every tick";
    rig.in.verticalSpeed = -500;
    rig.tick();
    rig.in.verticalSpeed = -3000;
    EXPECT_EQ(list(rig.tick()), std::vector<int>{SINK_RATE}) << "a new excursion speaks again";
}

// ---------------------------------------------------------------- mode 2

TEST(GpwsMode2, ClosureThresholdByEnvelopeHeightAndSpeed) {
    struct Row {
        const char* what;
        float ra, closure, ias;
        bool landing;
        bool warns;
    };
    for (const Row& r : {
             Row{"2A at 500 ft: T 2633", 500, 3000, 250, false, true},
             Row{"2A at 500 ft below T", 500, 2630, 250, false, false},
             Row{"2B, gear down flaps 30: T 2634 limited to 2253", 500, 3000, 250, true, true},
             Row{"2B at its limit", 500, 2253, 250, true, true},
             Row{"2B below its limit", 500, 2252, 250, true, false},
             Row{"2B ends at 789 ft", 790, 9000, 250, true, false},
             Row{"2A at 1500 ft, 200 kt: T 4970", 1500, 4970, 200, false, true},
             Row{"2A at 1500 ft, 200 kt, below", 1500, 4960, 200, false, false},
             Row{"2A, the gap above 220 kt below 1560 ft", 1500, 20000, 250, false, false},
             Row{"2A at 2000 ft, 250 kt: T 7090", 2000, 7100, 250, false, true},
             Row{"2A at 2000 ft, 250 kt, below", 2000, 7080, 250, false, false},
             Row{"2A at 2000 ft, slower than 220 kt: none", 2000, 20000, 200, false, false},
             Row{"2A, speed limited at 310 kt: T 9805", 2000, 9800, 400, false, false},
             Row{"2A, speed limited at 310 kt, above", 2000, 9810, 400, false, true},
             Row{"nothing below 30 ft", 29, 9000, 250, false, false},
         }) {
        GpwsRig rig;
        if (r.landing) rig.landingConfiguration();
        rig.in.radioAltitude = r.ra;
        rig.in.closureRate = r.closure;
        rig.in.ias = r.ias;
        // Level flight keeps mode 1 from being met, so terrain reflects the closure envelope
        // alone.
        rig.in.verticalSpeed = 0;
        rig.tick();
        EXPECT_EQ(rig.g.terrain, r.warns) << r.what;
    }
}

TEST(GpwsMode2, EnvelopeBOnTheGlideslopeAndAfterLiftOff) {
    // At 900 ft 2A warns from 3140 ft/min; 2B has ended at 789 ft.
    auto warns = [](auto setUp) {
        GpwsRig rig;
        rig.in.radioAltitude = 900;
        rig.in.closureRate = 5000;
        // setUp runs after the base readings of 900 ft and 5000 ft/min, so each case changes one
        // input against the same warning baseline of 2A.
        setUp(rig);
        rig.tick();
        return bool(rig.g.terrain);
    };
    EXPECT_TRUE(warns([](GpwsRig&) {}));
    // Within 60 s of lift-off the unit uses 2B, which has ended above 789 ft, so nothing warns at
    // 900 ft; at 61 s it is back in 2A.
    EXPECT_FALSE(warns([](GpwsRig& r) { r.in.liftOffTime = r.in.now - 59000; })) << "within 60 s of lift-off";
    EXPECT_TRUE(warns([](GpwsRig& r) { r.in.liftOffTime = r.in.now - 61000; })) << "61 s after lift-off";
    // Pitch mode 7 with both deviations left at their starting values selects 2B; about two dots
    // off either the glideslope or the course returns it to 2A.
    EXPECT_FALSE(warns([](GpwsRig& r) { r.in.pitchMode = 7; })) << "on the glideslope";
    EXPECT_TRUE(warns([](GpwsRig& r) {
        r.in.pitchMode = 7;
        r.in.glideslopeDots = -2.1f;
    })) << "glideslope mode but two dots off";
    EXPECT_TRUE(warns([](GpwsRig& r) {
        r.in.pitchMode = 7;
        r.in.courseDots = 2;
    })) << "glideslope mode but two dots off the course";
    EXPECT_TRUE(warns([](GpwsRig& r) { r.in.flaps = 30; })) << "flaps without the gear";
}

TEST(GpwsMode2, WarningLingers500MsAfterTheClosureDrops) {
    GpwsRig rig;
    rig.landingConfiguration();  // 2B, limited to 2253 ft/min
    rig.in.radioAltitude = 500;
    rig.in.closureRate = 3000;
    // Twenty 50 ms ticks give the unit a full second in 2B before the closure drops under its 2253
    // ft/min limit.
    for (int k = 0; k < 20; ++k) rig.tick();  // a second in the envelope
    ASSERT_TRUE(rig.g.terrain);
    rig.in.closureRate = 1000;
    // Ten ticks of 50 ms reach 500 ms after the envelope was last met; the flag holds through all
    // of them and clears on the eleventh.
    for (int ms = 50; ms <= 500; ms += 50) {
        rig.tick();
        EXPECT_TRUE(rig.g.terrain) << ms << " ms after the envelope was last met";
    }
    rig.tick();
    EXPECT_FALSE(rig.g.terrain) << "550 ms after";
    EXPECT_FALSE(rig.g.isPullUpLightOn());
}

TEST(GpwsMode2, NoLingerWithoutAWarning) {
    // The stamp starts at 0: a unit starting in the air within half a second
    // of the module's start must not warn of a terrain it never saw.
    GpwsRig rig;
    // With no closure set the envelope is never met, so only a linger from terrainTime's starting
    // 0 could set terrain at the 50 ms the tick reaches.
    rig.in.now = 0;
    rig.in.radioAltitude = 1500;
    rig.tick();
    EXPECT_FALSE(rig.g.terrain);
    EXPECT_FALSE(rig.g.isPullUpLightOn());
}

TEST(GpwsMode2, TerrainTerrainThenPullUpOrTerrainInLandingConfiguration) {
    GpwsRig rig;
    rig.in.radioAltitude = 500;
    rig.in.closureRate = 3000;
    // Outside the landing configuration the first warning tick speaks TERRAIN_TERRAIN and later
    // ticks PULL_UP. In landing configuration the same 3000 ft/min is still over 2B's 2253 limit,
    // and it speaks TERRAIN instead.
    EXPECT_EQ(list(rig.tick()), std::vector<int>{TERRAIN_TERRAIN});
    EXPECT_EQ(list(rig.tick()), std::vector<int>{PULL_UP});
    rig.landingConfiguration();
    EXPECT_EQ(list(rig.tick()), std::vector<int>{TERRAIN}) << "gear down and flaps 30, still in 2B's limit";
}

// ---------------------------------------------------------------- mode 3

TEST(GpwsMode3, AltitudeLossAfterTakeoffByHeight) {
    struct Row {
        float ra, loss;
        bool warns;
    };
    // The rows fit a loss limit that grows linearly from 5 ft at 30 ft to 143 ft at 1500 ft: at
    // 765 ft that is 5 + 735 × 138 / 1470 = 74 ft. Nothing is warned below 30 ft.
    for (const Row& r : {Row{30, 5, true}, Row{30, 4.9f, false}, Row{1500, 143, true}, Row{1500, 142.5f, false},
                         Row{765, 74, true}, Row{765, 73.5f, false}, Row{29, 500, false}}) {
        GpwsRig rig;
        // A tick on the ground arms the after-takeoff mode before the climb.
        rig.in.onGround = true;
        rig.in.radioAltitude = 0;
        rig.in.baroAltitude = 1000;
        rig.tick();
        EXPECT_TRUE(rig.g.takeoffArmed);
        rig.in.onGround = false;
        rig.in.ias = 150;
        rig.in.radioAltitude = r.ra;
        // 2000 ft is the highest barometric height after lift-off; the next tick's loss is
        // measured from it.
        rig.in.baroAltitude = 2000;
        rig.tick();
        rig.in.verticalSpeed = -100;
        rig.in.baroAltitude = 2000 - r.loss;
        rig.tick();
        EXPECT_EQ(rig.g.altitudeLoss, r.warns) << r.loss << " ft lost at " << r.ra << " ft";
    }
}

TEST(GpwsMode3, DontSinkWhileFallingOnlyArmedAfterTakeoffClean) {
    GpwsRig rig;
    rig.in.onGround = true;
    rig.in.radioAltitude = 0;
    rig.in.baroAltitude = 1000;
    rig.tick();
    rig.in.onGround = false;
    rig.in.radioAltitude = 600;
    rig.in.baroAltitude = 1000;
    rig.in.verticalSpeed = 1000;
    // Climbing to 1000 ft sets the highest height. The next tick loses 100 ft while falling at 500
    // ft/min at 600 ft, which is over the limit of about 59 ft there, so it warns and speaks
    // DONT_SINK.
    rig.tick();
    rig.in.baroAltitude = 900;
    rig.in.verticalSpeed = -500;
    GpwsVoices v = rig.tick();
    EXPECT_TRUE(rig.g.altitudeLoss);
    EXPECT_TRUE(rig.g.dontSink);
    EXPECT_TRUE(has(v, DONT_SINK));
    rig.in.baroAltitude = 890;
    EXPECT_TRUE(has(rig.tick(), DONT_SINK)) << "again while it keeps sinking";

    // Flaps 15 put the aircraft out of the clean configuration, which ends the warning.
    rig.in.flaps = 15;
    rig.tick();
    EXPECT_FALSE(rig.g.altitudeLoss) << "flaps 15";
    rig.in.flaps = 0;
    // Passing 1500 ft radio height disarms the mode, so a later 500 ft loss at 600 ft goes
    // unwarned.
    rig.in.radioAltitude = 1600;
    rig.tick();
    EXPECT_FALSE(rig.g.takeoffArmed) << "disarmed above 1500 ft";
    rig.in.radioAltitude = 600;
    rig.in.baroAltitude = 500;
    rig.tick();
    EXPECT_FALSE(rig.g.altitudeLoss) << "no longer after takeoff";
}

// ---------------------------------------------------------------- mode 4

TEST(GpwsMode4, TooLowVoicesBySpeedHeightGearAndFlaps) {
    enum Gear { UP, DOWN, TRANSIT };
    struct Row {
        const char* what;
        float ias, ra, flaps;
        Gear gear;
        float vs;
        int sound;  // 0: no warning
    };
    // The rows place the gear-up terrain envelope between 400 and 501 ft at 180 kt, under 760 ft
    // at 220 kt and up to 1000 ft at 250 kt and above. They also show that TOO_LOW_GEAR needs the
    // gear fully up, and TOO_LOW_FLAP the gear down with flaps short of landing.
    for (const Row& r : {
             Row{"180 kt, 400 ft, gear up, flaps 5", 180, 400, 5, UP, 0, TOO_LOW_TERRAIN},
             Row{"180 kt above both envelopes", 180, 501, 5, UP, 0, 0},
             Row{"250 kt: the gear envelope up to 1000 ft", 300, 999, 0, UP, 0, TOO_LOW_TERRAIN},
             Row{"220 kt: 750 ft", 220, 760, 0, UP, 0, 0},
             Row{"flaps 15 with the gear up", 180, 400, 15, UP, 0, TOO_LOW_GEAR},
             Row{"flaps 15, gear travelling", 180, 400, 15, TRANSIT, 0, 0},
             Row{"gear down, flaps 0", 150, 200, 0, DOWN, 0, TOO_LOW_FLAP},
             Row{"gear down, flaps 0, above the flap envelope", 150, 250, 0, DOWN, 0, 0},
             Row{"landing configuration", 150, 200, 30, DOWN, 0, 0},
             Row{"climbing faster than 200 ft/min", 180, 400, 5, UP, 201, 0},
             Row{"below 30 ft", 180, 29, 5, UP, 0, 0},
         }) {
        GpwsRig rig;
        rig.in.ias = r.ias;
        rig.in.radioAltitude = r.ra;
        rig.in.flaps = r.flaps;
        // TRANSIT leaves both gear flags false, which the gear warning does not count as up.
        rig.in.gearUp = r.gear == UP;
        rig.in.gearDown = r.gear == DOWN;
        rig.in.verticalSpeed = r.vs;
        const GpwsVoices v = rig.tick();
        EXPECT_EQ(rig.g.tooLow, r.sound != 0) << r.what;
        EXPECT_EQ(list(v), r.sound ? std::vector<int>{r.sound} : std::vector<int>{}) << r.what;
    }
}

TEST(GpwsMode4, VoiceAgainAfterAFifthOfTheHeightIsLost) {
    GpwsRig rig;
    rig.in.ias = 180;
    rig.in.radioAltitude = 400;
    // The first warning stores 400 ft; no new voice comes until the height falls to 0.8 × 400 =
    // 320 ft, which is stored in turn, so the next voice would come at 256 ft.
    EXPECT_EQ(list(rig.tick()), std::vector<int>{TOO_LOW_TERRAIN});
    rig.in.radioAltitude = 330;
    EXPECT_EQ(rig.tick().count, 0) << "latched above 320 ft";
    rig.in.radioAltitude = 320;
    EXPECT_EQ(list(rig.tick()), std::vector<int>{TOO_LOW_TERRAIN}) << "at 0.8 of 400";
    EXPECT_EQ(rig.tick().count, 0);
    EXPECT_FLOAT_EQ(rig.g.tooLowAltitude, 320);
}

// ---------------------------------------------------------------- mode 5

TEST(GpwsMode5, BelowGlideslopeEnvelope) {
    struct Row {
        float ra, dots;
        bool flag, soft, hard;
    };
    // The soft alert comes at -1.5 dots but not -1.3, only with the glideslope flag set and not
    // above 1000 ft. The hard alert at -2.5 dots holds at 250 ft but not at 100 or 301 ft, and
    // nothing is given below 30 ft.
    for (const Row& r : {Row{500, -1.5f, true, true, false}, Row{500, -1.3f, true, false, false},
                         Row{500, -1.5f, false, false, false}, Row{1001, -2.5f, true, false, false},
                         Row{100, -1.5f, true, false, false},  // below 150 − 120 × 0.2 / 1.68 = 135.7
                         Row{140, -1.5f, true, true, false},  Row{250, -2.5f, true, true, true},
                         Row{301, -2.5f, true, true, false}, Row{100, -2.5f, true, true, false},
                         Row{29, -3, true, false, false}}) {
        GpwsRig rig;
        rig.landingConfiguration();
        rig.in.ias = 140;
        rig.in.radioAltitude = r.ra;
        rig.in.glideslopeFlag = r.flag;
        rig.in.glideslopeDots = r.dots;
        rig.tick();
        EXPECT_EQ(rig.g.glideslopeSoft, r.soft) << r.ra << " ft, " << r.dots << " dots";
        EXPECT_EQ(rig.g.glideslopeHard, r.hard) << r.ra << " ft, " << r.dots << " dots";
        EXPECT_EQ(rig.g.isBelowGlideslopeLightOn(), r.soft);
    }
}

TEST(GpwsMode5, CancelSilencesTheVoiceKeepsTheLampUntilANewExcursion) {
    GpwsRig rig;
    rig.landingConfiguration();
    rig.in.ias = 140;
    rig.in.radioAltitude = 500;
    rig.in.glideslopeFlag = true;
    rig.in.glideslopeDots = -1.6f;
    EXPECT_TRUE(has(rig.tick(), GLIDESLOPE));
    EXPECT_TRUE(has(rig.tick(), GLIDESLOPE)) << "on every tick";
    // Cancelling silences the voice but keeps the lamp; coming back to -0.5 dots ends that
    // excursion, so the next one is spoken again.
    rig.g.cancelGlideslopeAlert();
    EXPECT_FALSE(has(rig.tick(), GLIDESLOPE));
    EXPECT_TRUE(rig.g.isBelowGlideslopeLightOn()) << "the lamp stays";
    rig.in.glideslopeDots = -0.5f;
    rig.tick();
    rig.in.glideslopeDots = -1.6f;
    EXPECT_TRUE(has(rig.tick(), GLIDESLOPE)) << "a new excursion speaks again";
}

// ---------------------------------------------------------------- bank, minimums, callouts

TEST(GpwsBankAngle, EachLimitPassedUpwards) {
    GpwsRig rig;
    struct Row {
        float bank;
        bool speaks;
    };
    // Each of 35, 40 and 45 degrees speaks when the bank goes past it, and 35.0 exactly does not.
    // A limit re-arms only after the bank falls back under it: 38 re-arms 40 and 45 but not 35.
    for (const Row& r : {Row{30, false}, Row{35.1f, true}, Row{36, false}, Row{40.1f, true}, Row{45.1f, true},
                         Row{50, false}, Row{38, false}, Row{40.1f, true}, Row{30, false}, Row{35.1f, true},
                         Row{35, false}, Row{35.0f, false}}) {
        rig.in.bank = r.bank;
        EXPECT_EQ(has(rig.tick(), BANK_ANGLE), r.speaks) << r.bank;
    }
    rig.in.bank = 10;
    rig.tick();
    rig.in.bank = 50;
    // Dropping to 10 re-arms all three limits, so 50 passes them together in one tick, yet only
    // one voice is given.
    EXPECT_EQ(list(rig.tick()), std::vector<int>{BANK_ANGLE}) << "35, 40 and 45 at once: one voice";
}

// Descends from 1500 ft in 5 ft steps in landing configuration: the voices
// by the height they came at.
std::vector<std::pair<int, int>> approach(GpwsRig& rig, std::int32_t decisionHeight, float from = 1500,
                                          float to = 0) {
    rig.landingConfiguration();
    rig.in.ias = 140;
    rig.in.decisionHeight = decisionHeight;
    // It always settles for 120 ticks at 1500 ft, whatever from is, so minimums are armed before
    // the descent starts.
    rig.in.radioAltitude = 1500;
    rig.settle(120);  // 6 s above 1000 ft: minimums armed
    std::vector<std::pair<int, int>> heard;
    // Each 5 ft step is one 50 ms tick; voices are recorded with the step's height cut to an int.
    for (float ra = from; ra >= to; ra -= 5) {
        rig.in.radioAltitude = ra;
        const GpwsVoices v = rig.tick();
        for (int k = 0; k < v.count; ++k) heard.push_back({int(ra), v.sounds[k]});
    }
    return heard;
}

TEST(GpwsCallouts, ApproachWithDecisionHeight100) {
    GpwsRig rig;
    const auto heard = approach(rig, 100);
    const std::vector<std::pair<int, int>> expected = {
        {400, 36}, {300, 35}, {200, APPROACHING_MINIMUMS}, {200, 34}, {95, MINIMUMS}, {50, 32},
        {40, 31}, {30, 30}, {20, 29}, {10, 28},
    };
    EXPECT_EQ(heard, expected) << "no 100 ft callout at a decision height of 100";
}

TEST(GpwsCallouts, ApproachWithDecisionHeight200) {
    GpwsRig rig;
    const auto heard = approach(rig, 200);
    const std::vector<std::pair<int, int>> expected = {
        {400, 36}, {300, APPROACHING_MINIMUMS}, {300, 35}, {195, MINIMUMS}, {100, 33},
        {50, 32}, {40, 31}, {30, 30}, {20, 29}, {10, 28},
    };
    EXPECT_EQ(heard, expected);
}

TEST(GpwsCallouts, NoCalloutsOrMinimumsOutOfLandingConfiguration) {
    GpwsRig rig;
    rig.in.gearDown = true;
    rig.in.gearUp = false;
    rig.in.flaps = 15;  // short of landing flaps, yet out of mode 4's reach
    rig.in.ias = 140;
    rig.in.radioAltitude = 1500;
    rig.settle(120);
    for (float ra = 1500; ra >= 20; ra -= 5) {
        rig.in.radioAltitude = ra;
        const GpwsVoices v = rig.tick();
        for (int k = 0; k < v.count; ++k)
            EXPECT_EQ(v.sounds[k], APPROACHING_MINIMUMS) << "flaps 15: only the approach to minimums, at " << ra;
    }
    // Without landing flaps the unit never marks itself below minimums.
    EXPECT_FALSE(rig.g.belowMinimums);
}

TEST(GpwsCallouts, MinimumsNeedFiveSecondsArmedAboveOneThousandFeet) {
    GpwsRig rig;
    rig.landingConfiguration();
    rig.in.radioAltitude = 1500;
    rig.settle(100);  // 4.95 s since the first tick began the arming
    EXPECT_FALSE(rig.g.minimumsArmed);
    rig.tick();
    EXPECT_TRUE(rig.g.minimumsArmed) << "at 5 s";
    rig.in.onGround = true;
    rig.tick();
    // Reaching the ground stops the arming, and armTime goes back to -1.
    EXPECT_FALSE(rig.g.minimumsArmed);
    EXPECT_EQ(rig.g.armTime, -1);
}

TEST(GpwsCallouts, The400CalloutOnceReArmedOnlyAbove520) {
    GpwsRig rig;
    rig.landingConfiguration();
    rig.in.ias = 140;
    rig.in.decisionHeight = 0;
    // Each call ticks once at from and once at 399 ft, and reports whether the 400 ft voice came
    // on the second tick.
    auto through400 = [&](float from) {
        rig.in.radioAltitude = from;
        rig.tick();
        rig.in.radioAltitude = 399;
        return has(rig.tick(), calloutSound(400));
    };
    EXPECT_TRUE(through400(450));
    // After speaking once, the callout is not re-armed by climbing to 520 ft; 521 ft re-arms it
    // once, and a climb to 450 ft afterwards does not.
    EXPECT_FALSE(through400(520)) << "520 ft does not re-arm it";
    EXPECT_TRUE(through400(521));
    EXPECT_FALSE(through400(450));
}

TEST(GpwsCallouts, OnlyOneCalloutReArmedATick) {
    GpwsRig rig;
    // Closing every latch by hand and ticking at 3000 ft shows re-arming opens one latch per tick,
    // starting with the 400 ft latch at index 3; eight more ticks open the rest.
    for (bool& latch : rig.g.calloutLatch) latch = true;
    rig.in.radioAltitude = 3000;
    rig.tick();
    int open = 0;
    for (bool latch : rig.g.calloutLatch) open += !latch;
    EXPECT_EQ(open, 1);
    EXPECT_FALSE(rig.g.calloutLatch[3]) << "400 ft first";
    rig.settle(8);
    for (bool latch : rig.g.calloutLatch) EXPECT_FALSE(latch);
}

TEST(GpwsVoices, PullUpLampHoldsTheAdvisoriesBack) {
    GpwsRig rig;
    rig.in.radioAltitude = 1000;
    rig.in.verticalSpeed = -4000;
    rig.in.bank = 36;
    // 36 degrees passes the 35 degree limit, but while the pull-up lamp is lit only PULL_UP is
    // spoken.
    EXPECT_EQ(list(rig.tick()), std::vector<int>{PULL_UP}) << "no bank angle while the lamp is on";
}

// ---------------------------------------------------------------- power, pause, inputs

TEST(GpwsPower, UnpoweredOrPausedNothingIsEvaluatedLampsDark) {
    GpwsRig rig;
    rig.in.radioAltitude = 1000;
    rig.in.verticalSpeed = -4000;
    rig.tick();
    ASSERT_TRUE(rig.g.isPullUpLightOn());

    rig.in.verticalSpeed = 0;
    rig.in.radioAltitude = 800;
    EXPECT_EQ(rig.tick(0).count, 0) << "paused";
    EXPECT_TRUE(rig.g.sinkRate) << "the flags keep their values while paused";
    // Even in a paused frame the unit stores the radio altitude it was given, here 800 ft.
    EXPECT_FLOAT_EQ(rig.g.previousRadioAltitude, 800) << "the radio altitude is kept every tick";

    // Marking the unit unpowered silences it and darkens both lamp queries. Its flags still keep
    // their values, even glideslopeSoft forced on by hand.
    rig.g.unpowered = true;
    rig.in.verticalSpeed = -4000;
    EXPECT_EQ(rig.tick().count, 0) << "silent without bus 2";
    EXPECT_TRUE(rig.g.sinkRate);
    EXPECT_FALSE(rig.g.isPullUpLightOn());
    rig.g.glideslopeSoft = true;
    EXPECT_FALSE(rig.g.isBelowGlideslopeLightOn());
}

TEST(GpwsOnAircraft, InSlot17OnBus2ReadingTheCommandingSidesDecisionHeight) {
    TestBed bed;
    bed.enginesRunning().inAir(250, 5000).start().runFor(1);
    Aircraft* a = bed.aircraft();
    ASSERT_NE(a->gpws(), nullptr);
    // The interface pointer the aircraft hands out is the same object as its Gpws.
    EXPECT_EQ(a->getGpws(), static_cast<IGpws*>(a->gpws()));
    EXPECT_FALSE(a->gpws()->unpowered);

    ElectricalLoads loads{};
    a->gpws()->addElectricalLoad(a, loads);
    // Only AC_MAIN_BUS_1 carries a load, of 1; every other bus index reads 0.
    for (int bus = 0; bus < BUS_COUNT; ++bus) EXPECT_EQ(loads.bus[bus], bus == AC_MAIN_BUS_1 ? 1 : 0) << bus;

    // adjustDecisionHeight takes a change, so passing 150 less the present value sets PFD 1 to
    // 150, which gatherInputs then reads.
    a->getPfd1()->adjustDecisionHeight(150 - a->getPfd1()->getDecisionHeight());
    EXPECT_EQ(Gpws::gatherInputs(a).decisionHeight, 150);
    EXPECT_EQ(a->gpws()->inputs.radioAltitude, radioAltitude(a));

    delete a->displays[DISPLAY_PFD_1];
    a->displays[DISPLAY_PFD_1] = nullptr;
    EXPECT_EQ(Gpws::gatherInputs(a).decisionHeight, 200) << "an empty display slot reads its starting value";
}

// ---------------------------------------------------------------- saved block

TEST(GpwsSaved, SeventyNineBytesAtTheirOffsets) {
    TestBed bed;  // the simulator's flight-file services
    bed.start().runFor(0.1);
    Gpws g(bed.aircraft());
    g.belowMinimums = true;
    g.unpowered = true;
    g.minimumsTime = 0x01020304;
    g.armTime = -1;
    g.previousRadioAltitude = 123.5f;
    g.previousBank = 12.25f;
    g.pullUp = true;
    g.dontSink = true;
    g.maxBaroAltitude = 4500;
    g.tooLowAltitude = 330;
    g.bankAngle = true;
    g.calloutDue[3] = true;
    g.terrainTime = 77777;
    g.calloutLatch[8] = true;

    host::FlightDocument doc;
    FlightFileContext context;
    doc.bind(context);
    g.saveState(&context);
    // The buffer is filled with 0xEE, so any byte the save did not write would stand out; the key
    // reads 79 raw bytes of section 737.GPWS.
    std::vector<std::uint8_t> b(79, 0xEE);
    FlightFileKey key{"data", b.data(), 1, FLIGHT_KEY_RAW, 79, 0};
    ASSERT_TRUE(doc.has("737.GPWS", "data"));
    doc.readKey("737.GPWS", key);
    // memcpy reads the unaligned 4-byte fields in host byte order.
    auto u32 = [&](int at) {
        std::uint32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    auto f32 = [&](int at) {
        float v;
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[3], 1);
    EXPECT_EQ(b[4] | b[5] | b[6], 0) << "padding";
    // 0x01020304 has four distinct bytes, so a field read at a shifted offset or in the wrong
    // order would not match.
    EXPECT_EQ(u32(7), 0x01020304u);
    EXPECT_EQ(u32(11), 0xFFFFFFFFu);
    EXPECT_EQ(f32(15), 123.5f);
    EXPECT_EQ(f32(19), 12.25f);
    EXPECT_EQ(b[24], 1);
    EXPECT_EQ(b[30], 1);
    EXPECT_EQ(f32(31), 4500);
    EXPECT_EQ(b[42], 0) << "reserved";
    EXPECT_EQ(f32(43), 330);
    EXPECT_EQ(b[52], 1);
    EXPECT_EQ(b[56], 1) << "the 400 ft callout due";
    EXPECT_EQ(u32(63), 77777u);
    EXPECT_EQ(b[75], 1) << "the 50 ft latch";

    // Back, with a damaged real kept at its value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Overwrites maxBaroAltitude's float at offset 31 with a NaN before writing the block back.
    std::memcpy(&b[31], &nan, 4);
    FlightFileKey back{"data", b.data(), 1, FLIGHT_KEY_RAW, 79, 0};
    doc.writeKey("737.GPWS", back);
    Gpws h(nullptr);
    // 99 is set first so the load can be seen to leave it in place when the stored real is a NaN.
    h.maxBaroAltitude = 99;
    h.loadState(&context);
    EXPECT_TRUE(h.belowMinimums && h.unpowered && h.pullUp && h.dontSink && h.bankAngle);
    EXPECT_EQ(h.minimumsTime, 0x01020304u);
    EXPECT_EQ(h.armTime, -1);
    EXPECT_EQ(h.previousRadioAltitude, 123.5f);
    EXPECT_EQ(h.maxBaroAltitude, 99) << "a NaN keeps the value held";
    EXPECT_TRUE(h.calloutDue[3]);
    EXPECT_TRUE(h.calloutLatch[8]);
    EXPECT_EQ(h.terrainTime, 77777u);
}
