#pragma once

#include <cmath>

#include "platform/gfx/GdiplusTypes.h"

namespace platform::gfx {

// A solid line of a colour and width (world units).
class Pen : public LastStatus {
public:
    explicit Pen(const Color& color, REAL width = 1.0f) : color_(color), width_(width) {
        if (!(width >= 0) || !std::isfinite(width)) {
            width_ = 1.0f;
            keep(InvalidParameter);
        }
    }
    Status GetColor(Color* color) const {
        if (!color) return keep(InvalidParameter);
        *color = color_;
        return Ok;
    }
    Status SetColor(const Color& color) {
        color_ = color;
        return Ok;
    }
    REAL GetWidth() const { return width_; }
    Status SetWidth(REAL width) {
        if (!(width >= 0) || !std::isfinite(width)) return keep(InvalidParameter);
        width_ = width;
        return Ok;
    }
    ARGB value() const { return color_.GetValue(); }

private:
    Color color_;
    REAL width_;
};

}  // namespace platform::gfx
