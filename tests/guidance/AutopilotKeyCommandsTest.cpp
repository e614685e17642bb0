#include <gtest/gtest.h>

#include <cstring>

#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "module/KeyCommand.h"
#include "module/SystemQueries.h"
#include "systems/Lights.h"
#include "systems/Radio.h"
#include "tests/guidance/AutopilotBed.h"

namespace {

void run(AutopilotBed& b, const char* name) { ASSERT_TRUE(runKeyCommand(*b.ap, b.aircraft, name)) << name; }

// A key bound to a command for the length of a test.
class Binding {
public:
    Binding(const char* name, std::uint16_t key, std::uint16_t modifiers) {
        for (KeyCommand& c : keyCommands)
            if (std::strcmp(c.name, name) == 0) command_ = &c;
        saved_ = *command_;
        command_->virtualKey = key;
        command_->modifiers = modifiers;
    }
    ~Binding() { *command_ = saved_; }

private:
    KeyCommand* command_ = nullptr;
    KeyCommand saved_{};
};

}  // namespace

TEST(AutopilotKeyCommands, EveryCommandOfTheTableIsKnown) {
    AutopilotBed b;
    for (const KeyCommand& c : keyCommands) EXPECT_TRUE(runKeyCommand(*b.ap, b.aircraft, c.name)) << c.name;
    EXPECT_FALSE(runKeyCommand(*b.ap, b.aircraft, "AP_A")) << "names are compared exactly";
    EXPECT_FALSE(runKeyCommand(*b.ap, b.aircraft, "ap_a "));
}

TEST(AutopilotKeyCommands, VerticalSpeedSteps) {
    struct Row {
        const char* command;
        float from, to;
    };
    const Row rows[] = {
        {"vsdec", 1000, 950},   {"vsdec", -1000, -1100}, {"vsinc", -1000, -950}, {"vsinc", 1000, 1100},
        {"vsfdec", 550, -400},  {"vsfdec", 500, -500},   {"vsfdec", 1000, 0},    {"vsfinc", -550, 400},
        {"vsfinc", 1500, 2500},
    };
    for (const Row& r : rows) {
        AutopilotBed b;
        b.ap->mcpVerticalSpeed = r.from;
        run(b, r.command);
        EXPECT_FLOAT_EQ(b.ap->mcpVerticalSpeed, r.to) << r.command << " at " << r.from;
    }
}

TEST(AutopilotKeyCommands, SpeedStepsByTheSelectedUnit) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.setMcpIas(250);
    run(b, "spdinc");
    EXPECT_FLOAT_EQ(ap.mcpIas, 251);
    run(b, "spdfdec");
    EXPECT_FLOAT_EQ(ap.mcpIas, 241);
    ap.machSelected = 1;
    ap.setMcpMach(0.78f);
    run(b, "spdinc");
    EXPECT_NEAR(ap.mcpMach, 0.79, 1e-6);
    run(b, "spdfdec");
    EXPECT_NEAR(ap.mcpMach, 0.69, 1e-6);
}

TEST(AutopilotKeyCommands, ChannelCommandsDisengageTheirOwnState) {
    // Engaging needs the inertial references in NAV (the flying tests); a
    // second press of the same command disengages.
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.apA = CHANNEL_CMD;
    ap.apB = CHANNEL_CWS;
    run(b, "cws_b");
    EXPECT_EQ(ap.apB, CHANNEL_OFF);
    run(b, "ap_a");
    EXPECT_EQ(ap.apA, CHANNEL_OFF);
}

TEST(AutopilotKeyCommands, ApDisconnectThenLampThenNothing) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.apA = CHANNEL_CMD;
    ap.apB = CHANNEL_CMD;
    run(b, "apdisco");
    EXPECT_EQ(ap.apA, CHANNEL_OFF);
    EXPECT_EQ(ap.apB, CHANNEL_OFF);
    EXPECT_EQ(ap.apDisconnectWarning, WARNING_DISENGAGED);
    run(b, "apdisco");
    EXPECT_EQ(ap.apDisconnectWarning, WARNING_NONE);
    run(b, "apdisco");
    EXPECT_EQ(ap.apDisconnectWarning, WARNING_NONE);
    // A CWS channel alone stays engaged: only the lamp is reset.
    ap.apB = CHANNEL_CWS;
    ap.apDisconnectWarning = WARNING_DISENGAGED;
    run(b, "apdisco");
    EXPECT_EQ(ap.apB, CHANNEL_CWS);
    EXPECT_EQ(ap.apDisconnectWarning, WARNING_NONE);
}

TEST(AutopilotKeyCommands, AtDisconnectThenLamp) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.toggleAtArm();
    ASSERT_TRUE(ap.isAtArmed());
    run(b, "atdisco");
    EXPECT_FALSE(ap.isAtArmed());
    EXPECT_EQ(ap.atDisconnectWarning, WARNING_DISENGAGED);
    run(b, "atdisco");
    EXPECT_EQ(ap.atDisconnectWarning, WARNING_NONE);
    EXPECT_FALSE(ap.isAtArmed());
}

TEST(AutopilotKeyCommands, RadioCommandsReachTheirSide) {
    AutopilotBed b;
    Radio* radio = b.aircraft->radio();
    const int course1 = radio->half1.course;
    const int course2 = radio->half2.course;
    const int band1 = radio->half1.tcasBandSwitch;
    const int band2 = radio->half2.tcasBandSwitch;
    run(b, "crsf1inc");
    run(b, "crs2dec");
    EXPECT_EQ(radio->half1.course, (course1 + 10) % 360);
    EXPECT_EQ(radio->half2.course, (course2 + 359) % 360);
    run(b, "tcdec");
    EXPECT_EQ(radio->half1.tcasBandSwitch, band1 > 0 ? band1 - 1 : band1);
    EXPECT_EQ(radio->half2.tcasBandSwitch, band2) << "side 2's switches are never reached";
}

TEST(AutopilotKeyCommands, ABoundKeyIsTakenWhateverItDoes) {
    AutopilotBed b;
    Binding hdgsel("hdgsel", 'H', KEY_MOD_CTRL);
    Binding keyboard("cdu_kbd", 'K', KEY_MOD_SHIFT | KEY_MOD_CTRL);
    // On the ground HDG SEL does nothing, but its key is taken.
    EXPECT_TRUE(b.ap->onKeyDown(b.aircraft, 'H', false, true));
    EXPECT_FALSE(b.ap->onKeyDown(b.aircraft, 'H', false, false)) << "other modifiers: not bound";
    EXPECT_FALSE(b.ap->onKeyDown(b.aircraft, 'J', false, true));
    // The FMS keyboard mode flips.
    const bool keyboardMode = b.aircraft->fms()->keyboardMode;
    EXPECT_TRUE(b.ap->onKeyDown(b.aircraft, 'K', true, true));
    EXPECT_NE(b.aircraft->fms()->keyboardMode, keyboardMode);
    // The lights' beacon switch; a display not built yet (the EHSI): the key is taken all the same.
    Binding beacon("lt_beacon", 'B', KEY_MOD_CTRL);
    const bool beaconOn = b.aircraft->lights()->isBeaconOn();
    EXPECT_TRUE(b.ap->onKeyDown(b.aircraft, 'B', false, true));
    EXPECT_NE(b.aircraft->lights()->isBeaconOn(), beaconOn);
    Binding ehsi("ehrinc", 'E', KEY_MOD_CTRL);
    EXPECT_TRUE(b.ap->onKeyDown(b.aircraft, 'E', false, true));
}

// Course keys pressed faster than the simulator shows the course (it does so
// once a frame, and the module ticks more often than that) each count: a
// key goes on from the course the one before set, never from the copy the
// simulator still showed in between.
TEST(AutopilotKeyCommands, CourseKeysPressedBetweenFramesAddUp) {
    struct Row {
        const char* command;
        int side, start, presses;
        double gapS;  // between two presses, shorter and longer than a frame
        int expected;
    };
    const Row rows[] = {
        {"crs1inc", 1, 90, 40, 0.03, 130},
        {"crs1dec", 1, 10, 30, 0.05, 340},
        {"crsf2inc", 2, 300, 12, 0.04, 60},
        {"crs2dec", 2, 5, 20, 0.07, 345},
    };
    for (const Row& r : rows) {
        AutopilotBed b;
        Binding key(r.command, 'C', KEY_MOD_CTRL);
        b.bed.sim().keyEvents().send(r.side == 1 ? 65716 : 65717, std::uint32_t(r.start));  // OBS1_SET, OBS2_SET
        b.bed.runFor(0.3);
        Radio::Half& half = r.side == 1 ? b.aircraft->radio()->half1 : b.aircraft->radio()->half2;
        ASSERT_EQ(half.course, r.start) << r.command;
        for (int i = 0; i < r.presses; ++i) {
            ASSERT_TRUE(b.bed.sim().desktop().pressKey('C', false, true)) << r.command;
            b.bed.runFor(r.gapS);
        }
        EXPECT_EQ(half.course, r.expected) << r.command << " pressed " << r.presses << " times, " << r.gapS << " s apart";
        b.bed.runFor(0.3);
        EXPECT_EQ(half.course, r.expected) << r.command << ", read back";
    }
}
