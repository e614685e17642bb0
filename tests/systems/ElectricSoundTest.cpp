/*
 * Checks the sounds the electrical network drives: the instrument hum's volume ramp as DC power
 * comes and goes, the APU's start, run and run-down sounds as its switch and state change, and the
 * relay click, which plays only when a side really changes source. The bed or rig writes a short
 * tone file for each sound id first, so that the sound manager has something to play.
 */
#include <gtest/gtest.h>

#include "core/Elapsed.h"
#include "module/SoundManager.h"
#include "tests/support/WaveFixture.h"
#include "tests/systems/ElectricRig.h"

namespace {

// These are the sound ids that the tests give tone files before the aircraft starts; the relay
// test uses id 55 directly.
constexpr int APU_START = 51, APU_RUN = 52, APU_RUN_DOWN = 53, HUM_SOUND = 54;

}  // namespace

TEST(ElectricSound, InstrumentHumFadesInAndOutOverHalfASecond) {
    TestBed bed;
    wave::writeSound(HUM_SOUND, wave::tone(8000, 0.1));
    bed.preference("Sound", "volume", "-300").start().runFor(0.2);
    Aircraft* a = bed.aircraft();
    Electric& e = *a->electric();
    SoundManager& sounds = *a->soundManager;

    e.battery.setConnected(true);
    for (int frame = 0; frame < 14; ++frame) {
        bed.frame(0.05);
        const std::uint32_t since = elapsedMs(a->getTime(), e.dcPowerOnTime);
        // The hum rises 20 per millisecond from -10000, so 250 ms after power comes on it reads
        // -5000. From 500 ms it holds at -300, the volume preference set above.
        const int expected = since < 500 ? int(since) * 20 - 10000 : -300;
        EXPECT_EQ(sounds.getVolume(HUM_SOUND), expected) << since << " ms after DC power came on";
    }
    EXPECT_TRUE(sounds.isPlaying(HUM_SOUND));

    e.battery.setConnected(false);
    for (int frame = 0; frame < 14; ++frame) {
        bed.frame(0.05);
        const std::uint32_t since = elapsedMs(a->getTime(), e.dcPowerOffTime);
        if (since <= 500) {
            // Fading out falls 20 per millisecond from 0, so 250 ms after power went it reads
            // -5000. Past 500 ms the sound is stopped.
            EXPECT_EQ(sounds.getVolume(HUM_SOUND), -int(since) * 20) << since << " ms after DC power went";
            EXPECT_TRUE(sounds.isPlaying(HUM_SOUND));
        } else {
            EXPECT_FALSE(sounds.isPlaying(HUM_SOUND)) << since << " ms after DC power went";
        }
    }
}

TEST(ElectricSound, ApuStartRunAndRunDownSounds) {
    ElectricRig rig(-1, {APU_START, APU_RUN, APU_RUN_DOWN}, 30);
    SoundManager& sounds = *rig.aircraft->soundManager;
    Apu& apu = rig.electric->apu;
    rig.fuelForApu();
    rig.tick();
    apu.setApuSwitch(APU_SWITCH_START);
    rig.tick();
    EXPECT_TRUE(sounds.isPlaying(APU_START));
    EXPECT_FALSE(sounds.isPlaying(APU_RUN));
    rig.runFor(20);
    EXPECT_TRUE(sounds.isPlaying(APU_START)) << "the start sound runs its course";
    rig.runFor(6);
    ASSERT_EQ(apu.state, APU_RUNNING);
    EXPECT_TRUE(sounds.isPlaying(APU_RUN));
    EXPECT_FALSE(sounds.isPlaying(APU_START));

    apu.setApuSwitch(APU_SWITCH_OFF);
    rig.tick();
    EXPECT_TRUE(sounds.isPlaying(APU_RUN_DOWN));
    EXPECT_FALSE(sounds.isPlaying(APU_RUN));
}

TEST(ElectricSound, RelayOnlyWhenASideChangesOver) {
    ElectricRig rig(-1, {55});
    SoundManager& sounds = *rig.aircraft->soundManager;
    Electric& e = *rig.electric;
    rig.world().engineBurning[0] = true;
    rig.tick();
    e.setGen1Switch(2);
    EXPECT_TRUE(sounds.isPlaying(55));
    sounds.stop(55);
    e.setGen1Switch(2);
    EXPECT_FALSE(sounds.isPlaying(55)) << "already on the generator";
    e.setGen2Switch(1);
    EXPECT_FALSE(sounds.isPlaying(55)) << "nothing to trip";
}
