#pragma once

#include <vector>

#include "platform/gfx/GdiplusTypes.h"
#include "platform/gfx/GraphicsPath.h"

namespace platform::gfx {

class Graphics;

// An area in world units, in the shape of the GDI+ region: infinite when
// made, then narrowed by intersecting it with rectangles and paths (each
// path filled by its fill mode). It is kept as the shapes whose intersection
// it is; a Graphics takes it as a clip under its transform.
class Region : public LastStatus {
public:
    Region() = default;
    explicit Region(const RectF& rect) { Intersect(rect); }
    explicit Region(const GraphicsPath* path) { Intersect(path); }

    Status MakeInfinite();
    Status MakeEmpty();
    Status Intersect(const RectF& rect);
    Status Intersect(const GraphicsPath* path);
    Status Intersect(const Region* region);

    bool IsInfinite(const Graphics* = nullptr) const { return !empty_ && shapes_.empty(); }
    bool IsEmpty(const Graphics* = nullptr) const { return empty_; }
    // The shapes whose intersection the region is (none while infinite).
    const std::vector<GraphicsPath>& shapes() const { return shapes_; }

private:
    std::vector<GraphicsPath> shapes_;
    bool empty_ = false;
};

}  // namespace platform::gfx
