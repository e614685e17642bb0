// Drawing and measuring text.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/Finite.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Utf16.h"

namespace platform::gfx {

namespace {

std::size_t textLength(const char16_t* text, int length) {
    if (length >= 0) return std::size_t(length);
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Far enough to stand for "no edge" in a direction the layout has no size.
constexpr double UNBOUNDED = 1e7;

}  // namespace

void Graphics::describeText(RecordedCall& r, const char16_t* text, int length, const Font* font, const RectF& layout,
                            bool inRect, const StringFormat* format) const {
    if (text) r.text.assign(text, textLength(text, length));
    if (font) {
        r.fontFamily = font->familyName();
        r.fontPixels = font->pixelSize();
        r.fontStyle = font->GetStyle();
    }
    if (format) {
        r.alignment = format->GetAlignment();
        r.lineAlignment = format->GetLineAlignment();
    }
    if (cr_ && inRect) r.area = deviceCorners(layout.X, layout.Y, layout.Width, layout.Height);
}

Status Graphics::drawText(const char16_t* text, int length, const Font* font, const RectF& layout,
                          bool inRect, const StringFormat* format, const Brush* brush) {
    Status s = cr_ && text && font && brush && finite({layout.X, layout.Y, layout.Width, layout.Height})
                   ? Ok
                   : InvalidParameter;
    if (s == Ok && !font->IsAvailable()) s = InvalidParameter;
    RectF placed{layout.X, layout.Y, 0, 0};
    if (s == Ok) {
        const std::string utf8 = utf8FromUtf16(text, length);
        placed = placeTextBox(REAL(font->advance(utf8)), REAL(font->lineSpacing()), layout, format);
        if (!font->scaledFont(quality_.textHint)) {
            s = GenericError;
        } else if (!utf8.empty()) {
            // Glyphs may reach past the text's box: by up to its size, generously.
            cairo_matrix_t m;
            cairo_get_matrix(cr_, &m);
            const double scale = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
            const PointF corners[] = {{placed.X, placed.Y},
                                      {placed.X + placed.Width, placed.Y + placed.Height},
                                      {placed.X + placed.Width, placed.Y},
                                      {placed.X, placed.Y + placed.Height}};
            if (const Clipped inside = within(corners, 4, font->pixelSize() * scale + 2)) {
                const bool clipped = inRect && !(format && (format->GetFormatFlags() & StringFormatFlagsNoClip)) &&
                                     (layout.Width > 0 || layout.Height > 0);
                if (clipped) {
                    cairo_save(cr_);
                    const double x = layout.Width > 0 ? layout.X : -UNBOUNDED;
                    const double y = layout.Height > 0 ? layout.Y : -UNBOUNDED;
                    const double w = layout.Width > 0 ? layout.Width : 2 * UNBOUNDED;
                    const double h = layout.Height > 0 ? layout.Height : 2 * UNBOUNDED;
                    cairo_new_path(cr_);
                    cairo_rectangle(cr_, x, y, w, h);
                    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
                    cairo_clip(cr_);
                }
                setSource(brush);
                cairo_new_path(cr_);
                if (!font->show(cr_, utf8, quality_.textHint, placed.X, placed.Y + font->ascent())) s = GenericError;
                cairo_new_path(cr_);
                if (clipped) cairo_restore(cr_);
            }
        }
    }
    if (recording()) {
        RecordedCall r = drawing(Call::DrawString, s);
        r.color = brushColor(brush);
        describeText(r, text, length, font, layout, inRect, format);
        if (cr_) {
            const PointF at = toDevice(placed.X, placed.Y);
            r.points = {at};
            if (s == Ok) r.box = {at.X, at.Y, placed.Width, placed.Height};
        }
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::measureText(const char16_t* text, int length, const Font* font, const RectF& layout, bool inRect,
                             const StringFormat* format, RectF* box) {
    Status s = text && font && box && font->IsAvailable() ? Ok : InvalidParameter;
    if (s == Ok) {
        const std::string utf8 = utf8FromUtf16(text, length);
        *box = placeTextBox(REAL(font->advance(utf8)), REAL(font->lineSpacing()), layout, format);
    } else if (box) {
        *box = {layout.X, layout.Y, 0, 0};
    }
    if (recording()) {
        RecordedCall r{Call::MeasureString};
        r.status = s;
        describeText(r, text, length, font, layout, inRect, format);
        if (cr_) r.points = {toDevice(layout.X, layout.Y)};
        if (box) r.box = *box;
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::DrawString(const char16_t* text, int length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    return drawText(text, length, font, {origin.X, origin.Y, 0, 0}, false, nullptr, brush);
}

Status Graphics::DrawString(const char16_t* text, int length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    return drawText(text, length, font, {origin.X, origin.Y, 0, 0}, false, format, brush);
}

Status Graphics::DrawString(const char16_t* text, int length, const Font* font, const RectF& layoutRect,
                            const StringFormat* format, const Brush* brush) {
    return drawText(text, length, font, layoutRect, true, format, brush);
}

Status Graphics::MeasureString(const char16_t* text, int length, const Font* font, const PointF& origin, RectF* box) {
    return measureText(text, length, font, {origin.X, origin.Y, 0, 0}, false, nullptr, box);
}

Status Graphics::MeasureString(const char16_t* text, int length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* box) {
    return measureText(text, length, font, {origin.X, origin.Y, 0, 0}, false, format, box);
}

Status Graphics::MeasureString(const char16_t* text, int length, const Font* font, const RectF& layoutRect,
                               const StringFormat* format, RectF* box) {
    return measureText(text, length, font, layoutRect, true, format, box);
}

}  // namespace platform::gfx
