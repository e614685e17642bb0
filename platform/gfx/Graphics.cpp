#include "platform/gfx/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/Finite.h"

namespace platform::gfx {

namespace {

constexpr double PI = 3.14159265358979323846;

// Clips the current path as the whole pixels whose centres it covers, the
// pixels a hard-edged clip keeps. As pixel-aligned boxes the clip is a
// region, which Cairo applies by bounds: a shaped clip would be rasterised
// into a mask again for every drawing made through it.
void clipToPixels(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    cairo_identity_matrix(cr);
    double cx1, cy1, cx2, cy2, fx1, fy1, fx2, fy2;
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    cairo_fill_extents(cr, &fx1, &fy1, &fx2, &fy2);
    const double x1 = std::max(std::floor(fx1), std::floor(cx1)), y1 = std::max(std::floor(fy1), std::floor(cy1));
    const double x2 = std::min(std::ceil(fx2), std::ceil(cx2)), y2 = std::min(std::ceil(fy2), std::ceil(cy2));
    cairo_surface_t* mask = nullptr;
    if (x2 > x1 && y2 > y1) mask = cairo_image_surface_create(CAIRO_FORMAT_A8, int(x2 - x1), int(y2 - y1));
    if (mask && cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_set_device_offset(mask, -x1, -y1);
        cairo_t* fill = cairo_create(mask);
        cairo_set_antialias(fill, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(fill, rule);
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_append_path(fill, path);
        cairo_path_destroy(path);
        cairo_fill(fill);
        cairo_destroy(fill);
        cairo_surface_flush(mask);
    }
    cairo_new_path(cr);
    if (mask && cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS) {
        // Runs of covered pixels row by row; a run repeated on the next rows
        // grows into one taller box.
        const unsigned char* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        const int width = cairo_image_surface_get_width(mask), height = cairo_image_surface_get_height(mask);
        struct Run {
            int from, to, top;
        };
        std::vector<Run> open, row;
        auto flush = [&](const Run& r, int bottom) {
            cairo_rectangle(cr, x1 + r.from, y1 + r.top, r.to - r.from, bottom - r.top);
        };
        for (int y = 0; y <= height; ++y) {
            if (y > 0 && y < height && std::memcmp(data + y * stride, data + (y - 1) * stride, std::size_t(width)) == 0)
                continue;
            row.clear();
            for (int x = 0; y < height && x < width;) {
                while (x < width && !data[y * stride + x]) ++x;
                const int from = x;
                while (x < width && data[y * stride + x]) ++x;
                if (x > from) row.push_back({from, x, y});
            }
            const bool same = row.size() == open.size() &&
                              std::equal(row.begin(), row.end(), open.begin(),
                                         [](const Run& a, const Run& b) { return a.from == b.from && a.to == b.to; });
            if (same) continue;
            for (const Run& r : open) flush(r, y);
            open.swap(row);
        }
    }
    if (mask) cairo_surface_destroy(mask);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, rule);
    cairo_set_matrix(cr, &m);
}

}  // namespace

Graphics::Graphics(DeviceContext* context) : context_(context) {
    if (!context || !context->surface()) {
        keep(InvalidParameter);
        return;
    }
    cr_ = cairo_create(context->surface());
    shapes_ = cairo_create(context->surface());
    context->graphicsCreated();
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
}

Graphics::~Graphics() {
    if (!cr_) return;
    cairo_destroy(shapes_);
    cairo_destroy(cr_);
    cairo_surface_flush(context_->surface());
}

void Graphics::record(RecordedCall call) { context_->record(std::move(call)); }

RecordedCall Graphics::setting(Call call, int value, Status status) {
    RecordedCall r{call};
    r.value = value;
    r.status = status;
    return r;
}

RecordedCall Graphics::drawing(Call call, Status status) const {
    RecordedCall r{call};
    r.status = status;
    if (!cr_) return r;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    r.angle = REAL(std::atan2(m.yx, m.xx) * 180 / PI);
    r.clip = clip_;
    double x1, y1, x2, y2;
    cairo_clip_extents(shapes_, &x1, &y1, &x2, &y2);
    r.clipBounds = {REAL(x1), REAL(y1), REAL(x2 - x1), REAL(y2 - y1)};
    return r;
}

PointF Graphics::toDevice(REAL x, REAL y) const {
    double dx = x, dy = y;
    cairo_user_to_device(cr_, &dx, &dy);
    return {REAL(dx), REAL(dy)};
}

std::vector<PointF> Graphics::toDevice(const PointF* points, int count) const {
    std::vector<PointF> out;
    for (int i = 0; points && i < count; ++i) out.push_back(toDevice(points[i].X, points[i].Y));
    return out;
}

std::vector<PointF> Graphics::deviceCorners(REAL x, REAL y, REAL width, REAL height) const {
    return {toDevice(x, y), toDevice(x + width, y), toDevice(x + width, y + height), toDevice(x, y + height)};
}

RecordedShape Graphics::deviceShape(const GraphicsPath& path) const {
    RecordedShape shape;
    for (const PointF& p : path.points()) shape.points.push_back(toDevice(p.X, p.Y));
    shape.types = path.types();
    return shape;
}

void Graphics::sourceColor(ARGB c) {
    cairo_set_source_rgba(cr_, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

bool Graphics::setSource(const Brush* brush) {
    if (!brush) return false;
    switch (brush->GetType()) {
        case BrushType::Solid: sourceColor(static_cast<const SolidBrush*>(brush)->value()); return true;
        case BrushType::Hatch: {
            cairo_pattern_t* pattern = static_cast<const HatchBrush*>(brush)->pattern();
            if (!pattern) return false;
            // The pattern lies on the device grid: its space is device space.
            cairo_matrix_t ctm;
            cairo_get_matrix(cr_, &ctm);
            cairo_pattern_set_matrix(pattern, &ctm);
            cairo_set_source(cr_, pattern);
            return true;
        }
    }
    return false;
}

void Graphics::appendPath(const GraphicsPath& path) {
    const auto& points = path.points();
    const auto& types = path.types();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::uint8_t kind = types[i] & PathPointTypePathTypeMask;
        if (kind == PathPointTypeBezier && i + 2 < points.size()) {
            cairo_curve_to(cr_, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                           points[i + 2].Y);
            i += 2;
        } else if (kind == PathPointTypeStart) {
            cairo_move_to(cr_, points[i].X, points[i].Y);
        } else {
            cairo_line_to(cr_, points[i].X, points[i].Y);
        }
        if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr_);
    }
    cairo_set_fill_rule(cr_, path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
}

void Graphics::appendPolygon(const PointF* points, int count, bool close) {
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            cairo_move_to(cr_, points[i].X, points[i].Y);
        else
            cairo_line_to(cr_, points[i].X, points[i].Y);
    }
    if (close) cairo_close_path(cr_);
}

void Graphics::stroke(const Pen* pen) {
    sourceColor(pen->value());
    // Dashes in multiples of the width (one pixel for a hairline pen).
    const std::vector<REAL>& pattern = pen->dashPattern();
    std::vector<double> dashes;
    const double unit = pen->GetWidth() > 0 ? pen->GetWidth() : 1.0;
    for (REAL d : pattern) dashes.push_back(double(d) * unit);
    cairo_set_dash(cr_, dashes.empty() ? nullptr : dashes.data(), int(dashes.size()), 0);
    if (pen->GetWidth() > 0) {
        cairo_set_line_width(cr_, pen->GetWidth());
        cairo_stroke(cr_);
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    // Width 0 is one device pixel: the path is already in device space.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_identity_matrix(cr_);
    cairo_set_line_width(cr_, 1.0);
    cairo_stroke(cr_);
    cairo_set_matrix(cr_, &m);
    cairo_set_dash(cr_, nullptr, 0, 0);
}

void Graphics::applyOperator() {
    cairo_set_operator(cr_, quality_.compositingMode == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                                  : CAIRO_OPERATOR_OVER);
}

Status Graphics::Clear(const Color& color) {
    if (!cr_) return done(InvalidParameter);
    // Clearing replaces the pixels whatever the compositing mode.
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    sourceColor(color.GetValue());
    cairo_paint(cr_);
    cairo_restore(cr_);
    if (recording()) {
        RecordedCall r{Call::Clear};
        r.color = color.GetValue();
        record(std::move(r));
    }
    return Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)) s = InvalidParameter;
    if (s == Ok) {
        quality_.smoothing = mode;
        const bool smooth = mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality;
        cairo_set_antialias(cr_, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    }
    if (recording()) record(setting(Call::SetSmoothingMode, mode, s));
    return done(s);
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit))
        s = InvalidParameter;
    if (s == Ok) quality_.textHint = hint;
    if (recording()) record(setting(Call::SetTextRenderingHint, hint, s));
    return done(s);
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)) s = InvalidParameter;
    if (s == Ok) quality_.pixelOffset = mode;
    if (recording()) record(setting(Call::SetPixelOffsetMode, mode, s));
    return done(s);
}

Status Graphics::SetCompositingQuality(CompositingQuality quality) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear))
        s = InvalidParameter;
    if (s == Ok) quality_.compositingQuality = quality;
    if (recording()) record(setting(Call::SetCompositingQuality, quality, s));
    return done(s);
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic))
        s = InvalidParameter;
    if (s == Ok) quality_.interpolation = mode;
    if (recording()) record(setting(Call::SetInterpolationMode, mode, s));
    return done(s);
}

Status Graphics::SetCompositingMode(CompositingMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy) s = InvalidParameter;
    if (s == Ok) {
        quality_.compositingMode = mode;
        applyOperator();
    }
    if (recording()) record(setting(Call::SetCompositingMode, mode, s));
    return done(s);
}

Status Graphics::transform(Call call, Step step, REAL a, REAL b, MatrixOrder order) {
    Status s = cr_ && finite({a, b}) ? Ok : InvalidParameter;
    if (s == Ok && step == Step::Scale && (a == 0 || b == 0)) s = InvalidParameter;
    if (s == Ok && order != MatrixOrderPrepend && order != MatrixOrderAppend) s = InvalidParameter;
    if (s == Ok) {
        cairo_matrix_t move;
        if (step == Step::Translate)
            cairo_matrix_init_translate(&move, a, b);
        else if (step == Step::Rotate)
            cairo_matrix_init_rotate(&move, double(a) * PI / 180);
        else
            cairo_matrix_init_scale(&move, a, b);
        cairo_matrix_t ctm, out;
        cairo_get_matrix(cr_, &ctm);
        // Cairo multiplies "first the left, then the right".
        if (order == MatrixOrderPrepend)
            cairo_matrix_multiply(&out, &move, &ctm);
        else
            cairo_matrix_multiply(&out, &ctm, &move);
        // A transform that cannot be inverted would stop Cairo for good: refused.
        const double det = out.xx * out.yy - out.yx * out.xy;
        if (std::isfinite(det) && det != 0 && std::isfinite(out.x0) && std::isfinite(out.y0))
            cairo_set_matrix(cr_, &out);
        else
            s = InvalidParameter;
    }
    if (recording()) {
        RecordedCall r = drawing(call, s);
        r.value = order;
        r.points = {{a, b}};
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    return transform(Call::TranslateTransform, Step::Translate, dx, dy, order);
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order) {
    return transform(Call::RotateTransform, Step::Rotate, angle, 0, order);
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
    return transform(Call::ScaleTransform, Step::Scale, sx, sy, order);
}

Status Graphics::ResetTransform() {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok) cairo_identity_matrix(cr_);
    if (recording()) record(setting(Call::ResetTransform, 0, s));
    return done(s);
}

void Graphics::clipTo(const GraphicsPath& path) {
    cairo_new_path(cr_);
    appendPath(path);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_set_matrix(shapes_, &m);
    cairo_new_path(shapes_);
    cairo_path_t* shape = cairo_copy_path(cr_);
    cairo_append_path(shapes_, shape);
    cairo_path_destroy(shape);
    cairo_set_fill_rule(shapes_, cairo_get_fill_rule(cr_));
    cairo_clip(shapes_);
    cairo_identity_matrix(shapes_);
    clipToPixels(cr_);
    clip_.push_back(deviceShape(path));
}

Status Graphics::setClip(const GraphicsPath* const* shapes, std::size_t count, bool empty, CombineMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && mode != CombineModeReplace && mode != CombineModeIntersect)
        s = mode > CombineModeIntersect && mode <= CombineModeComplement ? NotImplemented : InvalidParameter;
    if (s == Ok) {
        if (mode == CombineModeReplace) {
            cairo_reset_clip(cr_);
            cairo_reset_clip(shapes_);
            clip_.clear();
        }
        // Clips have hard edges, as GDI+'s do, whatever the smoothing.
        const cairo_antialias_t antialias = cairo_get_antialias(cr_);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_antialias(shapes_, CAIRO_ANTIALIAS_NONE);
        if (empty) {
            cairo_new_path(cr_);
            cairo_clip(cr_);
            cairo_new_path(shapes_);
            cairo_clip(shapes_);
            clip_.push_back({});
        }
        for (std::size_t i = 0; !empty && i < count; ++i) clipTo(*shapes[i]);
        cairo_set_antialias(cr_, antialias);
    }
    if (recording()) {
        RecordedCall r = drawing(Call::SetClip, s);
        r.value = mode;
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
    GraphicsPath box;
    if (box.AddRectangle(rect) != Ok) {
        if (recording()) record(drawing(Call::SetClip, InvalidParameter));
        return done(InvalidParameter);
    }
    const GraphicsPath* shapes[] = {&box};
    return setClip(shapes, 1, false, mode);
}

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
    if (!path) {
        if (recording()) record(drawing(Call::SetClip, InvalidParameter));
        return done(InvalidParameter);
    }
    const GraphicsPath* shapes[] = {path};
    return setClip(shapes, 1, false, mode);
}

Status Graphics::SetClip(const Region* region, CombineMode mode) {
    if (!region) {
        if (recording()) record(drawing(Call::SetClip, InvalidParameter));
        return done(InvalidParameter);
    }
    std::vector<const GraphicsPath*> shapes;
    for (const GraphicsPath& p : region->shapes()) shapes.push_back(&p);
    return setClip(shapes.data(), shapes.size(), region->IsEmpty(), mode);
}

Status Graphics::ResetClip() {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok) {
        cairo_reset_clip(cr_);
        cairo_reset_clip(shapes_);
        clip_.clear();
    }
    if (recording()) record(drawing(Call::ResetClip, s));
    return done(s);
}

GraphicsState Graphics::Save() {
    if (!cr_) {
        done(InvalidParameter);
        return 0;
    }
    cairo_save(cr_);
    cairo_save(shapes_);
    const GraphicsState state = nextState_++;
    saved_.push_back({state, quality_, clip_});
    if (recording()) record(setting(Call::Save, int(state), Ok));
    return state;
}

Status Graphics::Restore(GraphicsState state) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok) {
        // Restoring a state drops every state saved after it; an unknown
        // state changes nothing.
        std::size_t at = saved_.size();
        while (at > 0 && saved_[at - 1].state != state) --at;
        if (at > 0) {
            while (saved_.size() >= at) {
                quality_ = saved_.back().quality;
                clip_ = std::move(saved_.back().clip);
                saved_.pop_back();
                cairo_restore(cr_);
                cairo_restore(shapes_);
            }
        }
    }
    if (recording()) record(setting(Call::Restore, int(state), s));
    return done(s);
}

}  // namespace platform::gfx
