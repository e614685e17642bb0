#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::sound {

class MixerBuffer;

// The stand-in sound device's engine: every buffer of every device, played in
// the host's simulated time, and an optional recording of what they play
// (interleaved stereo). One per process.
class Mixer {
public:
    static Mixer& instance();

    // Back to a working device without a recording; buffers stay with their owners.
    void reset();

    // The host's time passes: every playing buffer plays on.
    void advance(double seconds);
    double time() const { return time_; }

    // Where the mix goes as it is made: interleaved stereo frames, full
    // scale 1.0, each call the next stretch of the recording.
    using RecordingSink = std::function<void(const float* samples, std::size_t frames)>;
    // Without a sink the mix is kept whole in recorded().
    void startRecording(std::uint32_t rate = 22050, RecordingSink sink = {});
    void stopRecording();
    bool isRecording() const { return recording_; }
    std::uint32_t recordingRate() const { return rate_; }
    // Interleaved stereo samples, full scale 1.0.
    const std::vector<float>& recorded() const { return recorded_; }
    // Writes the recording as a 16-bit stereo WAV file (a host path).
    bool writeRecording(const std::string& path, std::string& error) const;

    const std::vector<MixerBuffer*>& buffers() const { return buffers_; }
    // Every buffer is lost, as when another program takes the device.
    void loseAllBuffers();

    // What the device does, for tests: no device at all; buffers created
    // without 3D virtualization (a success that says so); restores that
    // still find the buffer lost before one succeeds.
    bool deviceAvailable = true;
    bool noVirtualization = false;
    int restoreFailures = 0;

    // The file each new buffer's sound comes from: the last wave file the
    // multimedia reader opened (the module reads a file, then makes its buffer).
    void noteOpenedFile(const std::string& windowsPath) { openedFile_ = windowsPath; }
    const std::string& openedFile() const { return openedFile_; }
    // Called each time a buffer starts playing, with its file ("" for none).
    std::function<void(const std::string& file)> onStart;

    void add(MixerBuffer* buffer);
    void remove(MixerBuffer* buffer);

private:
    Mixer() = default;

    std::vector<MixerBuffer*> buffers_;
    double time_ = 0;
    bool recording_ = false;
    std::uint32_t rate_ = 22050;
    double recordingStart_ = 0;
    std::vector<float> recorded_;
    RecordingSink sink_;
    std::vector<float> stretch_;  // what the sink is handed, reused
    std::string openedFile_;
};

}  // namespace platform::sound
