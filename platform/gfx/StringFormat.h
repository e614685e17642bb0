#pragma once

#include "platform/gfx/GdiplusTypes.h"

namespace platform::gfx {

// How a text's box is placed, in the shape of the GDI+ string format: the
// alignment across (near = left) and the line alignment down (near = top),
// each near, centre or far.
//
// The box is the one every text has here (Graphics.h): its advance wide and
// its font's line spacing high. In a layout rectangle it goes to the
// rectangle's near edge, its middle or its far edge; a rectangle of no width
// (or no height) is a point in that direction, so at a point the box's near
// edge, its middle or its far edge lies on the point. Text is one line: it is
// not wrapped. Drawn into a rectangle it is clipped to it (in the directions
// the rectangle has a size) unless the format has StringFormatFlagsNoClip.
class StringFormat : public LastStatus {
public:
    explicit StringFormat(int formatFlags = 0) : flags_(formatFlags) {}

    Status SetAlignment(StringAlignment align) {
        if (!valid(align)) return keep(InvalidParameter);
        alignment_ = align;
        return Ok;
    }
    Status SetLineAlignment(StringAlignment align) {
        if (!valid(align)) return keep(InvalidParameter);
        lineAlignment_ = align;
        return Ok;
    }
    Status SetFormatFlags(int flags) {
        flags_ = flags;
        return Ok;
    }
    StringAlignment GetAlignment() const { return alignment_; }
    StringAlignment GetLineAlignment() const { return lineAlignment_; }
    int GetFormatFlags() const { return flags_; }

private:
    static bool valid(StringAlignment a) { return a >= StringAlignmentNear && a <= StringAlignmentFar; }

    int flags_;
    StringAlignment alignment_ = StringAlignmentNear;
    StringAlignment lineAlignment_ = StringAlignmentNear;
};

// The box of a text width x height placed in the layout rectangle by the
// format (near and near without one).
inline RectF placeTextBox(REAL width, REAL height, const RectF& layout, const StringFormat* format) {
    auto place = [](REAL start, REAL room, REAL size, StringAlignment a) {
        if (a == StringAlignmentCenter) return start + (room - size) / 2;
        if (a == StringAlignmentFar) return start + room - size;
        return start;
    };
    const StringAlignment across = format ? format->GetAlignment() : StringAlignmentNear;
    const StringAlignment down = format ? format->GetLineAlignment() : StringAlignmentNear;
    return {place(layout.X, layout.Width, width, across), place(layout.Y, layout.Height, height, down), width, height};
}

}  // namespace platform::gfx
