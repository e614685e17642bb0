#pragma once

#include "platform/gfx/GdiplusTypes.h"

namespace platform::gfx {

enum class BrushType { Solid };

// What fills a shape or colours text. Later kinds of brush derive from it.
class Brush : public LastStatus {
public:
    virtual ~Brush() = default;
    BrushType GetType() const { return type_; }

protected:
    explicit Brush(BrushType type) : type_(type) {}

private:
    BrushType type_;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : Brush(BrushType::Solid), color_(color) {}
    Status GetColor(Color* color) const {
        if (!color) return keep(InvalidParameter);
        *color = color_;
        return Ok;
    }
    Status SetColor(const Color& color) {
        color_ = color;
        return Ok;
    }
    ARGB value() const { return color_.GetValue(); }

private:
    Color color_;
};

}  // namespace platform::gfx
