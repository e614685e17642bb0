/*
 * Checks how Autopilot turns preferences into its tuning fields. It covers the defaults with no
 * preferences, how the signs of read values are stored, the fixed turn-rate maximum,
 * reloadSettings carrying engine 1's loop state onto engine 2, and the altitude gain schedule
 * computed by scheduleGains. AutopilotBed takes preference key/value pairs at construction, and
 * b.bed.preference changes one later, before reloadSettings reads it again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "guidance/Autopilot.h"
#include "tests/guidance/AutopilotBed.h"

TEST(AutopilotSettings, WithoutPreferencesEveryTuningValueIsItsDefault) {
    AutopilotBed b;
    const Autopilot& ap = *b.ap;
    // In the defaults the up limit is stored negative and the down limit positive. The V/S and
    // level change controller limits below use the same -20 and 15.
    EXPECT_FLOAT_EQ(ap.pitchUpLimit, -20);
    EXPECT_FLOAT_EQ(ap.pitchDownLimit, 15);
    EXPECT_FLOAT_EQ(ap.maxBank, 30);
    EXPECT_FLOAT_EQ(ap.flarePitch, -5);
    EXPECT_DOUBLE_EQ(ap.pitchRateController.minOutput, -2.5);
    EXPECT_DOUBLE_EQ(ap.pitchRateController.maxOutput, 2.5);
    EXPECT_DOUBLE_EQ(ap.rollRateController.maxOutput, 5);
    EXPECT_DOUBLE_EQ(ap.pitchController.ti, 1);
    EXPECT_DOUBLE_EQ(ap.bankController.td, 0.001);
    EXPECT_DOUBLE_EQ(ap.turnBackForceScalar, 1.25);
    EXPECT_DOUBLE_EQ(ap.bfThreshold, 0.75);
    EXPECT_DOUBLE_EQ(ap.turnRateController.kp, 0.01);
    EXPECT_DOUBLE_EQ(ap.turnRateController.minOutput, -10);
    EXPECT_DOUBLE_EQ(ap.turnRateController.maxOutput, 10);
    EXPECT_DOUBLE_EQ(ap.crossTrackController.kp, -0.5);
    EXPECT_TRUE(ap.autotrim);
    EXPECT_FALSE(ap.enableApOverforce);
    EXPECT_FLOAT_EQ(ap.trimElevatorThreshold, 0.03f);
    EXPECT_FLOAT_EQ(ap.cwsRollApOff, 0.6f);
    // The limits of these two become the pitch limits after their last key.
    EXPECT_DOUBLE_EQ(ap.vsController.minOutput, -20);
    EXPECT_DOUBLE_EQ(ap.vsController.maxOutput, 15);
    EXPECT_DOUBLE_EQ(ap.lvlChgController.minOutput, -20);
    EXPECT_DOUBLE_EQ(ap.lvlChgController.maxOutput, 15);
    EXPECT_DOUBLE_EQ(ap.lvlChgController.kp, 4e-5) << "\"lvlchg_Kp\" defaults to the positive gain";
    EXPECT_DOUBLE_EQ(ap.altController.minOutput, -500);
    EXPECT_DOUBLE_EQ(ap.headingController.minOutput, -30);
    EXPECT_DOUBLE_EQ(ap.headingController.maxOutput, 30);
    EXPECT_FLOAT_EQ(ap.lvlChgDescentDecelerateFpm, -500);
    EXPECT_FLOAT_EQ(ap.hdgLoKp, -1.5f);
    EXPECT_DOUBLE_EQ(ap.lnavMaxBankIas, 184);
    EXPECT_DOUBLE_EQ(ap.n1Controller2.kp, 0.005);
    EXPECT_DOUBLE_EQ(ap.n1Predictor2.weight, 0.5);
    EXPECT_DOUBLE_EQ(ap.speedController2.ti, 0.1);
    EXPECT_DOUBLE_EQ(ap.speedAccController.maxOutput, 10);
    EXPECT_FLOAT_EQ(ap.retardRate, 0.2f);
    EXPECT_TRUE(ap.holdThrottles);
    EXPECT_TRUE(ap.disableAxes);
    EXPECT_EQ(ap.startupMode, 0);
}

// maxBank, maxPitch, minPitch, cwsr_on and n1_max_diff given as negative come back as their
// absolute values. flare_pitch is made negative, and the descent decelerate rate keeps its sign.
// For example, maxBank -25 gives 25 and heading limits of ±25.
TEST(AutopilotSettings, SignsAreStoredAsTheirTargetsWant) {
    AutopilotBed b({{"maxBank", "-25"},
                    {"maxPitch", "-18"},
                    {"minPitch", "-10"},
                    {"flare_pitch", "-7"},
                    {"cwsr_on", "-0.4"},
                    {"n1_max_diff", "-3"},
                    {"lvlchg_descent_decelerate_fpm", "-800"}});
    const Autopilot& ap = *b.ap;
    EXPECT_FLOAT_EQ(ap.maxBank, 25);
    EXPECT_DOUBLE_EQ(ap.headingController.minOutput, -25) << "the heading limits follow the bank limit";
    EXPECT_DOUBLE_EQ(ap.headingController.maxOutput, 25);
    EXPECT_FLOAT_EQ(ap.pitchUpLimit, 18);
    EXPECT_FLOAT_EQ(ap.pitchDownLimit, 10);
    EXPECT_FLOAT_EQ(ap.flarePitch, -7) << "-abs of either sign";
    EXPECT_FLOAT_EQ(ap.cwsRollOn, 0.4f);
    EXPECT_FLOAT_EQ(ap.n1MaxDiff, 3);
    EXPECT_FLOAT_EQ(ap.lvlChgDescentDecelerateFpm, -800) << "kept as read";
}

// A trate_min_output of -4 moves only the minimum; the maximum stays at its default of 10.
TEST(AutopilotSettings, TurnRateMaximumStaysAt10) {
    AutopilotBed b({{"trate_min_output", "-4"}, {"trate_Kp", "0.01"}});
    EXPECT_DOUBLE_EQ(b.ap->turnRateController.minOutput, -4);
    EXPECT_DOUBLE_EQ(b.ap->turnRateController.maxOutput, 10);
}

// reloadSettings applies spd_Kp to both speed controllers at once. It also copies engine 1's loop
// state over engine 2's: n1Controller2 goes from 0.9 to 0.4, speedController2 from 0.7 to 0.2, and
// engine 2's predictor rate becomes 3.
TEST(AutopilotSettings, ReloadingOverwritesEngineTwoWithEngineOneWhole) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.n1Controller1.reset(0.4);
    ap.n1Controller2.reset(0.9);
    ap.speedController1.reset(0.2);
    ap.speedController2.reset(0.7);
    ap.n1Predictor1.smoothedRate = 3;
    b.bed.preference("Autopilot", "spd_Kp", "0.001");
    b.bed.preference("Autopilot", "maxBank", "22");

    ap.reloadSettings();
    EXPECT_DOUBLE_EQ(ap.speedController1.kp, 0.001) << "takes effect at once";
    EXPECT_DOUBLE_EQ(ap.speedController2.kp, 0.001);
    EXPECT_DOUBLE_EQ(ap.n1Controller2.output, 0.4) << "engine 2's integrator is engine 1's";
    EXPECT_DOUBLE_EQ(ap.n1Controller2.previousOutput, 0.4);
    EXPECT_DOUBLE_EQ(ap.speedController2.output, 0.2);
    EXPECT_DOUBLE_EQ(ap.n1Predictor2.smoothedRate, 3);
    EXPECT_FLOAT_EQ(ap.maxBank, 22);
}

// The gains scheduled by altitude: the lower value at and below the lower
// breakpoint, the upper at and above the upper, a straight line between.
TEST(AutopilotSettings, GainSchedulesByAltitude) {
    // Worked from the rows: the pitch gain is -0.12 up to 20000 ft and -0.08 from 35000 ft, so
    // 27500, halfway, gives -0.1. The altitude-acquire gain falls 0.01 per 5000 ft, from 0.2 at
    // 10000 ft to 0.15 at 35000 ft. The bank gain runs from -0.3 at 20000 ft to -0.2 at 30000 ft.
    struct Row {
        float altitude;
        double pitchKp, vsKp, bankKp, altAcqGain;
    } rows[] = {
        {0, -0.12, -4e-7, -0.3, 0.2},
        {10000, -0.12, -4e-7, -0.3, 0.2},
        {15000, -0.12, -4e-7, -0.3, 0.19},
        {20000, -0.12, -3.75e-7, -0.3, 0.18},
        {25000, -0.106666667, -3.5e-7, -0.25, 0.17},
        {27500, -0.1, -3.375e-7, -0.225, 0.165},
        {30000, -0.093333333, -3.25e-7, -0.2, 0.16},
        {35000, -0.08, -3e-7, -0.2, 0.15},
        {41000, -0.08, -3e-7, -0.2, 0.15},
    };
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    // A pitch command of 0 leaves the bank gain unscaled by the cosine factor checked in the next
    // test.
    ap.pitchCommand = 0;
    for (const Row& r : rows) {
        ap.altitude = r.altitude;
        ap.scheduleGains();
        EXPECT_NEAR(ap.pitchController.kp, r.pitchKp, 1e-9) << r.altitude;
        EXPECT_NEAR(ap.vsController.kp, r.vsKp, 1e-15) << r.altitude;
        EXPECT_NEAR(ap.bankController.kp, r.bankKp, 1e-9) << r.altitude;
        EXPECT_NEAR(ap.altAcqGain, r.altAcqGain, 1e-9) << r.altitude;
    }
}

TEST(AutopilotSettings, BankGainDoublesAtAPitchCommandOf60AndNoFurther) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.altitude = 5000;
    for (float command : {60.0f, -60.0f, 75.0f, -89.0f}) {
        ap.pitchCommand = command;
        ap.scheduleGains();
        EXPECT_NEAR(ap.bankController.kp, -0.6, 1e-9) << command;
    }
    ap.pitchCommand = 30;
    ap.scheduleGains();
    EXPECT_NEAR(ap.bankController.kp, -0.3 / std::cos(30 * M_PI / 180), 1e-9);
}
