#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;

namespace host {

// A recording of the module's sounds written as it is made: 16-bit stereo
// WAV, a second at a time, its header brought up to date with each write, so
// that a run stopped or cut short leaves a whole file of what it played and
// a long flight needs no more memory than a short one.
class AudioStream {
public:
    AudioStream() = default;
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    bool open(const std::string& path, std::uint32_t rate, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    // Interleaved stereo frames, full scale 1.0.
    void write(const float* samples, std::size_t frames);
    // Writes what is held and closes; false with the first write's error.
    bool close(std::string& error);
    // Closes and deletes the file (a recording not worth keeping).
    void discard();

private:
    void flush();

    sf_private_tag* file_ = nullptr;
    std::string path_;
    std::uint32_t rate_ = 0;
    std::vector<float> held_;
    std::string error_;
};

}  // namespace host
