/*
 * Draws GDI+-style calls onto a DeviceContext's Cairo surface and, while the context records,
 * appends a RecordedCall for each. A Graphics holds two Cairo contexts on the same surface: cr_
 * draws, and shapes_ only accumulates the clip so its device bounds can be read. pixels_ holds the
 * same clip as whole pixels. A drawing opens a Clipped guard over its device box, which learns
 * from pixels_ whether the clip hides, covers or crosses that box, and installs the pixel clip on
 * cr_ only when the clip crosses it and Cairo is to draw. Solid fills and strokes first try a mask
 * from the context's ShapeMaskCache. Save and Restore keep a stack of settings and clips matched
 * by saves of both contexts.
 */
#include "platform/gfx/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gfx/Finite.h"

namespace platform::gfx {

namespace {

// The smallest whole-pixel box around a device box, within the surface.
struct PixelBox {
    int x1, y1, x2, y2;
};

// Edges are rounded outward and then clamped to 0..limit; any non-finite edge gives the whole
// surface. Example: x from -3.2 to 100.1 on a 100-wide surface gives floor -4, clamped to 0, and
// ceil 101, clamped to 100.
PixelBox pixelBox(double x1, double y1, double x2, double y2, int width, int height) {
    if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)))
        return {0, 0, width, height};
    auto within = [](double v, int limit) { return int(std::clamp(v, 0.0, double(limit))); };
    return {within(std::floor(x1), width), within(std::floor(y1), height), within(std::ceil(x2), width),
            within(std::ceil(y2), height)};
}

}  // namespace

// Without a context or surface, cr_ stays null and the methods below fail with InvalidParameter.
// graphicsCreated counts this Graphics and moves the shape mask cache on to a new frame. Drawing
// starts aliased, as SetSmoothingMode's default does.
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
    // The flush makes what was drawn visible to readers of the surface's pixels.
    cairo_surface_flush(context_->surface());
}

// The guard for one drawing: it rounds the device box out to pixels and asks pixels_ how the clip
// covers it. None hides the drawing, Whole needs no clip, and Partial needs forCairo before Cairo
// draws. It links itself as g.drawing_ and keeps the outer guard to put back, so guards nest.
Graphics::Clipped::Clipped(Graphics& g, double x1, double y1, double x2, double y2) : g_(g), outer_(g.drawing_) {
    const int width = g.context_->width(), height = g.context_->height();
    const PixelBox box = pixelBox(x1, y1, x2, y2, width, height);
    x1_ = box.x1, y1_ = box.y1, x2_ = box.x2, y2_ = box.y2;
    switch (g.pixels_.cover(box.x1, box.y1, box.x2, box.y2)) {
        case PixelClip::Cover::None: visible_ = false; break;
        case PixelClip::Cover::Whole: break;
        case PixelClip::Cover::Partial: across_ = true; break;
    }
    g.drawing_ = this;
}

Graphics::Clipped::~Clipped() {
    // Undoes forCairo's cairo_save, so the pixel clip ends with this drawing.
    if (saved_) cairo_restore(g_.cr_);
    g_.drawing_ = outer_;
}

// Installs the pixel clip on cr_ at most once per guard, and only when the clip crosses the box.
// Clipping consumes the current path, so the path is copied under the identity matrix, where its
// coordinates are device pixels, and appended back afterwards.
void Graphics::Clipped::forCairo() {
    if (!across_ || saved_) return;
    cairo_t* cr = g_.cr_;
    // Clipping takes Cairo's path: it is kept in device space, where
    // Cairo's fixed-point coordinates come back exactly.
    cairo_save(cr);
    saved_ = true;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    g_.pixels_.clipWithin(cr, x1_, y1_, x2_, y2_);
    cairo_new_path(cr);
    if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, path);
    cairo_path_destroy(path);
    cairo_set_matrix(cr, &m);
}

// The device box of the points grown by margin on every side; without points, the whole surface.
// Example: device points (10,20) and (30,25) with margin 2.5 give 7.5..32.5 by 17.5..27.5, which
// pixelBox rounds out to 7,17 through 33,28.
Graphics::Clipped Graphics::within(const PointF* points, std::size_t count, double margin) {
    if (!points || count == 0) return Clipped(*this, 0, 0, context_->width(), context_->height());
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    for (std::size_t i = 0; i < count; ++i) {
        double x = points[i].X, y = points[i].Y;
        cairo_user_to_device(cr_, &x, &y);
        // A value that is not a number fails every comparison: the box is then the whole surface.
        if (!(std::isfinite(x) && std::isfinite(y))) return Clipped(*this, NAN, 0, 0, 0);
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    return Clipped(*this, x1 - margin, y1 - margin, x2 + margin, y2 + margin);
}

// How far a stroke can reach past its path, in device pixels: half the width, times the miter
// limit (at least 1), times the larger axis scale, plus 2 for antialiasing. Example: width 4,
// miter limit 10 and scale 1 give 2 * 10 + 2 = 22. A width that is zero, negative or NaN is a
// hairline and gives 2.5.
double Graphics::strokeMargin(const Pen* pen) const {
    constexpr double ANTIALIAS = 2;
    if (!(pen->GetWidth() > 0)) return 0.5 + ANTIALIAS;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const double scale = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    return pen->GetWidth() / 2.0 * std::max(cairo_get_miter_limit(cr_), 1.0) * scale + ANTIALIAS;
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
    // Measured from the matrix's x axis; with y pointing down on the device, a positive angle
    // turns clockwise on the screen.
    r.angle = REAL(std::atan2(m.yx, m.xx) * 180 / std::numbers::pi);
    r.clip = clip_;
    double x1, y1, x2, y2;
    // clipTo leaves shapes_ at the identity matrix, so these extents are in device pixels.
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
    // Top-left, top-right, bottom-right, bottom-left of the world rectangle, each mapped through
    // the current transform.
    return {toDevice(x, y), toDevice(x + width, y), toDevice(x + width, y + height), toDevice(x, y + height)};
}

RecordedShape Graphics::deviceShape(const GraphicsPath& path) const {
    RecordedShape shape;
    for (const PointF& p : path.points()) shape.points.push_back(toDevice(p.X, p.Y));
    shape.types = path.types();
    return shape;
}

void Graphics::sourceColor(ARGB c) {
    // Straight channels in 0..1, which Cairo premultiplies itself. Example: 0x80FF0000 is red 1.0
    // at alpha 128/255, about 0.5.
    cairo_set_source_rgba(cr_, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

// Returns false for a null brush, an unknown type or a hatch without a pattern, and the caller
// then draws nothing. A solid brush goes through solidSource, so its operator depends on its
// alpha.
bool Graphics::setSource(const Brush* brush) {
    if (!brush) return false;
    switch (brush->GetType()) {
        case BrushType::Solid: solidSource(static_cast<const SolidBrush*>(brush)->value()); return true;
        case BrushType::Hatch: {
            cairo_pattern_t* pattern = static_cast<const HatchBrush*>(brush)->pattern();
            if (!pattern) return false;
            // The pattern lies on the device grid: its space is device space.
            cairo_matrix_t ctm;
            cairo_get_matrix(cr_, &ctm);
            // A pattern matrix maps user space to pattern space; setting it to the CTM makes
            // pattern space device space, so the hatch stays on whole pixels whatever the
            // transform.
            cairo_pattern_set_matrix(pattern, &ctm);
            cairo_set_source(cr_, pattern);
            applyOperator();
            return true;
        }
    }
    return false;
}

// Adds the path in user space to cr_'s current path. A Bezier point and the two after it are
// control, control and end points; a Bezier with fewer than two points after it becomes a line, as
// does any other non-start type. The fill mode becomes cr_'s fill rule and stays set for later
// fills.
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
        // After a curve, i is on its end point, so a closed curve closes after that point.
        if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr_);
    }
    cairo_set_fill_rule(cr_, path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
}

// The first point starts a sub-path and the rest add lines; closing joins the last point back to
// the first.
void Graphics::appendPolygon(const PointF* points, int count, bool close) {
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            cairo_move_to(cr_, points[i].X, points[i].Y);
        else
            cairo_line_to(cr_, points[i].X, points[i].Y);
    }
    if (close) cairo_close_path(cr_);
}

// Paints the current path from a mask made in device pixels by the context's ShapeMaskCache and
// blends it with color through pixels_. It returns false, leaving the path in place, whenever
// Cairo must draw instead. With a pen the mask is a stroke; otherwise it is a fill with cr_'s fill
// rule.
bool Graphics::paintFromMask(const Pen* pen, ARGB color) {
    // Copying a translucent colour replaces what lies under its edges: Cairo's.
    if (quality_.compositingMode == CompositingModeSourceCopy && color >> 24 != 0xFF) return false;
    MaskPaint paint;
    paint.antialias = cairo_get_antialias(cr_) != CAIRO_ANTIALIAS_NONE;
    if (pen) {
        paint.stroke = true;
        paint.lineWidth = 1;  // a hairline: one device pixel
        double dashUnit = 1;
        if (pen->GetWidth() > 0) {
            // Masks are made in device space: a pen stays round there under
            // turns and even scales only.
            cairo_matrix_t m;
            cairo_get_matrix(cr_, &m);
            const double a = std::hypot(m.xx, m.yx), b = std::hypot(m.xy, m.yy);
            // A round nib stays round only if the matrix's columns are equally long and at right
            // angles. Example: scale 2 with any rotation gives a = b = 2, so a width-3 pen is 6
            // pixels wide. Scale 2 by 1 gives a = 2, b = 1 and falls back to Cairo.
            if (std::fabs(a - b) > 1e-9 * a || std::fabs(m.xx * m.xy + m.yx * m.yy) > 1e-9 * a * b) return false;
            paint.lineWidth = pen->GetWidth() * a;
            dashUnit = paint.lineWidth;
        }
        // Dashes are in multiples of the device line width, one pixel for a hairline, as stroke's
        // are.
        for (REAL d : pen->dashPattern()) paint.dashes.push_back(double(d) * dashUnit);
        paint.miterLimit = cairo_get_miter_limit(cr_);
        paint.cap = cairo_get_line_cap(cr_);
        paint.join = cairo_get_line_join(cr_);
    } else {
        paint.winding = cairo_get_fill_rule(cr_) == CAIRO_FILL_RULE_WINDING;
    }
    int x = 0, y = 0;
    const ShapeMask* mask = context_->shapeMasks().of(cr_, paint, x, y);
    if (!mask) return false;
    blendMask(context_->surface(), *mask, x, y, color, pixels_);
    // The mask has painted the shape, so the path is dropped as Cairo's fill or stroke would drop
    // it.
    cairo_new_path(cr_);
    return true;
}

// Non-solid brushes and refused masks go to Cairo, after the pixel clip is installed where the
// guard needs it.
void Graphics::fill(const Brush* brush) {
    if (brush && brush->GetType() == BrushType::Solid &&
        paintFromMask(nullptr, static_cast<const SolidBrush*>(brush)->value()))
        return;
    clipForCairo();
    if (setSource(brush)) cairo_fill(cr_);
}

void Graphics::stroke(const Pen* pen) {
    if (paintFromMask(pen, pen->value())) return;
    clipForCairo();
    solidSource(pen->value());
    // Dashes in multiples of the width (one pixel for a hairline pen).
    const std::vector<REAL>& pattern = pen->dashPattern();
    std::vector<double> dashes;
    // Example: dashes {3, 1} with a pen 2 wide become {6, 2}.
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
    // The dash is cleared after each stroke so that the next one starts solid.
    cairo_set_dash(cr_, nullptr, 0, 0);
}

// In SourceOver mode the operator is left as it stands, OVER, set by SetCompositingMode or Cairo's
// default.
void Graphics::solidSource(ARGB c) {
    sourceColor(c);
    // An opaque colour copied leaves the pixels it leaves drawn over, and
    // Cairo draws over on a quicker path, antialiased edges included.
    if (quality_.compositingMode == CompositingModeSourceCopy)
        cairo_set_operator(cr_, c >> 24 == 0xFF ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
}

// Hatch sources take this directly: their translucency is not known, so copying always uses
// SOURCE.
void Graphics::applyOperator() {
    cairo_set_operator(cr_, quality_.compositingMode == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                                  : CAIRO_OPERATOR_OVER);
}

// The guard spans the whole surface, so only the clip limits the paint. The saved state brings
// back the operator and source changed here. The record holds only the colour, without angle or
// clip.
Status Graphics::Clear(const Color& color) {
    if (!cr_) return done(InvalidParameter);
    // Clearing replaces the pixels (within the clip) whatever the compositing mode.
    if (Clipped clipped = within(nullptr, 0, 0)) {
        clipped.forCairo();
        cairo_save(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        sourceColor(color.GetValue());
        cairo_paint(cr_);
        cairo_restore(cr_);
    }
    if (recording()) {
        RecordedCall r{Call::Clear};
        r.color = color.GetValue();
        record(std::move(r));
    }
    return Ok;
}

// Each setter below checks the value against GDI+'s range and stores it only when valid. It
// records the value asked for with the resulting status, even when that value is refused.
Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)) s = InvalidParameter;
    if (s == Ok) {
        quality_.smoothing = mode;
        // Only AntiAlias and HighQuality smooth; Default, HighSpeed and None draw aliased, as a
        // new Graphics does.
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
        // Applied at once, so later hatch and translucent solid sources use the new operator.
        applyOperator();
    }
    if (recording()) record(setting(Call::SetCompositingMode, mode, s));
    return done(s);
}

// Shared by translate, rotate and scale. It composes the step with the current matrix and sets the
// result only if that is finite and invertible. It refuses non-finite arguments, a scale by zero,
// an unknown order and a singular or overflowing product. The record carries the arguments as one
// point (b is 0 for a rotation) and the order as value.
Status Graphics::transform(Call call, Step step, REAL a, REAL b, MatrixOrder order) {
    Status s = cr_ && finite({a, b}) ? Ok : InvalidParameter;
    if (s == Ok && step == Step::Scale && (a == 0 || b == 0)) s = InvalidParameter;
    if (s == Ok && order != MatrixOrderPrepend && order != MatrixOrderAppend) s = InvalidParameter;
    if (s == Ok) {
        cairo_matrix_t move;
        if (step == Step::Translate)
            cairo_matrix_init_translate(&move, a, b);
        else if (step == Step::Rotate)
            cairo_matrix_init_rotate(&move, double(a) * std::numbers::pi / 180);
        else
            cairo_matrix_init_scale(&move, a, b);
        cairo_matrix_t ctm, out;
        // Prepend makes the step act first. Example: after a translate by (100,0), prepending a
        // scale by 2 maps (1,0) to (102,0); appending it maps (1,0) to (202,0).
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

// Recorded as a setting, without angle or clip.
Status Graphics::ResetTransform() {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok) cairo_identity_matrix(cr_);
    if (recording()) record(setting(Call::ResetTransform, 0, s));
    return done(s);
}

// Narrows the clip by one path. The path is built on cr_ because the pixel clip cache reads it
// there, so the cache must be consulted before cr_'s path is cleared. cr_'s own clip is untouched:
// drawings are clipped through pixels_.
void Graphics::clipTo(const GraphicsPath& path) {
    cairo_new_path(cr_);
    appendPath(path);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_set_matrix(shapes_, &m);
    cairo_new_path(shapes_);
    // The copy comes back in user space under the current matrix; shapes_ has just been given the
    // same matrix, so it lands on the same device points.
    cairo_path_t* shape = cairo_copy_path(cr_);
    cairo_append_path(shapes_, shape);
    cairo_path_destroy(shape);
    cairo_set_fill_rule(shapes_, cairo_get_fill_rule(cr_));
    cairo_clip(shapes_);
    // Back at the identity, shapes_ reports its clip extents in device pixels.
    cairo_identity_matrix(shapes_);
    // As the pixels whose centres the shape covers: a hard-edged clip.
    pixels_.intersect(context_->clipCache().of(cr_, context_->width(), context_->height()));
    cairo_new_path(cr_);
    clip_.push_back(deviceShape(path));
}

// Replace starts over from no clip, and Intersect adds to the clip in force. Union through
// Complement give NotImplemented and other modes InvalidParameter, leaving the clip unchanged. An
// empty region clips to nothing and is recorded as a shape without points; a region with no shapes
// that is not empty adds nothing, so with Replace it leaves the surface unclipped.
Status Graphics::setClip(const GraphicsPath* const* shapes, std::size_t count, bool empty, CombineMode mode) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok && mode != CombineModeReplace && mode != CombineModeIntersect)
        s = mode > CombineModeIntersect && mode <= CombineModeComplement ? NotImplemented : InvalidParameter;
    if (s == Ok) {
        if (mode == CombineModeReplace) {
            cairo_reset_clip(shapes_);
            clip_.clear();
            pixels_ = PixelClip();
        }
        // Clips have hard edges, as GDI+'s do, whatever the smoothing.
        cairo_set_antialias(shapes_, CAIRO_ANTIALIAS_NONE);
        if (empty) {
            cairo_new_path(shapes_);
            cairo_clip(shapes_);
            clip_.push_back({});
            pixels_ = PixelClip::empty();
        }
        // Each shape intersects with the clip, so a region's several shapes leave only their
        // common area.
        for (std::size_t i = 0; !empty && i < count; ++i) clipTo(*shapes[i]);
    }
    if (recording()) {
        RecordedCall r = drawing(Call::SetClip, s);
        r.value = mode;
        record(std::move(r));
    }
    return done(s);
}

// A rectangle that AddRectangle refuses is recorded as InvalidParameter and leaves the clip
// unchanged.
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

// The shape pointers point into the region, which outlives this call.
Status Graphics::SetClip(const Region* region, CombineMode mode) {
    if (!region) {
        if (recording()) record(drawing(Call::SetClip, InvalidParameter));
        return done(InvalidParameter);
    }
    std::vector<const GraphicsPath*> shapes;
    for (const GraphicsPath& p : region->shapes()) shapes.push_back(&p);
    return setClip(shapes.data(), shapes.size(), region->IsEmpty(), mode);
}

// Recorded through drawing(), so the call carries the angle and an empty clip list.
Status Graphics::ResetClip() {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok) {
        cairo_reset_clip(shapes_);
        clip_.clear();
        pixels_ = PixelClip();
    }
    if (recording()) record(drawing(Call::ResetClip, s));
    return done(s);
}

// States come from an increasing counter. Each Save pairs a cairo_save on both contexts with one
// stack entry, which Restore unwinds one for one. Without cr_ it returns 0.
GraphicsState Graphics::Save() {
    if (!cr_) {
        done(InvalidParameter);
        return 0;
    }
    cairo_save(cr_);
    cairo_save(shapes_);
    const GraphicsState state = nextState_++;
    saved_.push_back({state, quality_, clip_, pixels_});
    if (recording()) record(setting(Call::Save, int(state), Ok));
    return state;
}

// The search starts from the newest entry. Example: with saved states 1, 2 and 3, Restore(2) pops
// 3 and then 2, leaving 1 and the settings and clip saved with 2. An unknown state changes nothing
// and still returns Ok.
Status Graphics::Restore(GraphicsState state) {
    Status s = cr_ ? Ok : InvalidParameter;
    if (s == Ok) {
        // Restoring a state drops every state saved after it; an unknown
        // state changes nothing.
        std::size_t at = saved_.size();
        while (at > 0 && saved_[at - 1].state != state) --at;
        if (at > 0) {
            // The loop pops through the matched entry. Each pop pairs with one restore of each
            // context, which also brings back the transform, antialias, operator and shapes_'s
            // clip.
            while (saved_.size() >= at) {
                quality_ = saved_.back().quality;
                clip_ = std::move(saved_.back().clip);
                pixels_ = std::move(saved_.back().pixels);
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
