/*
 * Tests the AWS unit, the gate through which aircraft sounds are played, stopped and given their
 * volume. AwsGate writes short tones for the sounds used, starts a TestBed and takes the
 * aircraft's Aws, Electric and SoundManager. Its power helper sets bus states directly and calls
 * the unit's update. The tests then check that a sound plays only when a DC side or the hot
 * battery bus is powered, or when it is forced. They also cover volume under the simulator's mute,
 * an Aws that has not been updated yet, and the hum and relay sounds driven by the electrical
 * network.
 */
#include <gtest/gtest.h>

#include "module/Aircraft.h"
#include "module/SoundManager.h"
#include "platform/sound/Mixer.h"
#include "systems/Aws.h"
#include "systems/Electric.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

namespace {

constexpr int WHOOP = 16;
constexpr int CLICK = 46;
constexpr int AWS_HUM = 54;
constexpr int RELAY = 55;

// A started aircraft whose sound folder holds a few sounds.
class AwsGate : public ::testing::Test {
protected:
    void SetUp() override {
        // Each sound used needs a file, or play and stop report failure, as the id 17 check shows.
        for (int id : {WHOOP, 5, 6, CLICK, AWS_HUM, RELAY}) wave::writeSound(id, wave::tone(8000, 0.1));
        bed.start().runFor(0.2);
        aws = bed.aircraft()->aws();
        electric = bed.aircraft()->electric();
        ASSERT_NE(aws, nullptr);
        ASSERT_NE(electric, nullptr);
        sounds = bed.aircraft()->soundManager;
    }
    // The buses as given, seen by the unit's own update (no tick runs between).
    void power(bool dc1, bool dc2, bool hotBattery) {
        // Clearing every bus first means that only the three chosen buses can power the unit.
        for (PowerBus& b : electric->buses) b.powered = false;
        electric->buses[DC_BUS_1].powered = dc1;
        electric->buses[DC_BUS_2].powered = dc2;
        electric->buses[HOT_BATTERY_BUS].powered = hotBattery;
        // update is called directly, with no tick, so the network cannot recompute the bus states
        // before the unit reads them.
        aws->update(bed.aircraft());
        // Stopping WHOOP keeps a sound from the case before from counting in this one.
        sounds->stop(WHOOP);
    }

    TestBed bed;
    Aws* aws = nullptr;
    Electric* electric = nullptr;
    SoundManager* sounds = nullptr;
};

}  // namespace

TEST_F(AwsGate, SoundsPassWithDcPowerOrWhenForced) {
    struct Case {
        bool dc1, dc2, hot;
        bool a, b;
        float load7, load8;
    };
    const Case cases[] = {
        {false, false, false, false, false, 0, 0},
        {true, false, false, true, false, 3, 0},
        {false, true, false, false, true, 0, 3},
        {false, false, true, true, true, 3, 3},  // the hot battery bus feeds both sides
        {true, true, false, true, true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "DC1 " << c.dc1 << " DC2 " << c.dc2 << " hot battery " << c.hot);
        power(c.dc1, c.dc2, c.hot);
        EXPECT_EQ(aws->poweredA, c.a);
        EXPECT_EQ(aws->poweredB, c.b);
        ElectricalLoads loads{};
        aws->addElectricalLoad(bed.aircraft(), loads);
        EXPECT_EQ(loads.bus[DC_BUS_1], c.load7);
        EXPECT_EQ(loads.bus[DC_BUS_2], c.load8);

        const bool powered = c.a || c.b;
        EXPECT_EQ(aws->play(WHOOP, false), powered);
        EXPECT_EQ(sounds->isPlaying(WHOOP), powered);
        sounds->stop(WHOOP);
        EXPECT_EQ(aws->playLoop(WHOOP, false), powered);
        sounds->stop(WHOOP);
        EXPECT_EQ(aws->enqueue(5, false), powered);
        // The speech queue is emptied so that the enqueued sound does not carry over into the next
        // case.
        sounds->speechQueue.clear();
        sounds->stop(5);
        EXPECT_TRUE(aws->play(WHOOP, true)) << "a forced sound always plays";
        EXPECT_TRUE(sounds->isPlaying(WHOOP));
    }
}

TEST_F(AwsGate, StopNeedsNoPower) {
    power(false, false, false);
    ASSERT_TRUE(aws->playLoop(WHOOP, true));
    EXPECT_TRUE(aws->stop(WHOOP));
    EXPECT_FALSE(aws->isPlaying(WHOOP));
    // Sound 17 has no file written, so stop reports failure.
    EXPECT_FALSE(aws->stop(17)) << "a sound without a file";
}

TEST_F(AwsGate, VolumeIsSetOnlyWhileTheSimulatorsSoundIsOn) {
    aws->setVolume(WHOOP, -2000);
    EXPECT_EQ(aws->getVolume(WHOOP), -2000);
    bed.sim().setSoundOn(false);
    bed.runFor(0.1);
    // −10000 is held while the simulator's sound is off, and a later setVolume leaves it there.
    EXPECT_EQ(aws->getVolume(WHOOP), -10000) << "the mute holds it down";
    aws->setVolume(WHOOP, -100);
    EXPECT_EQ(aws->getVolume(WHOOP), -10000) << "setting it now would undo the mute";
    EXPECT_EQ(aws->getMasterVolume(), 0);
}

TEST(Aws, BeforeItsFirstUpdateEveryRequestFails) {
    TestBed bed;
    wave::writeSound(WHOOP, wave::tone());
    bed.start().runFor(0.2);
    // This Aws has never had update called, so every request fails and the volumes read 0.
    Aws fresh(bed.aircraft());
    EXPECT_FALSE(fresh.play(WHOOP, true));
    EXPECT_FALSE(fresh.playLoop(WHOOP, true));
    EXPECT_FALSE(fresh.enqueue(WHOOP, true));
    EXPECT_FALSE(fresh.stop(WHOOP));
    EXPECT_FALSE(fresh.isPlaying(WHOOP));
    EXPECT_EQ(fresh.getVolume(WHOOP), 0);
    EXPECT_EQ(fresh.getMasterVolume(), 0);
}

TEST(Aws, IsReachedThroughTheRootInterface) {
    TestBed bed;
    bed.start().runFor(0.2);
    EXPECT_EQ(bed.root()->getAws(), static_cast<IAws*>(bed.aircraft()->aws()));
    EXPECT_EQ(bed.aircraft()->aws(), bed.aircraft()->systems[SLOT_AWS]);
}

TEST_F(AwsGate, BatteryPowersTheUnitThroughTheElectricalNetwork) {
    // Connecting the battery powers the hot battery bus, which feeds both sides of the unit.
    electric->battery.setConnected(true);  // the cold and dark start leaves it off
    bed.runFor(0.5);
    EXPECT_TRUE(electric->isBusPowered(HOT_BATTERY_BUS));
    EXPECT_TRUE(aws->poweredA);
    EXPECT_TRUE(aws->poweredB);
    electric->battery.setConnected(false);
    bed.runFor(0.5);
    EXPECT_FALSE(aws->poweredA);
    EXPECT_FALSE(aws->play(WHOOP, false)) << "a warning asked for without power is lost";
}

TEST_F(AwsGate, ElectricalNetworkHumsAndClicksThroughTheUnit) {
    EXPECT_FALSE(sounds->isPlaying(AWS_HUM)) << "cold and dark";
    electric->battery.setConnected(true);
    bed.runFor(1.0);
    ASSERT_TRUE(electric->isAnnunciatorPowerAvailable());
    EXPECT_TRUE(sounds->isPlaying(AWS_HUM)) << "the instrument hum loops while DC power is there";
    // Once the hum has risen it reads 0, the master volume.
    EXPECT_EQ(sounds->getVolume(AWS_HUM), 0) << "and has risen to the master volume";

    electric->toggleBatteryGuard();
    EXPECT_TRUE(sounds->isPlaying(CLICK));

    // With ground power at 115 V, moving the switch to 2 plays the relay sound.
    electric->gpu.voltage = 115.0f;  // ground power stands ready
    electric->setGroundPowerSwitch(2);
    EXPECT_TRUE(sounds->isPlaying(RELAY)) << "the bus-transfer relay";

    electric->setGroundPowerSwitch(1);
    electric->battery.setConnected(false);
    bed.runFor(1.0);
    EXPECT_FALSE(sounds->isPlaying(AWS_HUM)) << "the hum stops after DC power is gone";
}
