// Dashed pens, cardinal curves and matrices of the drawing layer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Matrix.h"
#include "tests/support/Colours.h"

using namespace platform::gfx;

namespace {

constexpr ARGB DASH_GREEN = 0xFF28FF7F;

bool close(PointF a, PointF b) { return std::fabs(a.X - b.X) < 1e-3f && std::fabs(a.Y - b.Y) < 1e-3f; }

}  // namespace

// Dashes and gaps in multiples of the width: 6, 4 at width 2 is 12 px on,
// 8 px off, from the line's start; the recording keeps the array.
TEST(GraphicsDash, DashesAndGapsScaleWithTheWidth) {
    DeviceContext dc{80, 20};
    Graphics g{&dc};
    g.Clear(Color(BLACK));
    Pen pen{Color(DASH_GREEN), 2};
    const REAL dashes[] = {6, 4};
    ASSERT_EQ(pen.SetDashPattern(dashes, 2), Ok);
    dc.startRecording();
    ASSERT_EQ(g.DrawLine(&pen, 0, 10, 80, 10), Ok);
    for (int x : {1, 10, 21, 30, 41}) EXPECT_EQ(dc.pixel(x, 10), DASH_GREEN) << x;
    for (int x : {13, 18, 33, 38}) EXPECT_EQ(dc.pixel(x, 10), BLACK) << "a gap at " << x;
    EXPECT_EQ(dc.calls().back().dashes, (std::vector<REAL>{6, 4}));

    // Solid again with an empty array; a bad array is refused and kept.
    ASSERT_EQ(pen.SetDashPattern(nullptr, 0), Ok);
    const REAL bad[] = {6, 0};
    EXPECT_EQ(pen.SetDashPattern(bad, 2), InvalidParameter);
    EXPECT_EQ(pen.SetDashPattern(dashes, 1), InvalidParameter);
    EXPECT_EQ(pen.GetDashPatternCount(), 0);
    g.DrawLine(&pen, 0, 15, 80, 15);
    EXPECT_EQ(dc.pixel(15, 15), DASH_GREEN) << "solid";
    EXPECT_TRUE(dc.calls().back().dashes.empty());
}

// The cardinal spline's Bezier controls: P_i + t/3 (P_i+1 - P_i-1) and
// P_i+1 - t/3 (P_i+2 - P_i), an end point standing for its missing neighbour.
TEST(GraphicsCurve, ControlsFollowTheNeighbours) {
    const PointF p[] = {{0, 0}, {30, 0}, {30, 30}};
    const std::vector<PointF> b = cardinalBeziers(p, 3, 0.5f);
    ASSERT_EQ(b.size(), 7u);
    const float k = 0.5f / 3;
    EXPECT_TRUE(close(b[0], p[0]));
    EXPECT_TRUE(close(b[1], {k * 30, 0})) << "P0 + t/3 (P1 - P0): the start stands for P-1";
    EXPECT_TRUE(close(b[2], {30 - k * 30, -k * 30})) << "P1 - t/3 (P2 - P0)";
    EXPECT_TRUE(close(b[3], p[1]));
    EXPECT_TRUE(close(b[4], {30 + k * 30, k * 30})) << "P1 + t/3 (P2 - P0)";
    EXPECT_TRUE(close(b[5], {30, 30 - k * 30})) << "P2 - t/3 (P2 - P1): the end stands for P3";
    EXPECT_TRUE(close(b[6], p[2]));

    DeviceContext dc{60, 60};
    Graphics g{&dc};
    g.Clear(Color(BLACK));
    Pen pen{Color(DASH_GREEN), 2};
    dc.startRecording();
    g.TranslateTransform(10, 10);
    ASSERT_EQ(g.DrawCurve(&pen, p, 3, 0.5f), Ok);
    const RecordedCall& c = dc.calls().back();
    EXPECT_EQ(c.call, Call::DrawCurve);
    EXPECT_EQ(c.points, (std::vector<PointF>{{10, 10}, {40, 10}, {40, 40}})) << "the points it passes, on the device";
    // Half way between (40, 10) and (40, 40) the curve bulges out to x = 41.9.
    EXPECT_EQ(dc.pixel(42, 25), DASH_GREEN);
    EXPECT_EQ(dc.pixel(39, 25), BLACK) << "a curve, not the straight line";
    EXPECT_EQ(g.DrawCurve(&pen, p, 1, 0.5f), InvalidParameter);
}

// Steps act before the matrix held unless appended; a path follows its matrix.
TEST(GraphicsMatrix, StepsInOrderAndPathsTransform) {
    Matrix m;
    m.Scale(2, -2);
    m.Rotate(90, MatrixOrderAppend);  // after the scale
    PointF north{0, 10};
    m.TransformPoints(&north);
    EXPECT_TRUE(close(north, {20, 0})) << "(0, -20) turned clockwise";
    Matrix t;
    t.Translate(5, 0);
    t.Rotate(90);  // before the translation
    PointF p{1, 0};
    t.TransformPoints(&p);
    EXPECT_TRUE(close(p, {5, 1}));
    EXPECT_EQ(t.Scale(0, 1), InvalidParameter);
    EXPECT_EQ(t.Rotate(NAN), InvalidParameter);
    PointF q{1, 0};
    t.TransformPoints(&q);
    EXPECT_TRUE(close(q, {5, 1})) << "a refused step leaves the matrix";

    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    ASSERT_EQ(path.Transform(&t), Ok);
    EXPECT_TRUE(close(path.points()[1], {5, 10}));
    EXPECT_EQ(path.Transform(nullptr), InvalidParameter);
    GraphicsPath both;
    both.AddLine(0, 0, 1, 1);
    ASSERT_EQ(both.AddPath(&path, false), Ok);
    EXPECT_EQ(both.GetPointCount(), 4);
    EXPECT_EQ(both.types()[2], PathPointTypeStart) << "a figure of its own";
}
