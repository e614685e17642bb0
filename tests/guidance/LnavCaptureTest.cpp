// LNAV's capture of a straight line, as a law of where the aircraft stands:
// when the turn onto the line is due, which side it banks, what near the
// line is left to the straight steering, and inputs it cannot go by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "guidance/LnavCapture.h"
#include "module/DefaultTurnLaw.h"
#include "nav/Nav.h"
#include "nav/PathGeometry.h"

namespace {

// FL220's capture from heading 060: 400 kt over the ground, the turn law's
// 25.5 degrees there, LNAV's 30, the heading gain at speed, the autopilot's
// 5 degrees a second and half-second lag, wings level.
LineCapture fl220(double crossTrack, double trackError) {
    LineCapture c;
    c.crossTrack = crossTrack;
    c.trackError = trackError;
    c.groundSpeed = 400;
    c.turnBank = 25.5;
    c.bankLimit = 30;
    c.headingGain = 2.5;
    c.rollRate = 5;
    c.rollLag = 0.5;
    return c;
}

// NM off the line where the turn from an intercept (degrees) onto it ends
// on it: the circle of the turn's radius tangent to the line, begun the
// roll-in's distance early from wings level.
double leadOf(const LineCapture& c, double intercept) {
    const double radius = turnRadiusForBank(c.turnBank, c.groundSpeed, 0, nullptr);
    const double rollIn = rollInDistance(c.groundSpeed, c.turnBank, c.rollRate, START_TURN_ROLL_LAG);
    return radius * (1 - std::cos(intercept * NAV_DEG_TO_RAD)) + rollIn * std::sin(intercept * NAV_DEG_TO_RAD);
}

}  // namespace

// 40 degrees onto the line from its left (track right of its course): the
// turn (a 4.9 NM radius) is due some 1.5 NM off, not at 3 NM, easing in
// over the last 0.2 NM before the circle's start (its bank command rising
// from nothing); it banks left, towards the course. From the right the
// same, mirrored. With the roll command already 15 degrees that way the
// roll-in left is shorter, so the turn is due nearer the line.
TEST(LnavCapture, TheTurnOntoALineIsDueWhereItsCircleBegins) {
    const double lead = leadOf(fl220(0, 0), 40);
    EXPECT_NEAR(lead, 1.45, 0.05);
    EXPECT_FALSE(captureTurnDue(fl220(-3.0, 40)));
    EXPECT_FALSE(captureTurnDue(fl220(-(lead + 0.3), 40)));
    EXPECT_TRUE(captureTurnDue(fl220(-(lead + 0.15), 40)));
    EXPECT_TRUE(captureTurnDue(fl220(lead + 0.15, -40)));
    double bank = 0;
    ASSERT_TRUE(lineCaptureBank(fl220(-lead, 40), bank));
    EXPECT_GT(bank, 20) << "left, towards the course";
    ASSERT_TRUE(lineCaptureBank(fl220(lead, -40), bank));
    EXPECT_LT(bank, -20) << "right, towards the course";
    LineCapture banked = fl220(-(lead + 0.15), 40);
    banked.rollCommand = 15;
    EXPECT_FALSE(captureTurnDue(banked)) << "less roll to come, the turn begins later";
}

// Away from the line the law takes an intercept of its own, 30 degrees at
// most and at the turn law's bank, gentler within a mile; a crew's
// intercept of 15 degrees or more is kept (no bank) until its turn. Within
// 0.1 NM, parallel or closing gently, the straight steering flies; a
// capture turn under way there stays the capture's, as does a turn back to
// a line just passed.
TEST(LnavCapture, FarOffItsOwnInterceptNearTheLineTheStraightSteering) {
    double bank = 0;
    ASSERT_TRUE(lineCaptureBank(fl220(1.5, 0), bank));
    EXPECT_DOUBLE_EQ(bank, 25.5) << "left towards the line, at the turn's bank";
    ASSERT_TRUE(lineCaptureBank(fl220(0.4, 0), bank));
    EXPECT_NEAR(bank, 18, 1e-9) << "within half a mile, gently";
    ASSERT_TRUE(lineCaptureBank(fl220(1.5, -10), bank));
    EXPECT_GT(bank, 0) << "10 degrees: on towards LNAV's own intercept";
    ASSERT_TRUE(lineCaptureBank(fl220(2.5, -20), bank));
    EXPECT_DOUBLE_EQ(bank, 0) << "a crew's 20 degrees kept";
    LineCapture rolling = fl220(2.5, -20);
    rolling.rollCommand = 20;
    ASSERT_TRUE(lineCaptureBank(rolling, bank));
    EXPECT_GT(bank, 10) << "20 degrees LNAV is rolling through on to its own 30";
    // Rolling towards the line beyond LNAV's own intercept is not LNAV's
    // roll (the old path's turn rolling in as a route change lands): the
    // intercept is kept where the roll out leaves it, not turned back to 30.
    for (double closing : {40.0, 48.0}) {
        LineCapture oldTurn = fl220(2.8, -closing);
        oldTurn.rollCommand = 9;
        ASSERT_TRUE(lineCaptureBank(oldTurn, bank));
        EXPECT_DOUBLE_EQ(bank, 0) << closing << " degrees closing, rolled out";
    }
    EXPECT_FALSE(lineCaptureBank(fl220(0.08, 0), bank)) << "parallel within 0.1 NM";
    EXPECT_FALSE(lineCaptureBank(fl220(0.08, -2), bank)) << "closing gently within 0.1 NM";
    // On the capture circle 0.1 NM off: the closing angle of its tangent.
    const double radius = turnRadiusForBank(18, 400, 0, nullptr);
    const double onCircle = std::acos(1 - 0.1 / radius) / NAV_DEG_TO_RAD;
    LineCapture turning = fl220(0.1, -onCircle);
    turning.rollCommand = -18;
    ASSERT_TRUE(lineCaptureBank(turning, bank));
    EXPECT_NEAR(bank, -18, 2.0) << "the turn flown on";
    // Its last degrees, the roll out of its bank, are the straight steering's.
    turning.crossTrack = 0.002;
    turning.trackError = -std::acos(1 - 0.002 / radius) / NAV_DEG_TO_RAD;
    EXPECT_FALSE(lineCaptureBank(turning, bank));
    // Just past the line, opening from it 30 degrees and banked back
    // towards it: the turn back at LNAV's limit.
    LineCapture back = fl220(-0.05, -30);
    back.rollCommand = -30;
    ASSERT_TRUE(lineCaptureBank(back, bank));
    EXPECT_DOUBLE_EQ(bank, -30);
}

// The intercept grows with the offset, with no step anywhere: parallel to
// the line from 0.05 to 2 NM off, each hundredth of a mile commands within
// two degrees of the last (the straight steering's own command near the line:
// its heading gain times its intercept, 7.5 degrees a mile).
TEST(LnavCapture, TheOwnInterceptGrowsWithTheOffsetWithoutAStep) {
    double last = 0;
    for (double offset = 0.05; offset <= 2.0; offset += 0.01) {
        LineCapture c = fl220(offset, 0);
        c.straightIntercept = 7.5 * offset;
        double bank = 0;
        if (!lineCaptureBank(c, bank)) bank = c.headingGain * c.straightIntercept;
        if (offset > 0.05) {
            EXPECT_NEAR(bank, last, 2.0) << offset << " NM off";
        }
        last = bank;
    }
}

// A turn back to a line passed, banked towards it at LNAV's limit, comes
// round from opening to closing with no step: each twentieth of a degree
// commands within a degree of the last (the turn is at its start there, not
// at the last degrees of a turn onto the course), from either side, near
// the line (its gentle 18 degrees) and a mile and a half off (25.5).
TEST(LnavCapture, ATurnBackComesRoundToClosingWithoutAStep) {
    for (const double offset : {0.37, 1.5})
        for (const double side : {1.0, -1.0}) {
            double last = std::numeric_limits<double>::quiet_NaN();
            // Right of the line (side 1) the track opens to the right of its
            // course and a turn back towards it is a left one, a positive
            // roll command.
            for (double opening = 10; opening >= -10; opening -= 0.05) {
                LineCapture c = fl220(side * offset, side * opening);
                c.rollCommand = side * 30;
                double bank = 0;
                ASSERT_TRUE(lineCaptureBank(c, bank)) << offset << " NM, opening " << opening;
                if (std::isfinite(last)) {
                    EXPECT_NEAR(bank, last, 1.0) << offset << " NM off on side " << side << ", opening " << opening;
                }
                last = bank;
            }
        }
}

// Nothing to go by: the straight steering flies, no bank is made up.
TEST(LnavCapture, NoSpeedOrNoNumberLeavesTheStraightSteering) {
    double bank = 7;
    LineCapture c = fl220(1.5, 0);
    c.groundSpeed = 0;
    EXPECT_FALSE(lineCaptureBank(c, bank));
    EXPECT_FALSE(captureTurnDue(c));
    for (double LineCapture::*field :
         {&LineCapture::crossTrack, &LineCapture::trackError, &LineCapture::turnBank, &LineCapture::rollCommand}) {
        c = fl220(1.5, 0);
        c.*field = std::numeric_limits<double>::quiet_NaN();
        EXPECT_FALSE(lineCaptureBank(c, bank));
        EXPECT_FALSE(captureTurnDue(c));
    }
    c = fl220(1.5, 0);
    c.turnBank = 0;
    EXPECT_FALSE(lineCaptureBank(c, bank)) << "no bank, no turn";
    EXPECT_EQ(bank, 7);
}

// Where a capture flown ahead by the law ends, wings level on the line (NM
// along it from abeam the start): on the line on its course at once; from
// 3 NM off at 45 degrees beyond the straight's own 3 NM and within the
// turn's reach; 0.3 NM off at 50 degrees, banked 30 degrees onwards (a
// capture still rolling out the other way over a fix), far later: carried
// over the line by the roll through level, turned back at LNAV's limit and
// brought back at its own intercept. Nothing within the distance given,
// none; nothing to go by, no number. The wind counts.
TEST(LnavCapture, ACapturesRunIsTheLawFlownAhead) {
    const StraightSteering straight{7.5, 30};
    const double atOnce = captureRunAlong(fl220(0, 0), straight, 50);
    EXPECT_LT(atOnce, 0.1);

    const double radius = turnRadiusForBank(25.5, 400, 0, nullptr);
    const double level = captureRunAlong(fl220(-3, 45), straight, 50);
    EXPECT_GT(level, 3.0);
    EXPECT_LT(level, 3.0 + radius);

    // The same over the ground in 60 kt along the line: the turn onto it
    // drifts on with the wind, ending farther along than into the wind.
    // Blowing away from the line, the aircraft is carried back from it and
    // ends farther along than in still air.
    const double tailwind = captureRunAlong(fl220(-3, 45), straight, 50, {60, 0});
    const double headwind = captureRunAlong(fl220(-3, 45), straight, 50, {-60, 0});
    const double against = captureRunAlong(fl220(-3, 45), straight, 50, {0, -60});
    EXPECT_GT(tailwind, headwind);
    EXPECT_GT(against, level);

    LineCapture crossing = fl220(-0.3, 50);
    crossing.rollCommand = -30;
    const double carried = captureRunAlong(crossing, straight, 50);
    EXPECT_GT(carried, level + radius) << "over the line and back at a shallow intercept";
    EXPECT_TRUE(std::isfinite(carried));
    EXPECT_EQ(captureRunAlong(crossing, straight, carried / 2), std::numeric_limits<double>::infinity());

    LineCapture bad = fl220(-3, 45);
    bad.groundSpeed = 0;
    EXPECT_TRUE(std::isnan(captureRunAlong(bad, straight, 50)));
    bad = fl220(-3, 45);
    bad.rollRate = 0;
    EXPECT_TRUE(std::isnan(captureRunAlong(bad, straight, 50)));
    bad = fl220(std::numeric_limits<double>::quiet_NaN(), 45);
    EXPECT_TRUE(std::isnan(captureRunAlong(bad, straight, 50)));
    EXPECT_TRUE(std::isnan(captureRunAlong(fl220(-3, 45), straight, std::numeric_limits<double>::infinity())));
}

// A capture rolling out the other way as its fix is passed (FL220, 0.24 NM
// short of the next line, 57 degrees onto it, the roll command at 30
// degrees away): the law reverses at once, and the bank, asked the whole
// roll rate from a steady 30 degrees, builds that rate over two seconds,
// trailing the ramping command by some 10 degrees; flown so, the aircraft
// swung 3.4 NM beyond the line, turned back and was still turning onto it
// 13.78 NM along, where the line ended. The run ahead leaves no room there
// to roll out, from either side. (With the bank half a second behind the
// command it swung 2.9 NM out and ended 13.0 NM along.)
TEST(LnavCapture, ACapturesRunRollsThroughLevelAsTheRollLoopDoes) {
    const StraightSteering straight{7.5, 30};
    const double lineEnd = 13.78;
    const double rollOut = rollInDistance(410.6, 25.5, 5, START_TURN_ROLL_LAG);
    for (const double side : {1.0, -1.0}) {
        LineCapture reversing = fl220(side * -0.2407, side * 57.39);
        reversing.groundSpeed = 410.6;
        reversing.rollCommand = side * -30;
        reversing.straightIntercept = 1.805;
        const double run = captureRunAlong(reversing, straight, 50);
        EXPECT_GT(run + rollOut, lineEnd) << "from side " << side;
        EXPECT_LT(run, lineEnd + rollOut) << "from side " << side;
    }
}

// A turn onto the line handed to the capture 0.049 NM off, 6.6 degrees
// still to close, banked 26 degrees (FL220, 439 kt, a joining arc's bank),
// flown with the bank trailing its command as the roll loop's does through
// a roll out (1.4 s, not the law's half second): the turn is flown on at
// its bank, not eased below the circle it was handed over on. Read again
// each frame, the circle through the aircraft widened as it turned inside
// it and the command slid (to 15 degrees here; in flight to 11, a line's
// end reached still banked and turning onto it).
TEST(LnavCapture, ATurnUnderWayIsNotEasedFrameByFrameAsTheBankLags) {
    for (const double side : {1.0, -1.0}) {
        LineCapture c = fl220(side * 0.0488, side * -6.56);
        c.groundSpeed = 439;
        c.rollCommand = side * -26.46;
        // The bank of the circle through where it was handed over that ends
        // on the line: the turn is not eased below it.
        const double handedOn = bankForTurn(439, 0.0488 / (1 - std::cos(6.56 * NAV_DEG_TO_RAD)));
        double bank = c.rollCommand, least = 90;
        const double step = 0.05, bankLag = 1.4;
        // Until half the closing is turned.
        while (std::fabs(c.trackError) > 3.3) {
            double command = 0;
            ASSERT_TRUE(lineCaptureBank(c, command)) << "side " << side;
            least = std::min(least, std::fabs(command));
            c.rollCommand += std::clamp(command - c.rollCommand, -c.rollRate * step, c.rollRate * step);
            bank += (c.rollCommand - bank) * step / bankLag;
            const double radius = turnRadiusForBank(std::fabs(bank), c.groundSpeed, 0, nullptr);
            c.trackError -= std::copysign(c.groundSpeed / 3600 / radius / NAV_DEG_TO_RAD * step, bank);
            c.crossTrack += c.groundSpeed / 3600 * step * std::sin(c.trackError * NAV_DEG_TO_RAD);
        }
        EXPECT_GE(least, handedOn) << "side " << side << ": the command slid as the aircraft turned inside its circle";
    }
}
