#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GdiplusTypes.h"
#include "platform/os/Modules.h"

namespace platform::gfx {

// A picture a Graphics can draw (Graphics::DrawImage), in the shape of the
// GDI+ image. Its pixels are a DeviceContext, so that a Graphics can also draw
// on it and a recording can keep those calls. One that could not be made or
// read is empty (0 x 0) and keeps the reason as its status.
class Image : public LastStatus {
public:
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    unsigned GetWidth() const { return pixels_ ? unsigned(pixels_->width()) : 0u; }
    unsigned GetHeight() const { return pixels_ ? unsigned(pixels_->height()) : 0u; }
    PixelFormat GetPixelFormat() const { return pixels_ ? pixels_->format() : PixelFormat32bppARGB; }
    // Its pixels as a surface; null when it is empty.
    DeviceContext* context() const { return pixels_ && pixels_->valid() ? pixels_.get() : nullptr; }

protected:
    Image(std::unique_ptr<DeviceContext> pixels, Status status);

private:
    std::unique_ptr<DeviceContext> pixels_;
};

// A bitmap: made blank (transparent black; a 24-bit one black) at a size in
// one of the two pixel formats, or read from a PNG file, PNG bytes or one of
// the module's bitmap resources (ImageResources.h), which come as 32-bit ARGB.
// The readers never give null: a bitmap that cannot be read is empty, with
// FileNotFound, UnknownImageFormat or InvalidParameter.
class Bitmap : public Image {
public:
    Bitmap(int width, int height, PixelFormat format = PixelFormat32bppARGB);

    static std::unique_ptr<Bitmap> FromFile(const std::string& path);
    static std::unique_ptr<Bitmap> FromPng(const void* data, std::size_t size);
    // The resource of a loaded module (platform/os/Modules.h), as GDI+ takes
    // one from a module handle; a null handle is InvalidParameter.
    static std::unique_ptr<Bitmap> FromResource(platform::os::ModuleHandle module, int resourceId);

    // The pixel as straight ARGB; InvalidParameter outside the bitmap.
    Status GetPixel(int x, int y, Color* color) const;

private:
    Bitmap(std::unique_ptr<DeviceContext> pixels, Status status) : Image(std::move(pixels), status) {}
};

// How an image is drawn, in the shape of GDI+'s image attributes: here only
// its colour key. A source pixel whose red, green and blue each lie within the
// key's low and high colours (alpha is not compared) is keyed out: under
// source-over compositing it is skipped, the destination keeping its pixel;
// under source-copy it is written as transparent black, which a 24-bit
// destination keeps as black.
class ImageAttributes : public LastStatus {
public:
    Status SetColorKey(const Color& low, const Color& high, ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault);

    bool keyed() const { return keyed_; }
    ARGB keyLow() const { return low_; }
    ARGB keyHigh() const { return high_; }
    bool keysOut(ARGB pixel) const;

private:
    bool keyed_ = false;
    ARGB low_ = 0;
    ARGB high_ = 0;
};

}  // namespace platform::gfx
