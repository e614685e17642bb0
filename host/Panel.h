#pragma once

#include <memory>
#include <string>

#include "module/Slots.h"
#include "platform/gfx/DeviceContext.h"

class IAircraft;

namespace host {

// The simulator's panel: the gauges that draw the module's displays, each
// into a surface of its own at the display's size, kept from draw to draw.
class Panel {
public:
    struct Display {
        const char* name;  // as scenarios name it: "cdu", "pfd1", ...
        DisplaySlot slot;
        int width;         // 0 while no display of that slot brings its size
        int height;
    };
    // Every display slot, by name; null for an unknown name.
    static const Display* find(const std::string& name);
    static const Display* find(DisplaySlot slot);

    // The display's surface, made at its size on first use; null for a slot
    // without a size.
    platform::gfx::DeviceContext* surface(DisplaySlot slot);

    // Draws the display as its gauge does (no inhibit), and again while its
    // frame throttle skips the draw, at most `tries` times. False, with the
    // reason, for an empty slot or a display that drew nothing.
    bool draw(IAircraft* root, DisplaySlot slot, std::string& error, int tries = 100);
    // draw, then the surface as a PNG file.
    bool snapshot(IAircraft* root, const std::string& name, const std::string& path, std::string& error);

private:
    std::unique_ptr<platform::gfx::DeviceContext> surfaces_[DISPLAY_SLOTS];
};

}  // namespace host
