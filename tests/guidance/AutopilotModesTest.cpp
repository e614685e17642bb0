/*
 * Drives Autopilot's mode setters through tables of rows, each row on a fresh AutopilotBed. The
 * tests check which pitch, roll and autothrottle requests are taken and which are refused, and
 * what each engagement does to the armed modes, the engaged channels, the change times and the
 * takeoff callouts. Each row writes the old mode straight into the fields and may switch a flight
 * director on through the bed to give guidance. It then calls setPitchMode, setRollMode or
 * setAtMode and reads the result back through the getters. For autothrottle, altitude against
 * mcpAltitude decides whether a row counts as a climb or a descent.
 */
#include <gtest/gtest.h>

#include "guidance/Autopilot.h"
#include "module/SystemQueries.h"
#include "tests/guidance/AutopilotBed.h"

namespace {

// A pitch-mode request from an old mode, with or without guidance (a flight
// director on), and the mode that results.
struct PitchRow {
    const char* what;
    // oldMode and request are raw pitch mode numbers, so rows can also pass values outside the
    // named modes, such as 8, 14 and -1.
    int oldMode;
    int request;
    // When true, the bed's flight director is switched on before the request is made.
    bool guidance;
    int expected;
};

}  // namespace

// Worked rows: ALT HOLD (2) from G/S (7) stays at 7, and V/S (1) without guidance stays at 0.
// TO/GA (10), both go-arounds (12, 13) and none (0) are taken even without guidance.
TEST(AutopilotPitchModes, EachRequestIsTakenOnlyFromTheModesItSuits) {
    const PitchRow rows[] = {
        {"V/S", 0, 1, true, 1},
        {"V/S without guidance", 0, 1, false, 0},
        {"ALT HOLD", 1, 2, true, 2},
        {"ALT HOLD again", 2, 2, true, 2},
        {"ALT HOLD from G/S", 7, 2, true, 7},
        {"ALT HOLD from ALT HOLD captured", 3, 2, true, 3},
        {"captured ALT HOLD from ALT ACQ", 4, 3, true, 3},
        {"captured ALT HOLD from VNAV", 6, 3, true, 3},
        {"captured ALT HOLD from V/S", 1, 3, true, 1},
        {"captured ALT HOLD from none", 0, 3, true, 0},
        {"captured ALT HOLD from level change", 5, 3, true, 5},
        {"ALT ACQ from level change", 5, 4, true, 4},
        {"ALT ACQ from go-around", 11, 4, true, 4},
        {"ALT ACQ from ALT HOLD", 2, 4, true, 2},
        {"ALT ACQ from G/S", 7, 4, true, 7},
        {"level change", 0, 5, true, 5},
        {"level change from G/S", 7, 5, true, 7},
        {"VNAV", 1, 6, true, 6},
        {"VNAV without guidance", 1, 6, false, 1},
        {"G/S without VOR/LOC", 3, 7, true, 3},
        {"mode 8", 1, 8, true, 1},
        {"mode 14", 1, 14, true, 1},
        {"mode -1", 1, -1, true, 1},
        {"flare with one channel", 7, 9, true, 7},
        {"TO/GA without guidance", 0, 10, false, 10},
        {"go-around without guidance", 5, 12, false, 12},
        {"go-around, engine out", 5, 13, false, 13},
        {"none without guidance", 5, 0, false, 0},
    };
    // A new bed per row keeps one row's engagement from carrying into the next.
    for (const PitchRow& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        if (r.guidance) b.flightDirectorOn();
        // The old mode is written into the field, not set through setPitchMode, so only the
        // request under test runs the setter.
        ap.pitchMode = r.oldMode;
        // What an engagement would set: a refused request keeps them, so a
        // row that stays in its mode fails when the request was taken.
        ap.targetAltitude = 12345;
        ap.mcpVerticalSpeed = -700;
        ap.armedPitchMode = ARMED_VS;
        ap.setPitchMode(r.request);
        EXPECT_EQ(ap.getPitchMode(), r.expected) << r.what;
        // Only rows that expect to stay in their old mode check the planted fields. For example,
        // captured ALT HOLD from V/S expects 1, so 12345, -700 and ARMED_VS must all survive the
        // refused request.
        if (r.expected == r.oldMode) {
            EXPECT_EQ(ap.targetAltitude, 12345) << r.what << ": refused, the held altitude kept";
            EXPECT_EQ(ap.mcpVerticalSpeed, -700) << r.what << ": refused";
            EXPECT_EQ(ap.armedPitchMode, ARMED_VS) << r.what << ": refused";
        }
    }
}

// With ALT HOLD captured, targetAltitude is 150 ft above the current altitude and mcpAltitude 50
// ft above that, so both V/S and level change are refused. Moving mcpAltitude to 4000 ft above the
// target lets V/S engage.
TEST(AutopilotPitchModes, VsAndLevelChangeAreRefusedAtTheHeldAltitude) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    b.flightDirectorOn();
    ap.pitchMode = PITCH_ALT_HOLD_CAPTURED;
    // baroAltitude reads the bed aircraft's altitude, so the target is placed relative to wherever
    // the bed starts.
    ap.targetAltitude = float(baroAltitude(b.aircraft)) + 150;
    ap.mcpAltitude = ap.targetAltitude + 50;
    ap.setPitchMode(PITCH_VS);
    EXPECT_EQ(ap.getPitchMode(), PITCH_ALT_HOLD_CAPTURED) << "MCP altitude within 100 ft of the held one";
    ap.setPitchMode(PITCH_LVL_CHG);
    EXPECT_EQ(ap.getPitchMode(), PITCH_ALT_HOLD_CAPTURED) << "at the held altitude, MCP within 100 ft";
    ap.mcpAltitude = ap.targetAltitude + 4000;
    ap.setPitchMode(PITCH_VS);
    EXPECT_EQ(ap.getPitchMode(), PITCH_VS);
}

// Each row is {old mode, armed, request, expected armed}. For example, {0, 8, 1, 7} starts with
// G/S and V/S armed (8); after V/S engages, only G/S (7) stays armed. {5, 7, 10, 0} shows that
// TO/GA clears even an armed G/S.
TEST(AutopilotPitchModes, ArmedModesThroughTheEngagements) {
    struct Row {
        int oldMode, armed, request, expectedArmed;
    } rows[] = {
        {0, 8, 1, 7},  // V/S keeps G/S armed
        {0, 1, 1, 0},  {0, 9, 1, 0}, {0, 7, 1, 7},
        {1, 7, 2, 7},  {1, 1, 2, 0},  // ALT HOLD keeps only G/S
        {4, 8, 3, 7},  {4, 1, 3, 0},  {4, 7, 3, 7},
        {0, 8, 4, 7},  {0, 9, 4, 0},
        {0, 7, 5, 7},  {0, 1, 5, 0},
        {0, 7, 6, 7},  {0, 1, 6, 0},
        {0, 8, 5, 7},  {0, 8, 6, 7},  // level change and VNAV keep G/S armed beside the MCP's V/S
        {5, 7, 0, 7},  {5, 8, 0, 0},  // none keeps G/S armed
        {5, 7, 10, 0}, {5, 7, 12, 0},
    };
    for (const auto& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        // Guidance is on in every row so the guided requests are taken and their effect on the
        // armed mode can be seen.
        b.flightDirectorOn();
        ap.pitchMode = r.oldMode;
        ap.armedPitchMode = r.armed;
        ap.setPitchMode(r.request);
        EXPECT_EQ(ap.getArmedPitchMode(), r.expectedArmed) << r.oldMode << " armed " << r.armed << " -> " << r.request;
    }
}

// pitchModeChangeTime takes the aircraft time only on a real mode change. After b.wait(2000), the
// repeated V/S and the unknown mode 8 leave the first stamp in place, while ALT HOLD restamps it
// with the later time.
TEST(AutopilotPitchModes, ChangeTimeMovesOnlyWhenTheModeChanges) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    b.flightDirectorOn();
    ap.setPitchMode(PITCH_VS);
    const std::int32_t engaged = ap.pitchModeChangeTime;
    EXPECT_EQ(engaged, b.aircraft->getTime());
    b.wait(2000);
    ap.setPitchMode(PITCH_VS);
    EXPECT_EQ(ap.pitchModeChangeTime, engaged) << "the same mode again";
    ap.setPitchMode(8);
    EXPECT_EQ(ap.pitchModeChangeTime, engaged);
    ap.setPitchMode(PITCH_ALT_HOLD);
    EXPECT_EQ(ap.pitchModeChangeTime, b.aircraft->getTime());
}

// With both channels in CMD, the channel with the later change time is expected to drop to 0 while
// the other keeps 1. Flare, the go-around with both channels, and the approach row (VOR/LOC armed,
// G/S armed, request 8) keep both channels engaged.
TEST(AutopilotPitchModes, BothChannelsInCmdDropTheOneEngagedLater) {
    struct Row {
        const char* what;
        int request;
        int armedRoll, roll, armedPitch;
        bool aLater;
        int expectedA, expectedB;
    } rows[] = {
        {"B later drops", PITCH_VS, 0, 0, 0, false, 1, 0},
        {"A later drops", PITCH_VS, 0, 0, 0, true, 0, 1},
        {"flare keeps both", PITCH_FLARE, 0, 2, 0, true, 1, 1},
        {"go-around with both keeps both", PITCH_GO_AROUND_CMD, 0, 1, 0, true, 1, 1},
        {"approach keeps both", 8, 2, 0, 7, true, 1, 1},
    };
    for (const auto& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        ap.apA = ap.apB = CHANNEL_CMD;
        // aLater swaps the same 1000/2000 pair between the two channels, which decides which one
        // was engaged later.
        ap.apAChangeTime = r.aLater ? 2000 : 1000;
        ap.apBChangeTime = r.aLater ? 1000 : 2000;
        ap.armedRollMode = r.armedRoll;
        ap.rollMode = r.roll;
        ap.armedPitchMode = r.armedPitch;
        ap.setPitchMode(r.request);
        EXPECT_EQ(ap.getApA(), r.expectedA) << r.what;
        EXPECT_EQ(ap.getApB(), r.expectedB) << r.what;
        // Dropping one of two CMD channels is not expected to raise WARNING_DISENGAGED.
        EXPECT_NE(ap.getApDisconnectWarning(), WARNING_DISENGAGED) << r.what << ": CMD stays on one channel";
    }
}

// Each block gets its own bed. TO/GA without guidance flies ROLL_NO_LAW, and leaving it with
// guidance gives HDG SEL. Go-around 12 takes track hold, clears an armed VOR/LOC and hands over to
// HDG SEL on leaving. Go-around 11 leaves track hold in place, and an LNAV roll mode survives a
// go-around.
TEST(AutopilotPitchModes, TakeoffAndGoAroundRollModesEndWithThem) {
    {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        ap.setPitchMode(PITCH_TOGA);
        EXPECT_EQ(ap.getRollMode(), ROLL_NO_LAW) << "the takeoff roll flies no lateral law";
        b.flightDirectorOn();
        // The flight director goes on only after TO/GA, so the first check sees the roll law
        // chosen without guidance.
        ap.setPitchMode(PITCH_LVL_CHG);
        EXPECT_EQ(ap.getRollMode(), ROLL_HDG_SEL) << "leaving TO/GA with guidance: HDG SEL";
    }
    {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        b.flightDirectorOn();
        ap.armedRollMode = ARMED_VOR_LOC;
        ap.setPitchMode(PITCH_GO_AROUND);
        EXPECT_EQ(ap.getRollMode(), ROLL_TRACK_HOLD);
        EXPECT_EQ(ap.getArmedRollMode(), ARMED_ROLL_NONE);
        ap.setPitchMode(PITCH_LVL_CHG);
        EXPECT_EQ(ap.getRollMode(), ROLL_HDG_SEL) << "leaving go-around 12";
    }
    {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        b.flightDirectorOn();
        ap.setPitchMode(PITCH_GO_AROUND_CMD);
        ap.setPitchMode(PITCH_LVL_CHG);
        EXPECT_EQ(ap.getRollMode(), ROLL_TRACK_HOLD) << "leaving go-around 11 keeps the track";
    }
    {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        b.flightDirectorOn();
        ap.rollMode = ROLL_LNAV;
        ap.setPitchMode(PITCH_GO_AROUND);
        EXPECT_EQ(ap.getRollMode(), ROLL_LNAV) << "LNAV stays through a go-around";
    }
}

// Engaging TO/GA clears four callout flags and all three toga flags but leaves calloutThrustSet as
// it was.
TEST(AutopilotPitchModes, TakeoffClearsTheCalloutsOfTheLastRoll) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.calloutThrustSet = ap.callout80Knots = ap.calloutV1 = ap.calloutVr = ap.calloutPositiveRate = true;
    ap.togaFlag1 = ap.togaFlag2 = ap.togaFlag3 = true;
    ap.setPitchMode(PITCH_TOGA);
    EXPECT_TRUE(ap.calloutThrustSet) << "given again only after 100 ft";
    EXPECT_FALSE(ap.callout80Knots);
    EXPECT_FALSE(ap.calloutV1);
    EXPECT_FALSE(ap.calloutVr);
    EXPECT_FALSE(ap.calloutPositiveRate);
    EXPECT_FALSE(ap.togaFlag1 || ap.togaFlag2 || ap.togaFlag3);
}

// Rows are {request, guidance, expected}. Roll modes 1, 2 and 3 need guidance, 4 and 5 are taken
// without it, and 6 is refused even with it. rollModeChangeTime holds the aircraft time when the
// request is taken and stays 0 when it is refused.
TEST(AutopilotRollModes, GuidanceIsNeededForTheSelectableModes) {
    struct Row {
        int request;
        bool guidance;
        int expected;
    } rows[] = {
        {1, false, 0}, {1, true, 1}, {2, false, 0}, {2, true, 2}, {3, false, 0},
        {3, true, 3},  {4, false, 4}, {5, false, 5}, {6, true, 0},
    };
    for (const auto& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        if (r.guidance) b.flightDirectorOn();
        // The clock is moved first, so a stamp taken now can be told apart from the untouched 0 of
        // a refused request.
        b.wait(500);
        ap.setRollMode(r.request);
        EXPECT_EQ(ap.getRollMode(), r.expected) << r.request;
        EXPECT_EQ(ap.rollModeChangeTime, r.expected != 0 ? b.aircraft->getTime() : 0) << r.request;
    }
}

// An armed VOR/LOC stays armed through HDG SEL and LNAV, and LNAV starts uncaptured. Engaging
// VOR/LOC itself clears the arming.
TEST(AutopilotRollModes, VorLocArmingSurvivesHeadingSelectAndLnav) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    b.flightDirectorOn();
    ap.armedRollMode = ARMED_VOR_LOC;
    ap.setRollMode(ROLL_HDG_SEL);
    EXPECT_EQ(ap.getArmedRollMode(), ARMED_VOR_LOC);
    ap.setRollMode(ROLL_LNAV);
    EXPECT_EQ(ap.getArmedRollMode(), ARMED_VOR_LOC);
    EXPECT_FALSE(ap.lnavCaptured);
    ap.setRollMode(ROLL_VOR_LOC);
    EXPECT_EQ(ap.getArmedRollMode(), ARMED_ROLL_NONE);
}

// The autothrottle is armed and in AT_ARM. Climbing means mcpAltitude 9000 above altitude 5000;
// descending means 2000. A refused request leaves AT_ARM, shown as 1. For example, N1 (3) in level
// change is taken when climbing but refused when descending, and retard (5) is the reverse.
TEST(AutopilotAtModes, EachModeOnlyWithThePitchModesItSuits) {
    struct Row {
        const char* what;
        int pitch;
        bool climbing;
        int request;
        int expected;
    } rows[] = {
        {"N1 climbing in level change", 5, true, 3, 3},
        {"N1 descending in level change", 5, false, 3, 1},
        {"N1 at TO/GA", 10, false, 3, 3},
        {"N1 in VNAV outside its climb", 6, true, 3, 1},
        {"N1 in V/S", 1, true, 3, 1},
        {"GA in a go-around", 13, true, 4, 4},
        {"GA in level change", 5, true, 4, 1},
        {"retard descending in level change", 5, false, 5, 5},
        {"retard climbing in level change", 5, true, 5, 1},
        {"retard in the flare", 9, false, 5, 5},
        {"retard in VNAV", 6, true, 5, 5},
        {"MCP SPD in V/S", 1, true, 6, 6},
        {"MCP SPD in ALT ACQ", 4, true, 6, 6},
        {"MCP SPD on the glide slope", 7, false, 6, 6},
        {"MCP SPD in level change", 5, true, 6, 1},
        {"MCP SPD in VNAV", 6, true, 6, 1},
        {"MCP SPD in the flare", 9, true, 6, 1},
        {"FMC SPD in VNAV", 6, true, 7, 7},
        {"FMC SPD in V/S", 1, true, 7, 1},
        {"THR HLD anywhere", 11, true, 2, 2},
        {"an unknown mode", 1, true, 9, 1},
    };
    for (const auto& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        ap.atArmed = true;
        ap.atMode = AT_ARM;
        ap.pitchMode = r.pitch;
        ap.altitude = 5000;
        ap.mcpAltitude = r.climbing ? 9000 : 2000;
        ap.setAtMode(r.request);
        EXPECT_EQ(ap.getAtMode(), r.expected) << r.what;
    }
}

// With atArmed false, even MCP SPD in V/S gives AT_OFF. After arming, AT_ARM is taken and
// atModeChangeTime is stamped with the current time, which wait(300) has moved on.
TEST(AutopilotAtModes, DisarmedEveryRequestIsOff) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.atMode = AT_MCP_SPD;
    ap.pitchMode = PITCH_VS;
    ap.setAtMode(AT_MCP_SPD);
    EXPECT_EQ(ap.getAtMode(), AT_OFF);
    b.wait(300);
    ap.atArmed = true;
    ap.setAtMode(AT_ARM);
    EXPECT_EQ(ap.getAtMode(), AT_ARM);
    EXPECT_EQ(ap.atModeChangeTime, b.aircraft->getTime());
}

// setPitchMode picks the thrust mode by itself. At 3000 ft with the MCP at 10000, V/S gives MCP
// SPD, level change gives N1 and none goes back to AT_ARM. With the MCP at 1000, level change is a
// descent and gives RETARD. Go-around gives GA, TO/GA gives N1 and ALT HOLD gives MCP SPD, which a
// later none leaves in place.
TEST(AutopilotAtModes, PitchModesRequestTheirThrust) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    b.flightDirectorOn();
    ap.atArmed = true;
    ap.atMode = AT_ARM;
    ap.altitude = 3000;
    ap.mcpAltitude = 10000;
    ap.setPitchMode(PITCH_VS);
    EXPECT_EQ(ap.getAtMode(), AT_MCP_SPD);
    ap.setPitchMode(PITCH_LVL_CHG);
    EXPECT_EQ(ap.getAtMode(), AT_N1) << "climbing in level change from MCP SPD";
    ap.setPitchMode(PITCH_NONE);
    EXPECT_EQ(ap.getAtMode(), AT_ARM);
    ap.mcpAltitude = 1000;
    ap.setPitchMode(PITCH_LVL_CHG);
    EXPECT_EQ(ap.getAtMode(), AT_RETARD) << "descending";
    ap.setPitchMode(PITCH_GO_AROUND);
    EXPECT_EQ(ap.getAtMode(), AT_GA);
    ap.setPitchMode(PITCH_TOGA);
    EXPECT_EQ(ap.getAtMode(), AT_N1);
    ap.setPitchMode(PITCH_ALT_HOLD);
    EXPECT_EQ(ap.getAtMode(), AT_MCP_SPD);
    ap.setPitchMode(PITCH_NONE);
    EXPECT_EQ(ap.getAtMode(), AT_MCP_SPD) << "MCP SPD stays when the pitch mode ends";
}
