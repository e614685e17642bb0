/*
 * Builds a path as two parallel lists, points and type bytes, in step with each other. Each Add
 * method first checks that its numbers are finite, returning failures through keep, and then
 * appends through joinTo and add. figureOpen_ decides whether the next piece begins a new figure
 * with a start point or continues the open one with a line. Arcs and ellipses become cubic Bezier
 * pieces, and AddString copies Cairo's glyph outlines into the same lists. StartFigure,
 * CloseFigure and the closed shapes clear figureOpen_, so the next piece starts afresh.
 */
#include "platform/gfx/GraphicsPath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/Finite.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/StringFormat.h"
#include "platform/gfx/Utf16.h"

namespace platform::gfx {

namespace {

// The ellipse's own parameter for the point seen at angle a (radians) from
// its centre, kept within a quarter turn of a, so that it grows with a
// through any number of turns.
double parameterAt(double a, double rx, double ry) {
    // A point x = rx cos t, y = ry sin t seen at angle a satisfies tan t = rx tan a / ry. For
    // example, rx 2, ry 1 and a 45 degrees give t = atan(2), about 63.4 degrees, and the point
    // (0.894, 0.894) does lie at 45 degrees.
    double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    // t and a lie in the same quadrant, so the remainder is small and restores the turns atan2
    // dropped. For example, a = 405 degrees gives t about 63.4 degrees, and the result is 423.4
    // degrees.
    double d = std::remainder(t - a, 2 * std::numbers::pi);
    return a + d;
}

}  // namespace

// Every point added through here gets its type at the same index.
void GraphicsPath::add(PointF p, std::uint8_t type) {
    points_.push_back(p);
    types_.push_back(type);
}

void GraphicsPath::joinTo(PointF p) {
    if (!figureOpen_) {
        add(p, PathPointTypeStart);
        figureOpen_ = true;
    } else if (!(points_.back() == p)) {
        add(p, PathPointTypeLine);
    }
}

// The first end joins the open figure; the second end is always added, even when it equals the
// first.
Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    if (!finite({x1, y1, x2, y2})) return keep(InvalidParameter);
    joinTo({x1, y1});
    add({x2, y2}, PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    if (!finite({x, y, width, height, startAngle, sweepAngle})) return keep(InvalidParameter);
    const double rx = width / 2.0, ry = height / 2.0;
    const double cx = x + rx, cy = y + ry;
    // The clamp to a full turn each way keeps the sweep to at most four pieces.
    const double sweep = std::clamp(double(sweepAngle), -360.0, 360.0) * std::numbers::pi / 180;
    const double start = double(startAngle) * std::numbers::pi / 180;
    // Pieces of at most 90 degrees; the 1e-9 stops an exact multiple from rounding up to an extra
    // piece. For example, 360 degrees gives 4 pieces, 100 degrees gives 2 of 50, and 0 gives 1
    // piece of no length.
    const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / pieces;

    auto at = [&](double t) { return PointF{REAL(cx + rx * std::cos(t)), REAL(cy + ry * std::sin(t))}; };
    // The sweep is split into equal angles seen from the centre, and each angle is then turned
    // into the ellipse's own parameter.
    double t1 = parameterAt(start, rx, ry);
    joinTo(at(t1));
    for (int i = 1; i <= pieces; ++i) {
        const double t2 = parameterAt(start + i * step, rx, ry);
        // Handle length of the usual cubic fit to a unit-circle arc, which is then scaled by rx
        // and ry; a 90-degree piece gives about 0.5523.
        const double k = 4.0 / 3.0 * std::tan((t2 - t1) / 4);
        const double c1 = std::cos(t1), s1 = std::sin(t1), c2 = std::cos(t2), s2 = std::sin(t2);
        // The first control point steps from t1 along the tangent (-sin, cos); the second steps
        // back from t2.
        add({REAL(cx + rx * (c1 - k * s1)), REAL(cy + ry * (s1 + k * c1))}, PathPointTypeBezier);
        add({REAL(cx + rx * (c2 + k * s2)), REAL(cy + ry * (s2 - k * c2))}, PathPointTypeBezier);
        add(at(t2), PathPointTypeBezier);
        t1 = t2;
    }
    return Ok;
}

Status GraphicsPath::AddLines(const PointF* points, int count) {
    // Every point is checked before any is added, so a failed call leaves the path unchanged;
    // AddPolygon works the same way.
    if (!points || count < 2) return keep(InvalidParameter);
    for (int i = 0; i < count; ++i)
        if (!finite({points[i].X, points[i].Y})) return keep(InvalidParameter);
    joinTo(points[0]);
    for (int i = 1; i < count; ++i) add(points[i], PathPointTypeLine);
    return Ok;
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height) {
    if (!finite({x, y, width, height})) return keep(InvalidParameter);
    // Starts a figure of its own, so the ellipse is not joined to an open figure. The arc gives a
    // start point and four pieces, 13 points.
    StartFigure();
    AddArc(x, y, width, height, 0, 360);
    // The last piece ends where the first began: the close mark stands for it.
    CloseFigure();
    return Ok;
}

// AddPolygon checks these corners, so non-finite input still gives InvalidParameter; a zero-sized
// rectangle still gives four points.
Status GraphicsPath::AddRectangle(const RectF& rect) {
    const PointF corners[] = {
        {rect.X, rect.Y},
        {rect.X + rect.Width, rect.Y},
        {rect.X + rect.Width, rect.Y + rect.Height},
        {rect.X, rect.Y + rect.Height},
    };
    return AddPolygon(corners, 4);
}

Status GraphicsPath::AddPolygon(const PointF* points, int count) {
    if (!points || count < 3) return keep(InvalidParameter);
    for (int i = 0; i < count; ++i)
        if (!finite({points[i].X, points[i].Y})) return keep(InvalidParameter);
    StartFigure();
    add(points[0], PathPointTypeStart);
    for (int i = 1; i < count; ++i) add(points[i], PathPointTypeLine);
    // The close mark sits on the last point.
    types_.back() |= PathPointTypeCloseSubpath;
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::AddString(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize,
                               const PointF& origin, const StringFormat* format) {
    return AddString(text, length, family, style, emSize, RectF{origin.X, origin.Y, 0, 0}, format);
}

Status GraphicsPath::AddString(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize,
                               const RectF& layoutRect, const StringFormat* format) {
    if (!text || !family || !finite({emSize, layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height}))
        return keep(InvalidParameter);
    // A pixel-unit font makes emSize count in world units.
    const Font font(family, emSize, style, UnitPixel);
    if (!font.IsAvailable()) return keep(InvalidParameter);
    const std::string utf8 = utf8FromUtf16(text, length);
    const RectF box = placeTextBox(REAL(font.advance(utf8)), REAL(font.lineSpacing()), layoutRect, format);

    // Cairo lays the outlines out on a scratch context in world units.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    // The baseline is one ascent below the box's top.
    font.addOutlines(cr, utf8, box.X, box.Y + font.ascent());
    cairo_path_t* outline = cairo_copy_path(cr);
    StartFigure();
    // Reading stops at a failed path. Each element takes header.length entries, the header and
    // then its points, which at(k) reads.
    for (int i = 0; outline->status == CAIRO_STATUS_SUCCESS && i < outline->num_data;
         i += outline->data[i].header.length) {
        const cairo_path_data_t* d = &outline->data[i];
        auto at = [&](int k) { return PointF{REAL(d[k].point.x), REAL(d[k].point.y)}; };
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                // A move after a move (or after a close) only moves the start.
                if (figureOpen_ && types_.back() == PathPointTypeStart) {
                    points_.back() = at(1);
                } else {
                    StartFigure();
                    add(at(1), PathPointTypeStart);
                    figureOpen_ = true;
                }
                break;
            case CAIRO_PATH_LINE_TO: add(at(1), PathPointTypeLine); break;
            case CAIRO_PATH_CURVE_TO:
                for (int k = 1; k <= 3; ++k) add(at(k), PathPointTypeBezier);
                break;
            case CAIRO_PATH_CLOSE_PATH: CloseFigure(); break;
        }
    }
    // A bare start left at the end, with nothing after it, is dropped.
    if (figureOpen_ && types_.back() == PathPointTypeStart) {
        points_.pop_back();
        types_.pop_back();
    }
    // Ends the last figure, so a later piece starts a new one.
    StartFigure();
    cairo_path_destroy(outline);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return Ok;
}

Status GraphicsPath::StartFigure() {
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::CloseFigure() {
    // With no open figure, nothing is marked, so a second close has no effect.
    if (figureOpen_ && !types_.empty()) types_.back() |= PathPointTypeCloseSubpath;
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::AddPath(const GraphicsPath* other, bool connect) {
    if (!other) return keep(InvalidParameter);
    // Adding the path to itself, or adding an empty path, changes nothing.
    if (other == this || other->points_.empty()) return Ok;
    const std::vector<PointF> points = other->points_;
    const std::vector<std::uint8_t> types = other->types_;
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::uint8_t type = types[i];
        // Joined: the other path's first start becomes a line from the open figure.
        if (i == 0 && connect && figureOpen_) type = std::uint8_t(PathPointTypeLine | (type & ~PathPointTypePathTypeMask));
        points_.push_back(points[i]);
        types_.push_back(type);
    }
    // The last figure stays open unless it ends in a close mark.
    figureOpen_ = (types_.back() & PathPointTypeCloseSubpath) == 0;
    return Ok;
}

Status GraphicsPath::Transform(const Matrix* matrix) {
    if (!matrix) return keep(InvalidParameter);
    // Types are unchanged; only the points move.
    for (PointF& p : points_) p = matrix->apply(p);
    return Ok;
}

Status GraphicsPath::Reset() {
    points_.clear();
    types_.clear();
    figureOpen_ = false;
    // Reset brings the fill mode back to Alternate, whatever the constructor was given.
    fillMode_ = FillModeAlternate;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
    // Any other mode is refused, and the current mode stays.
    if (mode != FillModeAlternate && mode != FillModeWinding) return keep(InvalidParameter);
    fillMode_ = mode;
    return Ok;
}

}  // namespace platform::gfx
