/*
 * Rasterises a Cairo path into per-row runs of whole device pixels, intersects such clips,
 * classifies device boxes against them and turns them back into a Cairo clip of merged rectangles.
 * ofPath fills the path unantialiased into an A8 mask the size of its extents and scans each mask
 * row for runs, while intersect and cover walk sorted run lists row by row. Cairo work here runs
 * through inDeviceSpace, so coordinates are device pixels. PixelClipCache keeps up to 16 clips
 * keyed by device path, fill rule and surface size.
 */
#include "platform/gfx/PixelClip.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gfx {

namespace {

// Runs the matrix of cr is identity for, then restores it.
template <class Body>
void inDeviceSpace(cairo_t* cr, Body&& body) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // With the identity matrix, cairo_copy_path, cairo_fill_extents and cairo_rectangle all work
    // in device coordinates.
    cairo_identity_matrix(cr);
    body();
    cairo_set_matrix(cr, &m);
}

}  // namespace

PixelClip PixelClip::empty() {
    PixelClip c;
    // A default clip is infinite; clearing the flag while it has no rows makes it keep no pixel.
    c.infinite_ = false;
    return c;
}

PixelClip PixelClip::ofPath(cairo_t* cr, int width, int height) {
    PixelClip c = empty();
    inDeviceSpace(cr, [&] {
        double fx1, fy1, fx2, fy2;
        cairo_fill_extents(cr, &fx1, &fy1, &fx2, &fy2);
        // Extents are rounded out to whole pixels and clamped to the surface; an empty box leaves
        // the clip empty.
        const int x1 = int(std::max(std::floor(fx1), 0.0)), y1 = int(std::max(std::floor(fy1), 0.0));
        const int x2 = int(std::min(std::ceil(fx2), double(width)));
        const int y2 = int(std::min(std::ceil(fy2), double(height)));
        if (x2 <= x1 || y2 <= y1) return;
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, x2 - x1, y2 - y1);
        if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mask);
            return;
        }
        // The offset lets the device-space path land on the mask unchanged, with device column x1
        // at mask column 0.
        cairo_surface_set_device_offset(mask, -x1, -y1);
        cairo_t* fill = cairo_create(mask);
        // Without antialiasing a pixel is set only when the path covers its centre, so each mask
        // byte is either zero or full.
        cairo_set_antialias(fill, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(fill, cairo_get_fill_rule(cr));
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_append_path(fill, path);
        cairo_path_destroy(path);
        cairo_fill(fill);
        cairo_destroy(fill);
        cairo_surface_flush(mask);
        const unsigned char* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        c.top_ = y1;
        for (int y = 0; y < y2 - y1; ++y) {
            const unsigned char* row = data + std::ptrdiff_t(y) * stride;
            for (int x = 0; x < x2 - x1;) {
                while (x < x2 - x1 && !row[x]) ++x;
                const int from = x;
                while (x < x2 - x1 && row[x]) ++x;
                // Runs are shifted back to device columns: with x1 = 10 and a mask row of 0, 255,
                // 255, 0, 255, the runs are [11, 13) and [14, 15).
                if (x > from) c.runs_.push_back({x1 + from, x1 + x});
            }
            // One end offset is pushed per row, empty rows included, so start_ stays one longer
            // than the row count.
            c.start_.push_back(std::uint32_t(c.runs_.size()));
        }
        cairo_surface_destroy(mask);
    });
    return c;
}

std::vector<PixelClip::Run> PixelClip::row(int y) const {
    if (!hasRow(y)) return {};
    return {rowBegin(y), rowEnd(y)};
}

void PixelClip::intersect(const PixelClip& other) {
    if (other.infinite_) return;
    if (infinite_) {
        *this = other;
        return;
    }
    const int top = std::max(top_, other.top_);
    // Only rows both clips have can keep pixels; if they share none, bottom <= top and the result
    // has no rows.
    const int bottom = std::min(top_ + rowCount(), other.top_ + other.rowCount());
    PixelClip out = empty();
    out.top_ = top;
    for (int y = top; y < bottom; ++y) {
        const Run *a = rowBegin(y), *aEnd = rowEnd(y);
        const Run *b = other.rowBegin(y), *bEnd = other.rowEnd(y);
        while (a != aEnd && b != bEnd) {
            const int from = std::max(a->from, b->from), to = std::min(a->to, b->to);
            if (to > from) out.runs_.push_back({from, to});
            // The run that ends first is advanced, since the other may still overlap the next run
            // of its list.
            if (a->to < b->to)
                ++a;
            else
                ++b;
        }
        out.start_.push_back(std::uint32_t(out.runs_.size()));
    }
    *this = std::move(out);
}

PixelClip::Cover PixelClip::cover(int x1, int y1, int x2, int y2) const {
    if (x2 <= x1 || y2 <= y1) return Cover::None;
    if (infinite_) return Cover::Whole;
    const int from = std::max(y1, top_), to = std::min(y2, top_ + rowCount());
    bool any = false;
    // Box rows outside the clip's rows make whole false from the start.
    bool whole = from == y1 && to == y2;
    for (int y = from; y < to; ++y) {
        bool rowWhole = false;
        for (const Run* r = rowBegin(y); r != rowEnd(y); ++r) {
            if (r->to <= x1) continue;
            if (r->from >= x2) break;
            any = true;
            if (r->from <= x1 && r->to >= x2) rowWhole = true;
        }
        whole = whole && rowWhole;
        if (any && !whole) return Cover::Partial;
    }
    return !any ? Cover::None : whole ? Cover::Whole : Cover::Partial;
}

void PixelClip::clipWithin(cairo_t* cr, int x1, int y1, int x2, int y2) const {
    inDeviceSpace(cr, [&] {
        cairo_new_path(cr);
        // The runs of a row within the box.
        std::vector<Run> open, current;
        std::vector<int> openTop;
        auto runsOf = [&](int y, std::vector<Run>& out) {
            out.clear();
            if (infinite_) {
                out.push_back({x1, x2});
                return;
            }
            if (!hasRow(y)) return;
            for (const Run* r = rowBegin(y); r != rowEnd(y); ++r) {
                const int from = std::max(r->from, x1), to = std::min(r->to, x2);
                if (to > from) out.push_back({from, to});
            }
        };
        int openFrom = y1;
        for (int y = y1; y <= y2; ++y) {
            // Row y2 counts as empty, so the rows still open are emitted on the last pass.
            if (y < y2)
                runsOf(y, current);
            else
                current.clear();
            // A row equal to the open one extends its rectangles downward instead of starting new
            // ones.
            if (y < y2 && current == open) continue;
            for (const Run& r : open) cairo_rectangle(cr, r.from, openFrom, r.to - r.from, y - openFrom);
            open.swap(current);
            openFrom = y;
        }
        const cairo_antialias_t antialias = cairo_get_antialias(cr);
        const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
        // cairo_clip uses the current antialias and fill rule, so pixel-aligned settings are set
        // for it and then restored.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
        cairo_set_antialias(cr, antialias);
        cairo_set_fill_rule(cr, rule);
    });
}

const PixelClip& PixelClipCache::of(cairo_t* cr, int width, int height) {
    std::vector<double> key;
    inDeviceSpace(cr, [&] {
        cairo_path_t* path = cairo_copy_path(cr);
        key.reserve(std::size_t(path->num_data) * 2 + 3);
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_t& header = path->data[i];
            key.push_back(header.header.type);
            for (int k = 1; k < header.header.length; ++k) {
                key.push_back(path->data[i + k].point.x);
                key.push_back(path->data[i + k].point.y);
            }
        }
        cairo_path_destroy(path);
    });
    // The key holds each element's type and device points, then the fill rule and size, so the
    // same shape at another position, rule or surface size is a separate entry.
    key.push_back(cairo_get_fill_rule(cr));
    key.push_back(width);
    key.push_back(height);
    for (const Entry& e : entries_)
        if (e.path == key) return e.clip;
    // A returned reference lasts only until a later call, which may reallocate entries_ or
    // overwrite the slot.
    Entry made{std::move(key), PixelClip::ofPath(cr, width, height)};
    if (entries_.size() < CAPACITY) {
        entries_.push_back(std::move(made));
        return entries_.back().clip;
    }
    Entry& slot = entries_[next_];
    // Once the cache is full, slots are replaced in turn, oldest first.
    next_ = (next_ + 1) % CAPACITY;
    slot = std::move(made);
    return slot.clip;
}

}  // namespace platform::gfx
