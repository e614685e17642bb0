#pragma once

#include <cstdint>

#include "platform/sound/DirectSound.h"

class WaveFile;

// One sound: its buffers (in practice one) filled from its wave file.
class CSound {
public:
    // Takes over the buffers (an array of count) and the file, fills the
    // first buffer and rewinds them all.
    CSound(platform::sound::DirectSoundBuffer** buffers, std::uint32_t bufferSize, std::uint32_t count,
           WaveFile* waveFile);
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    platform::sound::Result play(std::uint32_t priority, std::uint32_t flags);
    platform::sound::Result stop();
    platform::sound::Result reset();
    bool isPlaying();
    platform::sound::Result setVolume(std::int32_t volume);
    std::int32_t getVolume();
    void pause();
    void resume();

    platform::sound::Result fillBuffer(platform::sound::DirectSoundBuffer* buffer, bool repeat);
    // Restores a lost buffer; wasRestored tells whether it had been lost.
    platform::sound::Result restoreBuffer(platform::sound::DirectSoundBuffer* buffer, bool* wasRestored);
    platform::sound::DirectSoundBuffer* freeBuffer();

    platform::sound::DirectSoundBuffer** buffers;
    std::uint32_t bufferSize;
    WaveFile* waveFile;
    std::uint32_t bufferCount;
    bool pausedByManager;
    std::uint32_t priority;
    std::uint32_t flags;
};
