/*
 * Keeps one process-wide list of live buffers and a simulated clock. advance moves the clock and
 * steps every registered buffer. Outside a recording the buffers only move their cursors; while
 * recording they add their samples into a zeroed stretch, which goes either to the sink or onto
 * the end of recorded_. Buffers add themselves when constructed and remove themselves when
 * destroyed, so the list holds only buffers that still exist.
 */
#include "platform/sound/Mixer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "platform/sound/MixerBuffer.h"

namespace platform::sound {

Mixer& Mixer::instance() {
    static Mixer mixer;
    return mixer;
}

// Neither the buffer list nor the clock is touched, and recording is stopped before its samples
// are freed.
void Mixer::reset() {
    deviceAvailable = true;
    noVirtualization = false;
    restoreFailures = 0;
    stopRecording();
    recorded_.clear();
    recorded_.shrink_to_fit();
    openedFile_.clear();
    onStart = nullptr;
}

void Mixer::add(MixerBuffer* buffer) { buffers_.push_back(buffer); }

void Mixer::remove(MixerBuffer* buffer) {
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

void Mixer::loseAllBuffers() {
    for (MixerBuffer* b : buffers_) b->lose();
}

void Mixer::startRecording(std::uint32_t rate, RecordingSink sink) {
    recording_ = true;
    rate_ = rate ? rate : 22050;
    recordingStart_ = time_;
    recorded_.clear();
    sink_ = std::move(sink);
}

void Mixer::stopRecording() {
    recording_ = false;
    sink_ = nullptr;
    stretch_.clear();
    stretch_.shrink_to_fit();
}

void Mixer::advance(double seconds) {
    // Written as a negated test so that NaN steps are dropped as well.
    if (!(seconds > 0)) return;
    const double before = time_;
    time_ += seconds;
    if (!recording_) {
        for (MixerBuffer* b : buffers_) b->advance(seconds, nullptr, 0, 0);
        return;
    }
    // Frame counts from the running time, so that many short steps add up to
    // the same length as one long one.
    auto frameAt = [this](double t) { return std::int64_t(std::llround((t - recordingStart_) * rate_)); };
    // For example, 20 steps of 1 ms at 22050 Hz give 441 frames in all, one step carrying 23 of
    // them, where rounding each step alone would give 440.
    const std::size_t frames = std::size_t(std::max<std::int64_t>(0, frameAt(time_) - frameAt(before)));
    if (sink_) {
        stretch_.assign(2 * frames, 0.0f);
        // Buffers still advance when a step rounds to no frames, because MixerBuffer::advance then
        // moves by seconds instead of mixing.
        for (MixerBuffer* b : buffers_) b->advance(seconds, stretch_.data(), frames, rate_);
        if (frames > 0) sink_(stretch_.data(), frames);
        return;
    }
    const std::size_t at = recorded_.size();
    recorded_.resize(at + 2 * frames, 0.0f);
    for (MixerBuffer* b : buffers_) b->advance(seconds, recorded_.data() + at, frames, rate_);
}

bool Mixer::writeRecording(const std::string& path, std::string& error) const {
    SF_INFO info{};
    info.samplerate = int(rate_);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = std::string("cannot write ") + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Samples past full scale are clipped, not wrapped, when converted to 16 bits. With a sink,
    // recorded_ stays empty, so the file gets no frames.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = sf_count_t(recorded_.size() / 2);
    const sf_count_t written = sf_writef_float(file, recorded_.data(), frames);
    sf_close(file);
    if (written != frames) {
        error = "cannot write " + path + ": short write";
        return false;
    }
    return true;
}

}  // namespace platform::sound
