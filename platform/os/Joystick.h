#pragma once

#include <cstdint>

// The extended joystick-position record and its read, in the Windows shape.
namespace platform::os {

enum : std::uint32_t { JOY_RETURNALL = 0xFF, JOYSTICK_COUNT = 16 };

struct JoyInfoEx {
    std::uint32_t size;
    std::uint32_t flags;
    std::uint32_t x, y, z, r, u, v;
    std::uint32_t buttons;
    std::uint32_t buttonNumber;
    std::uint32_t pov;
    std::uint32_t reserved1, reserved2;
};

// Fills the record of joystick id; false when the joystick is absent.
bool readJoystick(std::uint32_t id, JoyInfoEx& info);

class JoystickSource {
public:
    virtual ~JoystickSource() = default;
    virtual bool read(std::uint32_t id, JoyInfoEx& info) = 0;
};
void setJoystickSource(JoystickSource* source);

}  // namespace platform::os
