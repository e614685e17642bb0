/*
 * Builds bitmaps from a size, a PNG file, PNG bytes or a numbered module resource, reads their
 * pixels, and holds the colour key of image attributes. Every reader returns a Bitmap object, and
 * when pixels cannot be made that bitmap is empty with a status saying why. Resource reads go
 * through a process-wide cache of decoded pixels keyed by file path and checked against the file's
 * modification time and size, so repeated requests copy pixels rather than decode the file again.
 */
#include "platform/gfx/Image.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "platform/gfx/ImageResources.h"

namespace platform::gfx {

namespace {

// A 0 x 0 surface, the pixels of each bitmap that could not be read.
std::unique_ptr<DeviceContext> empty() { return std::make_unique<DeviceContext>(0, 0); }

}  // namespace

Image::Image(std::unique_ptr<DeviceContext> pixels, Status status) : pixels_(std::move(pixels)) {
    // Only a missing or invalid surface records a status, and Ok is replaced by InvalidParameter,
    // so an empty image never reports success.
    if (!pixels_ || !pixels_->valid()) keep(status != Ok ? status : InvalidParameter);
}

Bitmap::Bitmap(int width, int height, PixelFormat format)
    : Image(std::make_unique<DeviceContext>(width, height, format), InvalidParameter) {
    // Zero is transparent black in ARGB; an invalid surface gives null here and stays empty.
    if (DeviceContext* dc = context()) dc->fill(0x00000000);
}

std::unique_ptr<Bitmap> Bitmap::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unique_ptr<Bitmap>(new Bitmap(empty(), FileNotFound));
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromPng(bytes.data(), bytes.size());
}

std::unique_ptr<Bitmap> Bitmap::FromPng(const void* data, std::size_t size) {
    return std::unique_ptr<Bitmap>(new Bitmap(DeviceContext::readPng(data, size), UnknownImageFormat));
}

std::unique_ptr<Bitmap> Bitmap::FromResource(platform::os::ModuleHandle module, int resourceId) {
    const std::string path = imageResourceFile(resourceId);
    if (module == 0 || path.empty()) return std::unique_ptr<Bitmap>(new Bitmap(empty(), InvalidParameter));
    // A module's resources lie in its file, read at little cost; here each is
    // a PNG, decoded once and copied for every bitmap made from it (the
    // flight information display makes one a page). A file changed since is
    // read again; one that cannot be read is not kept.
    struct Decoded {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::unique_ptr<DeviceContext> pixels;
    };
    static std::mutex lock;
    static std::map<std::string, Decoded> decoded;
    std::error_code timeError, sizeError;
    const auto time = std::filesystem::last_write_time(path, timeError);
    const auto size = std::filesystem::file_size(path, sizeError);
    // A file whose time or size cannot be read is decoded directly and not cached.
    if (timeError || sizeError) return FromFile(path);
    // The lock is held through the decode, so concurrent calls for one path decode it once and the
    // map is not changed under another thread.
    const std::lock_guard<std::mutex> guard(lock);
    Decoded& d = decoded[path];
    if (!d.pixels || d.time != time || d.size != size) {
        std::unique_ptr<Bitmap> read = FromFile(path);
        if (!read->context()) {
            // operator[] inserted an empty entry; removing it keeps failures out of the cache, so
            // the next call tries the file again.
            decoded.erase(path);
            return read;
        }
        d = {time, size, read->context()->copy()};
    }
    // Each bitmap gets its own copy, so drawing on one never changes the cached pixels or another
    // bitmap.
    return std::unique_ptr<Bitmap>(new Bitmap(d.pixels->copy(), UnknownImageFormat));
}

Status Bitmap::GetPixel(int x, int y, Color* color) const {
    const DeviceContext* dc = context();
    if (!color || !dc || x < 0 || y < 0 || x >= dc->width() || y >= dc->height()) return keep(InvalidParameter);
    *color = Color(dc->pixel(x, y));
    return Ok;
}

Status ImageAttributes::SetColorKey(const Color& low, const Color& high, ColorAdjustType type) {
    if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) return keep(InvalidParameter);
    keyed_ = true;
    low_ = low.GetValue();
    high_ = high.GetValue();
    return Ok;
}

Status ImageAttributes::ClearColorKey(ColorAdjustType type) {
    if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) return keep(InvalidParameter);
    keyed_ = false;
    return Ok;
}

bool ImageAttributes::keysOut(ARGB pixel) const {
    if (!keyed_) return false;
    for (int shift : {16, 8, 0}) {
        const ARGB c = pixel >> shift & 0xFF;
        // Red, green and blue are compared at shifts 16, 8 and 0, and alpha is ignored. With low
        // 0xFF040404 and high 0xFF101010, pixel 0x80080808 is keyed out despite its alpha, but
        // 0xFF200000 is not, because its red 0x20 exceeds 0x10.
        if (c < (low_ >> shift & 0xFF) || c > (high_ >> shift & 0xFF)) return false;
    }
    return true;
}

}  // namespace platform::gfx
