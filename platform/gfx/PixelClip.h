#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform::gfx {

// A clip as the whole device pixels it keeps: for each row, the runs of
// pixels, left to right. Clips are kept this way rather than in Cairo, which
// would test every drawing against every box of a shaped clip: a drawing
// wholly inside needs no clip at all, one wholly outside is not drawn, and
// only one across the edge is clipped, by the boxes near it.
class PixelClip {
public:
    struct Run {
        int from, to;  // [from, to)
        bool operator==(const Run&) const = default;
    };
    // Where a device box lies against the clip.
    enum class Cover { None, Whole, Partial };

    // Infinite: every pixel.
    PixelClip() = default;
    static PixelClip empty();
    // The pixels whose centres the current path of cr covers (device space,
    // its fill rule), within width x height; the path is left in place.
    static PixelClip ofPath(cairo_t* cr, int width, int height);

    bool infinite() const { return infinite_; }
    // The runs of device row y (none outside the clip; an infinite clip has none).
    std::vector<Run> row(int y) const;

    // Calls each(from, to) for every stretch of [x1, x2) on device row y the
    // clip keeps, left to right.
    template <class Each>
    void eachSpan(int y, int x1, int x2, Each&& each) const {
        if (x2 <= x1) return;
        if (infinite_) {
            each(x1, x2);
            return;
        }
        if (!hasRow(y)) return;
        for (const Run* r = rowBegin(y); r != rowEnd(y); ++r) {
            const int from = std::max(r->from, x1), to = std::min(r->to, x2);
            if (to > from) each(from, to);
        }
    }

    // Keeps only the pixels both clips keep.
    void intersect(const PixelClip& other);
    // The device box [x1, x2) x [y1, y2) against the clip.
    Cover cover(int x1, int y1, int x2, int y2) const;
    // Clips cr (device space) to the clip's pixels within the box: runs
    // repeated on the next rows as one taller box.
    void clipWithin(cairo_t* cr, int x1, int y1, int x2, int y2) const;

    bool operator==(const PixelClip&) const = default;

private:
    // Rows top .. top + rowCount - 1; row r's runs are runs_[start_[r] .. start_[r + 1]).
    bool infinite_ = true;
    int top_ = 0;
    std::vector<std::uint32_t> start_{0};
    std::vector<Run> runs_;

    int rowCount() const { return int(start_.size()) - 1; }
    const Run* rowBegin(int y) const { return runs_.data() + start_[std::size_t(y - top_)]; }
    const Run* rowEnd(int y) const { return runs_.data() + start_[std::size_t(y - top_ + 1)]; }
    bool hasRow(int y) const { return !infinite_ && y >= top_ && y < top_ + rowCount(); }
};

// The clips a surface has had, by the device path that made them: a display
// sets the same shaped clips frame after frame, which then need not be
// rasterised again.
class PixelClipCache {
public:
    // The clip of the current path of cr (device space), from the cache or made.
    const PixelClip& of(cairo_t* cr, int width, int height);

private:
    struct Entry {
        std::vector<double> path;  // the path's data, its fill rule last
        PixelClip clip;
    };
    static constexpr std::size_t CAPACITY = 16;
    std::vector<Entry> entries_;
    std::size_t next_ = 0;  // the entry a new clip replaces once full
};

}  // namespace platform::gfx
