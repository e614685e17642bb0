#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/gfx/GdiplusTypes.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::gfx {

class PixelClip;

// The coverage Cairo rasterises a shape to, kept as the stretches of its
// rows that hold any: an outline's empty middle costs neither memory nor a
// blend. The mask's top-left pixel lies (x, y) from the pixel the shape is
// anchored at; it is width x height pixels.
struct ShapeMask {
    // Row row's pixels [from, to) from the mask's left, their coverage from
    // coverage[at] on; a solid span's pixels are all covered, with no bytes.
    struct Span {
        int row, from, to;
        std::size_t at;
        bool solid;
    };
    int x = 0, y = 0, width = 0, height = 0;  // width -1: a key seen once, no mask yet
    std::vector<Span> spans;                  // top to bottom, left to right
    std::vector<std::uint8_t> coverage;
};

// How a shape is painted into its mask; lengths in device pixels.
struct MaskPaint {
    bool stroke = false;
    bool antialias = true;
    bool winding = false;  // the fill rule of a fill
    double lineWidth = 0;
    std::vector<double> dashes;
    double miterLimit = 10;
    int cap = 0, join = 0;  // Cairo's line cap and join
};

// Shapes as the masks Cairo made of them, by their device path and paint.
// Antialiased stroking costs Cairo far more than blending a mask, and a
// display draws the same shapes frame after frame. A mask is made when its
// key comes the second time: a shape drawn once (a tick of a rose turning
// with the heading) costs Cairo's drawing and no mask.
//
// A small shape (a symbol) is moved to a whole pixel and to the nearest of
// SUBPIXELS x SUBPIXELS places within it, so a symbol drawn anywhere reuses
// one of those masks; it lies at most 1 / (2 SUBPIXELS) pixel from where it
// was asked for, which moves its edge pixels' coverage by a few levels. An
// aliased shape keeps its place exactly.
//
// A larger shape (a rose, a range arc, a route line) is served only where it
// was drawn before, at the very same device place: its mask is what Cairo
// rasterises there, cut to the surface. Such masks have a store of their
// own, so a large shape that moves every frame never pushes the symbols out.
//
// What the display has not drawn for AGE_FRAMES frames (a digit since
// changed, a map shape since moved) is dropped: the cache holds what the
// display draws now, however seldom it draws, not every shape it ever drew
// until a store is full.
class ShapeMaskCache {
public:
    // Paths larger than this either way (device pixels) are large shapes.
    static constexpr double LARGEST = 64;
    static constexpr int SUBPIXELS = 16;
    // Keys kept before the shapes seen once are dropped (and, were half
    // still kept, every key).
    static constexpr std::size_t CAPACITY = 2048;
    // Large shapes' keys, kept as above, and their masks' coverage bytes,
    // kept before their store starts afresh.
    static constexpr std::size_t LARGE_CAPACITY = 256;
    static constexpr std::size_t LARGE_BYTES = std::size_t(8) << 20;
    // Frames a key is kept unused: between this and twice this many, as the
    // stores are swept every AGE_FRAMES frames.
    static constexpr std::uint64_t AGE_FRAMES = 8;

    // Farther than any surface reaches, device pixels: a shape with a point
    // beyond is left to Cairo.
    static constexpr double FARTHEST = double(1 << 24);

    // The mask of the current path of cr (any transform: read in device
    // space) painted so, with the device pixel it is anchored at; null when
    // the path is empty, masks are off or the shape is new. The mask lives
    // until the next call.
    const ShapeMask* of(cairo_t* cr, const MaskPaint& paint, int& anchorX, int& anchorY);

    // Any other mask by a key of its maker's (whose first value is above 1,
    // not to meet a path's): the mask found; else null, with make true when
    // the key comes the second time and the maker is to keep its mask now
    // (the cache may start afresh first). Masks live until the next call.
    const ShapeMask* find(const std::vector<std::int64_t>& key, bool& make);
    const ShapeMask* keep(const std::vector<std::int64_t>& key, ShapeMask mask);

    // A frame of the display begins (a Graphics is made on its surface).
    void nextFrame();

    // Off: every shape is left to Cairo (a picture to compare against).
    void setEnabled(bool on);
    // Every key dropped, as on a new surface: what is drawn next is drawn as
    // a first frame draws it, whatever was drawn before.
    void forget();
    bool enabled() const { return enabled_; }
    // Keys kept: masks, and shapes seen once; of them, large shapes'.
    std::size_t size() const { return masks_.size() + large_.size(); }
    std::size_t largeSize() const { return large_.size(); }
    // Masks made so far: all, and large shapes'.
    std::size_t made() const { return made_; }
    std::size_t largeMade() const { return largeMade_; }
    // The bytes the stores hold, keys and masks, as allocated (a walk over
    // every key).
    std::size_t bytesHeld() const;

private:
    struct KeyHash {
        std::size_t operator()(const std::vector<std::int64_t>& key) const;
    };
    struct Entry {
        ShapeMask mask;
        std::uint64_t usedIn = 0;  // the frame that last drew it
    };
    using Store = std::unordered_map<std::vector<std::int64_t>, Entry, KeyHash>;
    const ShapeMask* find(Store& store, std::size_t capacity, const std::vector<std::int64_t>& key, bool& make);
    void dropUnusedSince(std::uint64_t frame);

    bool enabled_ = true;
    Store masks_;
    Store large_;
    std::size_t largeBytes_ = 0;
    std::size_t largeMade_ = 0;
    std::size_t made_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t sweptIn_ = 0;
    std::vector<std::int64_t> key_;  // reused between calls
};

// The coverage of what draw paints in alpha onto a cleared A8 context
// whose device pixel (left, top) is the mask's (0, 0), width x height
// pixels, trimmed to the pixels it covers (mask.x, mask.y from the context's
// origin), its rows' empty stretches left out.
ShapeMask rasterise(int left, int top, int width, int height, const std::function<void(cairo_t*)>& draw);

// Blends the colour (straight ARGB) through the mask onto an ARGB or RGB
// image surface, the mask's anchor at the device pixel (anchorX, anchorY),
// within the clip: Cairo's "over", as it blends antialiased spans.
void blendMask(cairo_surface_t* surface, const ShapeMask& mask, int anchorX, int anchorY, ARGB color,
               const PixelClip& clip);

}  // namespace platform::gfx
