#include "platform/gfx/ShapeMasks.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/gfx/PixelClip.h"

namespace platform::gfx {

namespace {

// Cairo keeps paths in fixed point, 1/256 pixel: read back in device space
// they are whole numbers of these.
constexpr std::int64_t FIXED = 256;
constexpr std::int64_t STEP = FIXED / ShapeMaskCache::SUBPIXELS;

std::int64_t fixed(double v) { return std::llround(v * double(FIXED)); }

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Two channels at once, the bytes 0 and 2 of x: each times a / 255, rounded
// as Cairo and pixman round it.
[[gnu::always_inline]] inline std::uint32_t mul2(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xFF00FF) * a + 0x800080;
    t = (t + ((t >> 8) & 0xFF00FF)) >> 8;
    return t & 0xFF00FF;
}

// Two channels' sums, each kept to 255.
[[gnu::always_inline]] inline std::uint32_t add2(std::uint32_t x, std::uint32_t y) {
    std::uint32_t t = x + y;
    t |= 0x1000100 - ((t >> 8) & 0xFF00FF);
    return t & 0xFF00FF;
}

// s x sourceCover + d x destCover, by channel.
[[gnu::always_inline]] inline std::uint32_t blend(std::uint32_t s, std::uint32_t d, std::uint32_t sourceCover,
                                                     std::uint32_t destCover) {
    return add2(mul2(s, sourceCover), mul2(d, destCover)) |
           add2(mul2(s >> 8, sourceCover), mul2(d >> 8, destCover)) << 8;
}

// One pixel of a span: the premultiplied source through coverage m onto d.
[[gnu::always_inline]] inline std::uint32_t over(std::uint32_t source, bool opaque, std::uint32_t m, std::uint32_t d) {
    // Spans of an opaque colour: a blend of the two by the coverage.
    if (opaque) return m == 0xFF ? source : blend(source, d, m, 0xFF - m);
    const std::uint32_t s = blend(source, 0, m, 0);
    return blend(s, d, 0xFF, 0xFF - (s >> 24));
}

#ifdef __SSE2__
// Four channels at 16 bits each, times a / 255, rounded as above.
[[gnu::always_inline]] inline __m128i mul4(__m128i x, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels' coverage, each spread over its four channels.
[[gnu::always_inline]] inline __m128i spread(std::uint32_t m0, std::uint32_t m1) {
    return _mm_set_epi16(short(m1), short(m1), short(m1), short(m1), short(m0), short(m0), short(m0), short(m0));
}

// Two pixels (16-bit channels) blended as over() blends one.
[[gnu::always_inline]] inline __m128i over2(__m128i source, bool opaque, __m128i m, __m128i d) {
    const __m128i full = _mm_set1_epi16(0xFF);
    if (opaque) return _mm_add_epi16(mul4(source, m), mul4(d, _mm_sub_epi16(full, m)));
    const __m128i s = mul4(source, m);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    return _mm_add_epi16(s, mul4(d, _mm_sub_epi16(full, alpha)));
}

// The first of count pixels with their coverage, four at a time while four
// remain; returns how many it blended.
int overFours(std::uint32_t* row, const std::uint8_t* cover, int count, std::uint32_t source, bool opaque) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(int(source)), zero);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        std::uint32_t four;
        std::memcpy(&four, cover + x, 4);
        if (four == 0) continue;
        __m128i* at = reinterpret_cast<__m128i*>(row + x);
        if (opaque && four == 0xFFFFFFFFu) {
            _mm_storeu_si128(at, _mm_set1_epi32(int(source)));
            continue;
        }
        const __m128i d = _mm_loadu_si128(at);
        const __m128i low = over2(s, opaque, spread(four & 0xFF, four >> 8 & 0xFF), _mm_unpacklo_epi8(d, zero));
        const __m128i high = over2(s, opaque, spread(four >> 16 & 0xFF, four >> 24), _mm_unpackhi_epi8(d, zero));
        // Sums above 255 are kept to 255, as the channels' adds keep them.
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
    return x;
}
#endif

// A straight colour as Cairo hands it to pixman: premultiplied through 16
// bits, then the top 8 of each.
std::uint32_t premultiplied(ARGB c) {
    const double alpha = (c >> 24) / 255.0;
    auto channel = [](double v) { return std::uint32_t(v * 65535.0 + 0.5) >> 8; };
    return channel(alpha) << 24 | channel((c >> 16 & 0xFF) / 255.0 * alpha) << 16 |
           channel((c >> 8 & 0xFF) / 255.0 * alpha) << 8 | channel((c & 0xFF) / 255.0 * alpha);
}

// The path's elements, read in device space.
cairo_path_t* devicePath(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_set_matrix(cr, &m);
    return path;
}

// The mask of a path given as the key's elements (fixed point, relative to
// the anchor pixel) from where they start in the key.
ShapeMask render(const std::vector<std::int64_t>& key, std::size_t elements, const MaskPaint& paint,
                 std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    const double margin = paint.stroke ? paint.lineWidth / 2 * std::max(paint.miterLimit, 1.0) + 2 : 2;
    const int left = int(std::floor(double(x1) / FIXED - margin)), top = int(std::floor(double(y1) / FIXED - margin));
    const int width = int(std::ceil(double(x2) / FIXED + margin)) - left;
    const int height = int(std::ceil(double(y2) / FIXED + margin)) - top;
    return rasterise(left, top, width, height, [&](cairo_t* cr) {
        cairo_set_antialias(cr, paint.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        for (std::size_t i = elements; i < key.size();) {
            const auto type = cairo_path_data_type_t(key[i++]);
            auto x = [&](std::size_t k) { return double(key[i + 2 * k]) / FIXED; };
            auto y = [&](std::size_t k) { return double(key[i + 2 * k + 1]) / FIXED; };
            switch (type) {
                case CAIRO_PATH_MOVE_TO: cairo_move_to(cr, x(0), y(0)); i += 2; break;
                case CAIRO_PATH_LINE_TO: cairo_line_to(cr, x(0), y(0)); i += 2; break;
                case CAIRO_PATH_CURVE_TO:
                    cairo_curve_to(cr, x(0), y(0), x(1), y(1), x(2), y(2));
                    i += 6;
                    break;
                case CAIRO_PATH_CLOSE_PATH: cairo_close_path(cr); break;
            }
        }
        if (paint.stroke) {
            cairo_set_line_width(cr, paint.lineWidth);
            cairo_set_dash(cr, paint.dashes.empty() ? nullptr : paint.dashes.data(), int(paint.dashes.size()), 0);
            cairo_set_miter_limit(cr, paint.miterLimit);
            cairo_set_line_cap(cr, cairo_line_cap_t(paint.cap));
            cairo_set_line_join(cr, cairo_line_join_t(paint.join));
            cairo_stroke(cr);
        } else {
            cairo_set_fill_rule(cr, paint.winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
        }
    });
}

}  // namespace

ShapeMask rasterise(int left, int top, int width, int height, const std::function<void(cairo_t*)>& draw) {
    ShapeMask mask;
    if (width <= 0 || height <= 0) return mask;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return mask;
    }
    cairo_surface_set_device_offset(surface, -left, -top);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int x1 = width, y1 = height, x2 = 0, y2 = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            if (!row[x]) continue;
            x1 = std::min(x1, x), x2 = std::max(x2, x + 1);
            y1 = std::min(y1, y), y2 = std::max(y2, y + 1);
        }
    }
    if (x2 > x1) {
        mask.x = left + x1;
        mask.y = top + y1;
        mask.width = x2 - x1;
        mask.height = y2 - y1;
        mask.coverage.resize(std::size_t(mask.width) * std::size_t(mask.height));
        for (int y = 0; y < mask.height; ++y)
            std::memcpy(mask.coverage.data() + std::size_t(y) * std::size_t(mask.width),
                        data + std::ptrdiff_t(y1 + y) * stride + x1, std::size_t(mask.width));
    }
    cairo_surface_destroy(surface);
    return mask;
}

std::size_t ShapeMaskCache::KeyHash::operator()(const std::vector<std::int64_t>& key) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int64_t v : key) h = (h ^ std::uint64_t(v)) * 1099511628211ull;
    return std::size_t(h ^ (h >> 29));
}

ShapeMaskCache::ShapeMaskCache() : enabled_(true) {}

void ShapeMaskCache::setEnabled(bool on) {
    enabled_ = on;
    if (!on) masks_.clear();
}

const ShapeMask* ShapeMaskCache::of(cairo_t* cr, const MaskPaint& paint, int& anchorX, int& anchorY) {
    if (!enabled_) return nullptr;
    cairo_path_t* path = devicePath(cr);
    if (path->status != CAIRO_STATUS_SUCCESS || path->num_data == 0 ||
        path->data[0].header.type != CAIRO_PATH_MOVE_TO) {
        cairo_path_destroy(path);
        return nullptr;
    }
    // The first point fixes the anchor pixel and the place within it. An
    // aliased shape moved at all could gain or lose whole pixels: its place
    // is where it lies.
    const std::int64_t step = paint.antialias ? STEP : 1;
    const std::int64_t firstX = fixed(path->data[1].point.x), firstY = fixed(path->data[1].point.y);
    const std::int64_t pixelX = floorDiv(firstX, FIXED), pixelY = floorDiv(firstY, FIXED);
    const std::int64_t placeX = (firstX - pixelX * FIXED) / step, placeY = (firstY - pixelY * FIXED) / step;
    // Where the first point lies in the mask: the middle of its place.
    const std::int64_t startX = placeX * step + step / 2, startY = placeY * step + step / 2;

    key_.clear();
    key_.push_back(paint.stroke);
    key_.push_back(paint.antialias);
    key_.push_back(paint.winding);
    key_.push_back(std::bit_cast<std::int64_t>(paint.lineWidth));
    key_.push_back(std::bit_cast<std::int64_t>(paint.miterLimit));
    key_.push_back(paint.cap);
    key_.push_back(paint.join);
    key_.push_back(std::int64_t(paint.dashes.size()));
    for (double d : paint.dashes) key_.push_back(std::bit_cast<std::int64_t>(d));
    const std::size_t elements = key_.size();
    std::int64_t x1 = std::numeric_limits<std::int64_t>::max(), y1 = x1;
    std::int64_t x2 = std::numeric_limits<std::int64_t>::min(), y2 = x2;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& header = path->data[i];
        key_.push_back(header.header.type);
        for (int k = 1; k < header.header.length; ++k) {
            const std::int64_t x = fixed(path->data[i + k].point.x) - firstX + startX;
            const std::int64_t y = fixed(path->data[i + k].point.y) - firstY + startY;
            key_.push_back(x);
            key_.push_back(y);
            x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        }
    }
    cairo_path_destroy(path);
    constexpr std::int64_t largest = std::int64_t(LARGEST) * FIXED;
    if (x2 - x1 > largest || y2 - y1 > largest) return nullptr;
    // Beyond int, a shape is nowhere on a surface.
    if (std::abs(pixelX) > (1 << 24) || std::abs(pixelY) > (1 << 24)) return nullptr;
    anchorX = int(pixelX);
    anchorY = int(pixelY);
    bool make = false;
    if (const ShapeMask* found = find(key_, make)) return found;
    return make ? keep(key_, render(key_, elements, paint, x1, y1, x2, y2)) : nullptr;
}

const ShapeMask* ShapeMaskCache::find(const std::vector<std::int64_t>& key, bool& make) {
    make = false;
    const auto found = masks_.find(key);
    if (found != masks_.end()) {
        make = found->second.width < 0;
        return make ? nullptr : &found->second;
    }
    if (masks_.size() >= CAPACITY) masks_.clear();
    ShapeMask seen;
    seen.width = -1;
    masks_.emplace(key, std::move(seen));
    return nullptr;
}

const ShapeMask* ShapeMaskCache::keep(const std::vector<std::int64_t>& key, ShapeMask mask) {
    if (masks_.size() >= CAPACITY) masks_.clear();
    return &masks_.insert_or_assign(key, std::move(mask)).first->second;
}

void blendMask(cairo_surface_t* surface, const ShapeMask& mask, int anchorX, int anchorY, ARGB color,
               const PixelClip& clip) {
    if (mask.width <= 0 || !surface) return;
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int left = anchorX + mask.x, top = anchorY + mask.y;
    const int x1 = std::max(left, 0), x2 = std::min(left + mask.width, width);
    const int y1 = std::max(top, 0), y2 = std::min(top + mask.height, height);
    if (x2 <= x1 || y2 <= y1) return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t source = premultiplied(color);
    const bool opaque = source >> 24 == 0xFF;
    for (int y = y1; y < y2; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        const std::uint8_t* cover = mask.coverage.data() + std::size_t(y - top) * std::size_t(mask.width);
        clip.eachSpan(y, x1, x2, [&](int from, int to) {
            std::uint32_t* pixels = row + from;
            const std::uint8_t* coverage = cover + (from - left);
            int x = 0;
#ifdef __SSE2__
            x = overFours(pixels, coverage, to - from, source, opaque);
#endif
            for (; x < to - from; ++x)
                if (coverage[x]) pixels[x] = over(source, opaque, coverage[x], pixels[x]);
        });
    }
    cairo_surface_mark_dirty_rectangle(surface, x1, y1, x2 - x1, y2 - y1);
}

}  // namespace platform::gfx
