#pragma once

#include <memory>

#include "platform/gfx/Image.h"

namespace host {

// A radar picture of weather the host makes up: a few storm cells ahead of
// the antenna (at the bottom centre of a square picture), rain green at their
// edges, yellow within and red at their cores, with ragged edges, on black
// (which the bridge keys out). The same picture every time.
struct WeatherPicture {
    static constexpr int SIZE = 380;
    static constexpr platform::gfx::ARGB LIGHT = 0xFF00B400;
    static constexpr platform::gfx::ARGB MODERATE = 0xFFF0E000;
    static constexpr platform::gfx::ARGB HEAVY = 0xFFE00000;

    static std::unique_ptr<platform::gfx::Bitmap> draw();
};

}  // namespace host
