/*
 * Plays one wave file through an owned array of sound buffers. The constructor fills the first
 * buffer from the file and rewinds all of them. play picks a buffer that is not playing, restores
 * and refills it if the device had lost it, and starts it with the given priority and flags; these
 * are kept so that resume can replay after pause. pausedByManager links pause, resume and stop.
 * The destructor releases every buffer, frees the array and deletes the wave file.
 */
#include "module/CSound.h"

#include <cstring>

#include "module/WaveFile.h"
#include "platform/os/Random.h"

using namespace platform::sound;

namespace {
// A device that keeps a buffer lost is asked a few times in a row; then that
// start is given up and the next one tries again. Waiting here would stall
// the simulator's thread.
constexpr int RESTORE_ATTEMPTS = 3;
}  // namespace

CSound::CSound(DirectSoundBuffer** buffers, std::uint32_t bufferSize, std::uint32_t count, WaveFile* waveFile)
    : buffers(buffers),
      bufferSize(bufferSize),
      waveFile(waveFile),
      bufferCount(count),
      pausedByManager(false),
      priority(0),
      flags(0) {
    if (buffers && count > 0) fillBuffer(buffers[0], false);
    reset();
}

CSound::~CSound() {
    if (buffers) {
        for (std::uint32_t i = 0; i < bufferCount; ++i)
            if (buffers[i]) buffers[i]->release();
        delete[] buffers;
    }
    delete waveFile;
}

Result CSound::fillBuffer(DirectSoundBuffer* buffer, bool repeat) {
    if (!buffer || !waveFile) return CO_E_NOTINITIALIZED;
    Result r = restoreBuffer(buffer, nullptr);
    if (failed(r)) return r;

    void* data = nullptr;
    std::uint32_t size = 0;
    r = buffer->lock(0, bufferSize, &data, &size, nullptr, nullptr, 0);
    if (failed(r)) return r;
    auto* bytes = static_cast<std::uint8_t*>(data);

    const WaveFormatEx* format = waveFile->format();
    // 8-bit wave samples are unsigned, with silence at 128; wider samples are signed, with silence
    // at 0.
    const int silence = format && format->bitsPerSample == 8 ? 128 : 0;
    waveFile->reset();
    std::uint32_t got = waveFile->read(bytes, size);
    if (got == 0) {
        std::memset(bytes, silence, size);
    } else if (got < size) {
        if (repeat) {
            // With repeat, the file is read again from its start until the buffer is full. For
            // example, a 300-byte file in a 1000-byte buffer gives reads of 300, 300, 300 and 100.
            // A read of 0 stops the loop, so an empty file cannot spin.
            while (got < size) {
                waveFile->reset();
                std::uint32_t more = waveFile->read(bytes + got, size - got);
                if (more == 0) break;
                got += more;
            }
        }
        // Without repeat, the 300-byte file above leaves 700 bytes, which are filled with silence.
        if (got < size) std::memset(bytes + got, silence, size - got);
    }
    buffer->unlock(data, size, nullptr, 0);
    return DS_OK;
}

Result CSound::restoreBuffer(DirectSoundBuffer* buffer, bool* wasRestored) {
    if (wasRestored) *wasRestored = false;
    if (!buffer) return CO_E_NOTINITIALIZED;
    std::uint32_t status = 0;
    Result r = buffer->getStatus(&status);
    if (failed(r)) return r;
    if (!(status & DSBSTATUS_BUFFERLOST)) return DS_OK;
    // Only DSERR_BUFFERLOST is retried; success or any other error ends the loop, and a failure
    // leaves wasRestored false.
    for (int attempt = 0; attempt < RESTORE_ATTEMPTS; ++attempt) {
        r = buffer->restore();
        if (r != DSERR_BUFFERLOST) break;
    }
    if (failed(r)) return r;
    if (wasRestored) *wasRestored = true;
    return DS_OK;
}

DirectSoundBuffer* CSound::freeBuffer() {
    if (!buffers || bufferCount == 0) return nullptr;
    for (std::uint32_t i = 0; i < bufferCount; ++i) {
        std::uint32_t status = 0;
        if (buffers[i] && succeeded(buffers[i]->getStatus(&status)) && !(status & DSBSTATUS_PLAYING))
            return buffers[i];
    }
    // When no buffer reports itself idle, one is picked at random and may be one that is playing.
    return buffers[std::uint32_t(platform::os::random()) % bufferCount];
}

Result CSound::play(std::uint32_t priority, std::uint32_t flags) {
    if (!buffers) return CO_E_NOTINITIALIZED;
    DirectSoundBuffer* buffer = freeBuffer();
    if (!buffer) return E_FAIL;
    bool restored = false;
    Result r = restoreBuffer(buffer, &restored);
    if (failed(r)) return r;
    // A restored buffer has lost its contents, so it is refilled from the file and every buffer is
    // rewound before it plays.
    if (restored) {
        r = fillBuffer(buffer, false);
        if (failed(r)) return r;
        reset();
    }
    this->priority = priority;
    this->flags = flags;
    return buffer->play(0, priority, flags);
}

Result CSound::stop() {
    if (!buffers) return CO_E_NOTINITIALIZED;
    // A sound stopped while the manager holds it paused stays stopped.
    pausedByManager = false;
    Result result = DS_OK;
    // Every buffer is stopped even after one fails; any failure makes the result E_FAIL.
    for (std::uint32_t i = 0; i < bufferCount; ++i)
        if (buffers[i] && failed(buffers[i]->stop())) result = E_FAIL;
    return result;
}

Result CSound::reset() {
    if (!buffers) return CO_E_NOTINITIALIZED;
    Result result = DS_OK;
    for (std::uint32_t i = 0; i < bufferCount; ++i)
        if (buffers[i] && failed(buffers[i]->setCurrentPosition(0))) result = E_FAIL;
    return result;
}

bool CSound::isPlaying() {
    if (!buffers) return false;
    for (std::uint32_t i = 0; i < bufferCount; ++i) {
        std::uint32_t status = 0;
        if (buffers[i] && succeeded(buffers[i]->getStatus(&status)) && (status & DSBSTATUS_PLAYING)) return true;
    }
    return false;
}

Result CSound::setVolume(std::int32_t volume) {
    if (!buffers) return CO_E_NOTINITIALIZED;
    Result result = DS_OK;
    for (std::uint32_t i = 0; i < bufferCount; ++i)
        if (buffers[i] && failed(buffers[i]->setVolume(volume))) result = E_FAIL;
    return result;
}

// Reports the volume of the first buffer that answers, or 0 when none does.
std::int32_t CSound::getVolume() {
    if (!buffers) return 0;
    for (std::uint32_t i = 0; i < bufferCount; ++i) {
        std::int32_t volume = 0;
        if (buffers[i] && succeeded(buffers[i]->getVolume(&volume))) return volume;
    }
    return 0;
}

// A sound that is not playing is left unmarked, so resume will not start it.
void CSound::pause() {
    if (!isPlaying()) return;
    for (std::uint32_t i = 0; i < bufferCount; ++i)
        if (buffers[i]) buffers[i]->stop();
    pausedByManager = true;
}

void CSound::resume() {
    if (!pausedByManager) return;
    play(priority, flags);
    pausedByManager = false;
}
