/*
 * Declares the device object that creates MixerBuffer objects on the process-wide Mixer.
 */
#pragma once

#include "platform/sound/DirectSound.h"

namespace platform::sound {

class Mixer;

// The stand-in sound device: its buffers play through the Mixer.
class MixerDevice : public DirectSound8 {
public:
    explicit MixerDevice(Mixer& mixer) : mixer_(mixer) {}

    Result setCooperativeLevel(os::WindowHandle window, std::uint32_t level) override;
    Result createSoundBuffer(const BufferDesc* desc, DirectSoundBuffer** buffer) override;
    Result duplicateSoundBuffer(DirectSoundBuffer* original, DirectSoundBuffer** duplicate) override;
    std::uint32_t addRef() override;
    std::uint32_t release() override;

    std::uint32_t cooperativeLevel() const { return level_; }

private:
    // The destructor is private, so only release deletes the device.
    ~MixerDevice() override = default;

    Mixer& mixer_;
    // The one reference that the creator holds.
    std::uint32_t refs_ = 1;
    // Stays zero until setCooperativeLevel accepts a level from 1 to 4.
    std::uint32_t level_ = 0;
};

}  // namespace platform::sound
