#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/DirectSound.h"

namespace platform::sound {

class Mixer;

// The sound memory of a buffer, shared with its duplicates.
struct SoundMemory {
    WaveFormatEx format{};
    std::vector<std::uint8_t> bytes;
    std::string file;  // the wave file it was made from (Windows path), or ""
};

// One buffer of the stand-in device. It plays in the host's simulated time:
// Mixer::advance moves its play cursor at the format's rate and mixes what it
// plays into the recording.
class MixerBuffer : public DirectSoundBuffer {
public:
    MixerBuffer(Mixer& mixer, std::shared_ptr<SoundMemory> memory, std::uint32_t flags);

    Result getStatus(std::uint32_t* status) override;
    Result lock(std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* bytes1, void** part2,
                std::uint32_t* bytes2, std::uint32_t flags) override;
    Result unlock(void* part1, std::uint32_t bytes1, void* part2, std::uint32_t bytes2) override;
    Result play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags) override;
    Result stop() override;
    Result setCurrentPosition(std::uint32_t position) override;
    Result getCurrentPosition(std::uint32_t* play, std::uint32_t* write) override;
    Result setVolume(std::int32_t volume) override;
    Result getVolume(std::int32_t* volume) override;
    Result restore() override;
    std::uint32_t addRef() override;
    std::uint32_t release() override;

    // State as the tests read it.
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return playing_ && looping_; }
    bool isLost() const { return lost_; }
    std::int32_t volume() const { return volume_; }
    std::uint32_t positionBytes() const;
    std::uint32_t sizeBytes() const { return std::uint32_t(memory_->bytes.size()); }
    const WaveFormatEx& format() const { return memory_->format; }
    std::uint32_t flags() const { return flags_; }
    // How often play has started it.
    std::uint32_t starts() const { return starts_; }
    const std::string& file() const { return memory_->file; }
    const std::shared_ptr<SoundMemory>& memory() const { return memory_; }
    // Makes it lost, as when another program takes the sound device.
    void lose();

    // Plays for the given time. With a mix (interleaved stereo at outRate,
    // outFrames long) the samples are added to it at the buffer's volume.
    void advance(double seconds, float* mix, std::size_t outFrames, std::uint32_t outRate);

private:
    ~MixerBuffer() override;
    std::size_t frameCount() const;
    float sample(std::size_t frame, unsigned channel) const;

    Mixer& mixer_;
    std::shared_ptr<SoundMemory> memory_;
    std::uint32_t flags_;
    std::uint32_t refs_ = 1;
    bool playing_ = false;
    bool looping_ = false;
    bool lost_ = false;
    bool locked_ = false;
    std::int32_t volume_ = 0;
    double framePosition_ = 0;
    std::uint32_t starts_ = 0;
};

}  // namespace platform::sound
