#pragma once

#include <memory>
#include <string>

#include "module/Slots.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Image.h"

class IAircraft;

namespace host {

// The simulator's panel: the gauges that draw the module's displays, each
// into a surface of its own at the display's size, kept from draw to draw.
class Panel {
public:
    struct Display {
        const char* name;  // as scenarios name it: "cdu", "pfd1", ...
        DisplaySlot slot;
        int width;
        int height;
        // It draws by its own clock rather than the frame throttle: a draw
        // that leaves the surface alone keeps its last picture, and is no failure.
        bool ownClock;
    };
    // Every display slot, by name; null for an unknown name.
    static const Display* find(const std::string& name);
    static const Display* find(DisplaySlot slot);

    // The display's surface, made at its size on first use.
    platform::gfx::DeviceContext* surface(DisplaySlot slot);

    // Draws the display as its gauge does (no inhibit), and again while its
    // frame throttle skips the draw, at most `tries` times (once for a display
    // on its own clock). False, with the reason, for an empty slot or a
    // throttled display that drew nothing.
    bool draw(IAircraft* root, DisplaySlot slot, std::string& error, int tries = 100);
    // One frame of the panel: every display steps what its draws step, as
    // the simulator's panel steps it by drawing its gauges each frame, so that
    // a snapshot shows what the cockpit shows then. The displays on their own
    // clock draw into their surface (a picture every 10 s: the page the
    // cockpit shows); the others are drawn without a device context, which
    // steps their alert timers and latches and draws nothing, for a picture
    // every frame would cost far more than the flight.
    void stepDisplays(IAircraft* root);
    // draw, then the display as the panel shows it, as a PNG file: the
    // engine instruments over their dial faces, the IRS display in its unit
    // with the selectors; the others as their surface is (the kept picture
    // of a display on its own clock that did not draw again).
    bool snapshot(IAircraft* root, const std::string& name, const std::string& path, std::string& error);

private:
    // Bitmaps, so that the panel can draw a surface into its picture.
    std::unique_ptr<platform::gfx::Bitmap> surfaces_[DISPLAY_SLOTS];
};

}  // namespace host
