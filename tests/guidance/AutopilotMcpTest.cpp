/*
 * Checks the autopilot's MCP setters, key-event handlers and switch logic directly on an
 * AutopilotBed, mostly without frames between a call and its check. Each setter clamps or rounds
 * its value, then sends the simulator the matching key event, which the tests read back from the
 * bed's key-event log after clearing it. Later tests run frames to show that a value set earlier
 * in a tick survives that tick's update although the simulator's tokens still hold the old value,
 * and that from the next frame on the simulator's own setting is taken again. Master-side tests
 * set channel states, director switches and their times, then read which side shows commands.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "guidance/Autopilot.h"
#include "guidance/AutopilotEvents.h"
#include "tests/guidance/AutopilotBed.h"

namespace {

// The key events the module sent since the log was last cleared, with this number.
std::vector<std::uint32_t> sent(AutopilotBed& b, std::uint32_t event) { return sentEvents(b.bed, event); }

// Empties the bed's key-event log so the next check sees only events sent after this point.
void clearLog(AutopilotBed& b) { b.bed.sim().keyEvents().log.clear(); }

}  // namespace

TEST(AutopilotMcp, SpeedStaysWithin110And340AndGoesToTheSimulatorWhileIasIsSelected) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    struct Row {
        float from;
        int delta;
        float expected;
    } rows[] = {{300, 100, 340}, {300, -500, 110}, {250, 7, 257}, {250, INT_MAX, 340}, {250, INT_MIN, 110}};
    for (const Row& r : rows) {
        ap.mcpIas = r.from;
        clearLog(b);
        ap.adjustIas(r.delta);
        EXPECT_EQ(ap.getMcpIas(), r.expected) << r.from << " + " << r.delta;
        // Exactly one IAS event is sent, carrying the clamped speed.
        EXPECT_EQ(sent(b, EVENT_AP_IAS_SET), std::vector<std::uint32_t>{std::uint32_t(r.expected)});
    }

    ap.machSelected = true;
    clearLog(b);
    ap.setMcpIas(280);
    EXPECT_EQ(ap.getMcpIas(), 280);
    EXPECT_TRUE(sent(b, EVENT_AP_IAS_SET).empty()) << "with Mach selected the simulator gets no speed";
}

TEST(AutopilotMcp, MachGoesToTheNearestHundredthOnlyAboveNineTenths) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.machSelected = true;
    struct Row {
        float mach;
        float expected;
        std::uint32_t sent;
    } rows[] = {
        {0.7899999f, 0.79f, 79}, {0.785f, 0.78f, 78}, {0.82f, 0.82f, 82}, {0.95f, 0.82f, 82},
        {0.3f, 0.6f, 60},        {std::numeric_limits<float>::quiet_NaN(), 0.6f, 60},
    };
    for (const Row& r : rows) {
        clearLog(b);
        ap.setMcpMach(r.mach);
        EXPECT_FLOAT_EQ(ap.getMcpMach(), r.expected) << r.mach;
        EXPECT_EQ(sent(b, EVENT_AP_MACH_SET), std::vector<std::uint32_t>{r.sent}) << r.mach;
    }
    ap.mcpMach = 0.78f;
    // adjustMach goes through the same rounding: 0.78 + 0.02 gives 0.80.
    ap.adjustMach(0.02f);
    EXPECT_FLOAT_EQ(ap.getMcpMach(), 0.8f);

    ap.machSelected = false;
    clearLog(b);
    ap.setMcpMach(0.7f);
    EXPECT_TRUE(sent(b, EVENT_AP_MACH_SET).empty()) << "with IAS selected the simulator gets no Mach";
}

TEST(AutopilotMcp, IasMachButtonFlipsTheWindowAndEndsAPendingChangeover) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.machChangeoverPending = true;
    ap.toggleIasMach();
    EXPECT_TRUE(ap.isMachSelected());
    EXPECT_FALSE(ap.machChangeoverPending);
    ap.toggleIasMach();
    EXPECT_FALSE(ap.isMachSelected());
}

TEST(AutopilotMcp, VerticalSpeedStepsOf50InsideAThousandAnd100Outside) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    struct Row {
        std::int32_t event;
        float from, expected;
    } rows[] = {
        {EVENT_AP_VS_INC, -1000, -950}, {EVENT_AP_VS_INC, 1000, 1100}, {EVENT_AP_VS_INC, 950, 1000},
        {EVENT_AP_VS_DEC, 1000, 950},   {EVENT_AP_VS_DEC, -1000, -1100}, {EVENT_AP_VS_DEC, -950, -1000},
        {EVENT_AP_VS_INC, 5950, 6000},  {EVENT_AP_VS_INC, 6000, 6000},  {EVENT_AP_VS_DEC, -7900, -7900},
    };
    for (const Row& r : rows) {
        ap.mcpVerticalSpeed = r.from;
        ap.onKeyEvent(r.event, 0);
        EXPECT_EQ(ap.getMcpVerticalSpeed(), r.expected) << r.event << " at " << r.from;
    }
    ap.mcpVerticalSpeed = 0;
    // A large positive delta stops at 6000 and INT_MIN at -7900 without overflowing.
    ap.adjustVerticalSpeed(100000);
    EXPECT_EQ(ap.getMcpVerticalSpeed(), 6000);
    ap.adjustVerticalSpeed(INT_MIN);
    EXPECT_EQ(ap.getMcpVerticalSpeed(), -7900);
}

TEST(AutopilotMcp, ANewVerticalSpeedEngagesAnArmedVs) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    b.flightDirectorOn();
    ap.pitchMode = PITCH_ALT_HOLD_CAPTURED;
    ap.targetAltitude = 4000;
    // The MCP altitude differs from the captured target, the state in which V/S gets armed.
    ap.mcpAltitude = 5000;  // set after the capture, which armed V/S
    ap.armedPitchMode = ARMED_VS;
    ap.mcpVerticalSpeed = 500;
    // Setting the value already held (500) counts as no change and engages nothing.
    ap.setMcpVerticalSpeed(500);
    EXPECT_EQ(ap.getPitchMode(), PITCH_ALT_HOLD_CAPTURED) << "unchanged";
    // A different value engages V/S and clears the armed mode.
    ap.setMcpVerticalSpeed(700);
    EXPECT_EQ(ap.getPitchMode(), PITCH_VS);
    EXPECT_EQ(ap.getArmedPitchMode(), ARMED_PITCH_NONE);
    EXPECT_EQ(ap.getMcpVerticalSpeed(), 700);
}

TEST(AutopilotMcp, EveryAltitudeSettingGoesToTheSimulatorAndTheFms) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.mcpAltitude = 10000;
    // The repeated 10000 is still sent and stamped; 60000 is clamped to 50000 and -5 to 0.
    for (int feet : {10000, 10000, 60000, -5}) {
        clearLog(b);
        // Advancing time before each set makes the change-time check show it was refreshed by this
        // call.
        b.wait(100);
        ap.setMcpAltitude(feet);
        const std::uint32_t expected = std::uint32_t(std::clamp(feet, 0, 50000));
        EXPECT_EQ(sent(b, EVENT_AP_ALTITUDE_SET), std::vector<std::uint32_t>{expected}) << feet;
        EXPECT_EQ(ap.getMcpAltitude(), float(expected));
        EXPECT_EQ(ap.mcpAltitudeChangeTime, b.aircraft->getTime());
    }
    ap.mcpAltitude = 10000;
    ap.adjustAltitude(INT_MAX);
    EXPECT_EQ(ap.getMcpAltitude(), 50000);
}

TEST(AutopilotMcp, AltitudeChangeInCapturedHoldArmsVs) {
    struct Row {
        const char* what;
        int change;
        int armedBefore, armedAfter;
    } rows[] = {
        {"150 ft", 150, 0, ARMED_VS},
        {"80 ft", 80, 0, 0},
        {"-300 ft with G/S armed", -300, ARMED_GS, ARMED_GS_AND_VS},
        {"G/S and V/S stay", 500, ARMED_GS_AND_VS, ARMED_GS_AND_VS},
    };
    for (const Row& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        b.flightDirectorOn();
        ap.pitchMode = PITCH_ALT_HOLD_CAPTURED;
        ap.mcpAltitude = ap.targetAltitude = 8000;
        ap.armedPitchMode = r.armedBefore;
        ap.mcpVerticalSpeed = 1234;
        ap.adjustAltitude(r.change);
        EXPECT_EQ(ap.getArmedPitchMode(), r.armedAfter) << r.what;
        EXPECT_EQ(ap.getPitchMode(), PITCH_ALT_HOLD_CAPTURED) << r.what;
        // With a mode already armed the vertical speed is kept, not preset.
        if (r.armedBefore != 0) {
            EXPECT_EQ(ap.getMcpVerticalSpeed(), 1234) << r.what << ": no preset with G/S armed";
        }
    }
}

TEST(AutopilotMcp, HeadingKnobSendsTheBugAndKeepsIt) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.mcpHeading = 10;
    clearLog(b);
    // 10 - 20 wraps to 350 and is stored at once, not only when read back.
    ap.adjustHeading(-20);
    EXPECT_EQ(sent(b, EVENT_AP_HEADING_SET), std::vector<std::uint32_t>{350});
    EXPECT_EQ(ap.getMcpHeading(), 350) << "as sent, before the simulator's copy is read";
    // 725.7 less two full turns is 5.7, stored and sent as 5.
    ap.setHeadingBug(725.7f);
    EXPECT_EQ(sent(b, EVENT_AP_HEADING_SET).back(), 5u);
    EXPECT_EQ(ap.getMcpHeading(), 5);
}

TEST(AutopilotMcp, SwitchesAndTheirTimes) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    b.wait(1000);
    ap.toggleFd2();
    EXPECT_TRUE(ap.isFd2On());
    EXPECT_TRUE(ap.isAnyFdOn());
    EXPECT_EQ(ap.fd2SwitchTime, b.aircraft->getTime());
    // After the simulator's director event FD 1 is on and FD 2, switched on above, is off.
    ap.onKeyEvent(EVENT_TOGGLE_FLIGHT_DIRECTOR, 0);
    EXPECT_TRUE(ap.isFd1On());
    EXPECT_FALSE(ap.isFd2On());

    ap.toggleAtArm();
    EXPECT_TRUE(ap.isAtArmed());
    EXPECT_EQ(ap.getAtDisconnectWarning(), 0);
    ap.toggleAtArm();
    // Switching the autothrottle off raises the disconnect warning until it is reset.
    EXPECT_EQ(ap.getAtDisconnectWarning(), WARNING_DISENGAGED);
    ap.resetAtDisconnectWarning();
    EXPECT_EQ(ap.getAtDisconnectWarning(), 0);

    ap.toggleYawDamper();
    EXPECT_TRUE(ap.isYawDamperOn());
}

TEST(AutopilotMcp, DisengageBarDropsBothChannelsAndKeepsThemOff) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.apA = CHANNEL_CMD;
    ap.apB = CHANNEL_CWS;
    // Lowering the bar drops the CMD and CWS channels; the warning is raised because a channel was
    // in CMD.
    ap.toggleDisengageBar();
    EXPECT_TRUE(ap.isDisengageBarDown());
    EXPECT_EQ(ap.getApA(), 0);
    EXPECT_EQ(ap.getApB(), 0);
    EXPECT_EQ(ap.getApDisconnectWarning(), WARNING_DISENGAGED) << "CMD was engaged";
    // Engaging CMD is refused while the bar is down.
    ap.setApA(CHANNEL_CMD);
    EXPECT_EQ(ap.getApA(), 0) << "not with the bar down";
    ap.toggleDisengageBar();
    EXPECT_FALSE(ap.isDisengageBarDown());
    EXPECT_EQ(ap.getApA(), 0) << "raising the bar engages nothing";
}

TEST(AutopilotMcp, AChannelStateNoSwitchGivesIsNotTaken) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.apA = CHANNEL_CWS;
    // Values outside the channel states are ignored and CWS stays.
    ap.setApA(3);
    ap.setApA(-1);
    EXPECT_EQ(ap.getApA(), CHANNEL_CWS);
}

TEST(AutopilotMcp, MasterSide) {
    struct Row {
        const char* what;
        int apA, apB;
        int apATime, apBTime;
        bool fd1, fd2;
        int fd1Time, fd2Time;
        bool dark;
        bool side1, side2;
    } rows[] = {
        {"A alone in CMD", 1, 0, 0, 0, false, false, 0, 0, false, true, false},
        {"B alone in CMD", 0, 1, 0, 0, false, false, 0, 0, false, false, true},
        {"B in CMD, A in CWS", 2, 1, 0, 0, false, false, 0, 0, false, false, true},
        {"both CMD, A first", 1, 1, 100, 200, false, false, 0, 0, false, true, false},
        {"both CMD, B first", 1, 1, 200, 100, false, false, 0, 0, false, false, true},
        {"both CMD, same time", 1, 1, 100, 100, false, false, 0, 0, false, true, false},
        {"both CMD, both directors", 1, 1, 200, 100, true, true, 0, 0, false, true, true},
        {"FD 2 alone", 0, 0, 0, 0, false, true, 0, 0, false, false, true},
        {"both FDs, 1 first", 0, 0, 0, 0, true, true, 10, 20, false, true, false},
        {"both FDs, 2 first", 0, 0, 0, 0, true, true, 20, 10, false, false, true},
        {"CWS only, FD 1", 2, 0, 0, 0, true, false, 0, 0, false, true, false},
        {"nothing", 0, 0, 0, 0, false, false, 0, 0, false, false, false},
        {"MCP dark", 1, 0, 0, 0, true, true, 0, 0, true, false, false},
    };
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    for (const Row& r : rows) {
        ap.apA = r.apA;
        ap.apB = r.apB;
        ap.apAChangeTime = r.apATime;
        ap.apBChangeTime = r.apBTime;
        ap.fd1On = r.fd1;
        ap.fd2On = r.fd2;
        ap.fd1SwitchTime = r.fd1Time;
        ap.fd2SwitchTime = r.fd2Time;
        ap.mcpDark = r.dark;
        EXPECT_EQ(ap.showsFdCommand1(), r.side1) << r.what;
        EXPECT_EQ(ap.showsFdCommand2(), r.side2) << r.what;
    }
}

TEST(AutopilotMcp, DirectorBars) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.fd1On = true;
    ap.pitchMode = PITCH_VS;
    EXPECT_TRUE(ap.showsFdBars1());
    // FD 2 is off, so side 2 shows no bars in V/S.
    EXPECT_FALSE(ap.showsFdBars2());
    ap.pitchMode = PITCH_FLARE;
    EXPECT_FALSE(ap.showsFdBars1()) << "not in the flare";
    ap.pitchMode = PITCH_TOGA;
    // Side 2 shows bars in TO/GA although FD 2 is off.
    EXPECT_TRUE(ap.showsFdBars2()) << "TO/GA shows them on both sides";
}

TEST(AutopilotMcp, ApDisconnectEventFirstDropsThenClearsTheLamp) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    ap.apA = CHANNEL_CMD;
    // The first master event disengages channel A and raises the warning.
    ap.onKeyEvent(EVENT_AP_MASTER, 0);
    EXPECT_EQ(ap.getApA(), 0);
    EXPECT_EQ(ap.getApDisconnectWarning(), WARNING_DISENGAGED);
    ap.onKeyEvent(EVENT_AP_MASTER, 0);
    EXPECT_EQ(ap.getApDisconnectWarning(), 0) << "the next press only resets the lamp";
    EXPECT_EQ(ap.getApA(), 0);
}

// The MCP speed set in a tick before the autopilot's own update (the FMS's
// step runs first, as when VNAV's climb step hands a go-around's climb to the
// capture) stands through that update, though the simulator's token shows
// the old speed until its next frame; from the next frame on the token is
// read again, a speed set in the simulator with it.
TEST(AutopilotMcp, ASpeedSetEarlierInTheTickIsNotTakenBackFromTheSimulator) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    for (bool mach : {false, true}) {
        // Each pass runs in the selected unit, switching only when it differs.
        if (ap.machSelected != mach) ap.toggleIasMach();
        b.bed.runFor(0.2);
        const float ias = ap.getMcpIas(), machShown = ap.getMcpMach();
        if (mach)
            ap.setMcpMach(machShown + 0.05f);
        else
            ap.setMcpIas(int(ias) + 20);
        // update without a frame stands for the rest of the tick after the set.
        ap.update(b.aircraft);  // the rest of the tick, no frame between
        if (mach)
            EXPECT_FLOAT_EQ(ap.getMcpMach(), machShown + 0.05f) << "Mach";
        else
            EXPECT_EQ(ap.getMcpIas(), ias + 20) << "IAS";
        // After frames the simulator reports the new value, so it reads back unchanged.
        b.bed.runFor(0.2);
        if (mach)
            EXPECT_FLOAT_EQ(ap.getMcpMach(), machShown + 0.05f) << "Mach, read back";
        else
            EXPECT_EQ(ap.getMcpIas(), ias + 20) << "IAS, read back";
    }
    ap.toggleIasMach();
    b.bed.runFor(0.2);
    // Back in IAS, a speed set only in the simulator is taken on the following frames.
    b.bed.sim().keyEvents().send(EVENT_AP_IAS_SET, 231);
    b.bed.runFor(0.2);
    EXPECT_EQ(ap.getMcpIas(), 231) << "the simulator's own speed, a tick on";
}

// Knob steps the crew makes between two ticks (a gauge's clicks, the keys)
// each count: every step goes on from the heading the one before set, not
// from the simulator's copy the tick before read.
TEST(AutopilotMcp, HeadingStepsBetweenTwoTicksAddUp) {
    struct Row {
        int start;
        std::vector<float> steps;
        float expected;
    } rows[] = {
        {90, {1, 1, 10}, 102},
        {355, {1, 10}, 6},
        {5, {-1, -10, -1}, 353},
    };
    for (const Row& r : rows) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        // The start heading is set in the simulator and read back before stepping.
        b.bed.sim().keyEvents().send(EVENT_AP_HEADING_SET, std::uint32_t(r.start));
        b.bed.runFor(0.2);
        ASSERT_EQ(ap.getMcpHeading(), r.start);
        // All steps run before any frame, each starting from the value the step before stored.
        for (float step : r.steps) ap.adjustHeading(step);
        EXPECT_EQ(ap.getMcpHeading(), r.expected) << "from " << r.start << ", at once";
        b.bed.runFor(0.2);
        EXPECT_EQ(ap.getMcpHeading(), r.expected) << "from " << r.start << ", read back";
    }
}

// With the simulator keeping the altitude in metres, what the crew sets in
// feet comes back as the same hundreds, each step on the knob one step; the
// simulator's own metres read as the nearest hundred feet.
TEST(AutopilotMcp, AnAltitudeKeptInMetresReadsBackAsSet) {
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    b.bed.sim().variables().setTokenInt(335, 2);
    b.bed.sim().keyEvents().send(EVENT_AP_ALTITUDE_SET, 4000);
    b.bed.runFor(0.2);
    ASSERT_EQ(ap.getMcpAltitude(), 4000) << "the simulator's own setting";
    // Each step is the difference to the next expected altitude, and every value must read back
    // exactly after going through the metres.
    for (int expected : {4100, 4200, 5200, 37000, 36900}) {
        ap.adjustAltitude(expected - int(ap.getMcpAltitude()));
        b.bed.runFor(0.2);
        EXPECT_EQ(ap.getMcpAltitude(), expected);
    }
    // 1550 m is about 5085 ft and reads as 5100, 1520 m about 4987 ft as 5000, and 20000 m, about
    // 65617 ft, is held at 50000.
    for (auto [metres, feet] : {std::pair{1550.0, 5100}, {1520.0, 5000}, {0.0, 0}, {20000.0, 50000}}) {
        b.bed.sim().variables().setToken(109, metres);
        b.bed.runFor(0.2);
        EXPECT_EQ(ap.getMcpAltitude(), feet) << metres << " m";
    }
}

// Like the speed, an altitude or heading set in a tick before the autopilot's
// own update stands through it, though the tokens read at the tick's start
// still show the old one; the next tick reads the simulator's again.
TEST(AutopilotMcp, AnAltitudeOrHeadingSetEarlierInTheTickIsNotTakenBackFromTheSimulator) {
    struct Case {
        const char* name;
        // Plain function pointers let the loop below run the same steps for the altitude and the
        // heading.
        void (*set)(Autopilot&);
        float (*read)(Autopilot&);
        float expected;
    };
    const Case cases[] = {
        {"altitude", [](Autopilot& ap) { ap.setMcpAltitude(12000); }, [](Autopilot& ap) { return ap.getMcpAltitude(); },
         12000},
        {"heading", [](Autopilot& ap) { ap.setHeadingBug(275); }, [](Autopilot& ap) { return ap.getMcpHeading(); },
         275},
    };
    for (const Case& c : cases) {
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        b.bed.runFor(0.2);
        // Refreshing the tokens stands for the start of the tick, so they hold the old value when
        // the set follows.
        b.aircraft->tokens.refresh();  // the tick's start, before the set
        c.set(ap);
        ap.update(b.aircraft);  // the rest of the tick, no frame between
        EXPECT_EQ(c.read(ap), c.expected) << c.name;
        b.bed.runFor(0.2);
        EXPECT_EQ(c.read(ap), c.expected) << c.name << ", read back";
    }
    AutopilotBed b;
    b.bed.runFor(0.2);
    b.ap->setMcpAltitude(12000);
    b.bed.runFor(0.2);
    // After the MCP's own setting has been read back, values sent only by the simulator replace it
    // on the next frames.
    b.bed.sim().keyEvents().send(EVENT_AP_ALTITUDE_SET, 9000);
    b.bed.sim().keyEvents().send(EVENT_AP_HEADING_SET, 45);
    b.bed.runFor(0.2);
    EXPECT_EQ(b.ap->getMcpAltitude(), 9000) << "the simulator's own altitude, a tick on";
    EXPECT_EQ(b.ap->getMcpHeading(), 45) << "the simulator's own heading, a tick on";
}
