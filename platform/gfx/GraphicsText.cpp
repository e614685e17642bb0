// Drawing and measuring text.
#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/gfx/Finite.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Utf16.h"

namespace platform::gfx {

namespace {

std::size_t textLength(const char16_t* text, int length) {
    // A negative length means the text ends at its first zero character.
    if (length >= 0) return std::size_t(length);
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Far enough to stand for "no edge" in a direction the layout has no size.
constexpr double UNBOUNDED = 1e7;

// The mask of the text shown from the baseline origin (x, baseline) under
// the transform at, the anchor pixel at the device origin; false when the
// font cannot show it.
bool textMask(const Font& font, const std::string& utf8, int hint, const cairo_matrix_t& at, double x,
              double baseline, ShapeMask& mask) {
    // The text's box, and as far again as its size.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The four corners of the text's box, advance wide and one line high from the top at baseline
    // - ascent, are mapped to device space. corner is 0 only for the first corner, which seeds the
    // bounds.
    int corner = 0;
    for (double cx : {x, x + font.advance(utf8)})
        for (double cy : {baseline - font.ascent(), baseline - font.ascent() + font.lineSpacing()}) {
            double px = cx, py = cy;
            cairo_matrix_transform_point(&at, &px, &py);
            x1 = corner ? std::min(x1, px) : px, x2 = corner ? std::max(x2, px) : px;
            y1 = corner ? std::min(y1, py) : py, y2 = corner ? std::max(y2, py) : py;
            ++corner;
        }
    // The font's size in device pixels, taken from the larger column length of the transform, plus
    // 2. For example, pixelSize 16 at scale 2 gives 34.
    const double margin = font.pixelSize() * std::max(std::hypot(at.xx, at.yx), std::hypot(at.xy, at.yy)) + 2;
    const int left = int(std::floor(x1 - margin)), top = int(std::floor(y1 - margin));
    const int width = int(std::ceil(x2 + margin)) - left, height = int(std::ceil(y2 + margin)) - top;
    // Over 4096 pixels either way, no mask is made; the caller then draws through Cairo.
    if (width > 4096 || height > 4096) return false;
    bool shown = true;
    mask = rasterise(left, top, width, height, [&](cairo_t* cr) {
        cairo_set_matrix(cr, &at);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        // shown reports whether the font could show the text inside the rasterise callback.
        shown = font.show(cr, utf8, hint, x, baseline);
    });
    return shown;
}

}  // namespace

// Returns true only when it has drawn the text from a cached mask. Returning false, for a disabled
// cache, a non-solid brush, a translucent copy, no glyph offsets, a glyph far off any surface, or
// a mask not found or made, leaves the drawing to Cairo. brush must not be null.
bool Graphics::textFromMask(const std::string& utf8, const Font* font, double x, double baseline,
                            const Brush* brush) {
    ShapeMaskCache& masks = context_->shapeMasks();
    if (!masks.enabled() || brush->GetType() != BrushType::Solid) return false;
    const ARGB color = static_cast<const SolidBrush*>(brush)->value();
    // Copying a translucent colour replaces what lies under its edges: Cairo's.
    if (quality_.compositingMode == CompositingModeSourceCopy && color >> 24 != 0xFF) return false;
    const int hint = quality_.textHint;
    const std::vector<std::pair<double, double>>& offsets = font->glyphOffsets(utf8, hint);
    if (offsets.empty()) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Cairo puts each glyph on the whole device pixel nearest its place: a
    // text looks the same wherever those pixels lie alike.
    thread_local std::vector<std::int64_t> key;
    // thread_local, so each thread reuses one buffer; assign clears the last key. The key starts
    // with a fixed entry, the hint and the style.
    key.assign({2, hint, font->GetStyle()});
    auto add = [](double v) { key.push_back(std::bit_cast<std::int64_t>(v)); };
    // Sizes and the transform's linear part are keyed by bit pattern, so only exactly equal values
    // match.
    for (double v : {font->pixelSize(), m.xx, m.yx, m.xy, m.yy}) add(v);
    // Each string is preceded by its length, so "ab" then "c" keys differently from "a" then "bc".
    for (const std::string* text : {&font->familyName(), &utf8}) {
        key.push_back(std::int64_t(text->size()));
        for (unsigned char c : *text) key.push_back(c);
    }
    std::int64_t anchorX = 0, anchorY = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const double ux = x + offsets[i].first, uy = baseline + offsets[i].second;
        // Rounds to the nearest device pixel, halves upward: 3.5 gives 4 and -2.5 gives -2.
        const double dx = std::floor(m.xx * ux + m.xy * uy + m.x0 + 0.5);
        const double dy = std::floor(m.yx * ux + m.yy * uy + m.y0 + 0.5);
        // Nowhere on a surface.
        if (!(std::fabs(dx) < ShapeMaskCache::FARTHEST && std::fabs(dy) < ShapeMaskCache::FARTHEST)) return false;
        // Positions are kept relative to the first glyph. The translation itself is not in the
        // key, so the same text moved by whole pixels finds the same mask.
        if (i == 0) anchorX = std::int64_t(dx), anchorY = std::int64_t(dy);
        key.push_back(std::int64_t(dx) - anchorX);
        key.push_back(std::int64_t(dy) - anchorY);
    }
    bool make = false;
    const ShapeMask* mask = masks.find(key, make);
    // find sets make when this call should build the missing mask; with neither a mask nor make,
    // the caller draws through Cairo.
    if (!mask && !make) return false;
    if (!mask) {
        // The mask is drawn with the anchor pixel at the device origin, so it does not depend on
        // where the text lands; blendMask puts it back at the anchor.
        cairo_matrix_t at = m;
        at.x0 -= double(anchorX);
        at.y0 -= double(anchorY);
        ShapeMask made;
        if (!textMask(*font, utf8, hint, at, x, baseline, made)) return false;
        mask = masks.keep(key, std::move(made));
    }
    blendMask(context_->surface(), *mask, int(anchorX), int(anchorY), color, pixels_);
    return true;
}

void Graphics::describeText(RecordedCall& r, const char16_t* text, int length, const Font* font, const RectF& layout,
                            bool inRect, const StringFormat* format) const {
    // Text, font, format and, for a rectangle layout, its device corners are copied into the
    // record; absent inputs leave those fields alone.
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
    // Bad arguments or an unavailable font give InvalidParameter, and a font with no scaled font
    // for the hint gives GenericError. Empty text draws nothing but still gets a placed box.
    Status s = cr_ && text && font && brush && finite({layout.X, layout.Y, layout.Width, layout.Height})
                   ? Ok
                   : InvalidParameter;
    if (s == Ok && !font->IsAvailable()) s = InvalidParameter;
    // Stays a zero-size box at the layout origin when the checks fail, so the record still has a
    // point.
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
            // The larger column length of the transform, which is the most it can stretch a
            // length.
            const double scale = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
            const PointF corners[] = {{placed.X, placed.Y},
                                      {placed.X + placed.Width, placed.Y + placed.Height},
                                      {placed.X + placed.Width, placed.Y},
                                      {placed.X, placed.Y + placed.Height}};
            if (Clipped inside = within(corners, 4, font->pixelSize() * scale + 2)) {
                // Clipped only for a rectangle layout without NoClip that has at least one
                // positive side; a point layout never clips.
                const bool clipped = inRect && !(format && (format->GetFormatFlags() & StringFormatFlagsNoClip)) &&
                                     (layout.Width > 0 || layout.Height > 0);
                // A text clipped to its box is always Cairo's to draw.
                if (clipped) {
                    inside.forCairo();
                    cairo_save(cr_);
                    // A side of zero or negative size gets no edge. For example, layout {10, 20,
                    // 100, 0} clips x to 10 through 110 and y to plus or minus 1e7.
                    const double x = layout.Width > 0 ? layout.X : -UNBOUNDED;
                    const double y = layout.Height > 0 ? layout.Y : -UNBOUNDED;
                    const double w = layout.Width > 0 ? layout.Width : 2 * UNBOUNDED;
                    const double h = layout.Height > 0 ? layout.Height : 2 * UNBOUNDED;
                    cairo_new_path(cr_);
                    cairo_rectangle(cr_, x, y, w, h);
                    // Set before the clip, so the box's clip has hard pixel edges; cairo_restore
                    // brings the antialias back.
                    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
                    cairo_clip(cr_);
                }
                cairo_new_path(cr_);
                const double baseline = placed.Y + font->ascent();
                // Clipped text skips the mask cache. Otherwise Cairo draws only when textFromMask
                // declines.
                if (clipped || !textFromMask(utf8, font, placed.X, baseline, brush)) {
                    inside.forCairo();
                    setSource(brush);
                    if (!font->show(cr_, utf8, quality_.textHint, placed.X, baseline)) s = GenericError;
                    cairo_new_path(cr_);
                }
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
            // The box is recorded only on success, at the device point of its top left.
            if (s == Ok) r.box = {at.X, at.Y, placed.Width, placed.Height};
        }
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::measureText(const char16_t* text, int length, const Font* font, const RectF& layout, bool inRect,
                             const StringFormat* format, RectF* box) {
    // Needs no drawing context. On failure box, when given, becomes zero-size at the layout
    // origin.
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
    // A point layout has no size and is never clipped; the overload without a format passes null.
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
    // The box comes from placeTextBox, as drawText places it, and the call is recorded with that
    // box.
    return measureText(text, length, font, layoutRect, true, format, box);
}

}  // namespace platform::gfx
