/*
 * Hands each read to the source last set; without one, or for an id of 16 or more, it fails.
 */
#include "platform/os/Joystick.h"

namespace platform::os {

namespace {
JoystickSource* g_source = nullptr;
}

void setJoystickSource(JoystickSource* source) { g_source = source; }

bool readJoystick(std::uint32_t id, JoyInfoEx& info) {
    if (!g_source || id >= JOYSTICK_COUNT) return false;
    return g_source->read(id, info);
}

}  // namespace platform::os
