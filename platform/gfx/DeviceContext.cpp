/*
 * Owns a cairo image surface of a given size in 32-bit ARGB or 24-bit RGB and offers pixel reads,
 * solid fills, PNG writing and copies. A context that could not be made keeps width and height 0
 * and a null surface. Each method then does nothing, returns 0 or reports an error instead of
 * failing. Reading a PNG, from a file or from bytes in memory, decodes with cairo and copies the
 * pixels into a fresh context of the default format.
 */
#include "platform/gfx/DeviceContext.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace platform::gfx {

DeviceContext::DeviceContext(int width, int height, PixelFormat format)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), format_(format) {
    if (width_ == 0 || height_ == 0) return;
    // Any other pixel format leaves the context empty.
    if (format != PixelFormat32bppARGB && format != PixelFormat24bppRGB) {
        width_ = height_ = 0;
        return;
    }
    cairo_surface_t* s = cairo_image_surface_create(
        format == PixelFormat24bppRGB ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width_, height_);
    // cairo returns an error surface rather than null when creation fails, so the status is
    // checked and that surface released.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        width_ = height_ = 0;
        return;
    }
    surface_ = s;
}

DeviceContext::~DeviceContext() {
    if (surface_) cairo_surface_destroy(surface_);
}

ARGB DeviceContext::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Flushing puts pixels drawn through cairo into memory before they are read.
    cairo_surface_flush(surface_);
    // Rows lie stride bytes apart, which may exceed 4 × width; each pixel is a native-endian
    // 32-bit word.
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    return straight(p);
}

ARGB DeviceContext::straight(std::uint32_t p) const {
    // A 24-bit surface leaves its top byte undefined: every pixel is opaque.
    if (format_ == PixelFormat24bppRGB) return p | 0xFF000000u;
    // Cairo keeps premultiplied alpha.
    const std::uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    // Undoes premultiplication with rounding: red 64 at alpha 128 gives (64·255 + 64) / 128 = 128;
    // the min caps values that would exceed 255.
    auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | channel(p >> 16 & 0xFF) << 16 | channel(p >> 8 & 0xFF) << 8 | channel(p & 0xFF);
}

void DeviceContext::fill(ARGB color) {
    if (!surface_) return;
    cairo_t* cr = cairo_create(surface_);
    // SOURCE replaces every pixel, alpha included, so filling with a transparent colour clears the
    // surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, (color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                          (color >> 24) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

bool DeviceContext::writePng(const std::string& path, std::string& error) const {
    if (!surface_) {
        error = "the surface is empty";
        return false;
    }
    cairo_surface_flush(surface_);
    cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

namespace {

struct PngBytes {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};

cairo_status_t readPngBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* bytes = static_cast<PngBytes*>(closure);
    // at never exceeds size, so the subtraction cannot wrap; asking for more than remains fails
    // the decode instead of reading past the data.
    if (bytes->size - bytes->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, bytes->data + bytes->at, length);
    bytes->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The source's pixels over the target's, alpha and all (a target that could
// not be made stays without them).
void copyPixels(cairo_surface_t* source, cairo_surface_t* target) {
    if (!target) return;
    cairo_surface_flush(source);
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

}  // namespace

std::unique_ptr<DeviceContext> DeviceContext::copyOf(cairo_surface_t* png) {
    // A failed decode still returns a surface that must be destroyed; the caller gets an empty
    // context, never null.
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return std::make_unique<DeviceContext>(0, 0);
    }
    auto dc = std::make_unique<DeviceContext>(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
    // dc->surface_ is null when the PNG's size gives an empty context, and copyPixels then skips
    // the copy.
    copyPixels(png, dc->surface_);
    cairo_surface_destroy(png);
    return dc;
}

std::unique_ptr<DeviceContext> DeviceContext::copy() const {
    auto dc = std::make_unique<DeviceContext>(width_, height_, format_);
    // Copying an empty context gives an empty one of the same format.
    if (surface_) copyPixels(surface_, dc->surface_);
    return dc;
}

std::unique_ptr<DeviceContext> DeviceContext::readPng(const std::string& path) {
    return copyOf(cairo_image_surface_create_from_png(path.c_str()));
}

std::unique_ptr<DeviceContext> DeviceContext::readPng(const void* data, std::size_t size) {
    // Null data gives an empty context; a size of 0 fails in the read callback instead.
    if (!data) return std::make_unique<DeviceContext>(0, 0);
    PngBytes bytes{static_cast<const unsigned char*>(data), size};
    return copyOf(cairo_image_surface_create_from_png_stream(readPngBytes, &bytes));
}

}  // namespace platform::gfx
