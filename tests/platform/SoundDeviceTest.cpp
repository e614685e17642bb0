/*
 * Tests a simulated sound device and its buffers through a DirectSound-style interface, with time
 * driven by the Mixer singleton instead of real playback. The fixture resets the Mixer before and
 * after each test, opens the device at priority level, and keeps every buffer it creates so
 * TearDown can release them before the device. Tests steer outcomes by setting Mixer fields
 * (deviceAvailable, restoreFailures, noVirtualization) before the calls they affect.
 * Mixer::advance(seconds) moves play cursors, ends one-shots and feeds the recording, so the
 * expected positions follow from rate, frame size and elapsed time.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sound/DirectSound.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/MixerBuffer.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

using namespace platform::sound;

namespace {

// Builds an uncompressed format whose block size and byte rate follow from the arguments, e.g.
// mono 16-bit at 8000 Hz gives blockAlign 2 and 16000 bytes per second; integer division makes
// mono 12-bit blockAlign 1, so that case is rejected for its bit depth, not its block size.
WaveFormatEx pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormatEx f{};
    f.formatTag = WAVE_FORMAT_PCM;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = std::uint16_t(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

// A device with helpers; every buffer it made is released at the end.
class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset first so Mixer fields set by an earlier test cannot change this one's results.
        Mixer::instance().reset();
        ASSERT_EQ(directSoundCreate8(&device), DS_OK);
        ASSERT_EQ(device->setCooperativeLevel(1, DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override {
        // Buffers are released before the device that made them; the final reset clears any Mixer
        // fields the test changed.
        for (DirectSoundBuffer* b : made) b->release();
        if (device) device->release();
        Mixer::instance().reset();
    }
    // Returns null when creation fails, and writes the result code only if asked; only real
    // buffers are kept for release. The format is referenced through desc, so it must outlive the
    // call.
    DirectSoundBuffer* create(const WaveFormatEx& format, std::uint32_t bytes, std::uint32_t flags = DSBCAPS_CTRLVOLUME,
                              Result* result = nullptr) {
        BufferDesc desc;
        desc.flags = flags;
        desc.bufferBytes = bytes;
        desc.format = &format;
        DirectSoundBuffer* b = nullptr;
        Result r = device->createSoundBuffer(&desc, &b);
        if (result) *result = r;
        if (b) made.push_back(b);
        return b;
    }
    // A buffer holding a 440 Hz tone of the given length.
    DirectSoundBuffer* toneBuffer(double seconds, std::uint32_t rate = 8000) {
        // At the default 8000 Hz, 0.1 s is 800 frames of 16-bit mono, i.e. 1600 bytes, and the
        // buffer is sized to exactly that.
        wave::Bytes samples = wave::toneSamples(rate, seconds);
        DirectSoundBuffer* b = create(pcm(1, rate, 16), std::uint32_t(samples.size()));
        void* p = nullptr;
        std::uint32_t n = 0;
        // With the entire-buffer flag the offset and size are ignored and n comes back as the full
        // buffer size, so the copy fills it completely.
        EXPECT_EQ(b->lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memcpy(p, samples.data(), n);
        EXPECT_EQ(b->unlock(p, n, nullptr, 0), DS_OK);
        return b;
    }
    // Yields 0 when getStatus fails, but the failure is still reported by the EXPECT.
    static std::uint32_t status(DirectSoundBuffer* b) {
        std::uint32_t s = 0;
        EXPECT_EQ(b->getStatus(&s), DS_OK);
        return s;
    }
    // Only the play cursor is returned; the write cursor is discarded.
    static std::uint32_t position(DirectSoundBuffer* b) {
        std::uint32_t play = 0, write = 0;
        EXPECT_EQ(b->getCurrentPosition(&play, &write), DS_OK);
        return play;
    }

    DirectSound8* device = nullptr;
    // Buffers obtained outside create, such as duplicates, must be pushed here by the test to be
    // released.
    std::vector<DirectSoundBuffer*> made;
};

}  // namespace

TEST(SoundDeviceCreation, WithoutADeviceCreationFailsWithNoDriver) {
    Mixer::instance().reset();
    Mixer::instance().deviceAvailable = false;
    // Seeded with a non-null value so the later check proves the failing call cleared the pointer.
    DirectSound8* device = reinterpret_cast<DirectSound8*>(1);
    EXPECT_EQ(directSoundCreate8(&device), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    Mixer::instance().reset();
}

TEST_F(SoundDevice, RefusesBuffersItCannotPlay) {
    struct Case {
        const char* what;
        WaveFormatEx format;
        std::uint32_t bytes;
        std::uint32_t flags;
        Result expected;
    };
    WaveFormatEx adpcm = pcm(1, 8000, 4);
    adpcm.formatTag = 2;
    WaveFormatEx badAlign = pcm(2, 8000, 16);
    // Two 16-bit channels need 4 bytes per frame; 3 is deliberately inconsistent.
    badAlign.blockAlign = 3;
    const Case cases[] = {
        {"12-bit samples", pcm(1, 8000, 12), 100, 0, DSERR_BADFORMAT},
        {"a compressed format", adpcm, 100, 0, DSERR_BADFORMAT},
        {"a block size that does not fit the samples", badAlign, 100, 0, DSERR_BADFORMAT},
        {"no channels", pcm(0, 8000, 16), 100, 0, DSERR_BADFORMAT},
        {"an empty buffer", pcm(1, 8000, 16), 0, 0, DSERR_INVALIDPARAM},
        {"less than the smallest buffer", pcm(1, 8000, 16), 2, 0, DSERR_INVALIDPARAM},
        {"the primary buffer", pcm(1, 8000, 16), 100, DSBCAPS_PRIMARYBUFFER, DSERR_INVALIDPARAM},
    };
    // Every case must both return no buffer and give its own error code.
    for (const Case& c : cases) {
        Result r = DS_OK;
        EXPECT_EQ(create(c.format, c.bytes, c.flags, &r), nullptr) << c.what;
        EXPECT_EQ(r, c.expected) << c.what;
    }
    // A description with a size but no format set must be refused.
    BufferDesc noFormat;
    noFormat.bufferBytes = 100;
    DirectSoundBuffer* b = nullptr;
    EXPECT_EQ(device->createSoundBuffer(&noFormat, &b), DSERR_INVALIDPARAM);
}

TEST_F(SoundDevice, OneShotPlaysForItsLengthAtItsRateInSimulatedTime) {
    DirectSoundBuffer* b = toneBuffer(0.1);  // 800 frames, 1600 bytes
    EXPECT_EQ(status(b), 0u);
    ASSERT_EQ(b->play(0, 0, 0), DS_OK);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING);
    // 0.05 s at 8000 Hz is 400 frames, 800 bytes, so positions are counted in bytes.
    Mixer::instance().advance(0.05);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING);
    EXPECT_EQ(position(b), 800u);
    // Total elapsed is 0.099 s against a 0.1 s buffer.
    Mixer::instance().advance(0.049);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING) << "still a millisecond to play";
    Mixer::instance().advance(0.002);
    EXPECT_EQ(status(b), 0u) << "a one-shot stops at its end";
}

TEST_F(SoundDevice, LoopWrapsAroundUntilStoppedAndKeepsItsPosition) {
    DirectSoundBuffer* b = toneBuffer(0.1);
    ASSERT_EQ(b->play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // 0.25 s is 2000 frames, 4000 bytes; 4000 mod 1600 leaves 800.
    Mixer::instance().advance(0.25);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(position(b), 800u) << "2.5 times round a 0.1 s loop";
    EXPECT_EQ(b->stop(), DS_OK);
    EXPECT_EQ(status(b), 0u);
    EXPECT_EQ(position(b), 800u) << "stop keeps the position";
    EXPECT_EQ(b->setCurrentPosition(0), DS_OK);
    EXPECT_EQ(position(b), 0u);
    // Valid positions run from 0 to 1599, so the buffer's own size is out of range.
    EXPECT_EQ(b->setCurrentPosition(1600), DSERR_INVALIDPARAM);
}

TEST_F(SoundDevice, LockGivesTheRegionAndItsWrapAround) {
    DirectSoundBuffer* b = create(pcm(1, 8000, 16), 1600);
    void *p1 = nullptr, *p2 = nullptr;
    std::uint32_t n1 = 0, n2 = 0;
    // From 1500, only 100 bytes remain before the end of the 1600-byte buffer, so the other 100
    // wrap to the start; p2 is the buffer start, giving p1 - p2 = 1500.
    ASSERT_EQ(b->lock(1500, 200, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 100u);
    EXPECT_EQ(static_cast<std::uint8_t*>(p1) - static_cast<std::uint8_t*>(p2), 1500);
    EXPECT_EQ(b->unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(b->unlock(p1, n1, p2, n2), DSERR_INVALIDCALL) << "nothing is locked";
    ASSERT_EQ(b->lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, 1600u);
    EXPECT_EQ(n2, 0u);
    // An offset equal to the buffer size lies outside it.
    EXPECT_EQ(b->lock(1600, 10, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundDevice, LostBufferRefusesUntilRestoredAndComesBackEmpty) {
    DirectSoundBuffer* b = toneBuffer(0.1);
    ASSERT_EQ(b->play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Losing the buffer also clears its playing and looping flags, leaving only the lost flag.
    Mixer::instance().loseAllBuffers();
    EXPECT_EQ(status(b), DSBSTATUS_BUFFERLOST) << "a lost buffer stops";
    EXPECT_EQ(b->play(0, 0, 0), DSERR_BUFFERLOST);
    void* p = nullptr;
    std::uint32_t n = 0;
    EXPECT_EQ(b->lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DSERR_BUFFERLOST);

    // The next two restore calls fail and the third succeeds.
    Mixer::instance().restoreFailures = 2;
    EXPECT_EQ(b->restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(b->restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(b->restore(), DS_OK);
    EXPECT_EQ(status(b), 0u);
    ASSERT_EQ(b->lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    // Restored contents are expected to be all zero bytes, so the earlier tone is gone.
    std::vector<std::uint8_t> zeros(n, 0);
    EXPECT_EQ(std::memcmp(p, zeros.data(), n), 0) << "a restored buffer must be filled again";
    b->unlock(p, n, nullptr, 0);
}

TEST_F(SoundDevice, VolumeIsInHundredthsOfADecibelAndNeedsItsControl) {
    DirectSoundBuffer* b = create(pcm(1, 8000, 16), 100);
    std::int32_t v = 1;
    EXPECT_EQ(b->getVolume(&v), DS_OK);
    EXPECT_EQ(v, 0);
    // The accepted range is -10000 to 0; both neighbours just outside it fail.
    EXPECT_EQ(b->setVolume(-10000), DS_OK);
    EXPECT_EQ(b->setVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->setVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->getVolume(&v), DS_OK);
    EXPECT_EQ(v, -10000);

    // Created without DSBCAPS_CTRLVOLUME, so both volume calls are refused.
    DirectSoundBuffer* plain = create(pcm(1, 8000, 16), 100, 0);
    EXPECT_EQ(plain->setVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->getVolume(&v), DSERR_CONTROLUNAVAIL);
}

TEST_F(SoundDevice, DuplicateSharesTheMemoryButPlaysOnItsOwn) {
    DirectSoundBuffer* original = toneBuffer(0.1);
    original->setVolume(-500);
    DirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(device->duplicateSoundBuffer(original, &copy), DS_OK);
    // Pushed by hand so TearDown releases the duplicate too.
    made.push_back(copy);
    void* p = nullptr;
    std::uint32_t n = 0;
    ASSERT_EQ(copy->lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n, 1600u);
    EXPECT_EQ(std::memcmp(p, wave::toneSamples(8000, 0.1).data(), n), 0) << "the copy plays the original's samples";
    copy->unlock(p, n, nullptr, 0);
    std::int32_t v = 0;
    // The duplicate starts with the original's volume.
    copy->getVolume(&v);
    EXPECT_EQ(v, -500);

    ASSERT_EQ(original->play(0, 0, 0), DS_OK);
    Mixer::instance().advance(0.05);
    // Playing the original leaves the duplicate stopped at position 0 while the original has moved
    // 800 bytes.
    EXPECT_EQ(status(copy), 0u);
    EXPECT_EQ(position(copy), 0u);
    EXPECT_EQ(position(original), 800u);
}

TEST_F(SoundDevice, NoVirtualizationIsASuccessThatSaysSo) {
    Mixer::instance().noVirtualization = true;
    Result r = DS_OK;
    // The result is a success code that still reports something, and the buffer is still returned.
    DirectSoundBuffer* b = create(pcm(1, 8000, 16), 100, DSBCAPS_CTRLVOLUME, &r);
    EXPECT_EQ(r, DS_NO_VIRTUALIZATION);
    EXPECT_TRUE(succeeded(r));
    EXPECT_NE(b, nullptr);
}

TEST_F(SoundDevice, RecordingMixesWhatPlaysAtItsVolumeAndWritesAWaveFile) {
    Mixer& mixer = Mixer::instance();
    // Recording starts before any buffer plays so the mix covers all 0.2 s.
    mixer.startRecording(8000);
    DirectSoundBuffer* loud = toneBuffer(0.1);
    DirectSoundBuffer* silent = toneBuffer(0.1);
    silent->setVolume(DSBVOLUME_MIN);
    loud->play(0, 0, 0);
    silent->play(0, 0, DSBPLAY_LOOPING);
    // Twenty 0.01 s steps make 0.2 s, i.e. 1600 frames; interleaved stereo gives 3200 floats.
    for (int i = 0; i < 20; ++i) mixer.advance(0.01);  // 0.2 s in steps, as the host's frames come

    const std::vector<float>& mix = mixer.recorded();
    ASSERT_EQ(mix.size(), 2u * 1600u) << "0.2 s of stereo at 8000 Hz";
    float firstHalf = 0, secondHalf = 0;
    // Frames 0 to 799 are the first 0.1 s, while the one-shot still plays; the left channel is
    // checked there and the right channel afterwards, so the mono tone must reach both sides.
    for (std::size_t i = 0; i < 800; ++i) firstHalf = std::max(firstHalf, std::fabs(mix[2 * i]));
    for (std::size_t i = 800; i < 1600; ++i) secondHalf = std::max(secondHalf, std::fabs(mix[2 * i + 1]));
    EXPECT_NEAR(firstHalf, 0.5f, 0.01f) << "the tone at full volume";
    EXPECT_LT(secondHalf, 0.0001f) << "after the one-shot only the loop at -100 dB is left";

    TempFolder folder;
    std::string path = folder.path() + "/mix.wav";
    std::string error;
    ASSERT_TRUE(mixer.writeRecording(path, error)) << error;
    SF_INFO info{};
    // Reads the file back with libsndfile to check channels, rate, length and 16-bit PCM WAV
    // format.
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 8000);
    EXPECT_EQ(info.frames, 1600);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    sf_close(f);
}
