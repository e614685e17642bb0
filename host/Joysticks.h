#pragma once

#include <cstdint>

#include "platform/os/Joystick.h"

namespace host {

// The 16 joystick slots: each present with its axes, or absent.
class Joysticks : public platform::os::JoystickSource {
public:
    void set(std::uint32_t id, std::uint32_t x, std::uint32_t y);
    void setAbsent(std::uint32_t id);

    // platform::os::JoystickSource
    bool read(std::uint32_t id, platform::os::JoyInfoEx& info) override;

private:
    platform::os::JoyInfoEx joysticks_[platform::os::JOYSTICK_COUNT]{};
    bool present_[platform::os::JOYSTICK_COUNT]{};
};

}  // namespace host
