#include "platform/sound/MixerDevice.h"

#include <memory>
#include <new>

#include "platform/sound/Mixer.h"
#include "platform/sound/MixerBuffer.h"

namespace platform::sound {

namespace {

bool playableFormat(const WaveFormatEx& f) {
    if (f.channels == 0 || f.samplesPerSec == 0) return false;
    if (f.formatTag == WAVE_FORMAT_PCM) {
        if (f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 && f.bitsPerSample != 32)
            return false;
    } else if (f.formatTag == WAVE_FORMAT_IEEE_FLOAT) {
        if (f.bitsPerSample != 32) return false;
    } else {
        return false;
    }
    // The block align must equal the frame size, because MixerBuffer::sample steps through frames
    // by it: stereo 16-bit needs 4.
    return f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

}  // namespace

Result directSoundCreate8(DirectSound8** device) {
    if (!device) return DSERR_INVALIDPARAM;
    *device = nullptr;
    Mixer& mixer = Mixer::instance();
    if (!mixer.deviceAvailable) return DSERR_NODRIVER;
    *device = new (std::nothrow) MixerDevice(mixer);
    return *device ? DS_OK : DSERR_OUTOFMEMORY;
}

Result MixerDevice::setCooperativeLevel(os::WindowHandle window, std::uint32_t level) {
    // The level is only stored and changes nothing about the buffers.
    if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    level_ = level;
    return DS_OK;
}

Result MixerDevice::createSoundBuffer(const BufferDesc* desc, DirectSoundBuffer** buffer) {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    // The out pointer was cleared first, so every failure from here on leaves it null.
    if (!desc || desc->size != sizeof(BufferDesc) || !desc->format) return DSERR_INVALIDPARAM;
    if (desc->flags & DSBCAPS_PRIMARYBUFFER) return DSERR_INVALIDPARAM;
    if (!playableFormat(*desc->format)) return DSERR_BADFORMAT;
    if (desc->bufferBytes < DSBSIZE_MIN || desc->bufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
    try {
        auto memory = std::make_shared<SoundMemory>();
        memory->format = *desc->format;
        // Only the 18-byte record is copied, not the extra bytes after it, so the stored count
        // says there are none.
        memory->format.extraSize = 0;
        memory->bytes.assign(desc->bufferBytes, 0);
        // The sound's file is whatever MmioFile opened last, or "" after a memory file.
        memory->file = mixer_.openedFile();
        *buffer = new MixerBuffer(mixer_, std::move(memory), desc->flags);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    // DS_NO_VIRTUALIZATION is positive, so callers that test with succeeded still take the buffer.
    return mixer_.noVirtualization ? DS_NO_VIRTUALIZATION : DS_OK;
}

Result MixerDevice::duplicateSoundBuffer(DirectSoundBuffer* original, DirectSoundBuffer** duplicate) {
    if (!duplicate) return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    auto* source = dynamic_cast<MixerBuffer*>(original);
    if (!source) return DSERR_INVALIDPARAM;
    if (source->isLost()) return DSERR_BUFFERLOST;
    try {
        // The copy shares the memory but has its own status, cursor and reference count; it starts
        // stopped, at position 0 and full volume.
        auto* copy = new MixerBuffer(mixer_, source->memory(), source->flags());
        // Without volume control, setVolume would return DSERR_CONTROLUNAVAIL, so the volume is
        // copied only when the buffer has that control.
        if (source->flags() & DSBCAPS_CTRLVOLUME) copy->setVolume(source->volume());
        *duplicate = copy;
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

std::uint32_t MixerDevice::addRef() { return ++refs_; }

std::uint32_t MixerDevice::release() {
    std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

}  // namespace platform::sound
