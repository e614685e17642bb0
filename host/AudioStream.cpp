/*
 * Writes stereo float samples to a 16-bit PCM WAV file through libsndfile, holding them in memory
 * and writing about a second at a time. open closes any earlier file and starts a new one, write
 * appends interleaved frames, and close flushes, closes and reports the first write failure;
 * discard also deletes the file.
 */
#include "host/AudioStream.h"

#include <sndfile.h>

#include <cstdio>

namespace host {

AudioStream::~AudioStream() {
    std::string ignored;
    close(ignored);
}

bool AudioStream::open(const std::string& path, std::uint32_t rate, std::string& error) {
    std::string ignored;
    close(ignored);
    SF_INFO info{};
    info.samplerate = int(rate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file_) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Clipping pins floats beyond full scale instead of letting them wrap in 16 bits; the header
    // is updated after each write.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_command(file_, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    path_ = path;
    rate_ = rate;
    error_.clear();
    held_.clear();
    // Two values a frame: 48000 Hz reserves 96000 floats, one second.
    held_.reserve(2 * std::size_t(rate));
    return true;
}

void AudioStream::write(const float* samples, std::size_t frames) {
    if (!file_) return;
    held_.insert(held_.end(), samples, samples + 2 * frames);
    if (held_.size() >= 2 * std::size_t(rate_)) flush();
}

void AudioStream::flush() {
    const sf_count_t frames = sf_count_t(held_.size() / 2);
    // Only the first failure is kept for close to report.
    if (frames > 0 && sf_writef_float(file_, held_.data(), frames) != frames && error_.empty())
        error_ = "cannot write " + path_ + ": " + sf_strerror(file_);
    held_.clear();
}

bool AudioStream::close(std::string& error) {
    if (!file_) return true;
    flush();
    sf_close(file_);
    file_ = nullptr;
    if (error_.empty()) return true;
    error = error_;
    return false;
}

void AudioStream::discard() {
    std::string ignored;
    close(ignored);
    // path_ survives close, so the last opened file is removed even when already closed.
    if (!path_.empty()) std::remove(path_.c_str());
}

}  // namespace host
