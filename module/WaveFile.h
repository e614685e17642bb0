#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/DirectSound.h"
#include "platform/sound/MmioFile.h"

// Reads a RIFF wave file: its format record and the bytes of its "data" chunk.
class WaveFile {
public:
    enum : std::uint32_t { OPEN_READ = 1 };

    WaveFile() = default;
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // Opens the file (a Windows path), else a "WAVE" or "WAV" resource of that
    // name in the simulator's executable; reads the format and finds the data.
    platform::sound::Result open(const std::string& name);
    platform::sound::Result close();
    platform::sound::Result readFormat();
    // Back to the start of the "data" chunk.
    platform::sound::Result reset();
    // Bytes copied, never past the end of the data chunk.
    std::uint32_t read(void* buffer, std::uint32_t size);

    // Null until a format was read; extraBytes() follow the record.
    const platform::sound::WaveFormatEx* format() const;
    const std::uint8_t* extraBytes() const;
    std::uint32_t size() const { return dataSize; }

    std::vector<std::uint8_t> formatBlock;
    std::unique_ptr<platform::sound::MmioFile> mmio;
    platform::sound::MmChunkInfo riffChunk{};
    platform::sound::MmChunkInfo chunk{};
    std::uint32_t dataSize = 0;
    std::uint32_t openMode = 0;
    std::uint32_t dataRead = 0;
};
