/*
 * Tests the autopilot's per-tick update against a simulated bed. They cover the axis flag word and
 * its write to an FSUIPC offset, and what guidance drops with no engine burning or with no CMD
 * channel and no director. They also check how the aileron and elevator stages send commands as
 * key events or FSUIPC words, whether CWS holds pitch and bank without overshoot, and when the
 * takeoff callouts fire. Most tests set public autopilot fields directly and call one stage, or
 * step the bed frame by frame and read what the simulated host received.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "guidance/Autopilot.h"
#include "guidance/AutopilotEvents.h"
#include "platform/fsuipc/FsuipcClient.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/JetEngine.h"
#include "tests/guidance/AutopilotBed.h"

namespace {

// The requests the module queued, handed to FSUIPC as its tick does.
void process(TestBed& bed) {
    // Skipped while the aircraft is not FSUIPC ready, so in the key-event run of the output test
    // nothing reaches the FSUIPC side.
    if (!bed.aircraft()->fsuipcReady) return;
    std::uint32_t result = 0;
    platform::fsuipc::fsuipcProcess(&result);
}

std::int16_t word(TestBed& bed, std::uint32_t offset) {
    auto& o = bed.sim().fsuipc().offsets;
    // Low byte first, so bytes 0x7F and 0x7F read back as 0x7F7F. The int16 cast makes 0xFFFF read
    // as -1, so negative aileron and elevator words compare as signed values.
    return std::int16_t(o[offset] | (o[offset + 1] << 8));
}

}  // namespace

TEST(AutopilotUpdate, AxisFlagsSayWhichAxesTheAutopilotFlies) {
    struct Row {
        const char* what;
        int apA, apB, pitch, roll;
        bool atArmed;
        int atMode;
        // Going by the rows, CMD on either channel sets 0x20, a pitch mode under CMD adds 0x01 and
        // a roll mode adds 0x02. An armed A/T in N1 or MCP SPD adds 0x08, so the full row is
        // 0x20|0x08|0x02|0x01 = 0x2B. CWS, THR HLD and a disarmed A/T add nothing.
        int flags;
    } rows[] = {
        {"CMD with a pitch and a roll mode", CHANNEL_CMD, 0, PITCH_VS, ROLL_HDG_SEL, false, 0, 0x23},
        {"CMD without modes", CHANNEL_CMD, 0, PITCH_NONE, ROLL_NONE, false, 0, 0x20},
        {"B in CMD, pitch only", 0, CHANNEL_CMD, PITCH_ALT_HOLD, ROLL_NONE, false, 0, 0x21},
        {"CWS flies no axis", CHANNEL_CWS, 0, PITCH_VS, ROLL_HDG_SEL, false, 0, 0},
        {"only the A/T armed in N1", 0, 0, PITCH_NONE, ROLL_NONE, true, AT_N1, 0x08},
        {"A/T armed in THR HLD", 0, 0, PITCH_NONE, ROLL_NONE, true, AT_THR_HLD, 0},
        {"A/T disarmed, mode left at N1", 0, 0, PITCH_NONE, ROLL_NONE, false, AT_N1, 0},
        {"everything", CHANNEL_CMD, CHANNEL_CMD, PITCH_GS, ROLL_VOR_LOC, true, AT_MCP_SPD, 0x2B},
        {"nothing", 0, 0, PITCH_NONE, ROLL_NONE, false, 0, 0},
    };
    AutopilotBed b;
    Autopilot& ap = *b.ap;
    // One autopilot serves every row, and each row sets all six inputs so nothing carries over
    // from the row before.
    for (const Row& r : rows) {
        ap.apA = r.apA;
        ap.apB = r.apB;
        ap.pitchMode = r.pitch;
        ap.rollMode = r.roll;
        ap.atArmed = r.atArmed;
        ap.atMode = r.atMode;
        EXPECT_EQ(ap.axisFlags(), r.flags) << r.what;
    }
}

TEST(AutopilotUpdate, AxisFlagsGoToFsuipcOnEveryTickUnlessDisabled) {
    for (const bool disable : {true, false}) {
        TestBed bed;
        bed.preference("FSUIPC", "useFsuipc", "1");
        bed.preference("FSUIPC", "disableAxes", disable ? "1" : "0");
        bed.inAir(250, 10000);
        bed.start().runFor(1);
        ASSERT_TRUE(bed.aircraft()->fsuipcReady);
        Autopilot* ap = bed.aircraft()->autopilot();
        auto& offsets = bed.sim().fsuipc().offsets;
        // Both bytes are preset to 0x7F so that a tick writing 0 shows as a change.
        offsets[OFFSET_AXIS_DISCONNECT] = 0x7F;
        offsets[OFFSET_AXIS_DISCONNECT + 1] = 0x7F;
        bed.frame(0.05);
        // With axes disabled the tick overwrote the preset with 0, because the autopilot flies no
        // axis yet. Otherwise the offset is left alone.
        EXPECT_EQ(word(bed, OFFSET_AXIS_DISCONNECT), disable ? 0 : 0x7F7F) << "the value 0 is written too";

        // Armed in N1 the throttles are the autopilot's.
        ap->atArmed = true;
        ap->atMode = AT_N1;
        bed.frame(0.05);
        // An A/T armed in N1 alone gives 0x08, as in the first test.
        EXPECT_EQ(word(bed, OFFSET_AXIS_DISCONNECT), disable ? 0x08 : 0x7F7F);
    }
}

TEST(AutopilotUpdate, WithoutCombustionEveryModeChannelAndTheArmDrop) {
    AutopilotBed b;  // cold and dark: no engine burns
    Autopilot& ap = *b.ap;
    ap.mcpDark = false;
    ap.apA = CHANNEL_CMD;
    ap.apB = CHANNEL_CWS;
    ap.pitchMode = PITCH_VS;
    ap.armedPitchMode = ARMED_GS;
    ap.rollMode = ROLL_HDG_SEL;
    ap.armedRollMode = ARMED_VOR_LOC;
    ap.atArmed = true;
    ap.atMode = AT_MCP_SPD;
    ap.fd1On = true;
    // A single guidance pass sees no combustion.
    ap.runGuidance();
    EXPECT_EQ(ap.getApA(), 0);
    EXPECT_EQ(ap.getApB(), 0);
    EXPECT_EQ(ap.getPitchMode(), 0);
    EXPECT_EQ(ap.getArmedPitchMode(), 0);
    EXPECT_EQ(ap.getRollMode(), 0);
    EXPECT_EQ(ap.getArmedRollMode(), 0);
    EXPECT_EQ(ap.getAtMode(), 0);
    EXPECT_FALSE(ap.isAtArmed());
    EXPECT_EQ(ap.getApDisconnectWarning(), WARNING_DISENGAGED);
    EXPECT_EQ(ap.getAtDisconnectWarning(), WARNING_DISENGAGED);
    EXPECT_TRUE(ap.isFd1On()) << "the director switches stay";
}

TEST(AutopilotUpdate, HandFlownTheCommandsFollowTheAircraft) {
    FlyingBed f({250, 10000});
    Autopilot& ap = *f.ap;
    ap.pitchMode = PITCH_VS;
    ap.rollMode = ROLL_HDG_SEL;
    ap.pitch = 3;
    ap.bank = 50;
    ap.pitchCommand = -8;
    // With no CMD and no director the commands sync to the attitude. Pitch 3 becomes the pitch
    // command, and bank 50 is clipped to maxBank.
    ap.runGuidance();
    EXPECT_EQ(ap.getPitchMode(), 0) << "no CMD and no director";
    EXPECT_EQ(ap.getRollMode(), 0);
    EXPECT_FLOAT_EQ(ap.pitchCommand, 3);
    EXPECT_FLOAT_EQ(ap.rollCommand, ap.maxBank) << "the bank within the limit";
}

// The aileron and elevator stages: key events with the value negated, or
// FSUIPC's words, and nothing while the command equals the position.
TEST(AutopilotUpdate, ControlOutputsGoAsNegatedEventsOrThroughFsuipc) {
    for (const bool fsuipc : {false, true}) {
        TestBed bed;
        if (fsuipc) bed.preference("FSUIPC", "useFsuipc", "1");
        bed.inAir(250, 10000);
        bed.start().runFor(1);
        ASSERT_EQ(bed.aircraft()->fsuipcReady, fsuipc);
        Autopilot& ap = *bed.aircraft()->autopilot();
        ap.apA = CHANNEL_CMD;
        // A fixed frame time keeps the stages' controller steps the same on every run.
        ap.frameSeconds = 0.05;
        ap.pitch = ap.previousPitch = 0;
        ap.bank = ap.previousBank = 0;
        ap.rollMode = ROLL_HDG_SEL;
        ap.pitchMode = PITCH_VS;

        // At the target, from centred controls: the command is the position.
        ap.rollCommand = 0;
        ap.pitchCommand = 0;
        // Both loops and the body pitch rate are zeroed, so each sees zero error and its output
        // equals the centred surface, which the stages treat as nothing to send.
        ap.bankController.reset(0);
        ap.rollRateController.integral = 0;
        ap.pitchController.reset(0);
        ap.pitchRateController.integral = 0;
        bed.sim().world().data().bodyPitchRate = 0;
        bed.sim().keyEvents().log.clear();
        // Writes are counted from here, so only writes made by these two stage calls would show.
        const std::uint64_t writes = bed.sim().fsuipc().writes;
        ap.driveAilerons(true);
        ap.driveElevator(true);
        process(bed);
        EXPECT_TRUE(sentEvents(bed, EVENT_AILERON_SET).empty());
        EXPECT_TRUE(sentEvents(bed, EVENT_ELEVATOR_SET).empty());
        EXPECT_EQ(bed.sim().fsuipc().writes, writes) << "an equal position sends nothing";

        // A bank and a pitch to fly.
        ap.rollCommand = 1;  // small: the velocity-form loop drops a step past its limit
        ap.pitchCommand = 0.5f;
        ap.driveAilerons(true);
        ap.driveElevator(true);
        process(bed);
        // Controller output is a surface fraction scaled to 16383. FSUIPC gets the word as it is,
        // while the key event carries its negation cast to uint32.
        const int a = int(ap.bankController.output * 16383);
        const int e = int(ap.pitchController.output * 16383);
        ASSERT_NE(a, 0);
        ASSERT_NE(e, 0);
        if (fsuipc) {
            EXPECT_EQ(word(bed, OFFSET_AILERON), a);
            EXPECT_EQ(word(bed, OFFSET_ELEVATOR), e);
            EXPECT_TRUE(sentEvents(bed, EVENT_AILERON_SET).empty());
        } else {
            EXPECT_EQ(sentEvents(bed, EVENT_AILERON_SET), std::vector<std::uint32_t>{std::uint32_t(-a)});
            EXPECT_EQ(sentEvents(bed, EVENT_ELEVATOR_SET), std::vector<std::uint32_t>{std::uint32_t(-e)});
        }

        // Not engaged: the loop follows the surface and sends nothing.
        bed.sim().keyEvents().log.clear();
        // With no channel engaged the stage resets its controller to the aileron position, which
        // is centred here, so its output reads 0.
        ap.apA = CHANNEL_OFF;
        ap.driveAilerons(true);
        EXPECT_TRUE(sentEvents(bed, EVENT_AILERON_SET).empty());
        EXPECT_DOUBLE_EQ(ap.bankController.output, 0) << "reset to the aileron position";
    }
}

// The rig flies the simulator's world with the elevator and aileron stages
// run after each tick, channel A in CWS holding a pitch and a bank.
class HoldRig {
public:
    // Engaged at a bank (simulator signs): beyond 6 degrees it holds the bank.
    explicit HoldRig(double engageBank = 0) : f({250, 10000}) {
        // The world's bank takes the opposite sign to the autopilot's, so an engage bank of 10 is
        // set as -10. The frame lets the autopilot read that attitude before CWS engages and
        // captures it.
        f.world().flight.state.bank = -engageBank;
        f.bed.frame(0.05);
        ap.setApA(CHANNEL_CWS);
    }

    // Seconds of flight; the attitude the autopilot read at each tick.
    void fly(double seconds, std::vector<double>* pitches, std::vector<double>* banks) {
        // At 0.05 s a tick, 20 seconds gives 400 samples, enough for expectSettles' minimum of
        // 201.
        for (int i = 0; i < int(seconds / 0.05); ++i) {
            f.bed.frame(0.05);
            // The stages run after each bed frame, as in the output test, so each reads the
            // attitude that frame produced.
            ap.driveElevator(true);
            ap.driveAilerons(true);
            if (pitches) pitches->push_back(ap.pitch);
            if (banks) banks->push_back(ap.bank);
        }
    }

    FlyingBed f;
    Autopilot& ap = *f.ap;
};

// Settled within 1 degree of the target over the last samples, and never
// further past it than 1 degree on the way: no oscillation.
void expectSettles(const std::vector<double>& values, double start, double target, const char* what) {
    ASSERT_GT(values.size(), 200u);
    // Only the last 100 samples must lie within 1 degree of the target.
    for (std::size_t i = values.size() - 100; i < values.size(); ++i)
        ASSERT_NEAR(values[i], target, 1.0) << what << " at sample " << i;
    const double direction = target > start ? 1 : -1;
    double overshoot = 0;
    // Overshoot counts only the excess past the target in the direction of travel. For a target
    // below the start, direction is -1, so values under the target count.
    for (double v : values) overshoot = std::max(overshoot, direction * (v - target));
    EXPECT_LT(overshoot, 1.0) << what;
}

TEST(AutopilotUpdate, CwsHoldsAPitchWithoutOscillation) {
    HoldRig rig;
    ASSERT_EQ(rig.ap.getApA(), CHANNEL_CWS);
    ASSERT_FALSE(rig.ap.bankHoldMode) << "engaged wings level: heading hold";
    const float start = rig.ap.pitch;
    rig.ap.holdPitch = start - 4;  // 4 degrees more nose up
    std::vector<double> pitches;
    rig.fly(20, &pitches, nullptr);
    expectSettles(pitches, start, start - 4, "pitch");
}

TEST(AutopilotUpdate, CwsHoldsABankAndANegativeBankTurnsRight) {
    for (const float target : {20.0f, -20.0f}) {
        // Engaging at ±10 degrees is beyond the 6 degrees at which CWS holds the bank rather than
        // the heading.
        HoldRig rig(target > 0 ? 10 : -10);
        ASSERT_EQ(rig.ap.getApA(), CHANNEL_CWS);
        ASSERT_TRUE(rig.ap.bankHoldMode) << "engaged in 10 degrees of bank";
        EXPECT_NEAR(rig.ap.holdBank, target > 0 ? 10 : -10, 0.5);
        rig.ap.holdBank = target;
        const double heading = rig.f.world().flight.state.heading;
        std::vector<double> banks;
        rig.fly(20, nullptr, &banks);
        expectSettles(banks, target > 0 ? 10 : -10, target, target > 0 ? "left bank" : "right bank");
        double turned = rig.f.world().flight.state.heading - heading;
        // Wraps the change into ±180 so a turn across north counts right: 350 to 20 gives -330,
        // which wraps to 30.
        turned = std::remainder(turned, 360.0);
        if (target < 0)
            EXPECT_GT(turned, 10) << "a negative bank turns right";
        else
            EXPECT_LT(turned, -10) << "a positive bank turns left";
    }
}

// Throttles set by hand on the brakes, TO/GA pressed with a director on.
TEST(AutopilotUpdate, TakeoffRollCallsThrustSetOnceEightyKnotsAndPositiveRate) {
    FlyingBed f({0, 0, 0, true});
    Autopilot& ap = *f.ap;
    if (!ap.fd1On) ap.toggleFd1();
    if (!ap.atArmed) ap.toggleAtArm();
    ap.pressToga();
    ASSERT_EQ(ap.getPitchMode(), PITCH_TOGA);
    f.aircraft->engine1()->setThrottleFraction(1);
    f.aircraft->engine2()->setThrottleFraction(1);

    int thrustSetQueued = 0;
    bool eightyCalled = false;
    // Runs at most 1200 ticks (60 s), stopping once the 80-knot callout is set.
    for (int i = 0; i < 1200 && !eightyCalled; ++i) {
        const bool before = ap.calloutThrustSet;
        // On the brakes until the engines have spooled up.
        const bool braking = f.aircraft->engine1()->getN1() < 85 || f.aircraft->engine2()->getN1() < 85;
        f.world().controls.state.parkingBrake = braking ? host::Controls::kBrakeMax : 0;
        f.bed.frame(0.05);
        // Only the rising edge of the flag counts, so the test proves thrust set is queued just
        // once during the roll.
        if (!before && ap.calloutThrustSet) {
            ++thrustSetQueued;
            const auto& queue = f.sounds().speechQueue;
            EXPECT_TRUE(std::find(queue.begin(), queue.end(), 62) != queue.end() || f.sounds().isPlaying(62));
        }
        if (ap.calloutThrustSet) {
            EXPECT_GT(f.aircraft->engine1()->getN1(), 80);
        }
        eightyCalled = ap.callout80Knots;
    }
    EXPECT_EQ(thrustSetQueued, 1);
    EXPECT_TRUE(eightyCalled);
    EXPECT_GE(f.aircraft->adc()->iasSmoothed, 80);
    EXPECT_TRUE(ap.calloutThrustSet) << "cleared only above 100 ft";

    // Rotate by hand at 150 kt (full elevator, the trim at 0): positive rate once climbing, thrust set
    // ready again above 100 ft.
    bool positiveRate = false;
    // Runs until positive rate has been called and thrust set has cleared, the latter only above
    // 100 ft.
    for (int i = 0; i < 1200 && !(positiveRate && !ap.calloutThrustSet); ++i) {
        // Full elevator is held from 150 kt onwards to rotate.
        if (f.aircraft->adc()->iasSmoothed >= 150) f.world().controls.state.elevator = host::Controls::kAxisMax;
        const bool before = ap.calloutPositiveRate;
        f.bed.frame(0.05);
        if (!before && ap.calloutPositiveRate) {
            positiveRate = true;
            EXPECT_FALSE(ap.onGround);
            EXPECT_GT(irs1VerticalSpeed(f.aircraft), 300);
        }
    }
    EXPECT_TRUE(positiveRate);
    EXPECT_FALSE(ap.calloutThrustSet) << "above 100 ft";

    // A new TO/GA engagement gives the roll's callouts again.
    ap.pitchMode = PITCH_NONE;
    ap.setPitchMode(PITCH_TOGA);
    EXPECT_FALSE(ap.callout80Knots);
}
