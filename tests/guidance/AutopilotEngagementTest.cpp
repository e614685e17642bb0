/*
 * Drives the autopilot's engagement, TO/GA, altitude-alert and control-input logic and checks the
 * resulting channels, modes, warnings and sounds. AutopilotBed tests start cold and dark, so their
 * IRSs are not navigating. FlyingBed and InputsBed tests start in the air with every system up.
 * Most tests write the autopilot's fields directly to build a state, call one operation between
 * ticks and read the result back through its getters. InputsBed moves joystick 0 and runs single
 * 50 ms frames, so each stick change is seen by exactly one frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "guidance/Autopilot.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "tests/guidance/AutopilotBed.h"

namespace {

// Whether the sound was queued since the last look; the queue is emptied.
bool takeQueued(FlyingBed& f, int sound) {
    // Looks first, then empties the queue and stops the sound, so the next step sees only what it
    // queued itself.
    auto& q = f.sounds().speechQueue;
    const bool found = std::find(q.begin(), q.end(), sound) != q.end();
    q.clear();
    f.sounds().stop(sound);
    return found;
}

// A channel engages only on navigating IRSs.
bool irssNavigate(const Aircraft* aircraft) { return irsState(aircraft, 1) >= 7 && irsState(aircraft, 2) >= 7; }

}  // namespace

TEST(AutopilotEngagement, WithoutANavigatingIrsAChannelStaysOff) {
    AutopilotBed b;  // cold and dark: the IRSs are off
    ASSERT_FALSE(irssNavigate(b.aircraft));
    b.ap->setApA(CHANNEL_CMD);
    b.ap->setApB(CHANNEL_CWS);
    EXPECT_EQ(b.ap->getApA(), 0);
    EXPECT_EQ(b.ap->getApB(), 0);
    EXPECT_EQ(b.ap->getApDisconnectWarning(), 0) << "nothing was engaged";
}

TEST(AutopilotEngagement, LeavingCmdLightsTheLampAndSoundsOnce) {
    FlyingBed f({250, 10000});
    Autopilot& ap = *f.ap;
    // Written straight to the field, so CMD holds before the first setApA call.
    ap.apA = CHANNEL_CMD;
    ap.setApA(CHANNEL_CWS);
    EXPECT_EQ(ap.getApDisconnectWarning(), WARNING_DISENGAGED) << "CWS is not CMD";
    EXPECT_TRUE(f.sounds().isPlaying(40));
    // Stopped so the next check sees only what setApA(CHANNEL_OFF) starts.
    f.sounds().stop(40);
    ap.setApA(CHANNEL_OFF);
    EXPECT_FALSE(f.sounds().isPlaying(40)) << "CMD was not engaged any more";
}

TEST(AutopilotEngagement, ChannelsOnNavigatingIrss) {
    FlyingBed f({250, 10000});
    Autopilot& ap = *f.ap;
    ASSERT_TRUE(irssNavigate(f.aircraft));

    // 8 degrees is over 6, so engaging is expected to keep it as the hold bank with bank hold on.
    ap.bank = 8;
    ap.setApA(CHANNEL_CMD);
    EXPECT_EQ(ap.getApA(), CHANNEL_CMD);
    // No frame runs between the call and this check, so the change time equals the current time.
    EXPECT_EQ(ap.apAChangeTime, f.aircraft->getTime());
    EXPECT_FLOAT_EQ(ap.holdBank, 8);
    EXPECT_TRUE(ap.bankHoldMode) << "engaged in more than 6 degrees of bank";

    ap.setApB(CHANNEL_CMD);
    EXPECT_EQ(ap.getApB(), CHANNEL_CMD);
    EXPECT_EQ(ap.getApA(), 0) << "B drops A";
    EXPECT_EQ(ap.getApDisconnectWarning(), 0) << "CMD stayed engaged";


    // Both in CMD on an approach above 800 ft: A stays with B.
    ap.rollMode = ROLL_VOR_LOC;
    // With VOR/LOC and G/S set and radio altitude over 800 ft, engaging A is expected to leave B
    // in CMD, unlike the B-drops-A case above.
    ap.pitchMode = PITCH_GS;
    ASSERT_GT(radioAltitude(f.aircraft), 800);
    ap.setApA(CHANNEL_CMD);
    EXPECT_EQ(ap.getApA(), CHANNEL_CMD);
    EXPECT_EQ(ap.getApB(), CHANNEL_CMD);
}

TEST(AutopilotEngagement, BelowAThousandFeetEveryEngagementClearsTheModes) {
    FlyingBed f({160, 600});
    Autopilot& ap = *f.ap;
    ASSERT_LT(radioAltitude(f.aircraft), 1000);
    // Already in CMD with modes set: below 1000 ft the test expects setApA(CMD) to clear both
    // modes even though the channel does not change.
    ap.apA = CHANNEL_CMD;
    ap.pitchMode = PITCH_VS;
    ap.rollMode = ROLL_HDG_SEL;
    ap.setApA(CHANNEL_CMD);  // already in CMD
    EXPECT_EQ(ap.getApA(), CHANNEL_CMD);
    EXPECT_EQ(ap.getPitchMode(), 0);
    EXPECT_EQ(ap.getRollMode(), 0);
    ap.pitchMode = PITCH_VS;
    ap.setApA(CHANNEL_OFF);
    EXPECT_EQ(ap.getPitchMode(), PITCH_VS) << "disengaging clears nothing";
}

// The six cases of the TO/GA button, in their order.
TEST(AutopilotEngagement, TogaButton) {
    // One starting state per row. liftOffSecondsAgo of 0 means LONG_AGO; otherwise liftOffTime
    // lies that many seconds back, e.g. 100 gives getTime() - 100000.
    struct Row {
        const char* what;
        bool onGround;
        float ias;
        bool fd;
        int pitch, armedPitch;
        bool bothCmd;
        int liftOffSecondsAgo;  // 0: long ago
        int pitchAfter;
        bool channelsOff;
    } rows[] = {
        {"go-around: only the reduced thrust flag", false, 150, true, PITCH_GO_AROUND, 0, false, 0, PITCH_GO_AROUND,
         false},
        {"ground, slow, director on", true, 20, true, PITCH_NONE, 0, false, 0, PITCH_TOGA, false},
        // Nothing before the last case asks for the air.
        {"ground, slow, no director", true, 20, false, PITCH_NONE, 0, false, 0, PITCH_GO_AROUND, true},
        {"ground at 80 kt", true, 80, false, PITCH_NONE, 0, false, 0, PITCH_TOGA, false},
        {"just after lift-off", false, 160, false, PITCH_LVL_CHG, 0, false, 100, PITCH_TOGA, false},
        {"both CMD in the flare", false, 140, false, PITCH_FLARE, 0, true, 0, PITCH_GO_AROUND_CMD, false},
        {"both CMD, flare armed", false, 140, false, PITCH_GS, ARMED_FLARE, true, 0, PITCH_GO_AROUND_CMD, false},
        {"low, not both in CMD", false, 140, false, PITCH_GS, 0, false, 0, PITCH_GO_AROUND, true},
    };
    for (const Row& r : rows) {
        // A fresh cold-and-dark bed per row keeps any row's state from carrying into the next.
        AutopilotBed b;
        Autopilot& ap = *b.ap;
        Adc& adc = *b.aircraft->adc();
        ap.atArmed = true;
        ap.onGround = r.onGround;
        adc.ias = r.ias;
        ap.fd1On = r.fd;
        ap.pitchMode = r.pitch;
        ap.armedPitchMode = r.armedPitch;
        // When bothCmd is false, A is in CWS and B is off, which is what the channelsOff rows
        // expect to drop.
        ap.apA = r.bothCmd ? CHANNEL_CMD : CHANNEL_CWS;
        ap.apB = r.bothCmd ? CHANNEL_CMD : CHANNEL_OFF;
        b.wait(200000);
        adc.liftOffTime = r.liftOffSecondsAgo ? b.aircraft->getTime() - r.liftOffSecondsAgo * 1000 : LONG_AGO;
        ap.pressToga();
        EXPECT_EQ(ap.getPitchMode(), r.pitchAfter) << r.what;
        if (r.channelsOff) {
            EXPECT_EQ(ap.getApA(), 0) << r.what;
            EXPECT_EQ(ap.getApB(), 0) << r.what;
        }
    }

    // Disarmed, the button does nothing.
    AutopilotBed b;
    // atArmed is left as the fresh bed has it, unlike every row above; this is otherwise the
    // ground state that gave TOGA at 80 kt.
    b.ap->onGround = true;
    b.aircraft->adc()->ias = 100;
    b.ap->pressToga();
    EXPECT_EQ(b.ap->getPitchMode(), PITCH_NONE);
}

// Climbing by hand through the MCP altitude, then descending back below it.
TEST(AutopilotEngagement, AltitudeAlertThroughTheMcpAltitude) {
    FlyingBed f({250, 10000});
    Autopilot& ap = *f.ap;
    // Emptied so only alerts raised by the steps below are counted.
    f.sounds().speechQueue.clear();
    ap.mcpAltitude = 12000;
    // With MCP 12000: 11400 is approaching and queues 41 once, 11600 stays approaching silently,
    // 11800 and 12200 are within, 12500 departs with a sound, 13000 clears the alert, and 12600 on
    // the way back departs again with a sound.
    struct Step {
        float altitude;
        int state;
        bool alert;  // sound 41 queued at this step
    } steps[] = {
        {11000, ALERT_NONE, false},      {11400, ALERT_APPROACHING, true}, {11600, ALERT_APPROACHING, false},
        {11800, ALERT_WITHIN, false},    {12200, ALERT_WITHIN, false},     {12500, ALERT_DEPARTING, true},
        {12800, ALERT_DEPARTING, false}, {13000, ALERT_NONE, false},       {12600, ALERT_DEPARTING, true},
    };
    for (const Step& s : steps) {
        ap.altitude = s.altitude;
        // The altitude is written to the autopilot and the warnings are updated directly, with no
        // frame in between.
        ap.updateWarnings();
        EXPECT_EQ(ap.getAltitudeAlertState(), s.state) << s.altitude;
        EXPECT_EQ(takeQueued(f, 41), s.alert) << s.altitude;
    }
    // Still at 12600, but with G/S as the pitch mode the expected state is none.
    ap.pitchMode = PITCH_GS;
    ap.updateWarnings();
    EXPECT_EQ(ap.getAltitudeAlertState(), ALERT_NONE) << "not on the glide slope";
}

TEST(AutopilotEngagement, AltitudeChangeInAltAcqEngagesVs) {
    FlyingBed f({250, 10000});
    Autopilot& ap = *f.ap;
    ASSERT_FALSE(isIrsNavInvalid(f.aircraft, 1)) << "V/S needs IRS 1's navigation data";
    if (!ap.fd1On) ap.toggleFd1();
    ap.pitchMode = PITCH_ALT_ACQ;
    ap.mcpAltitude = ap.targetAltitude = 12000;
    // The knob goes 12000 + 80 = 12080, which keeps ALT ACQ, then + 150 = 12230, where V/S is
    // expected.
    ap.adjustAltitude(80);
    EXPECT_EQ(ap.getPitchMode(), PITCH_ALT_ACQ) << "80 ft";
    ap.adjustAltitude(150);
    EXPECT_EQ(ap.getPitchMode(), PITCH_VS) << "150 ft";
    EXPECT_EQ(ap.getMcpAltitude(), 12230);
}

// The control column and wheel under CMD and CWS, on navigating IRSs.
class InputsBed {
public:
    // No slash in the key, so FlyingBed files it under the Autopilot section.
    explicit InputsBed(bool overforce) : f({250, 10000}, {{"enableApOverforce", overforce ? "1" : "0"}}) {}
    bool ready() const { return irssNavigate(f.aircraft); }
    // A bank (simulator signs) the world holds while the wheel is free.
    void bank(double degrees) {
        // Simulator bank has the opposite sign to the test's, hence the minus. A zero roll rate
        // keeps the bank where it is set.
        f.world().flight.state.bank = -degrees;
        f.world().flight.state.rollRate = 0;
    }
    void tick(double pitch, double roll) {
        f.stick(pitch, roll);
        f.bed.frame(0.05);
    }
    FlyingBed f;
    // Bound after f because members initialise in declaration order, so f.ap is already set.
    Autopilot& ap = *f.ap;
};

TEST(AutopilotInputs, AWheelOverforceDisengagesOnlyWhenEnabled) {
    for (const bool overforce : {true, false}) {
        InputsBed in(overforce);
        ASSERT_TRUE(in.ready());
        Autopilot& ap = in.ap;
        in.tick(0, 0);
        ap.setApA(CHANNEL_CMD);
        ap.rollMode = ROLL_HDG_SEL;
        // 0.65 of full wheel travel to the right for one frame.
        in.tick(0, 0.65);
        if (overforce) {
            EXPECT_EQ(ap.getApA(), 0);
            EXPECT_EQ(ap.getApDisconnectWarning(), WARNING_DISENGAGED);
        } else {
            EXPECT_EQ(ap.getApA(), CHANNEL_CMD);
            EXPECT_FALSE(ap.cwsRollActive) << "a roll mode flies the wheel under CMD";
        }
        // CWS roll is inactive in both cases: the channel either disengaged or stayed in CMD with
        // a roll mode.
        EXPECT_FALSE(ap.cwsRollActive);

        // Without overforce CWS roll starts with no roll mode or in CWS.
        if (!overforce) {
            in.tick(0, 0);
            // Roll mode cleared so the next wheel push meets CMD with no roll mode.
            ap.rollMode = ROLL_NONE;
            in.tick(0, 0.65);
            EXPECT_TRUE(ap.cwsRollActive);
        }
    }
}

TEST(AutopilotInputs, ReleasingTheWheelHoldsTheHeadingOrTheBank) {
    // 3 and 8 sit either side of 6: on release at 8 bank hold is expected, at 3 it is not. Both
    // take IRS 1's heading as the hold heading.
    for (const double bank : {3.0, 8.0}) {
        InputsBed in(false);
        ASSERT_TRUE(in.ready());
        Autopilot& ap = in.ap;
        in.tick(0, 0);
        ap.setApA(CHANNEL_CWS);
        in.tick(0, 0.5);
        ASSERT_TRUE(ap.cwsRollActive);
        // The world's bank is set before the wheel is centred, so it is the bank at the moment of
        // release.
        in.bank(bank);
        in.tick(0, 0);
        EXPECT_FALSE(ap.cwsRollActive);
        EXPECT_EQ(bool(ap.bankHoldMode), bank > 6) << bank;
        EXPECT_NEAR(ap.holdHeading, irsReferenceHeading(in.f.aircraft, 1), 1e-3);
    }
}

TEST(AutopilotInputs, ColumnReleasedNearTheMcpAltitudeUnderCmdCapturesIt) {
    for (const int channel : {CHANNEL_CMD, CHANNEL_CWS}) {
        InputsBed in(true);
        ASSERT_TRUE(in.ready());
        Autopilot& ap = in.ap;
        in.tick(0, 0);
        if (!ap.fd1On) ap.toggleFd1();
        ap.setApA(channel);
        ap.pitchMode = PITCH_VS;
        // Pulling 0.4 on the column is expected to start CWS pitch under either channel.
        in.tick(0.4, 0);
        ASSERT_TRUE(ap.cwsPitchActive);
        // 200 ft below the MCP altitude: on release, CMD is expected to capture it in ALT ACQ,
        // while CWS stays in V/S.
        ap.mcpAltitude = ap.altitude + 200;
        in.tick(0, 0);
        EXPECT_FALSE(ap.cwsPitchActive);
        EXPECT_EQ(ap.getPitchMode(), channel == CHANNEL_CMD ? PITCH_ALT_ACQ : PITCH_VS) << channel;
    }
}
