/*
 * Holds scripted axes for each joystick slot and answers reads from them. Out-of-range ids are
 * ignored by set and read as absent.
 */
#include "host/Joysticks.h"

namespace host {

void Joysticks::set(std::uint32_t id, std::uint32_t x, std::uint32_t y) {
    if (id >= platform::os::JOYSTICK_COUNT) return;
    // Setting axes also marks the slot present; the slot's other fields keep their values.
    present_[id] = true;
    joysticks_[id].x = x;
    joysticks_[id].y = y;
}

void Joysticks::setAbsent(std::uint32_t id) {
    if (id < platform::os::JOYSTICK_COUNT) present_[id] = false;
}

bool Joysticks::read(std::uint32_t id, platform::os::JoyInfoEx& info) {
    if (id >= platform::os::JOYSTICK_COUNT || !present_[id]) return false;
    // The caller's size and flags stay its own.
    std::uint32_t size = info.size, flags = info.flags;
    info = joysticks_[id];
    info.size = size;
    info.flags = flags;
    return true;
}

}  // namespace host
