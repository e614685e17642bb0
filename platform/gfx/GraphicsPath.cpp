#include "platform/gfx/GraphicsPath.h"

#include <algorithm>
#include <cmath>

namespace platform::gfx {

namespace {

constexpr double PI = 3.14159265358979323846;

bool finite(std::initializer_list<REAL> values) {
    return std::all_of(values.begin(), values.end(), [](REAL v) { return std::isfinite(v); });
}

// The ellipse's own parameter for the point seen at angle a (radians) from
// its centre, kept within a quarter turn of a, so that it grows with a
// through any number of turns.
double parameterAt(double a, double rx, double ry) {
    double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    double d = std::remainder(t - a, 2 * PI);
    return a + d;
}

}  // namespace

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
    const double sweep = std::clamp(double(sweepAngle), -360.0, 360.0) * PI / 180;
    const double start = double(startAngle) * PI / 180;
    const int pieces = std::max(1, int(std::ceil(std::fabs(sweep) / (PI / 2) - 1e-9)));
    const double step = sweep / pieces;

    auto at = [&](double t) { return PointF{REAL(cx + rx * std::cos(t)), REAL(cy + ry * std::sin(t))}; };
    double t1 = parameterAt(start, rx, ry);
    joinTo(at(t1));
    for (int i = 1; i <= pieces; ++i) {
        const double t2 = parameterAt(start + i * step, rx, ry);
        const double k = 4.0 / 3.0 * std::tan((t2 - t1) / 4);
        const double c1 = std::cos(t1), s1 = std::sin(t1), c2 = std::cos(t2), s2 = std::sin(t2);
        add({REAL(cx + rx * (c1 - k * s1)), REAL(cy + ry * (s1 + k * c1))}, PathPointTypeBezier);
        add({REAL(cx + rx * (c2 + k * s2)), REAL(cy + ry * (s2 - k * c2))}, PathPointTypeBezier);
        add(at(t2), PathPointTypeBezier);
        t1 = t2;
    }
    return Ok;
}

Status GraphicsPath::StartFigure() {
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::CloseFigure() {
    if (figureOpen_ && !types_.empty()) types_.back() |= PathPointTypeCloseSubpath;
    figureOpen_ = false;
    return Ok;
}

Status GraphicsPath::Reset() {
    points_.clear();
    types_.clear();
    figureOpen_ = false;
    fillMode_ = FillModeAlternate;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode mode) {
    if (mode != FillModeAlternate && mode != FillModeWinding) return keep(InvalidParameter);
    fillMode_ = mode;
    return Ok;
}

}  // namespace platform::gfx
