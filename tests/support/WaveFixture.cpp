/*
 * Builds RIFF wave files byte by byte for tests and writes them into the sound folder. riff wraps
 * chunks in the RIFF header, pcmFormat and toneSamples build the fmt and data payloads, and tone
 * joins them into a whole file. put16 and put32 write every number little-endian.
 */
#include "tests/support/WaveFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "module/SoundManager.h"
#include "platform/os/Paths.h"

namespace wave {

namespace {
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Shorter ids are padded with spaces and longer ones cut, so every id takes exactly four bytes.
void putId(Bytes& b, const std::string& id) {
    for (int i = 0; i < 4; ++i) b.push_back(i < int(id.size()) ? std::uint8_t(id[size_t(i)]) : ' ');
}
}  // namespace

Bytes riff(const std::vector<Chunk>& chunks, const std::string& form) {
    Bytes body;
    putId(body, form);
    for (const Chunk& c : chunks) {
        putId(body, c.id);
        // A negative declaredSize means the payload's real size; any other value is written as
        // given, so a header can disagree with its payload.
        put32(body, c.declaredSize >= 0 ? std::uint32_t(c.declaredSize) : std::uint32_t(c.payload.size()));
        body.insert(body.end(), c.payload.begin(), c.payload.end());
        // The pad byte follows an odd payload but is not counted in the chunk's size.
        if (c.payload.size() & 1) body.push_back(0);
    }
    Bytes out;
    putId(out, "RIFF");
    // The RIFF size counts the form id and every chunk with its padding: tone() with its defaults
    // gives 4 + 24 + 1608 = 1636, in a 1644-byte file.
    put32(out, std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag) {
    Bytes b;
    // Two channels of 16 bits give 4 bytes per frame and, at 44100 Hz, 176400 bytes per second.
    const std::uint16_t align = std::uint16_t(channels * bits / 8);
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * align);
    put16(b, align);
    put16(b, bits);
    return b;
}

Bytes toneSamples(std::uint32_t rate, double seconds, std::uint16_t bits, std::uint16_t channels, double frequency,
                  double amplitude) {
    Bytes b;
    // 8000 Hz for 0.1 s gives 800 frames, which is 1600 bytes at 16-bit mono.
    const auto frames = std::uint32_t(std::llround(rate * seconds));
    for (std::uint32_t i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2 * M_PI * frequency * i / rate);
        for (std::uint16_t c = 0; c < channels; ++c) {
            // 8-bit samples are unsigned around 128, 16-bit ones signed and written as two's
            // complement bytes; every channel gets the same sample.
            if (bits == 8)
                b.push_back(std::uint8_t(std::lround(128 + 127 * v)));
            else
                put16(b, std::uint16_t(std::int16_t(std::lround(32767 * v))));
        }
    }
    return b;
}

Bytes tone(std::uint32_t rate, double seconds, std::uint16_t bits, std::uint16_t channels) {
    return riff({{"fmt ", pcmFormat(channels, rate, bits)}, {"data", toneSamples(rate, seconds, bits, channels)}});
}

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string soundPath(int id) {
    // The sound's Windows path is built from its table name and converted to a host path.
    return platform::os::toHostPath(std::string("C:\\Kovrant\\b737\\Sounds\\") + SoundManager::table()[id].name);
}

void writeSound(int id, const Bytes& bytes) {
    std::filesystem::path path = soundPath(id);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace wave
