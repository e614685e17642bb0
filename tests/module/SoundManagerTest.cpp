/*
 * Tests the sound manager, which loads wave files by id from a fixed table into mixer buffers and
 * plays them once, looped or through a speech queue. The fixture writes 0.1 s tones for a few ids
 * and initialises the manager on the mixer device. Nothing advances until a test calls play(),
 * which moves every mixer buffer forward in time, while update() moves the speech queue. Mute,
 * pause and the master volume act across all sounds. The last tests check the manager inside the
 * aircraft, where the simulator's sound and pause switches drive it every tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/System.h"
#include "module/CSound.h"
#include "module/SoundManager.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/MixerBuffer.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

using namespace platform::sound;

namespace {

// At 16-bit mono each frame is 2 bytes, so a tone is 1600 bytes and 0.05 s of play is 800 bytes.
constexpr double TONE_SECONDS = 0.1;  // 800 frames of 16-bit mono at 8000 Hz

class StandIn : public System {};

// A sound manager on the stand-in device with tone files for a few ids.
class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        // Id 57 gets no file of its own: it shares its file with 56, so loadAll can still load it.
        for (int id : {5, 6, 16, 46, 56}) wave::writeSound(id, wave::tone(8000, TONE_SECONDS));
        // Table names are relative paths such as Gpws\..., joined onto this folder, which
        // therefore ends in a backslash.
        manager.setFolder("C:\\Kovrant\\b737\\Sounds\\");
        // The manager must be initialised before any load or create; an uninitialised one answers
        // CO_E_NOTINITIALIZED.
        ASSERT_EQ(manager.initialize(host::Desktop::MAIN_WINDOW, DSSCL_PRIORITY), DS_OK);
    }
    void loadAll() {
        for (int id : {5, 6, 16, 46, 56, 57}) ASSERT_TRUE(manager.load(id, SoundManager::table()[id].name)) << id;
    }
    MixerBuffer* buffer(int id) {
        // Returns null for an id that was never loaded; otherwise the first of the sound's
        // buffers, seen as the mixer's own type so its position and start count can be read.
        CSound* s = manager.sound(id);
        return s ? dynamic_cast<MixerBuffer*>(s->buffers[0]) : nullptr;
    }
    // Advances every mixer buffer by the given time; without this call nothing plays on or
    // finishes.
    static void play(double seconds) { Mixer::instance().advance(seconds); }

    TestBed bed;
    SoundManager manager;
};

}  // namespace

TEST(SoundTable, HoldsEveryIdOnceWithItsFile) {
    const SoundFile* table = SoundManager::table();
    // The table is indexed by id, so entry i must carry id i, and every name is a .wav in a
    // sub-folder.
    for (int i = 0; i < SOUND_COUNT; ++i) {
        EXPECT_EQ(table[i].id, i);
        std::string name = table[i].name;
        EXPECT_TRUE(name.size() > 4 && name.substr(name.size() - 4) == ".wav") << name;
        EXPECT_NE(name.find('\\'), std::string::npos) << name << " lies in a sub-folder";
    }
    struct Spot {
        int id;
        const char* name;
    };
    const Spot spots[] = {
        {0, "Tcas\\adjust_vertical_speed.wav"},
        {13, "Tcas\\clear_of_confict.wav"},
        {16, "Gpws\\whoop whoop pull up.wav"},
        {38, "To\\to.wav"},
        {39, "Speed\\baover.wav"},
        {42, "To\\bmgwarn.wav"},
        {76, "FO\\ColdAndDark\\Check  Pumps On.wav"},
        {86, "FO\\ColdAndDark\\Packs Bleeds On   Set.wav"},
        {120, "FO\\AfterStart\\Packs on  FLT.wav"},
        {138, "FO\\Approach\\After Start Complete.wav"},
        {222, "FO\\FA\\arrival.wav"},
    };
    for (const Spot& s : spots) EXPECT_STREQ(table[s.id].name, s.name) << "id " << s.id;
    // Ids 56 and 57 name the same file; TwoIdsOfOneFileAreTwoSounds shows each still gets its own
    // sound.
    EXPECT_STREQ(table[56].name, table[57].name) << "one file, two sounds";
}

TEST_F(Sounds, MissingFileLeavesItsIdSilent) {
    // No file was written for id 17, so its load fails and every later call on it returns false or
    // 0.
    EXPECT_FALSE(manager.load(17, SoundManager::table()[17].name));
    EXPECT_EQ(manager.sound(17), nullptr);
    EXPECT_FALSE(manager.play(17));
    EXPECT_FALSE(manager.playLooped(17));
    EXPECT_FALSE(manager.stop(17));
    EXPECT_FALSE(manager.isPlaying(17));
    EXPECT_FALSE(manager.enqueue(17));
    EXPECT_EQ(manager.getVolume(17), 0);
    manager.setVolume(17, -100);  // ignored
    EXPECT_TRUE(manager.speechQueue.empty());
}

TEST_F(Sounds, CreationFailsWithTheReasonAndLeavesNothingBehind) {
    // The pointer is set to a non-null value first, so the test can see that a failed create
    // resets it to nullptr.
    CSound* made = reinterpret_cast<CSound*>(1);
    // An empty name and a buffer count of 0 are each refused as invalid arguments.
    EXPECT_EQ(manager.create(&made, "", DSBCAPS_CTRLVOLUME, DS3DALG_DEFAULT, 1), E_INVALIDARG);
    EXPECT_EQ(manager.create(&made, "C:\\x.wav", DSBCAPS_CTRLVOLUME, DS3DALG_DEFAULT, 0), E_INVALIDARG);
    // A valid header with an empty data chunk gives E_FAIL rather than a silent sound.
    bed.folder().write("empty.wav", wave::text(wave::riff({{"fmt ", wave::pcmFormat(1, 8000, 16)}, {"data", {}}})));
    EXPECT_EQ(manager.create(&made, "C:\\empty.wav", DSBCAPS_CTRLVOLUME, DS3DALG_DEFAULT, 1), E_FAIL)
        << "a file without data makes no sound";
    EXPECT_EQ(made, nullptr);
    // None of the failed creates leaves a buffer registered with the mixer.
    EXPECT_TRUE(Mixer::instance().buffers().empty());

    SoundManager noDevice;
    EXPECT_EQ(noDevice.create(&made, "C:\\x.wav", DSBCAPS_CTRLVOLUME, DS3DALG_DEFAULT, 1), CO_E_NOTINITIALIZED);
    EXPECT_FALSE(noDevice.load(5, SoundManager::table()[5].name));

    // With no device available, initialise reports DSERR_NODRIVER and leaves device null.
    Mixer::instance().deviceAvailable = false;
    EXPECT_EQ(noDevice.initialize(host::Desktop::MAIN_WINDOW, DSSCL_PRIORITY), DSERR_NODRIVER);
    EXPECT_EQ(noDevice.device, nullptr);
}

TEST_F(Sounds, DeviceWithoutVirtualizationStillLoadsTheSound) {
    Mixer::instance().noVirtualization = true;
    CSound* made = nullptr;
    Result r = manager.create(&made, manager.folder + SoundManager::table()[5].name, DSBCAPS_CTRLVOLUME,
                              DS3DALG_DEFAULT, 2);
    // DS_NO_VIRTUALIZATION is returned, yet the sound is made with both buffers asked for, and the
    // manager's load and play still succeed.
    EXPECT_EQ(r, DS_NO_VIRTUALIZATION);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->bufferCount, 2u);
    // A sound made by create belongs to the caller and is deleted here.
    delete made;
    EXPECT_TRUE(manager.load(5, SoundManager::table()[5].name));
    EXPECT_TRUE(manager.play(5));
}

TEST_F(Sounds, PlayOfAPlayingSoundDoesNotRestartIt) {
    loadAll();
    ASSERT_TRUE(manager.play(5));
    play(0.05);
    EXPECT_TRUE(manager.play(5));
    // 0.05 s is 400 frames, so 800 bytes: the second play neither rewinds nor counts as a new
    // start.
    EXPECT_EQ(buffer(5)->positionBytes(), 800u) << "not rewound";
    EXPECT_EQ(buffer(5)->starts(), 1u);
    // Another 0.06 s brings the total to 0.11 s, past the 0.1 s tone, so it has finished and the
    // next play starts it again.
    play(0.06);
    EXPECT_FALSE(manager.isPlaying(5));
    EXPECT_TRUE(manager.play(5));
    EXPECT_EQ(buffer(5)->starts(), 2u) << "a finished sound starts again from the start";
    EXPECT_FALSE(buffer(5)->isLooping());
}

TEST_F(Sounds, MuteRefusesOneShotsButLoopsRunSilently) {
    loadAll();
    manager.setMasterVolume(-300);
    manager.setMuted(true);
    // While muted, every sound reports -10000 whatever the master volume is.
    EXPECT_EQ(manager.getVolume(6), -10000);
    EXPECT_FALSE(manager.play(5));
    EXPECT_TRUE(manager.playLooped(6));
    EXPECT_TRUE(buffer(6)->isLooping());
    EXPECT_EQ(buffer(6)->volume(), -10000);
    manager.setMuted(false);
    // Unmuting sets the loop back to the master volume of -300.
    EXPECT_EQ(buffer(6)->volume(), -300) << "unmuting makes the loop audible";
    EXPECT_EQ(buffer(5)->starts(), 0u) << "a one-shot asked for during the mute never plays";
}

TEST_F(Sounds, PauseHoldsWhatPlaysAndResumeContinuesIt) {
    loadAll();
    ASSERT_TRUE(manager.play(5));
    ASSERT_TRUE(manager.playLooped(6));
    play(0.03);
    manager.setPaused(true);
    EXPECT_FALSE(manager.isPlaying(5));
    EXPECT_FALSE(manager.isPlaying(6));
    EXPECT_FALSE(manager.play(16)) << "nothing starts while paused";
    EXPECT_FALSE(manager.playLooped(16));
    play(1.0);
    // 0.03 s is 240 frames, so 480 bytes; a full second while paused moves nothing.
    EXPECT_EQ(buffer(5)->positionBytes(), 480u);
    manager.setPaused(false);
    EXPECT_TRUE(manager.isPlaying(5));
    EXPECT_EQ(buffer(5)->positionBytes(), 480u) << "from where it stopped";
    EXPECT_FALSE(buffer(5)->isLooping());
    EXPECT_TRUE(buffer(6)->isLooping());
    // Resume restores each sound's looping state and starts only what was playing when the pause
    // began.
    EXPECT_FALSE(manager.isPlaying(16)) << "only what was playing resumes";
}

TEST_F(Sounds, SoundStoppedWhilePausedStaysStopped) {
    loadAll();
    ASSERT_TRUE(manager.playLooped(6));
    manager.setPaused(true);
    // A stop while paused removes the sound from what resume would restart.
    EXPECT_TRUE(manager.stop(6));
    manager.setPaused(false);
    EXPECT_FALSE(manager.isPlaying(6));
}

TEST_F(Sounds, VolumesAreClampedToTheDeviceRange) {
    loadAll();
    struct Case {
        std::int32_t asked, stored;
    };
    // The device range is -10000 to 0: values below clamp to -10000 and values above clamp to 0,
    // and the values in between are kept.
    const Case cases[] = {{-20000, -10000}, {-10000, -10000}, {-9999, -9999}, {-1, -1}, {0, 0}, {100, 0}};
    for (const Case& c : cases) {
        manager.setMasterVolume(c.asked);
        EXPECT_EQ(manager.masterVolume, c.stored) << c.asked;
        // Sound 46 never had its own volume set, so it reports the master volume.
        EXPECT_EQ(manager.getVolume(46), c.stored) << c.asked << ": every sound follows the master volume";
        manager.setVolume(5, c.asked);
        EXPECT_EQ(manager.getVolume(5), c.stored) << c.asked;
    }
    manager.setVolume(5, -2500);
    EXPECT_EQ(manager.getVolume(5), -2500);
    EXPECT_EQ(manager.getVolume(6), 0) << "one sound's volume leaves the others";
}

TEST_F(Sounds, SpeechQueueDropsOnlyARepeatOfItsLastEntry) {
    loadAll();
    // A repeat of the last entry is refused, but 5 again after 6 is accepted, as the second round
    // shows.
    EXPECT_TRUE(manager.enqueue(5));
    EXPECT_FALSE(manager.enqueue(5));
    EXPECT_TRUE(manager.enqueue(6));
    EXPECT_EQ(manager.speechQueue, (std::deque<int>{5, 6}));
    manager.speechQueue.clear();
    manager.stop(5);
    EXPECT_TRUE(manager.enqueue(5));
    EXPECT_TRUE(manager.enqueue(6));
    EXPECT_TRUE(manager.enqueue(5));
    EXPECT_EQ(manager.speechQueue, (std::deque<int>{5, 6, 5}));
}

TEST_F(Sounds, SpeechQueuePlaysEachOnTheTickAfterTheOneBeforeEnds) {
    loadAll();
    EXPECT_TRUE(manager.enqueue(5));
    // When the queue is empty, enqueue starts the new entry at once.
    EXPECT_TRUE(manager.isPlaying(5)) << "the only entry plays at once";
    EXPECT_TRUE(manager.enqueue(6));
    EXPECT_FALSE(manager.isPlaying(6));
    // update pops the head only once it has finished, and starts the next entry in that same call.
    manager.update();
    EXPECT_EQ(manager.speechQueue.size(), 2u) << "nothing moves while the head plays";
    play(TONE_SECONDS + 0.01);
    EXPECT_FALSE(manager.isPlaying(5));
    manager.update();
    EXPECT_TRUE(manager.isPlaying(6));
    EXPECT_EQ(manager.speechQueue, (std::deque<int>{6}));
    manager.update();
    EXPECT_EQ(manager.speechQueue, (std::deque<int>{6}));
    play(TONE_SECONDS + 0.01);
    // When the last entry finishes, update removes it and the queue is empty.
    manager.update();
    EXPECT_TRUE(manager.speechQueue.empty());
}

TEST_F(Sounds, MutedQueueDrainsOneEntryATick) {
    loadAll();
    manager.setMuted(true);
    // The immediate play is refused because of the mute, yet the entry stays queued: three entries
    // drain over the three updates below, one each, and none ever starts.
    EXPECT_FALSE(manager.enqueue(5)) << "tried at once and refused";
    EXPECT_TRUE(manager.enqueue(6));
    EXPECT_TRUE(manager.enqueue(16));
    for (std::size_t left : {2u, 1u, 0u}) {
        manager.update();
        EXPECT_EQ(manager.speechQueue.size(), left);
    }
    for (int id : {5, 6, 16}) EXPECT_EQ(buffer(id)->starts(), 0u) << id;
}

TEST_F(Sounds, PausedQueueWaits) {
    loadAll();
    manager.enqueue(5);
    manager.enqueue(6);
    manager.setPaused(true);
    play(1.0);
    // Even after a second of play time, a paused queue drops nothing on update.
    manager.update();
    EXPECT_EQ(manager.speechQueue.size(), 2u);
}

TEST_F(Sounds, TwoIdsOfOneFileAreTwoSounds) {
    loadAll();
    // Each id gets its own buffer, so stopping 56 leaves 57 playing.
    EXPECT_NE(buffer(56), buffer(57));
    EXPECT_TRUE(manager.playLooped(56));
    EXPECT_TRUE(manager.play(57));
    EXPECT_TRUE(manager.isPlaying(56));
    EXPECT_TRUE(manager.isPlaying(57));
    manager.stop(56);
    EXPECT_TRUE(manager.isPlaying(57));
}

TEST_F(Sounds, LostBufferIsRestoredAndRefilledWhenTheSoundStarts) {
    loadAll();
    Mixer::instance().loseAllBuffers();
    // Starting a lost buffer restores it and refills it from the file, so its bytes match the
    // generated tone exactly.
    EXPECT_TRUE(manager.play(5));
    MixerBuffer* b = buffer(5);
    EXPECT_FALSE(b->isLost());
    EXPECT_TRUE(b->isPlaying());
    wave::Bytes samples = wave::toneSamples(8000, TONE_SECONDS);
    ASSERT_EQ(b->memory()->bytes.size(), samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), b->memory()->bytes.begin()))
        << "the restored buffer holds the sound again";
}

TEST_F(Sounds, DeviceThatKeepsTheBufferLostCostsThatStartOnly) {
    loadAll();
    Mixer::instance().loseAllBuffers();
    Mixer::instance().restoreFailures = 1000;
    EXPECT_FALSE(manager.play(5));
    EXPECT_FALSE(manager.playLooped(6));
    // Starting from 1000, at most 10 restore tries are used across both starts before each start
    // gives up.
    EXPECT_GE(Mixer::instance().restoreFailures, 990) << "a few tries, then the start is given up";
    Mixer::instance().restoreFailures = 0;
    // A failed start does not stop the next one from trying again.
    EXPECT_TRUE(manager.play(5)) << "the next start tries again";
}

TEST(SoundManagerInAircraft, FirstTickLoadsTheSoundsWithTheMasterVolume) {
    TestBed bed;
    wave::writeSound(16, wave::tone());
    wave::writeSound(46, wave::tone());
    bed.preference("Sound", "volume", "-1500").start().runFor(0.2);
    SoundManager* m = bed.aircraft()->soundManager;
    ASSERT_NE(m, nullptr);
    // Only ids 16 and 46 have files, so only two sounds are loaded.
    EXPECT_EQ(m->sounds.size(), 2u) << "only the files that exist";
    EXPECT_EQ(m->masterVolume, -1500);
    EXPECT_EQ(m->getVolume(16), -1500);
    EXPECT_EQ(m->folder, "C:\\Kovrant\\b737\\Sounds\\");

    std::vector<std::string> log = bed.logLines();
    auto at = [&](const char* line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    // The sound manager is initialised after display 8 and before the ini is read.
    EXPECT_LT(at("Display 8 initialised"), at("Sound manager initialised"));
    EXPECT_LT(at("Sound manager initialised"), at("reading ini"));

    bed.detach();
    // Detaching releases every mixer buffer the manager held.
    EXPECT_TRUE(Mixer::instance().buffers().empty()) << "shutdown releases every buffer";
}

TEST(SoundManagerInAircraft, VolumePreferenceThatIsNotANumberIsFullVolume) {
    const struct {
        const char* text;
        std::int32_t volume;
    } rows[] = {
        {"loud", 0},
        {"-20000", -10000},
        {"2147483648", 0},  // out of range: clamped, not wrapped round to silence
    };
    for (const auto& r : rows) {
        TestBed bed;
        bed.preference("Sound", "volume", r.text).start().runFor(0.2);
        EXPECT_EQ(bed.aircraft()->soundManager->masterVolume, r.volume) << r.text;
    }
}

TEST(SoundManagerInAircraft, FollowsTheSimulatorsSoundAndPauseEveryTick) {
    TestBed bed;
    wave::writeSound(16, wave::tone());
    bed.start().runFor(0.2);
    // The loop reaches the sound manager only once systems exist; slot 3 stays
    // empty in the aircraft, so a stand-in there is safe.
    bed.aircraft()->systems[SLOT_ENGINE_3] = new StandIn;
    SoundManager* m = bed.aircraft()->soundManager;
    ASSERT_TRUE(m->playLooped(16));
    // With the simulator's sound off, the next ticks mute the manager.
    bed.sim().setSoundOn(false);
    bed.runFor(0.1);
    EXPECT_TRUE(m->muted);
    EXPECT_EQ(m->getVolume(16), -10000);
    bed.sim().setSoundOn(true);
    // Pausing the simulator pauses the manager, and the looped sound stops playing until the pause
    // ends.
    bed.pause(true).runFor(0.1);
    EXPECT_FALSE(m->muted);
    EXPECT_TRUE(m->paused);
    EXPECT_FALSE(m->isPlaying(16));
    bed.pause(false).runFor(0.1);
    // Unpausing resumes the looped sound that was playing.
    EXPECT_TRUE(m->isPlaying(16));
}
