/*
 * Narrows a region by appending shapes whose intersection it is; once empty, further intersections
 * add nothing, and intersecting with an empty region empties this one. Rejected arguments return
 * InvalidParameter through keep and leave the shapes unchanged.
 */
#include "platform/gfx/Region.h"

namespace platform::gfx {

Status Region::MakeInfinite() {
    shapes_.clear();
    empty_ = false;
    return Ok;
}

Status Region::MakeEmpty() {
    shapes_.clear();
    empty_ = true;
    return Ok;
}

Status Region::Intersect(const RectF& rect) {
    GraphicsPath box;
    if (box.AddRectangle(rect) != Ok) return keep(InvalidParameter);
    if (!empty_) shapes_.push_back(std::move(box));
    return Ok;
}

Status Region::Intersect(const GraphicsPath* path) {
    if (!path) return keep(InvalidParameter);
    if (!empty_) shapes_.push_back(*path);
    return Ok;
}

Status Region::Intersect(const Region* region) {
    if (!region) return keep(InvalidParameter);
    if (region->empty_) return MakeEmpty();
    // Copies the other region's shapes, so an infinite operand, which has none, leaves this region
    // as it was.
    if (!empty_) shapes_.insert(shapes_.end(), region->shapes_.begin(), region->shapes_.end());
    return Ok;
}

}  // namespace platform::gfx
