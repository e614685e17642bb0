#pragma once

#include <memory>

#include "platform/gfx/Image.h"

class IAircraft;

namespace host {

// The engine instruments' panel picture: the dial faces the panel bitmap
// holds (scales, ticks, limit lines and labels, laid where the module's
// pointers pivot), and the module's drawing over them with its black keyed
// out, as the panel shows a gauge image that is not opaque.
struct EngineFaces {
    // The N1 dials' red line, % (our panel's stand-in limit).
    static constexpr float N1_RED_LINE = 106;
    // The faces alone, at the display's size; the fuel flow scale in the
    // unit the fuel system shows.
    static std::unique_ptr<platform::gfx::Bitmap> draw(bool fuelInKg);
    // The display's picture over the faces. The unit comes from the aircraft
    // (pounds without a fuel system).
    static std::unique_ptr<platform::gfx::Bitmap> compose(IAircraft* root, platform::gfx::Image& display);
};

}  // namespace host
