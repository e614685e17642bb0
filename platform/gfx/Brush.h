#pragma once

#include "platform/gfx/GdiplusTypes.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace platform::gfx {

enum class BrushType { Solid, Hatch };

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

// A two-colour pattern. Style 12 (HatchStyle50Percent) is a one-pixel
// checkerboard laid on the device's pixel grid whatever the world transform
// (not moved, scaled or turned with it): the foreground where the device x + y
// is even, the background where it is odd. Another style keeps
// NotImplemented and fills nothing.
class HatchBrush : public Brush {
public:
    HatchBrush(HatchStyle style, const Color& foreColor, const Color& backColor = Color(0xFF000000));
    ~HatchBrush() override;
    HatchBrush(const HatchBrush&) = delete;
    HatchBrush& operator=(const HatchBrush&) = delete;

    HatchStyle GetHatchStyle() const { return style_; }
    Status GetForegroundColor(Color* color) const;
    Status GetBackgroundColor(Color* color) const;
    ARGB foreground() const { return fore_.GetValue(); }
    ARGB background() const { return back_.GetValue(); }
    // The repeating pattern in device pixels; null for a style not drawn.
    cairo_pattern_t* pattern() const { return pattern_; }

private:
    HatchStyle style_;
    Color fore_;
    Color back_;
    cairo_pattern_t* pattern_ = nullptr;
};

// The colour a recording keeps for a brush: a hatch's foreground.
inline ARGB brushColor(const Brush* brush) {
    if (!brush) return 0;
    if (brush->GetType() == BrushType::Hatch) return static_cast<const HatchBrush*>(brush)->foreground();
    return static_cast<const SolidBrush*>(brush)->value();
}

}  // namespace platform::gfx
