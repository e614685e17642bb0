#include "platform/gfx/DeviceContext.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace platform::gfx {

DeviceContext::DeviceContext(int width, int height) : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    if (width_ == 0 || height_ == 0) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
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
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    // Cairo keeps premultiplied alpha.
    const std::uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | straight(p >> 16 & 0xFF) << 16 | straight(p >> 8 & 0xFF) << 8 | straight(p & 0xFF);
}

void DeviceContext::fill(ARGB color) {
    if (!surface_) return;
    cairo_t* cr = cairo_create(surface_);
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

}  // namespace platform::gfx

namespace platform::gfx {

std::unique_ptr<DeviceContext> DeviceContext::readPng(const std::string& path) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return std::make_unique<DeviceContext>(0, 0);
    }
    auto dc = std::make_unique<DeviceContext>(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
    if (dc->surface_) {
        cairo_t* cr = cairo_create(dc->surface_);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, png, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(dc->surface_);
    }
    cairo_surface_destroy(png);
    return dc;
}

}  // namespace platform::gfx
