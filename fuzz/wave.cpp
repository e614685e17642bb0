// Wave files of the sound folder: the reader takes any file without reading
// past it, gives the data chunk's bytes (no more than the file holds) the
// same way twice, and a sound made from it plays in a mixing frame.
#include <string>
#include <vector>

#include "fuzz/FuzzBed.h"
#include "fuzz/FuzzInput.h"
#include "module/CSound.h"
#include "module/SoundManager.h"
#include "module/WaveFile.h"

namespace {

// Every byte of the data chunk, read in pieces of the given size.
std::vector<std::uint8_t> readAll(WaveFile& wave, std::uint32_t piece) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> buffer(piece);
    for (;;) {
        const std::uint32_t got = wave.read(buffer.data(), piece);
        fuzzCheck(got <= piece, "a read gave more than asked");
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestBed& bed = sharedBed();
    const std::string path = writeSimFile("Kovrant/b737/Sounds/fuzz.wav", bytesText(data, size));
    {
        WaveFile wave;
        if (!platform::sound::failed(wave.open(path))) {
            fuzzCheck(wave.format() != nullptr, "an open file without a format");
            fuzzCheck(wave.size() <= size, "more data than the file holds");
            const std::vector<std::uint8_t> first = readAll(wave, 1 + size % 4093);
            fuzzCheck(first.size() == wave.size(), "the data read is not the data chunk's size");
            fuzzCheck(!platform::sound::failed(wave.reset()), "the data chunk is lost on reset");
            fuzzCheck(readAll(wave, 4096) == first, "a second read gives other bytes");
        }
    }
    SoundManager& sounds = *bed.aircraft()->soundManager;
    CSound* sound = nullptr;
    if (!platform::sound::failed(
            sounds.create(&sound, path, platform::sound::DSBCAPS_CTRLVOLUME, platform::sound::DS3DALG_DEFAULT, 2)) &&
        sound) {
        sound->play(0, 0);
        bed.frame(0.05);
        sound->stop();
        delete sound;
    }
    return 0;
}
