#pragma once

#include <cmath>
#include <vector>

#include "platform/gfx/GdiplusTypes.h"

namespace platform::gfx {

// A line of a colour and width (world units), solid or dashed: a custom
// dash array holds the lengths of dashes and gaps in turn, in multiples of
// the width, each dash with flat ends.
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
    // At least two positive finite lengths; an empty array (count 0) makes
    // the pen solid again.
    Status SetDashPattern(const REAL* lengths, int count) {
        if (count == 0) {
            dashes_.clear();
            return Ok;
        }
        if (!lengths || count < 2) return keep(InvalidParameter);
        for (int i = 0; i < count; ++i)
            if (!(lengths[i] > 0) || !std::isfinite(lengths[i])) return keep(InvalidParameter);
        dashes_.assign(lengths, lengths + count);
        return Ok;
    }
    int GetDashPatternCount() const { return int(dashes_.size()); }
    const std::vector<REAL>& dashPattern() const { return dashes_; }

private:
    Color color_;
    REAL width_;
    std::vector<REAL> dashes_;
};

}  // namespace platform::gfx
