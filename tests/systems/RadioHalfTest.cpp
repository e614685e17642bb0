/*
 * Drives one side of the radio, Radio::Half, through RadioRig. r.set feeds a numbered simulator
 * value for side 1 or 2, and r.tick runs the radio once. r.count returns how many of an event went
 * out since the last forgetEvents and fills in the value of the latest one. Receiver tests set
 * inputs, tick and read the half's getters. Knob tests call the half directly and check the event
 * it sends. Table tests build a fresh rig per row so that power or earlier ticks cannot carry from
 * one case into the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "host/world/SimEvents.h"
#include "systems/Radio.h"
#include "tests/systems/RadioRig.h"

namespace {

using namespace host::ev;

// A VOR on NAV 1 (signal, radial, deviation); its DME is valid.
void receiveVor(RadioRig& r, int side, double radial) {
    // The radial argument lands in 501 and a DME distance of 12.5 nautical miles in 511;
    // VorNeedleAndDmeFromTheReceiver later changes 501 alone to move the needle.
    r.set(491, side, 60);
    r.set(495, side, 1);
    r.set(497, side, 1);
    r.set(501, side, radial);
    r.set(506, side, 40);
    r.set(511, side, 12.5, "nautical miles");
}

}  // namespace

TEST(RadioHalf, MirrorsTheReceiversAndShowsTheirTexts) {
    RadioRig r;
    // 490 stays zero so the NAV standby text can be checked empty, and 510 gets 725 so the course
    // must come back reduced to 5.
    r.set(476, 1, 0x01187250);
    r.set(477, 1, 0x01219000);
    r.set(489, 1, 0x01103000);
    r.set(490, 1, 0);
    r.set(482, 1, 0x03455000);
    r.set(479, 1, 0x7000);
    r.set(510, 1, 725);
    r.tick();
    r.tick();  // the ADF text follows the word read a tick before
    Radio::Half& h = r.half(1);
    EXPECT_STREQ(h.getComActiveText(), "118.72");
    EXPECT_STREQ(h.getComStandbyText(), "121.90");
    EXPECT_STREQ(h.getNavActiveText(), "110.30");
    EXPECT_STREQ(h.getNavStandbyText(), "") << "a zero word shows nothing";
    EXPECT_STREQ(h.getAdfFrequencyText(), " 345.5");
    EXPECT_STREQ(h.getTransponderCodeText(), "7000");
    EXPECT_STREQ(r.half(2).getTransponderCodeText(), "7000") << "one transponder for both sides";
    EXPECT_EQ(h.getCourse(), 5) << "the OBS kept within 0-359";
    // 110.30 is a localizer channel, so side 1 reads as ILS; side 2 was given no word and does
    // not.
    EXPECT_TRUE(h.isIls());
    EXPECT_FALSE(r.half(2).isIls());
}

TEST(RadioHalf, KnobsTuneTheWordAndTellTheSimulator) {
    RadioRig r;
    r.set(476, 1, 0x01187000);
    r.set(476, 2, 0x01187000);
    r.set(489, 1, 0x01179500);
    r.set(482, 2, 0x01000000);
    r.set(479, 1, 0x7777);
    // One tick takes in the words, then its events are cleared so each count below starts from the
    // knob turn alone.
    r.tick();
    r.forgetEvents();
    Radio::Half& h1 = r.half(1);
    Radio::Half& h2 = r.half(2);
    std::uint32_t value = 0;

    // 118.700 + 25 kHz is 118.725, which goes out as bits 8 to 23 of the word.
    h1.adjustComActiveFrequency(0, 25);
    EXPECT_EQ(r.count(COM1_SET, &value), 1);
    EXPECT_EQ(value, 0x1872u) << "118.725 goes out as bits 8-23";
    h2.adjustComActiveFrequency(0, 25);
    EXPECT_EQ(r.count(COM2_SET), 1) << "side 2 has its own event";

    h1.adjustNavActiveFrequency(0, 50);
    EXPECT_EQ(r.count(NAV1_SET, &value), 1);
    EXPECT_EQ(value, 0x1700u) << "117.950 + 50 kHz is 117.000";

    // Side 2's ADF started at 100.0; the tenths knob wraps below 0.0 to 9.5 inside its own group.
    h2.adjustAdf(0, 0, -5);
    EXPECT_EQ(r.count(ADF2_SET, &value), 1);
    EXPECT_EQ(value, 0x01095000u) << "the ADF event carries the whole word";
    EXPECT_STREQ(h2.getAdfFrequencyText(), " 109.5") << "and the text follows at once";

    h1.adjustTransponderCode(0, 1);
    EXPECT_EQ(r.count(TRANSPONDER_SET, &value), 1);
    EXPECT_EQ(value, 0x7700u);
    EXPECT_STREQ(h1.getTransponderCodeText(), "7700");

    // The count reaches 2 because the earlier NAV turn was never cleared; value holds the latest
    // event, 110.90 as 0x1090.
    h1.setNavActiveFrequency(0x01109000);
    EXPECT_EQ(r.count(NAV1_SET, &value), 2);
    EXPECT_EQ(value, 0x1090u);
    EXPECT_EQ(h1.navActive, 0x01109000);
}

TEST(RadioHalf, CourseIsKeptWithinACircleAndSent) {
    RadioRig r;
    const struct {
        int set, course;
    } cases[] = {{0, 0}, {359, 359}, {360, 0}, {725, 5}, {-1, 359}, {-725, 355}, {INT_MIN, 232}};
    // Each row sends exactly one event carrying the stored course: 725 leaves 5, -725 gives -5 and
    // then 355, and INT_MIN % 360 is -128, plus 360 gives 232.
    for (const auto& c : cases) {
        r.forgetEvents();
        r.half(2).setCourse(c.set);
        std::uint32_t sent = 0;
        EXPECT_EQ(r.count(OBS2_SET, &sent), 1) << c.set;
        EXPECT_EQ(r.half(2).getCourse(), c.course) << c.set;
        EXPECT_EQ(sent, std::uint32_t(c.course)) << c.set;
    }
    r.half(1).setCourse(350);
    // 350 + 15 = 365 wraps to 5. INT_MAX % 360 is 127, so the next turn should land on 132; the
    // expected value is built the same way so the check itself cannot overflow.
    r.half(1).adjustCourse(15);
    EXPECT_EQ(r.half(1).getCourse(), 5);
    r.half(1).adjustCourse(INT_MAX);
    EXPECT_EQ(r.half(1).getCourse(), (5 + INT_MAX % 360) % 360) << "no overflow on a wild delta";
    EXPECT_GT(r.count(OBS1_SET), 0);
}

TEST(RadioHalf, TransfersSwapTheWordsAndFlipTheirSwitch) {
    RadioRig r;
    r.set(476, 1, 0x01187250);
    r.set(477, 1, 0x01219000);
    r.set(489, 1, 0x01103000);
    r.set(490, 1, 0x01139000);
    r.tick();
    r.forgetEvents();
    Radio::Half& h = r.half(1);
    // Both flags start true on a fresh rig; the COM swap must flip its switch and the NAV swap
    // must clear auto-tune.
    ASSERT_TRUE(h.getComTransferSwitch());
    ASSERT_TRUE(h.isNavAutoTuneEnabled());

    h.transferComFrequencies();
    EXPECT_EQ(r.count(COM1_SWAP), 1);
    EXPECT_FALSE(h.getComTransferSwitch());
    EXPECT_STREQ(h.getComActiveText(), "121.90");
    EXPECT_STREQ(h.getComStandbyText(), "118.72");

    h.transferNavFrequencies();
    EXPECT_EQ(r.count(NAV1_SWAP), 1);
    EXPECT_FALSE(h.isNavAutoTuneEnabled()) << "a manual swap takes the receiver from the FMS";
    EXPECT_STREQ(h.getNavActiveText(), "113.90");
    EXPECT_STREQ(h.getNavStandbyText(), "110.30");

    r.forgetEvents();
    h.sendComSwapEvent();
    h.sendNavSwapEvent();
    EXPECT_EQ(r.count(COM1_SWAP) + r.count(NAV1_SWAP), 2);
    EXPECT_FALSE(h.getComTransferSwitch()) << "the bare swap events change nothing else";
    EXPECT_STREQ(h.getNavActiveText(), "113.90");
}

// Mode 2 receives, mode 3 tests; a dead side hears nothing (the simulator's
// ADF keeps receiving all the same) and parks its needle at 90.
TEST(RadioHalf, AdfSignalAndNeedleByModeAndPower) {
    // Each row ticks twice before reading. The bearing is the same in modes 0 to 2 and differs
    // only in test mode 3. The signal is 3 in mode 2, 1 in mode 3 and 0 otherwise.
    const struct {
        int mode;
        bool powered;
        int signal;
        float bearing;
    } cases[] = {
        {0, true, 0, 330}, {1, true, 0, 330}, {2, true, 3, 330}, {3, true, 1, 315},
        {2, false, 0, 90}, {3, false, 0, 90},
    };
    for (const auto& c : cases) {
        RadioRig r;
        r.set(485, 1, 3);
        r.set(486, 1, -30);
        r.half(1).adfMode = c.mode;
        // standbyPower(false) kills side 1 alone, which isFailed confirms before the readings are
        // checked.
        r.standbyPower(c.powered);
        r.tick();
        r.tick();
        Radio::Half& h = r.half(1);
        ASSERT_EQ(h.isFailed(), !c.powered);
        EXPECT_EQ(h.getAdfSignal(), c.signal) << "mode " << c.mode << (c.powered ? "" : ", unpowered");
        EXPECT_EQ(h.isAdfSignalValid(), c.signal != 0) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(h.getAdfBearing(), c.bearing) << "mode " << c.mode;
    }
}

// The ADF ident is heard on the side the audio selector names (0 side 1, 2
// side 2, 1 neither) while the side's audio is on in ANT or ADF; side 1 leaves
// its ident as it is with the selector on side 2.
TEST(RadioHalf, AdfIdentFollowsAudioModeAndSelector) {
    enum Sent { NONE, OFF, ON };
    // For each row, sent says what the second tick should send for that side. It is ON or OFF when
    // the wanted ident differs from the simulator's (473, set from heard), and NONE when the two
    // already agree. Side 1 with selector 2 sends nothing, heard or silent.
    const struct {
        int side, selector, mode;
        bool audio, powered, heard;
        Sent sent;
    } cases[] = {
        {1, 0, 2, true, true, false, ON},   {1, 0, 1, true, true, false, ON},
        {1, 0, 2, true, true, true, NONE},  {1, 0, 3, true, true, true, OFF},
        {1, 0, 0, true, true, true, OFF},   {1, 0, 2, false, true, true, OFF},
        {1, 1, 2, true, true, true, OFF},   {1, 2, 2, true, true, true, NONE},
        {1, 2, 2, true, true, false, NONE}, {1, 0, 2, true, false, true, OFF},
        {2, 2, 2, true, true, false, ON},   {2, 0, 2, true, true, true, OFF},
        {2, 1, 2, true, true, true, OFF},   {2, 2, 3, true, true, true, OFF},
    };
    for (const auto& c : cases) {
        RadioRig r;
        r.radio->adfAudioSelector = c.selector;
        Radio::Half& h = r.half(c.side);
        h.adfMode = c.mode;
        h.adfAudioSwitch = c.audio;
        if (!c.powered) r.standbyPower(false);
        // The first tick settles any first-tick sends; only the second tick's events are counted.
        r.set(473, c.side, c.heard ? 1 : 0);
        r.tick();
        r.forgetEvents();
        r.tick();
        // The 99 survives if nothing is written, so a missing event cannot pass as an OFF.
        std::uint32_t value = 99;
        const int n = r.count(c.side == 1 ? ADF1_IDENT : ADF2_IDENT, &value);
        const std::string what = "side " + std::to_string(c.side) + ", selector " + std::to_string(c.selector) +
                                 ", mode " + std::to_string(c.mode) + (c.audio ? "" : ", audio off") +
                                 (c.powered ? "" : ", unpowered") + (c.heard ? ", heard" : ", silent");
        EXPECT_EQ(n, c.sent == NONE ? 0 : 1) << what;
        if (c.sent != NONE) {
            EXPECT_EQ(value, c.sent == ON ? 1u : 0u) << what;
        }
        EXPECT_EQ(r.count(c.side == 1 ? ADF2_IDENT : ADF1_IDENT), 0) << "never the other side's: " << what;
    }
}

TEST(RadioHalf, NavIdentEventsGoOutOnlyWhileTheSimulatorDisagrees) {
    RadioRig r;
    Radio::Half& h = r.half(2);
    r.forgetEvents();
    r.tick();
    EXPECT_EQ(r.count(NAV2_IDENT), 0) << "audio off and silent agree";

    // Turning audio on makes the wanted ident differ from the simulator's, so NAV2 and DME2 idents
    // go out with 1, and side 1's never do.
    h.toggleNavAudio();
    r.tick();
    std::uint32_t nav = 0, dme = 0;
    EXPECT_EQ(r.count(NAV2_IDENT, &nav), 1);
    EXPECT_EQ(r.count(DME2_IDENT, &dme), 1);
    EXPECT_EQ(nav, 1u);
    EXPECT_EQ(dme, 1u);
    EXPECT_EQ(r.count(NAV1_IDENT) + r.count(DME1_IDENT), 0);
    // With 471 still 0 the next tick repeats the event, so the count since forgetEvents reaches 2.
    r.tick();
    EXPECT_EQ(r.count(NAV2_IDENT), 2) << "sent again while the simulator still disagrees";

    r.set(471, 2, 1);  // the simulator's ident is on
    r.forgetEvents();
    // Half a second of ticks with 471 reporting the ident on sends nothing.
    r.runFor(0.5);
    EXPECT_EQ(r.count(NAV2_IDENT), 0) << "nothing once they agree";

    // Audio off while the simulator is still on: one event, now with 0.
    h.toggleNavAudio();
    r.tick();
    EXPECT_EQ(r.count(NAV2_IDENT, &nav), 1);
    EXPECT_EQ(nav, 0u);
}

TEST(RadioHalf, VorNeedleAndDmeFromTheReceiver) {
    RadioRig r;
    Radio::Half& h = r.half(1);
    r.tick();
    EXPECT_FLOAT_EQ(h.getVorBearing(), 90) << "parked without a station";

    receiveVor(r, 1, 90);
    r.tick();
    EXPECT_TRUE(h.isNavSignalValid());
    // The IRS is not there yet: it reads a heading of 0.
    EXPECT_FLOAT_EQ(h.getVorBearing(), 270) << "radial + 180 - heading";
    EXPECT_FLOAT_EQ(h.getDmeDistance(), 12.5f);
    EXPECT_TRUE(h.isDmeValid());
    EXPECT_FLOAT_EQ(h.courseDeviation, 40);

    // Radial 250 + 180 is 430, less 360 gives 70, with the heading still read as 0.
    r.set(501, 1, 250);
    r.tick();
    EXPECT_FLOAT_EQ(h.getVorBearing(), 70) << "reduced into [0, 360)";
    r.forgetEvents();
    // The sync puts the course on the needle's 70 and sends one OBS1 event.
    h.syncCourseToStation();
    EXPECT_EQ(h.getCourse(), 70) << "the course to the station";
    EXPECT_EQ(r.count(OBS1_SET), 1);
    // With 496 set the half is on a localizer, and the sync sends nothing, so the count stays at
    // 1.
    r.set(496, 1, 1);
    r.tick();
    h.syncCourseToStation();
    EXPECT_EQ(r.count(OBS1_SET), 1) << "not on a localizer";
    // 496 is cleared again so the last checks see a VOR.
    r.set(496, 1, 0);

    // Dropping 491 to 0 takes away the station: DME goes invalid and the needle parks again.
    r.set(491, 1, 0);
    r.tick();
    EXPECT_FALSE(h.isDmeValid()) << "no station, no DME";
    EXPECT_FLOAT_EQ(h.getVorBearing(), 90);
}

TEST(RadioHalf, BackCourseTurnsTheLocalizerDeviationRound) {
    RadioRig r;
    Radio::Half& h = r.half(1);
    // A localizer with deviation 40; only 499 set to 4 turns it to -40.
    r.set(491, 1, 60);
    r.set(495, 1, 1);
    r.set(496, 1, 1);
    r.set(506, 1, 40);
    r.tick();
    EXPECT_TRUE(h.isLocalizerValid());
    EXPECT_FLOAT_EQ(h.courseDeviation, 40);
    r.set(499, 1, 4);
    r.tick();
    EXPECT_FLOAT_EQ(h.courseDeviation, -40) << "beyond the antenna";
    EXPECT_TRUE(h.isLocalizerValid()) << "without VOR/LOC engaged the localizer stays valid";
    // Clearing 496 makes it a VOR, whose deviation stays 40 even with 499 still at 4.
    r.set(496, 1, 0);
    r.tick();
    EXPECT_FLOAT_EQ(h.courseDeviation, 40) << "a VOR's deviation is never turned round";
}

// The VOR test needs the course at 0 and no localizer tuned; the ILS test a
// localizer tuned; the DME test neither.
TEST(RadioHalf, TestSwitchesActOnlyWhereTheyApply) {
    // NAV test 1 works only with course 0 and a non-localizer 113.90, giving bearing 180 and
    // TO/FROM 2. NAV test 2 gives DME alone. ILS tests 1 and 2 drive both deviations to
    // -50.8/-51.5 or +50.8/+51.5, but only on a localizer channel, so 110.20 and 112.10 get
    // nothing. The glideslope flag follows localizer validity, and signal strength is 100 whenever
    // NAV or DME is valid.
    const struct {
        int navTest, ilsTest, course;
        BcdFrequency nav;
        bool navValid, localizerValid, dmeValid;
        float bearing, deviation, glideslope;
    } cases[] = {
        {1, 0, 0, 0x01139000, true, false, false, 180, 0, 0},
        {1, 0, 10, 0x01139000, false, false, false, 90, 0, 0},
        {1, 0, 0, 0x01103000, false, false, false, 90, 0, 0},
        {2, 0, 10, 0x01103000, false, false, true, 90, 0, 0},
        {0, 1, 10, 0x01103000, true, true, false, 90, -50.8f, -51.5f},
        {0, 2, 10, 0x01103000, true, true, false, 90, 50.8f, 51.5f},
        {0, 1, 10, 0x01102000, false, false, false, 90, 0, 0},
        {0, 1, 10, 0x01121000, false, false, false, 90, 0, 0},
    };
    for (const auto& c : cases) {
        RadioRig r;
        Radio::Half& h = r.half(1);
        // The frequency and course go in as simulator values and the switches are set directly;
        // one tick then evaluates them together.
        r.set(489, 1, c.nav);
        r.set(510, 1, c.course);
        h.setNavTestSwitch(c.navTest);
        h.setIlsTestSwitch(c.ilsTest);
        r.tick();
        const std::string what = "nav test " + std::to_string(c.navTest) + ", ils test " +
                                 std::to_string(c.ilsTest) + ", course " + std::to_string(c.course) + ", " +
                                 h.getNavActiveText();
        EXPECT_EQ(h.isNavSignalValid(), c.navValid) << what;
        EXPECT_EQ(h.isLocalizerValid(), c.localizerValid) << what;
        EXPECT_EQ(h.isDmeValid(), c.dmeValid) << what;
        EXPECT_EQ(h.glideslopeFlag, c.localizerValid) << what;
        EXPECT_EQ(h.signalStrength, c.navValid || c.dmeValid ? 100 : 0) << what;
        EXPECT_FLOAT_EQ(h.getVorBearing(), c.bearing) << what;
        EXPECT_FLOAT_EQ(h.courseDeviation, c.deviation) << what;
        EXPECT_FLOAT_EQ(h.glideslopeDeviation, c.glideslope) << what;
        if (c.navTest == 1 && c.navValid) {
            EXPECT_EQ(h.toFrom, 2) << what;
        }
    }
}

TEST(RadioHalf, NavTestSwitchTimeIsStampedOnlyOnAChange) {
    RadioRig r;
    Radio::Half& h = r.half(1);
    // A second of run time comes first so the stamp differs from the start time.
    r.runFor(1);
    h.setNavTestSwitch(1);
    const std::uint32_t stamped = h.getNavTestSwitchTime();
    EXPECT_EQ(stamped, std::uint32_t(r.aircraft()->getTime()));
    r.runFor(1);
    h.setNavTestSwitch(1);
    EXPECT_EQ(h.getNavTestSwitchTime(), stamped) << "the same position again";
    // Moving to 0 a second later restamps, so the time grows.
    h.setNavTestSwitch(0);
    EXPECT_GT(h.getNavTestSwitchTime(), stamped);
}

// TEST springs back to STBY a second after side 1's knob last moved.
TEST(RadioHalf, TransponderTestSpringsBackAfterASecond) {
    RadioRig r;
    Radio::Half& h = r.half(1);
    // Mode 1 is STBY at start; turning left reaches TEST, mode 0.
    ASSERT_EQ(h.getTransponderMode(), 1);
    h.transponderModeLeft();
    EXPECT_EQ(r.half(2).getTransponderMode(), 0) << "one mode for both sides";
    h.transponderModeLeft();
    EXPECT_EQ(h.getTransponderMode(), 0) << "stops at TEST";
    // 0.9 s falls short of the second and 1.1 s passes it, bracketing the spring-back.
    r.runFor(0.9);
    EXPECT_EQ(h.getTransponderMode(), 0);
    r.runFor(0.2);
    EXPECT_EQ(h.getTransponderMode(), 1);

    // Six turns right from STBY would pass 5; the mode holds there.
    for (int i = 0; i < 6; ++i) h.transponderModeRight();
    EXPECT_EQ(h.getTransponderMode(), 5) << "stops at TA/RA";
}

TEST(RadioHalf, SelectorsStopAtTheirEnds) {
    RadioRig r;
    Radio::Half& h = r.half(2);
    // ADF mode runs 0 to 3, and the TCAS band runs 0 to 2 from a start of 1; turns past either end
    // change nothing.
    for (int i = 0; i < 5; ++i) h.adfModeRight();
    EXPECT_EQ(h.getAdfMode(), 3);
    for (int i = 0; i < 5; ++i) h.adfModeLeft();
    EXPECT_EQ(h.getAdfMode(), 0);
    EXPECT_EQ(h.getTcasBandSwitch(), 1);
    for (int i = 0; i < 3; ++i) h.tcasBandSwitchRight();
    EXPECT_EQ(h.getTcasBandSwitch(), 2);
    for (int i = 0; i < 3; ++i) h.tcasBandSwitchLeft();
    EXPECT_EQ(h.getTcasBandSwitch(), 0);
}
