#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/GdiplusTypes.h"

namespace platform::gfx {

// A path kept as GDI+ keeps one: points with their types (start, line, the
// three points of each Bezier piece, a close mark), in world units. Arcs are
// stored as Bezier pieces of at most 90 degrees. Within an open figure each
// new line or arc is joined to the last point by a line.
class GraphicsPath : public LastStatus {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate) : fillMode_(fillMode) {}

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    // The arc of the ellipse inscribed in the rectangle, from startAngle
    // through sweepAngle degrees, clockwise on the screen; angles are those of
    // the points seen from the centre, as GDI+ measures them.
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status StartFigure();
    Status CloseFigure();
    Status Reset();

    int GetPointCount() const { return int(points_.size()); }
    FillMode GetFillMode() const { return fillMode_; }
    Status SetFillMode(FillMode mode);
    const std::vector<PointF>& points() const { return points_; }
    const std::vector<std::uint8_t>& types() const { return types_; }

private:
    // Adds a point that begins a piece: a start when no figure is open, else
    // a line from the last point (none when it is that point).
    void joinTo(PointF p);
    void add(PointF p, std::uint8_t type);

    FillMode fillMode_;
    std::vector<PointF> points_;
    std::vector<std::uint8_t> types_;
    bool figureOpen_ = false;
};

}  // namespace platform::gfx
