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
        // Each pixel's coverage spread over its four channels, two pixels a half.
        const __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
        const __m128i pairs = _mm_unpacklo_epi16(m, m);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i low = over2(s, opaque, _mm_unpacklo_epi32(pairs, pairs), _mm_unpacklo_epi8(d, zero));
        const __m128i high = over2(s, opaque, _mm_unpackhi_epi32(pairs, pairs), _mm_unpackhi_epi8(d, zero));
        // Sums above 255 are kept to 255, as the channels' adds keep them.
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
    return x;
}
#endif

// Pixels wholly under a translucent premultiplied colour, as over() blends
// them at full coverage: the colour, plus what lies under times its
// transparency.
void overSolid(std::uint32_t* row, int count, std::uint32_t source) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_set1_epi32(int(source));
    const __m128i under = _mm_set1_epi16(short(0xFF - (source >> 24)));
    for (; x + 4 <= count; x += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i low = mul4(_mm_unpacklo_epi8(d, zero), under);
        const __m128i high = mul4(_mm_unpackhi_epi8(d, zero), under);
        // Sums above 255 are kept to 255, as the channels' adds keep them.
        _mm_storeu_si128(at, _mm_adds_epu8(_mm_packus_epi16(low, high), s));
    }
#endif
    for (; x < count; ++x) row[x] = over(source, false, 0xFF, row[x]);
}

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
// the anchor pixel) from where they start in the key, within the box
// [cutX1, cutX2) x [cutY1, cutY2) from the anchor pixel.
ShapeMask render(const std::vector<std::int64_t>& key, std::size_t elements, const MaskPaint& paint,
                 std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int cutX1, int cutY1, int cutX2,
                 int cutY2) {
    const double margin = paint.stroke ? paint.lineWidth / 2 * std::max(paint.miterLimit, 1.0) + 2 : 2;
    const double left = std::max(std::floor(double(x1) / FIXED - margin), double(cutX1));
    const double top = std::max(std::floor(double(y1) / FIXED - margin), double(cutY1));
    const double right = std::min(std::ceil(double(x2) / FIXED + margin), double(cutX2));
    const double bottom = std::min(std::ceil(double(y2) / FIXED + margin), double(cutY2));
    if (!(right > left && bottom > top)) return {};
    return rasterise(int(left), int(top), int(right - left), int(bottom - top), [&](cairo_t* cr) {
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

// Row y's stretch [from, to) of the coverage into the mask: runs of full
// coverage at least SOLID long apart, as fills.
void addSpan(ShapeMask& mask, int y, const unsigned char* row, int from, int to) {
    constexpr int SOLID = 32;
    auto blended = [&](int a, int b) {
        if (b <= a) return;
        mask.spans.push_back({y, a, b, mask.coverage.size(), false});
        mask.coverage.insert(mask.coverage.end(), row + a, row + b);
    };
    int start = from;
    for (int x = from; x < to;) {
        if (row[x] != 0xFF) {
            ++x;
            continue;
        }
        int end = x;
        while (end < to && row[end] == 0xFF) ++end;
        if (end - x >= SOLID) {
            blended(start, x);
            mask.spans.push_back({y, x, end, 0, true});
            start = end;
        }
        x = end;
    }
    blended(start, to);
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
    // Zeros fewer than this between two stretches of a row are kept within
    // one: a stretch costs more to begin than a few empty pixels to blend.
    constexpr int GAP = 8;
    int x1 = width, y1 = height, x2 = 0, y2 = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width;) {
            while (x < width && !row[x]) ++x;
            if (x == width) break;
            const int from = x;
            int to = x;
            for (int empty = 0; x < width && empty < GAP; ++x) {
                if (row[x]) {
                    to = x + 1;
                    empty = 0;
                } else {
                    ++empty;
                }
            }
            x = to;
            addSpan(mask, y, row, from, to);
            x1 = std::min(x1, from), x2 = std::max(x2, to);
            y1 = std::min(y1, y), y2 = std::max(y2, y + 1);
        }
    }
    if (x2 > x1) {
        mask.x = left + x1;
        mask.y = top + y1;
        mask.width = x2 - x1;
        mask.height = y2 - y1;
        for (ShapeMask::Span& span : mask.spans) {
            span.row -= y1;
            span.from -= x1;
            span.to -= x1;
        }
    }
    cairo_surface_destroy(surface);
    return mask;
}

std::size_t ShapeMaskCache::KeyHash::operator()(const std::vector<std::int64_t>& key) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int64_t v : key) h = (h ^ std::uint64_t(v)) * 1099511628211ull;
    return std::size_t(h ^ (h >> 29));
}

void ShapeMaskCache::nextFrame() {
    ++frame_;
    if (frame_ - sweptIn_ < AGE_FRAMES) return;
    sweptIn_ = frame_;
    dropUnusedSince(frame_ - AGE_FRAMES);
}

void ShapeMaskCache::dropUnusedSince(std::uint64_t frame) {
    std::erase_if(masks_, [frame](const auto& entry) { return entry.second.usedIn < frame; });
    std::erase_if(large_, [&](const auto& entry) {
        if (entry.second.usedIn >= frame) return false;
        largeBytes_ -= entry.second.mask.coverage.size();
        return true;
    });
}

std::size_t ShapeMaskCache::bytesHeld() const {
    std::size_t bytes = 0;
    for (const Store* store : {&masks_, &large_}) {
        bytes += store->bucket_count() * sizeof(void*);
        for (const auto& [key, entry] : *store) {
            // A node: the next pointer, the hash, the key and the entry.
            bytes += 2 * sizeof(void*) + sizeof(key) + sizeof(entry) + key.capacity() * sizeof(std::int64_t) +
                     entry.mask.spans.capacity() * sizeof(ShapeMask::Span) + entry.mask.coverage.capacity();
        }
    }
    return bytes;
}

void ShapeMaskCache::setEnabled(bool on) {
    enabled_ = on;
    if (!on) forget();
}

void ShapeMaskCache::forget() {
    masks_.clear();
    large_.clear();
    largeBytes_ = 0;
    frame_ = 0;
    sweptIn_ = 0;
}

const ShapeMask* ShapeMaskCache::of(cairo_t* cr, const MaskPaint& paint, int& anchorX, int& anchorY) {
    if (!enabled_) return nullptr;
    cairo_path_t* path = devicePath(cr);
    if (path->status != CAIRO_STATUS_SUCCESS || path->num_data == 0 ||
        path->data[0].header.type != CAIRO_PATH_MOVE_TO) {
        cairo_path_destroy(path);
        return nullptr;
    }
    const std::int64_t firstX = fixed(path->data[1].point.x), firstY = fixed(path->data[1].point.y);
    // The path's box from its first point; beyond int, a shape is nowhere
    // on a surface.
    std::int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        for (int k = 1; k < path->data[i].header.length; ++k) {
            const cairo_path_data_t& p = path->data[i + k];
            if (!(std::fabs(p.point.x) < FARTHEST && std::fabs(p.point.y) < FARTHEST)) {
                cairo_path_destroy(path);
                return nullptr;
            }
            const std::int64_t x = fixed(p.point.x) - firstX, y = fixed(p.point.y) - firstY;
            x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        }
    }
    constexpr std::int64_t largest = std::int64_t(LARGEST) * FIXED;
    const bool large = x2 - x1 > largest || y2 - y1 > largest;
    // The first point fixes the anchor pixel and the place within it. An
    // aliased shape moved at all could gain or lose whole pixels, and a
    // large one is served only where it was: their place is where they lie.
    const std::int64_t step = paint.antialias && !large ? STEP : 1;
    const std::int64_t pixelX = floorDiv(firstX, FIXED), pixelY = floorDiv(firstY, FIXED);
    const std::int64_t placeX = (firstX - pixelX * FIXED) / step, placeY = (firstY - pixelY * FIXED) / step;
    // Where the first point lies in the mask: the middle of its place.
    const std::int64_t startX = placeX * step + step / 2, startY = placeY * step + step / 2;
    anchorX = int(pixelX);
    anchorY = int(pixelY);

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
    // A large mask is cut to the surface at its place.
    int width = 0, height = 0;
    if (large) {
        cairo_surface_t* target = cairo_get_target(cr);
        width = cairo_image_surface_get_width(target);
        height = cairo_image_surface_get_height(target);
        for (std::int64_t v : {pixelX, pixelY, std::int64_t(width), std::int64_t(height)}) key_.push_back(v);
    }
    const std::size_t elements = key_.size();
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& header = path->data[i];
        key_.push_back(header.header.type);
        for (int k = 1; k < header.header.length; ++k) {
            key_.push_back(fixed(path->data[i + k].point.x) - firstX + startX);
            key_.push_back(fixed(path->data[i + k].point.y) - firstY + startY);
        }
    }
    cairo_path_destroy(path);
    x1 += startX, x2 += startX, y1 += startY, y2 += startY;
    bool make = false;
    if (!large) {
        if (const ShapeMask* found = find(masks_, CAPACITY, key_, make)) return found;
        constexpr int UNCUT = 1 << 30;
        return make ? keep(key_, render(key_, elements, paint, x1, y1, x2, y2, -UNCUT, -UNCUT, UNCUT, UNCUT))
                    : nullptr;
    }
    if (const ShapeMask* found = find(large_, LARGE_CAPACITY, key_, make)) return found;
    if (!make) return nullptr;
    ShapeMask mask = render(key_, elements, paint, x1, y1, x2, y2, -anchorX, -anchorY, width - anchorX,
                            height - anchorY);
    if (largeBytes_ + mask.coverage.size() > LARGE_BYTES) {
        large_.clear();
        largeBytes_ = 0;
    }
    largeBytes_ += mask.coverage.size();
    ++largeMade_;
    ++made_;
    return &large_.insert_or_assign(key_, Entry{std::move(mask), frame_}).first->second.mask;
}

const ShapeMask* ShapeMaskCache::find(const std::vector<std::int64_t>& key, bool& make) {
    return find(masks_, CAPACITY, key, make);
}

const ShapeMask* ShapeMaskCache::find(Store& store, std::size_t capacity, const std::vector<std::int64_t>& key,
                                       bool& make) {
    make = false;
    const auto found = store.find(key);
    if (found != store.end()) {
        found->second.usedIn = frame_;
        make = found->second.mask.width < 0;
        return make ? nullptr : &found->second.mask;
    }
    if (store.size() >= capacity) {
        // Shapes seen once go first: a map moving every frame brings new
        // ones each frame, and the masks of what stays put are kept.
        std::erase_if(store, [](const auto& entry) { return entry.second.mask.width < 0; });
        if (store.size() >= capacity / 2) {
            store.clear();
            if (&store == &large_) largeBytes_ = 0;
        }
    }
    Entry seen;
    seen.mask.width = -1;
    seen.usedIn = frame_;
    store.emplace(key, std::move(seen));
    return nullptr;
}

const ShapeMask* ShapeMaskCache::keep(const std::vector<std::int64_t>& key, ShapeMask mask) {
    ++made_;
    if (masks_.size() >= CAPACITY && !masks_.contains(key)) masks_.clear();
    return &masks_.insert_or_assign(key, Entry{std::move(mask), frame_}).first->second.mask;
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
    // A wholly transparent colour drawn over leaves every pixel as it was.
    if (source == 0) return;
    const bool opaque = source >> 24 == 0xFF;
    for (const ShapeMask::Span& span : mask.spans) {
        const int y = top + span.row;
        if (y < y1 || y >= y2) continue;
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        const int start = std::max(left + span.from, x1), end = std::min(left + span.to, x2);
        if (span.solid) {
            clip.eachSpan(y, start, end, [&](int a, int b) {
                if (opaque)
                    std::fill(row + a, row + b, source);
                else
                    overSolid(row + a, b - a, source);
            });
            continue;
        }
        const std::uint8_t* cover = mask.coverage.data() + span.at - span.from;
        clip.eachSpan(y, start, end, [&](int from, int to) {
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
