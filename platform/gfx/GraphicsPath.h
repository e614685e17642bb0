#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/GdiplusTypes.h"

namespace platform::gfx {

class FontFamily;
class Matrix;
class StringFormat;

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
    // Lines through the points, joined to the open figure as AddLine is.
    Status AddLines(const PointF* points, int count);
    // Closed figures of their own: the ellipse inscribed in the rectangle
    // (four Bezier pieces from its right end, clockwise), the rectangle (from
    // its top left, clockwise), the polygon (at least three points).
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(const RectF& rect) { return AddEllipse(rect.X, rect.Y, rect.Width, rect.Height); }
    Status AddRectangle(const RectF& rect);
    Status AddPolygon(const PointF* points, int count);
    // The outlines of a text's glyphs (closed figures) in the family's style
    // at emSize world units to the em, its box placed at the point or in the
    // rectangle by the format as Graphics::DrawString places it (never
    // clipped). A character the face lacks comes from the fallback of Font.h.
    Status AddString(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize,
                     const PointF& origin, const StringFormat* format);
    Status AddString(const char16_t* text, int length, const FontFamily* family, int style, REAL emSize,
                     const RectF& layoutRect, const StringFormat* format);
    Status StartFigure();
    Status CloseFigure();
    Status Reset();
    // The other path's figures appended; connect joins its first figure to
    // the open figure by a line.
    Status AddPath(const GraphicsPath* other, bool connect);
    // Every point through the matrix (a null matrix: InvalidParameter).
    Status Transform(const Matrix* matrix);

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
