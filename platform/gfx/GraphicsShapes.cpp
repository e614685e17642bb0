// Filling and outlining shapes.
#include <cairo.h>

#include "platform/gfx/Finite.h"
#include "platform/gfx/Graphics.h"

namespace platform::gfx {

namespace {

// How far a fill's antialiasing reaches past its outline, device pixels.
constexpr double FILL_MARGIN = 2;

}  // namespace

// The pen's colour, width and dashes are added to the record; a null pen leaves those fields as
// drawing set them.
RecordedCall Graphics::stroking(Call call, Status status, const Pen* pen) const {
    RecordedCall r = drawing(call, status);
    if (pen) {
        r.color = pen->value();
        r.penWidth = pen->GetWidth();
        r.dashes = pen->dashPattern();
    }
    return r;
}

// Checks the arguments and fills the path when within finds it inside the drawing area with
// FILL_MARGIN. The call is recorded with its status, whether or not anything was drawn. withTypes
// false records points only.
Status Graphics::fillShape(Call call, const Brush* brush, const GraphicsPath* path, bool withTypes) {
    Status s = cr_ && brush && path ? Ok : InvalidParameter;
    if (s == Ok) {
        // When within reports nothing to draw, the status stays Ok; clipped stays in scope while
        // the path is filled.
        if (const Clipped clipped = within(path->points(), FILL_MARGIN)) {
            cairo_new_path(cr_);
            appendPath(*path);
            fill(brush);
            // Clears the path, so later Cairo calls do not inherit it.
            cairo_new_path(cr_);
        }
    }
    if (recording()) {
        RecordedCall r = drawing(call, s);
        r.color = brushColor(brush);
        if (cr_ && path) {
            RecordedShape shape = deviceShape(*path);
            r.points = std::move(shape.points);
            if (withTypes) r.types = std::move(shape.types);
        }
        record(std::move(r));
    }
    return done(s);
}

// Works like fillShape but strokes with the pen and always records the point types.
Status Graphics::strokeShape(Call call, const Pen* pen, const GraphicsPath* path) {
    Status s = cr_ && pen && path ? Ok : InvalidParameter;
    if (s == Ok) {
        // The margin comes from the pen, since a wide pen reaches further past the outline than a
        // fill's fixed margin.
        if (const Clipped clipped = within(path->points(), strokeMargin(pen))) {
            cairo_new_path(cr_);
            appendPath(*path);
            stroke(pen);
        }
    }
    if (recording()) {
        RecordedCall r = stroking(call, s, pen);
        if (cr_ && path) {
            RecordedShape shape = deviceShape(*path);
            r.points = std::move(shape.points);
            r.types = std::move(shape.types);
        }
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::strokePoints(Call call, const Pen* pen, const PointF* points, int count, bool close) {
    // At least two points are needed, and every point must be finite; the first bad one makes the
    // status InvalidParameter.
    Status s = cr_ && pen && points && count >= 2 ? Ok : InvalidParameter;
    for (int i = 0; s == Ok && i < count; ++i)
        if (!finite({points[i].X, points[i].Y})) s = InvalidParameter;
    if (s == Ok) {
        if (const Clipped clipped = within(points, std::size_t(count), strokeMargin(pen))) {
            cairo_new_path(cr_);
            // close joins the last point back to the first, for polygons.
            appendPolygon(points, count, close);
            stroke(pen);
        }
    }
    if (recording()) {
        RecordedCall r = stroking(call, s, pen);
        if (cr_) r.points = toDevice(points, count);
        record(std::move(r));
    }
    return done(s);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    return fillShape(Call::FillPath, brush, path);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    Status s = cr_ && brush && finite({x, y, width, height}) ? Ok : InvalidParameter;
    if (s == Ok) {
        // The two diagonal corners come first and then the other two, so within sees the box even
        // when the width or height is negative.
        const PointF corners[] = {{x, y}, {x + width, y + height}, {x + width, y}, {x, y + height}};
        if (const Clipped clipped = within(corners, 4, FILL_MARGIN)) {
            cairo_new_path(cr_);
            cairo_rectangle(cr_, x, y, width, height);
            fill(brush);
            cairo_new_path(cr_);
        }
    }
    if (recording()) {
        RecordedCall r = drawing(Call::FillRectangle, s);
        r.color = brushColor(brush);
        if (cr_) r.points = deviceCorners(x, y, width, height);
        record(std::move(r));
    }
    return done(s);
}

// Builds the polygon in the reusable scratch_ path. Fewer than three points, a non-finite point or
// an unknown fill mode is recorded here and returns early, so fillShape never records it a second
// time.
Status Graphics::FillPolygon(const Brush* brush, const PointF* points, int count, FillMode fillMode) {
    scratch_.Reset();
    if (!points || scratch_.AddPolygon(points, count) != Ok || scratch_.SetFillMode(fillMode) != Ok) {
        if (recording()) record(drawing(Call::FillPolygon, InvalidParameter));
        return done(InvalidParameter);
    }
    return fillShape(Call::FillPolygon, brush, &scratch_, false);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    scratch_.Reset();
    if (scratch_.AddEllipse(x, y, width, height) != Ok) {
        if (recording()) record(drawing(Call::FillEllipse, InvalidParameter));
        return done(InvalidParameter);
    }
    // The ellipse path is closed and has 13 points: a start and four Bezier pieces.
    return fillShape(Call::FillEllipse, brush, &scratch_);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    Status s = cr_ && pen && finite({x, y, width, height}) ? Ok : InvalidParameter;
    if (s == Ok) {
        const PointF corners[] = {{x, y}, {x + width, y + height}, {x + width, y}, {x, y + height}};
        if (const Clipped clipped = within(corners, 4, strokeMargin(pen))) {
            cairo_new_path(cr_);
            cairo_rectangle(cr_, x, y, width, height);
            stroke(pen);
        }
    }
    if (recording()) {
        RecordedCall r = stroking(Call::DrawRectangle, s, pen);
        if (cr_) r.points = deviceCorners(x, y, width, height);
        record(std::move(r));
    }
    return done(s);
}

// The two ends make an open polyline of one segment.
Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    const PointF ends[] = {{x1, y1}, {x2, y2}};
    return strokePoints(Call::DrawLine, pen, ends, 2, false);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, int count) {
    return strokePoints(Call::DrawLines, pen, points, count, false);
}

// The same points as DrawLines, with the figure closed.
Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, int count) {
    return strokePoints(Call::DrawPolygon, pen, points, count, true);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    scratch_.Reset();
    if (scratch_.AddEllipse(x, y, width, height) != Ok) {
        if (recording()) record(drawing(Call::DrawEllipse, InvalidParameter));
        return done(InvalidParameter);
    }
    return strokeShape(Call::DrawEllipse, pen, &scratch_);
}

// The arc is left open and is not closed back to its start; its sweep is clamped to one turn each
// way.
Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    scratch_.Reset();
    if (scratch_.AddArc(x, y, width, height, startAngle, sweepAngle) != Ok) {
        if (recording()) record(drawing(Call::DrawArc, InvalidParameter));
        return done(InvalidParameter);
    }
    return strokeShape(Call::DrawArc, pen, &scratch_);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) { return strokeShape(Call::DrawPath, pen, path); }


// Turns a cardinal spline into cubic Bezier pieces, 1 + 3 * (count - 1) points. For p to q, the
// controls are p + k(q - prev) and q - k(next - p), with k = tension / 3. For example, with (0,0),
// (3,0), (3,3) and tension 0.5 (k = 1/6), the first piece's controls are (0.5, 0) and (2.5, -0.5).
// A tension of 0 gives straight segments.
std::vector<PointF> cardinalBeziers(const PointF* points, int count, REAL tension) {
    std::vector<PointF> out;
    if (!points || count < 2) return out;
    const REAL k = tension / 3;
    out.push_back(points[0]);
    for (int i = 0; i + 1 < count; ++i) {
        // An end point stands in for its missing neighbour.
        const PointF prev = points[i > 0 ? i - 1 : 0];
        const PointF p = points[i];
        const PointF q = points[i + 1];
        const PointF next = points[i + 2 < count ? i + 2 : count - 1];
        out.push_back({p.X + k * (q.X - prev.X), p.Y + k * (q.Y - prev.Y)});
        out.push_back({q.X - k * (next.X - p.X), q.Y - k * (next.Y - p.Y)});
        out.push_back(q);
    }
    return out;
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, int count, REAL tension) {
    // Any finite tension is taken, including negative ones.
    Status s = cr_ && pen && points && count >= 2 && finite({tension}) ? Ok : InvalidParameter;
    for (int i = 0; s == Ok && i < count; ++i)
        if (!finite({points[i].X, points[i].Y})) s = InvalidParameter;
    if (s == Ok) {
        const std::vector<PointF> b = cardinalBeziers(points, count, tension);
        if (const Clipped clipped = within(b, strokeMargin(pen))) {
            cairo_new_path(cr_);
            cairo_move_to(cr_, b[0].X, b[0].Y);
            // Steps three points at a time: two controls and the end of each piece.
            for (std::size_t i = 1; i + 2 < b.size(); i += 3)
                cairo_curve_to(cr_, b[i].X, b[i].Y, b[i + 1].X, b[i + 1].Y, b[i + 2].X, b[i + 2].Y);
            stroke(pen);
        }
    }
    if (recording()) {
        RecordedCall r = stroking(Call::DrawCurve, s, pen);
        // Records the given points, not the Bezier points built from them.
        if (cr_ && points && count > 0) r.points = toDevice(points, count);
        record(std::move(r));
    }
    return done(s);
}

}  // namespace platform::gfx
