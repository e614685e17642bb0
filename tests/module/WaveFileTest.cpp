#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/WaveFile.h"
#include "platform/os/Paths.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

using namespace platform::sound;

namespace {

// A simulator folder holding one wave file, "C:\test.wav".
class WaveFileRead : public ::testing::Test {
protected:
    void SetUp() override { platform::os::setSimulatorRoot(folder.path()); }
    Result open(const wave::Bytes& bytes) {
        folder.write("test.wav", wave::text(bytes));
        return file.open("C:\\test.wav");
    }
    std::vector<std::uint8_t> readAll() {
        // 64 bytes of slack: a correct read returns exactly size() bytes and the resize trims the
        // rest, so any bytes beyond the data chunk would make the comparison fail.
        std::vector<std::uint8_t> out(file.size() + 64);
        out.resize(file.read(out.data(), std::uint32_t(out.size())));
        return out;
    }

    TempFolder folder;
    WaveFile file;
};

// Low byte first, the RIFF byte order; le16(32) gives {32, 0}.
wave::Bytes le16(std::uint16_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8)}; }

wave::Bytes concat(wave::Bytes a, const wave::Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(WaveFileRead, PcmFileGivesItsFormatAndData) {
    wave::Bytes samples = wave::toneSamples(8000, 0.1, 8, 2);
    ASSERT_EQ(open(wave::riff({{"fmt ", wave::pcmFormat(2, 8000, 8)}, {"data", samples}})), DS_OK);
    const WaveFormatEx* f = file.format();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f->channels, 2);
    EXPECT_EQ(f->samplesPerSec, 8000u);
    EXPECT_EQ(f->bitsPerSample, 8);
    // Two channels of one-byte 8-bit samples give 2 bytes per frame.
    EXPECT_EQ(f->blockAlign, 2);
    EXPECT_EQ(f->extraSize, 0);
    EXPECT_EQ(file.size(), samples.size());
    EXPECT_EQ(readAll(), samples);
    // Once the data is used up a read returns 0; samples serves only as a buffer here.
    EXPECT_EQ(file.read(samples.data(), 10), 0u) << "nothing past the data";
    ASSERT_EQ(file.reset(), DS_OK);
    EXPECT_EQ(readAll(), samples) << "reset rewinds to the start of the data";
}

TEST_F(WaveFileRead, PcmFormatChunkWithExtraBytesIgnoresThem) {
    // Some writers store an 18-byte record for PCM too; the count is not read.
    wave::Bytes fmt = concat(wave::pcmFormat(1, 8000, 16), le16(0));
    wave::Bytes samples = wave::toneSamples(8000, 0.01);
    ASSERT_EQ(open(wave::riff({{"fmt ", fmt}, {"data", samples}})), DS_OK);
    EXPECT_EQ(file.format()->extraSize, 0);
    EXPECT_EQ(readAll(), samples);
}

TEST_F(WaveFileRead, NonPcmFormatKeepsItsExtraBytes) {
    wave::Bytes extras;
    // The bytes differ by position, so a shifted or cut copy would not compare equal.
    for (int i = 0; i < 32; ++i) extras.push_back(std::uint8_t(i * 7));
    // The 16-byte record, a count of 32, then the 32 bytes that count promises.
    wave::Bytes fmt = concat(concat(wave::pcmFormat(1, 8000, 4, 2), le16(32)), extras);
    wave::Bytes data(100, 0x55);
    ASSERT_EQ(open(wave::riff({{"fmt ", fmt}, {"data", data}})), DS_OK);
    ASSERT_EQ(file.format()->extraSize, 32);
    EXPECT_EQ(wave::Bytes(file.extraBytes(), file.extraBytes() + 32), extras);
    EXPECT_EQ(file.size(), 100u);
}

TEST_F(WaveFileRead, NonPcmExtraCountIsReadOnlyFromTheChunkAndClampedToIt) {
    struct Case {
        const char* what;
        wave::Bytes fmt;
        std::uint16_t extras;
    };
    const Case cases[] = {
        // A 16-byte chunk holds no count: the bytes after it are the next chunk.
        {"a 16-byte chunk", wave::pcmFormat(1, 8000, 4, 2), 0},
        // The count promises 100 bytes, the chunk holds 2.
        {"a count beyond the chunk", concat(concat(wave::pcmFormat(1, 8000, 4, 2), le16(100)), {7, 9}), 2},
        {"a chunk that ends in the count's middle", concat(wave::pcmFormat(1, 8000, 4, 2), {5}), 0},
    };
    wave::Bytes data(64, 0x33);
    for (const Case& c : cases) {
        ASSERT_EQ(open(wave::riff({{"fmt ", c.fmt}, {"data", data}})), DS_OK) << c.what;
        EXPECT_EQ(file.format()->extraSize, c.extras) << c.what;
        EXPECT_EQ(file.size(), data.size()) << c.what << ": the data chunk is still found";
        EXPECT_EQ(readAll(), data) << c.what;
    }
}

TEST_F(WaveFileRead, FilesThatAreNotUsableWaveFilesFailToOpen) {
    wave::Bytes fmt = wave::pcmFormat(1, 8000, 16);
    wave::Bytes data(16, 1);
    const wave::Bytes formatOnly = wave::riff({{"fmt ", fmt}});
    struct Case {
        const char* what;
        wave::Bytes bytes;
    };
    const Case cases[] = {
        {"a truncated format chunk", wave::riff({{"fmt ", wave::Bytes(fmt.begin(), fmt.begin() + 14)}, {"data", data}})},
        {"no data chunk", wave::riff({{"fmt ", fmt}, {"LIST", wave::Bytes(8, 0)}})},
        {"no format chunk", wave::riff({{"data", data}})},
        {"another RIFF form", wave::riff({{"fmt ", fmt}, {"data", data}}, "AVI ")},
        {"not a RIFF file", wave::Bytes{'R', 'I', 'F', 'X', 8, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"a file cut inside the format", wave::Bytes(formatOnly.begin(), formatOnly.begin() + 24)},
        {"an empty file", wave::Bytes{}},
    };
    for (const Case& c : cases) {
        // The same WaveFile is reopened for every case, and each refusal must leave size 0 and no
        // format.
        EXPECT_TRUE(failed(open(c.bytes))) << c.what;
        EXPECT_EQ(file.size(), 0u) << c.what;
        EXPECT_EQ(file.format(), nullptr) << c.what;
    }
}

TEST_F(WaveFileRead, ChunksAroundTheDataAreSkippedWithTheirPadByte) {
    wave::Bytes samples = wave::toneSamples(8000, 0.01);
    // LIST (5 bytes) and fact (3 bytes) have odd sizes, so each is followed by a pad byte that the
    // chunk walk must skip to reach the next header.
    ASSERT_EQ(open(wave::riff({{"LIST", wave::Bytes(5, 'x')},
                               {"fmt ", wave::pcmFormat(1, 8000, 16)},
                               {"fact", wave::Bytes(3, 0)},
                               {"data", samples},
                               {"cue ", wave::Bytes(24, 0xEE)}})),
              DS_OK);
    EXPECT_EQ(file.size(), samples.size());
    EXPECT_EQ(readAll(), samples) << "the read stops at the end of the data chunk";
}

TEST_F(WaveFileRead, DataChunkThatPromisesMoreThanTheFileHoldsIsCut) {
    wave::Bytes samples(300, 0x11);
    // The third field overrides the data chunk's stated size with one far beyond the 300 bytes
    // present; size() is cut to what the file holds.
    ASSERT_EQ(open(wave::riff({{"fmt ", wave::pcmFormat(1, 8000, 16)}, {"data", samples, 0x7FFFFFF0}})), DS_OK);
    EXPECT_EQ(file.size(), 300u);
    EXPECT_EQ(readAll(), samples);
}

TEST(WaveFileOpen, MissingFileFallsBackToAResourceOfTheSimulator) {
    TestBed bed;
    WaveFile file;
    // No file and no resource yet, so the open fails.
    EXPECT_EQ(file.open("C:\\nowhere.wav"), E_FAIL);
    wave::Bytes tone = wave::tone();
    bed.sim().desktop().addResource("C:\\nowhere.wav", "WAV", tone);
    ASSERT_EQ(file.open("C:\\nowhere.wav"), DS_OK);
    // size() reports the data length of the tone registered as the resource.
    EXPECT_EQ(file.size(), 1600u);
}
