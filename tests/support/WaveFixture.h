#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small RIFF wave files made by the tests: a tone, or any chunks.
namespace wave {

using Bytes = std::vector<std::uint8_t>;

// One chunk: id, payload and, when given, a declared size that differs from
// the payload's (a damaged header). The pad byte of an odd payload is added.
struct Chunk {
    std::string id;
    Bytes payload;
    std::int64_t declaredSize = -1;
};

Bytes riff(const std::vector<Chunk>& chunks, const std::string& form = "WAVE");
// The 16-byte PCM format record.
Bytes pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1);
// A sine tone of 16-bit (or 8-bit) samples.
Bytes toneSamples(std::uint32_t rate, double seconds, std::uint16_t bits = 16, std::uint16_t channels = 1,
                  double frequency = 440.0, double amplitude = 0.5);
// A whole wave file of that tone.
Bytes tone(std::uint32_t rate = 8000, double seconds = 0.1, std::uint16_t bits = 16, std::uint16_t channels = 1);

std::string text(const Bytes& bytes);

// Puts a wave file for a sound id of the sound table into the sound folder
// of the present simulator folder.
void writeSound(int id, const Bytes& bytes);
// The host path of a sound id's file in the present simulator folder.
std::string soundPath(int id);

}  // namespace wave
