/*
 * Implements one buffer over sound memory that it may share with duplicates. lock hands out
 * pointers straight into that memory, and play and stop only set flags. Mixer::advance later moves
 * a fractional frame cursor through the memory, mixing into the recording when asked. Construction
 * adds the buffer to the Mixer and destruction removes it; the destructor is private, and release
 * deletes the buffer at a count of zero.
 */
#include "platform/sound/MixerBuffer.h"

#include <cmath>
#include <cstring>

#include "platform/sound/Mixer.h"

namespace platform::sound {

MixerBuffer::MixerBuffer(Mixer& mixer, std::shared_ptr<SoundMemory> memory, std::uint32_t flags)
    : mixer_(mixer), memory_(std::move(memory)), flags_(flags) {
    mixer_.add(this);
}

MixerBuffer::~MixerBuffer() { mixer_.remove(this); }

// A trailing partial frame is not counted: 10 bytes at a block align of 4 give 2 frames, and a
// zero block align gives none.
std::size_t MixerBuffer::frameCount() const {
    std::uint16_t align = memory_->format.blockAlign;
    return align ? memory_->bytes.size() / align : 0;
}

// The fractional cursor is cut to a whole frame: frame 3.7 at a block align of 4 reports byte 12.
std::uint32_t MixerBuffer::positionBytes() const {
    return std::uint32_t(std::size_t(framePosition_) * memory_->format.blockAlign);
}

Result MixerBuffer::getStatus(std::uint32_t* status) {
    if (!status) return DSERR_INVALIDPARAM;
    *status = (playing_ ? DSBSTATUS_PLAYING : 0u) | (playing_ && looping_ ? DSBSTATUS_LOOPING : 0u) |
              (lost_ ? DSBSTATUS_BUFFERLOST : 0u);
    return DS_OK;
}

Result MixerBuffer::lock(std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* bytes1,
                         void** part2, std::uint32_t* bytes2, std::uint32_t flags) {
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    if (lost_) return DSERR_BUFFERLOST;
    const std::uint32_t size = sizeBytes();
    // Entire-buffer wins over from-write-cursor, and the write cursor here is the play cursor.
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    } else if (flags & DSBLOCK_FROMWRITECURSOR) {
        offset = positionBytes();
    }
    if (bytes == 0 || bytes > size || offset >= size) return DSERR_INVALIDPARAM;
    // A request that runs off the end wraps: size 1000, offset 900 and 300 bytes give 100 bytes at
    // 900 and 200 bytes from the start.
    std::uint32_t first = std::min(bytes, size - offset);
    *part1 = memory_->bytes.data() + offset;
    *bytes1 = first;
    if (part2) *part2 = bytes > first ? memory_->bytes.data() : nullptr;
    if (bytes2) *bytes2 = bytes > first ? bytes - first : 0;
    // A single flag tracks locks, so a second lock needs no unlock in between, and unlock ignores
    // the pointers it is given.
    locked_ = true;
    return DS_OK;
}

Result MixerBuffer::unlock(void*, std::uint32_t, void*, std::uint32_t) {
    if (!locked_) return DSERR_INVALIDCALL;
    locked_ = false;
    return DS_OK;
}

Result MixerBuffer::play(std::uint32_t, std::uint32_t, std::uint32_t flags) {
    if (lost_) return DSERR_BUFFERLOST;
    // The start count and the start callback change only when a stopped buffer starts; playing a
    // buffer that already plays only updates looping. The cursor is kept, so a stopped buffer
    // resumes where it stopped.
    const bool starting = !playing_;
    if (starting) ++starts_;
    playing_ = true;
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    if (starting && mixer_.onStart) mixer_.onStart(memory_->file);
    return DS_OK;
}

Result MixerBuffer::stop() {
    playing_ = false;
    return DS_OK;
}

Result MixerBuffer::setCurrentPosition(std::uint32_t position) {
    if (position >= sizeBytes()) return DSERR_INVALIDPARAM;
    std::uint16_t align = memory_->format.blockAlign;
    // Rounds down to a whole frame: byte 7 at a block align of 4 becomes frame 1.
    framePosition_ = align ? double(position / align) : 0.0;
    return DS_OK;
}

Result MixerBuffer::getCurrentPosition(std::uint32_t* play, std::uint32_t* write) {
    if (play) *play = positionBytes();
    if (write) *write = positionBytes();
    return DS_OK;
}

Result MixerBuffer::setVolume(std::int32_t volume) {
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    volume_ = volume;
    return DS_OK;
}

Result MixerBuffer::getVolume(std::int32_t* volume) {
    if (!volume) return DSERR_INVALIDPARAM;
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    *volume = volume_;
    return DS_OK;
}

Result MixerBuffer::restore() {
    if (!lost_) return DS_OK;
    // Each failing restore uses up one of the Mixer's counted failures, which all buffers share.
    if (mixer_.restoreFailures > 0) {
        --mixer_.restoreFailures;
        return DSERR_BUFFERLOST;
    }
    lost_ = false;
    // The memory comes back, its contents do not.
    std::memset(memory_->bytes.data(), 0, memory_->bytes.size());
    return DS_OK;
}

std::uint32_t MixerBuffer::addRef() { return ++refs_; }

std::uint32_t MixerBuffer::release() {
    std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

void MixerBuffer::lose() {
    lost_ = true;
    playing_ = false;
}

float MixerBuffer::sample(std::size_t frame, unsigned channel) const {
    const WaveFormatEx& f = memory_->format;
    // A mono buffer reads channel 0 for the right side too, so it plays on both sides; the device
    // accepts only formats with at least one channel.
    if (channel >= f.channels) channel = f.channels - 1u;
    const unsigned width = f.bitsPerSample / 8u;
    const std::uint8_t* p = memory_->bytes.data() + frame * f.blockAlign + channel * width;
    if (f.formatTag == WAVE_FORMAT_IEEE_FLOAT) {
        float v;
        std::memcpy(&v, p, sizeof v);
        return std::isfinite(v) ? v : 0.0f;
    }
    switch (f.bitsPerSample) {
        case 8: return (float(p[0]) - 128.0f) / 128.0f;
        case 16: {
            std::int16_t v;
            std::memcpy(&v, p, sizeof v);
            return float(v) / 32768.0f;
        }
        case 24: {
            // The three bytes go to the top of a 32-bit value so that the sign comes from the last
            // byte: bytes 00 00 80 give -1.0.
            std::int32_t v = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                          std::uint32_t(p[2]) << 24);
            return float(v) / 2147483648.0f;
        }
        case 32: {
            std::int32_t v;
            std::memcpy(&v, p, sizeof v);
            return float(v) / 2147483648.0f;
        }
        default: return 0.0f;
    }
}

void MixerBuffer::advance(double seconds, float* mix, std::size_t outFrames, std::uint32_t outRate) {
    if (!playing_ || seconds <= 0) return;
    const std::size_t total = frameCount();
    const double rate = memory_->format.samplesPerSec;
    if (total == 0 || rate <= 0) {
        playing_ = false;
        return;
    }
    if (!mix || outFrames == 0 || outRate == 0) {
        framePosition_ += seconds * rate;
        if (framePosition_ >= double(total)) {
            if (looping_) {
                framePosition_ = std::fmod(framePosition_, double(total));
            } else {
                playing_ = false;
                framePosition_ = 0;
            }
        }
        return;
    }
    // Volume is in hundredths of a decibel: -600 gives 10^(-0.3), about 0.5, and 0 gives 1.
    const float gain = float(std::pow(10.0, volume_ / 2000.0));
    // The nearest earlier frame is used, without interpolation: a 44100 Hz buffer mixed at 22050
    // Hz uses every second frame.
    const double step = rate / outRate;
    for (std::size_t i = 0; i < outFrames; ++i) {
        if (framePosition_ >= double(total)) {
            // A buffer that ends partway through the stretch leaves the rest of the mix as it was.
            if (!looping_) {
                playing_ = false;
                framePosition_ = 0;
                return;
            }
            framePosition_ = std::fmod(framePosition_, double(total));
        }
        std::size_t at = std::size_t(framePosition_);
        mix[2 * i] += sample(at, 0) * gain;
        mix[2 * i + 1] += sample(at, 1) * gain;
        framePosition_ += step;
    }
    // Catches a cursor that passes the end on the last output frame, so the buffer's state is
    // settled before the next call.
    if (framePosition_ >= double(total)) {
        if (looping_) {
            framePosition_ = std::fmod(framePosition_, double(total));
        } else {
            playing_ = false;
            framePosition_ = 0;
        }
    }
}

}  // namespace platform::sound
