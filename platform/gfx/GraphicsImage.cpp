// Drawing images.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/Finite.h"
#include "platform/gfx/Graphics.h"

namespace platform::gfx {

namespace {

// The whole pixels under the source rectangle, within the image.
struct PixelSpan {
    int x0, y0, x1, y1;
};

PixelSpan spanOf(const RectF& src, const DeviceContext& image) {
    // Clamped before the conversion: a source far outside the image stays defined.
    auto within = [](double v, int most) { return int(std::clamp(v, 0.0, double(most))); };
    return {within(std::floor(src.X), image.width()), within(std::floor(src.Y), image.height()),
            within(std::ceil(double(src.X) + src.Width), image.width()),
            within(std::ceil(double(src.Y) + src.Height), image.height())};
}

// A copy of the span as 32-bit ARGB in which the keyed pixels are
// transparent black.
cairo_surface_t* keyedCopy(const DeviceContext& image, const PixelSpan& span, const ImageAttributes& attributes) {
    cairo_surface_t* pixels = image.surface();
    cairo_surface_t* copy =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(span.x1 - span.x0, 1), std::max(span.y1 - span.y0, 1));
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) return copy;
    cairo_surface_flush(copy);
    const unsigned char* from = cairo_image_surface_get_data(pixels);
    const int fromStride = cairo_image_surface_get_stride(pixels);
    unsigned char* to = cairo_image_surface_get_data(copy);
    const int toStride = cairo_image_surface_get_stride(copy);
    const bool opaque = image.format() == PixelFormat24bppRGB;
    // Read in place (the caller has flushed the surface), not pixel by pixel.
    for (int y = span.y0; y < span.y1; ++y) {
        for (int x = span.x0; x < span.x1; ++x) {
            std::uint32_t p = 0;
            std::memcpy(&p, from + y * fromStride + 4 * x, 4);
            if (attributes.keysOut(image.straight(p)))
                p = 0;
            else if (opaque)
                p |= 0xFF000000u;
            std::memcpy(to + (y - span.y0) * toStride + 4 * (x - span.x0), &p, 4);
        }
    }
    cairo_surface_mark_dirty(copy);
    return copy;
}

}  // namespace

Status Graphics::paintImage(DeviceContext& source, const RectF& dest, const RectF& src,
                            const ImageAttributes* attributes) {
    // Only the source rectangle's overlap with the image is drawn, into the
    // matching rectangle of the destination.
    const double kx = double(dest.Width) / src.Width, ky = double(dest.Height) / src.Height;
    const double sx0 = std::max<double>(src.X, 0), sy0 = std::max<double>(src.Y, 0);
    const double sx1 = std::min(double(src.X) + src.Width, double(source.width()));
    const double sy1 = std::min(double(src.Y) + src.Height, double(source.height()));
    if (!(sx1 > sx0 && sy1 > sy0)) return Ok;
    const RectF part{REAL(sx0), REAL(sy0), REAL(sx1 - sx0), REAL(sy1 - sy0)};
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_matrix_translate(&m, dest.X + (sx0 - src.X) * kx, dest.Y + (sy0 - src.Y) * ky);
    cairo_matrix_scale(&m, kx, ky);
    // A scale Cairo could not invert would stop it for good.
    const double det = m.xx * m.yy - m.yx * m.xy;
    if (!(std::isfinite(det) && det != 0 && std::isfinite(m.x0) && std::isfinite(m.y0))) return InvalidParameter;

    const PointF corners[] = {{dest.X, dest.Y},
                              {dest.X + dest.Width, dest.Y + dest.Height},
                              {dest.X + dest.Width, dest.Y},
                              {dest.X, dest.Y + dest.Height}};
    Clipped clipped = within(corners, 4, 2);
    if (!clipped) return Ok;
    clipped.forCairo();
    cairo_surface_t* pixels = source.surface();
    cairo_surface_flush(pixels);
    cairo_surface_t* keyed = nullptr;
    double originX = sx0, originY = sy0;
    if (attributes && attributes->keyed()) {
        const PixelSpan span = spanOf(part, source);
        keyed = keyedCopy(source, span, *attributes);
        originX -= span.x0;
        originY -= span.y0;
    }
    cairo_save(cr_);
    cairo_set_matrix(cr_, &m);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, part.Width, part.Height);
    cairo_clip(cr_);
    applyOperator();
    cairo_set_source_surface(cr_, keyed ? keyed : pixels, -originX, -originY);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, quality_.interpolation == InterpolationModeNearestNeighbor ? CAIRO_FILTER_NEAREST
                                                                                                 : CAIRO_FILTER_BILINEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
    if (keyed) cairo_surface_destroy(keyed);
    return Ok;
}

Status Graphics::DrawImage(Image* image, const RectF& destRect, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                           Unit srcUnit, const ImageAttributes* attributes) {
    DeviceContext* source = image ? image->context() : nullptr;
    const RectF src{srcX, srcY, srcWidth, srcHeight};
    Status s = cr_ && source && finite({destRect.X, destRect.Y, destRect.Width, destRect.Height, srcX, srcY, srcWidth,
                                        srcHeight}) && srcWidth > 0 && srcHeight > 0
                   ? Ok
                   : InvalidParameter;
    if (s == Ok && srcUnit != UnitPixel) s = NotImplemented;
    // An image does not draw onto itself.
    if (s == Ok && source == context_) s = ObjectBusy;
    if (s == Ok && destRect.Width != 0 && destRect.Height != 0) s = paintImage(*source, destRect, src, attributes);
    if (recording()) {
        RecordedCall r = drawing(Call::DrawImage, s);
        r.value = quality_.compositingMode;
        if (cr_) r.points = deviceCorners(destRect.X, destRect.Y, destRect.Width, destRect.Height);
        r.box = src;
        if (attributes && attributes->keyed()) {
            r.keyed = true;
            r.keyLow = attributes->keyLow();
            r.keyHigh = attributes->keyHigh();
        }
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
    const REAL w = image ? REAL(image->GetWidth()) : 0, h = image ? REAL(image->GetHeight()) : 0;
    return DrawImage(image, RectF{x, y, width, height}, 0, 0, w, h, UnitPixel);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    const REAL w = image ? REAL(image->GetWidth()) : 0, h = image ? REAL(image->GetHeight()) : 0;
    return DrawImage(image, RectF{x, y, w, h}, 0, 0, w, h, UnitPixel);
}

}  // namespace platform::gfx
