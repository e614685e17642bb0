#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host/world/SimEvents.h"
#include "module/Aircraft.h"
#include "systems/Electric.h"
#include "systems/Radio.h"
#include "systems/RadioFrequency.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

using namespace host::ev;

// A radio word as its digits show in hexadecimal.
std::string wordText(std::int32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(word));
    return text;
}

// The smallest angle between two directions, degrees.
double angleBetween(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// Flying in the simulator's world among the scenario's stations; side 1's
// receivers on the standby bus, fed by the battery, with both generators
// taken off line.
class RadioInFlight : public ::testing::Test {
protected:
    void fly(double knots, double feet, const std::string& stations) {
        bed.inAir(knots, feet, 0).start();
        const ScenarioOutcome o = runScenario(bed, stations);
        ASSERT_TRUE(o.ok) << o.error;
        Electric* e = bed.aircraft()->electric();
        e->setGen1Switch(1);
        e->setGen2Switch(1);
        e->battery.setConnected(true);
        e->incStandbyPowerSwitch();  // OFF
        e->incStandbyPowerSwitch();  // BAT
        radio = bed.aircraft()->radio();
        bed.runFor(0.5);
        ASSERT_FALSE(radio->half1.isFailed());
    }
    void scenario(const std::string& text) {
        const ScenarioOutcome o = runScenario(bed, text);
        ASSERT_TRUE(o.ok) << o.error;
        ASSERT_EQ(o.failures, 0) << o.out;
    }

    TestBed bed;
    Radio* radio = nullptr;
};

}  // namespace

// A VOR-DME 30 nm ahead: the radial from it, the needle to it (the IRS is not
// there yet, so the needle counts from north), the DME closing, the ident.
TEST_F(RadioInFlight, VorDmeAheadIsReceivedAndClosing) {
    fly(250, 5000, "navaid vor ABC 113.90 0.5 0\n");
    Radio::Half& h = radio->half1;
    h.setNavActiveFrequency(0x01139000);
    bed.runFor(1);
    EXPECT_STREQ(h.getNavActiveText(), "113.90");
    ASSERT_TRUE(h.isNavSignalValid());
    EXPECT_FALSE(h.isLocalizerValid());
    EXPECT_NEAR(h.radial, 180, 0.5) << "south of the station";
    EXPECT_LT(angleBetween(h.getVorBearing(), 0), 0.5) << "the needle points ahead";
    EXPECT_EQ(h.toFrom, 1) << "TO";
    EXPECT_TRUE(h.isDmeValid());
    EXPECT_NEAR(h.getDmeDistance(), 30, 1);
    EXPECT_EQ(h.ident(), "ABC");

    const float before = h.getDmeDistance();
    bed.runFor(60);
    const float closed = before - h.getDmeDistance();
    EXPECT_GT(closed, 3.5f) << "a minute at about 270 kt true";
    EXPECT_LT(closed, 5.5f);
    EXPECT_GT(h.dmeSpeed, 200);

    h.syncCourseToStation();
    bed.runFor(0.2);
    EXPECT_EQ(h.getCourse(), 0) << "the course to the station, and the simulator keeps it";
    EXPECT_NEAR(h.courseDeviation, 0, 5);

    EXPECT_FALSE(radio->half2.isNavSignalValid()) << "side 2 is not powered";
}

// An ILS 6 nm ahead, the aircraft a little left of its centreline: localizer
// and glideslope received, the course lying right.
TEST_F(RadioInFlight, IlsAheadGivesLocalizerAndGlideslope) {
    fly(150, 1900, "navaid ils IXY 110.30 0.2 0.002 0\nset aircraft latitude 0.1\n");
    Radio::Half& h = radio->half1;
    h.setNavActiveFrequency(0x01103000);
    bed.runFor(1);
    EXPECT_TRUE(h.isIls());
    ASSERT_TRUE(h.isLocalizerValid());
    EXPECT_TRUE(h.isNavSignalValid());
    EXPECT_TRUE(h.hasGlideslope);
    EXPECT_TRUE(h.glideslopeFlag);
    EXPECT_GT(h.courseDeviation, 10) << "the localizer lies to the right";
    EXPECT_LT(h.courseDeviation, 127);
    EXPECT_LT(std::fabs(h.glideslopeDeviation), 127.0f);
    EXPECT_NEAR(h.value503, 0, 0.5) << "the localizer course";
    EXPECT_NEAR(h.value504, 3, 0.01) << "the glideslope angle";
    EXPECT_EQ(h.ident(), "IXY");
    EXPECT_TRUE(h.isDmeValid());
}

// Beyond the localizer antenna the receiver reports a back course; the half
// turns the deviation round for the needle.
TEST_F(RadioInFlight, BackCourseTurnsTheDeviationRound) {
    fly(150, 2000, "navaid ils IXY 110.30 0.0 0.0 0\nset aircraft latitude 0.3\nset aircraft longitude 0.002\n");
    Radio::Half& h = radio->half1;
    h.setNavActiveFrequency(0x01103000);
    bed.runFor(1);
    ASSERT_TRUE(h.isLocalizerValid());
    ASSERT_TRUE(h.navFlags & Radio::Half::BACK_COURSE);
    const double raw = bed.sim().variables().aircraftVar(506, 1);
    ASSERT_GT(std::fabs(raw), 5);
    EXPECT_FLOAT_EQ(h.courseDeviation, float(-raw));
}

// With the simulator answering, the ident sounds go out once per change.
TEST_F(RadioInFlight, IdentSoundEventsOnlyOnAChange) {
    fly(250, 5000, "navaid vor ABC 113.90 0.5 0\n");
    auto& log = bed.sim().keyEvents().log;
    auto count = [&](std::uint32_t event, std::size_t from) {
        int n = 0;
        for (std::size_t i = from; i < log.size(); ++i) n += log[i].first == event;
        return n;
    };
    std::size_t from = log.size();
    radio->half1.toggleNavAudio();
    bed.runFor(2);
    EXPECT_EQ(count(NAV1_IDENT, from), 1);
    EXPECT_EQ(count(DME1_IDENT, from), 1);
    from = log.size();
    radio->half1.toggleNavAudio();
    bed.runFor(2);
    EXPECT_EQ(count(NAV1_IDENT, from), 1);
}

// Standby power at OFF takes bus 9 and side 1 with it: no ADF signal, needles
// parked, the FAIL lamp for the transponder on side 1.
TEST_F(RadioInFlight, StandbyPowerOffFailsSideOne) {
    fly(250, 5000, "navaid vor ABC 113.90 0.5 0\nnavaid ndb NB 345.5 0.3 0.1\n");
    Radio::Half& h = radio->half1;
    h.setNavActiveFrequency(0x01139000);
    h.adfModeRight();
    h.adfModeRight();  // ADF
    scenario("event 66479 0x03455000\n");
    bed.runFor(1);
    ASSERT_TRUE(h.isAdfSignalValid());
    ASSERT_TRUE(h.isNavSignalValid());
    EXPECT_FALSE(radio->isTransponderFailLampLit());

    bed.aircraft()->electric()->decStandbyPowerSwitch();  // OFF
    bed.runFor(0.5);
    EXPECT_TRUE(h.isFailed());
    EXPECT_EQ(h.getAdfSignal(), 0);
    EXPECT_FALSE(h.isAdfSignalValid());
    EXPECT_FLOAT_EQ(h.getAdfBearing(), 90);
    EXPECT_FLOAT_EQ(h.getVorBearing(), 90);
    EXPECT_FALSE(h.isNavSignalValid());
    EXPECT_TRUE(radio->isTransponderFailLight());
    EXPECT_EQ(bed.sim().aircraftData().radio1Failed, 1);
    EXPECT_EQ(bed.sim().variables().token(273), 1) << "both sides dead: the simulator's radios fail too";
}

// The panel's knobs turned faster than the simulator shows their setting (it
// does so once a frame, from a frame drawn after the turn): each turn counts,
// going on from the one before, never from the copy the simulator still
// showed in between. Turned through the panel's calls, as a gauge turns them;
// each knob in turn on the one panel.
TEST(RadioKnobs, TurnsBetweenFramesAddUp) {
    struct Row {
        const char* call;  // the panel's call, "radioN operation arguments"
        int turns;
        double gapS;                      // between two turns, shorter and longer than a frame
        std::int32_t Radio::Half::*word;  // the word it tunes; null for the transponder code
        std::int32_t expected;
    };
    const Row rows[] = {
        {"radio1 adjustComActiveFrequency 0 25", 20, 0.03, &Radio::Half::comActive, 0x01185000},
        {"radio2 adjustComStandbyFrequency -1 0", 12, 0.04, &Radio::Half::comStandby, 0x01250000},
        {"radio1 adjustNavStandbyFrequency 0 50", 12, 0.04, &Radio::Half::navStandby, 0x01086000},
        {"radio2 adjustNavActiveFrequency 1 0", 12, 0.06, &Radio::Half::navActive, 0x01100000},
        {"radio1 adjustAdf 0 0 5", 9, 0.03, &Radio::Half::adfFrequency, 0x02045000},
        {"radio2 adjustAdf 0 -1 0", 12, 0.04, &Radio::Half::adfFrequency, 0x02800000},
        {"radio1 adjustTransponderCode 0 1", 10, 0.03, nullptr, 0x1212},
        {"radio2 adjustTransponderCode -1 0", 10, 0.04, nullptr, 0x0012},  // one transponder: from the row before
    };
    TestBed bed;
    bed.start().runFor(0.3);
    Radio* radio = bed.aircraft()->radio();
    for (const Row& r : rows) {
        Radio::Half& half = r.call[5] == '1' ? radio->half1 : radio->half2;
        auto setting = [&] { return r.word ? half.*r.word : radio->transponderCode; };
        std::string turns;
        for (int i = 0; i < r.turns; ++i)
            turns += "call " + std::string(r.call) + "\nrun " + std::to_string(r.gapS) + "\n";
        runLines(bed, turns);
        EXPECT_EQ(wordText(setting()), wordText(r.expected))
            << r.call << " turned " << r.turns << " times, " << std::to_string(r.gapS) << " s apart";
        runLines(bed, "run 0.3\n");
        EXPECT_EQ(wordText(setting()), wordText(r.expected)) << r.call << ", read back";
    }
}

// A transfer, then a turn of the standby knob 30 ms later: the turn tunes the
// word the transfer put on standby, and the active word stays. The transfer
// comes at six points of a frame, so that the module's tick falls between the
// two in some.
TEST(RadioKnobs, ATurnRightAfterATransferTunesTheNewStandby) {
    struct Row {
        int side;
        const char* tune;  // the standby word before the first transfer
        const char* transfer;
        const char* turn;
        std::int32_t Radio::Half::*active;
        std::int32_t Radio::Half::*standby;
        std::int32_t (*turned)(std::int32_t);  // the knob's rule for the turn
    };
    const Row rows[] = {
        {1, "adjustComStandbyFrequency 3 500", "transferComFrequencies", "adjustComStandbyFrequency 0 25",
         &Radio::Half::comActive, &Radio::Half::comStandby, [](std::int32_t w) { return tuneComFrequency(w, 0, 25); }},
        {2, "adjustNavStandbyFrequency 2 300", "transferNavFrequencies", "adjustNavStandbyFrequency 0 50",
         &Radio::Half::navActive, &Radio::Half::navStandby, [](std::int32_t w) { return tuneNavFrequency(w, 0, 50); }},
    };
    for (const Row& r : rows) {
        TestBed bed;
        bed.start().runFor(0.3);
        Radio* radio = bed.aircraft()->radio();
        Radio::Half& half = r.side == 1 ? radio->half1 : radio->half2;
        const std::string call = "call radio" + std::to_string(r.side) + " ";
        runLines(bed, call + r.tune + "\n");
        for (int phaseMs = 0; phaseMs < 60; phaseMs += 10) {
            runLines(bed, "run " + std::to_string(0.5 + phaseMs / 1000.0) + "\n");
            const std::int32_t active = half.*r.active, standby = half.*r.standby;
            runLines(bed, call + r.transfer + "\nrun 0.03\n" + call + r.turn + "\nrun 0.3\n");
            const std::string when = call + r.transfer + " with " + wordText(active) + " on " + wordText(standby) +
                                     ", then " + r.turn + ", " + std::to_string(phaseMs) + " ms later in the frame";
            EXPECT_EQ(wordText(half.*r.active), wordText(standby)) << when;
            EXPECT_EQ(wordText(half.*r.standby), wordText(r.turned(active))) << when;
        }
    }
}
