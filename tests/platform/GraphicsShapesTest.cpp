/*
 * Draws lines, polylines, polygons, ellipses, arcs and paths on a 60x60 device context, then
 * checks both the pixels read back and the call recorded for each draw. The Shapes fixture clears
 * to black and starts recording in SetUp, so last() is the call just made. Most pixel checks are
 * worked out from the 2-pixel green pen centred on the given points. The plain GraphicsPath test
 * checks how figures are started, joined and closed through the point types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "tests/support/Colours.h"

using namespace platform::gfx;

namespace {

struct Shapes : ::testing::Test {
    // The members are built in declaration order, so dc exists before g stores a pointer to it.
    DeviceContext dc{60, 60};
    Graphics g{&dc};
    Pen pen{Color(PEN_GREEN), 2};
    SolidBrush green{Color(PEN_GREEN)};
    void SetUp() override {
        g.Clear(Color(BLACK));
        dc.startRecording();
    }
    // This is valid only after recording has started and at least one call has been made, because
    // back() on an empty list is undefined.
    const RecordedCall& last() const { return dc.calls().back(); }
};

TEST_F(Shapes, LinesAndPolylinesLieAlongTheirPointsWithFlatEnds) {
    ASSERT_EQ(g.DrawLine(&pen, 5, 10, 25, 10), Ok);
    // A 2-pixel pen centred on y 10 covers device y 9 to 11, which is rows 9 and 10 only.
    EXPECT_EQ(dc.pixel(15, 9), PEN_GREEN);
    EXPECT_EQ(dc.pixel(15, 10), PEN_GREEN);
    EXPECT_EQ(dc.pixel(15, 8), BLACK);
    EXPECT_EQ(dc.pixel(15, 11), BLACK);
    // Flat caps stop at x 25, so column 25, which spans x 25 to 26, stays uncovered.
    EXPECT_EQ(dc.pixel(25, 10), BLACK) << "flat caps end at the point";
    EXPECT_EQ(last().points, (std::vector<PointF>{{5, 10}, {25, 10}}));
    EXPECT_EQ(last().penWidth, 2);

    const PointF zigzag[] = {{5, 30}, {20, 30}, {20, 50}};
    ASSERT_EQ(g.DrawLines(&pen, zigzag, 3), Ok);
    EXPECT_EQ(dc.pixel(12, 30), PEN_GREEN);
    EXPECT_EQ(dc.pixel(20, 40), PEN_GREEN);
    // A closing edge from (20, 50) back to (5, 30) would pass x 12.5 at y 40, so this pixel stays
    // black only if the polyline is left open.
    EXPECT_EQ(dc.pixel(12, 40), BLACK) << "a polyline is not closed";
    EXPECT_EQ(last().call, Call::DrawLines);
    EXPECT_EQ(last().points.size(), 3u);

    EXPECT_EQ(g.DrawLines(&pen, zigzag, 1), InvalidParameter);
    EXPECT_EQ(g.DrawLine(nullptr, 0, 0, 1, 1), InvalidParameter);
    // A NaN coordinate is refused instead of being drawn.
    EXPECT_EQ(g.DrawLine(&pen, 0, NAN, 1, 1), InvalidParameter);
}

TEST_F(Shapes, PolygonsCloseAndFill) {
    const PointF triangle[] = {{10, 10}, {50, 10}, {10, 50}};
    ASSERT_EQ(g.DrawPolygon(&pen, triangle, 3), Ok);
    // The edge from (50, 10) to (10, 50) is the line x + y = 60, which passes through (30, 30).
    EXPECT_EQ(dc.pixel(30, 30), PEN_GREEN) << "the long edge";
    EXPECT_EQ(dc.pixel(10, 30), PEN_GREEN) << "the closing edge";
    EXPECT_EQ(dc.pixel(20, 20), BLACK) << "inside stays";
    ASSERT_EQ(g.FillPolygon(&green, triangle, 3), Ok);
    EXPECT_EQ(dc.pixel(20, 20), PEN_GREEN);
    // Here x + y = 90, which is past the hypotenuse, so the pixel is outside the triangle.
    EXPECT_EQ(dc.pixel(45, 45), BLACK);
    EXPECT_EQ(last().call, Call::FillPolygon);
    EXPECT_EQ(last().points, (std::vector<PointF>{{10, 10}, {50, 10}, {10, 50}}));
    EXPECT_EQ(g.FillPolygon(&green, triangle, 2), InvalidParameter);
}

TEST_F(Shapes, EllipsesAndArcsFollowTheInscribedEllipse) {
    ASSERT_EQ(g.DrawEllipse(&pen, 10, 10, 40, 40), Ok);  // centre (30, 30), radius 20
    // The right end of the outline is at x 50, and the pen covers x 49 to 51.
    EXPECT_EQ(dc.pixel(49, 30), PEN_GREEN);
    EXPECT_EQ(dc.pixel(30, 10), PEN_GREEN);
    EXPECT_EQ(dc.pixel(30, 30), BLACK);
    EXPECT_EQ(last().points.front(), (PointF{50, 30})) << "from the right end";
    EXPECT_EQ(last().types.back() & PathPointTypeCloseSubpath, PathPointTypeCloseSubpath);
    ASSERT_EQ(g.FillEllipse(&green, 10, 10, 40, 40), Ok);
    EXPECT_EQ(dc.pixel(30, 30), PEN_GREEN);
    // The point (12, 12) is inside the box but about 25.5 from the centre, beyond the radius of
    // 20.
    EXPECT_EQ(dc.pixel(12, 12), BLACK) << "the corner of the box";

    g.Clear(Color(BLACK));
    ASSERT_EQ(g.DrawArc(&pen, 10, 10, 40, 40, 0, 90), Ok);  // right end to bottom, clockwise
    // The 45-degree point is (44.1, 44.1), truncated to 44. The pixel up and to the left is also
    // accepted because the pen's coverage there can round either way.
    const int x45 = int(30 + 20 * std::cos(M_PI / 4)), y45 = int(30 + 20 * std::sin(M_PI / 4));
    EXPECT_TRUE(dc.pixel(x45, y45) == PEN_GREEN || dc.pixel(x45 - 1, y45 - 1) == PEN_GREEN) << "45 degrees, below right";
    EXPECT_EQ(dc.pixel(30, 10), BLACK) << "not the top";
    EXPECT_EQ(last().call, Call::DrawArc);
    // With y pointing down, 90 degrees is the bottom of the ellipse, (30, 50).
    EXPECT_NEAR(last().points.back().X, 30, 1e-4);
    EXPECT_NEAR(last().points.back().Y, 50, 1e-4);
}

TEST_F(Shapes, DrawPathOutlinesEveryFigure) {
    GraphicsPath path;
    path.AddRectangle(RectF{5, 5, 20, 20});
    const PointF open[] = {{35, 5}, {55, 5}, {55, 25}};
    path.AddLines(open, 3);
    ASSERT_EQ(g.DrawPath(&pen, &path), Ok);
    EXPECT_EQ(dc.pixel(15, 5), PEN_GREEN);
    EXPECT_EQ(dc.pixel(5, 15), PEN_GREEN) << "the rectangle is closed";
    EXPECT_EQ(dc.pixel(15, 15), BLACK);
    EXPECT_EQ(dc.pixel(45, 5), PEN_GREEN);
    // The closing edge from (55, 25) to (35, 5) is y = x - 30, which would pass through (45, 15).
    EXPECT_EQ(dc.pixel(45, 15), BLACK) << "the open figure is not closed";
    // 0 starts a figure, 1 is a line, and 0x81 is a line with the close flag on the rectangle's
    // last corner; the open lines then begin a new figure with 0.
    EXPECT_EQ(last().types, (std::vector<std::uint8_t>{0, 1, 1, 0x81, 0, 1, 1}));
}

TEST_F(Shapes, APenOfWidthZeroIsOneDevicePixelWhateverTheScale) {
    g.ScaleTransform(4, 4);
    Pen hair(Color(PEN_GREEN), 0);
    // Scaled by 4, y 5 becomes device row 20, and the zero-width pen stays one pixel thick.
    ASSERT_EQ(g.DrawLine(&hair, 1, 5, 10, 5), Ok);  // device y 20
    int rows = 0;
    for (int y = 15; y < 26; ++y) rows += dc.pixel(20, y) == PEN_GREEN;
    EXPECT_EQ(rows, 1);
    Pen wide(Color(PEN_GREEN), 1);
    // A width of 1 scales to 4 device pixels centred on y 40, which is rows 38 to 41.
    ASSERT_EQ(g.DrawLine(&wide, 1, 10, 10, 10), Ok);  // scaled: 4 px, y 38..42
    rows = 0;
    for (int y = 34; y < 46; ++y) rows += dc.pixel(20, y) == PEN_GREEN;
    EXPECT_EQ(rows, 4);
}

TEST(GraphicsPath, FiguresOfTheirOwnAndLinesJoinedToTheOpenFigure) {
    GraphicsPath path;
    path.AddLine(0, 0, 10, 0);
    const PointF more[] = {{10, 0}, {10, 10}, {0, 10}};
    ASSERT_EQ(path.AddLines(more, 3), Ok);
    // The added lines begin at (10, 0), the open figure's end, so that point is kept once: 2 + 3 -
    // 1 = 4.
    EXPECT_EQ(path.GetPointCount(), 4) << "joined: the shared point once";
    const PointF tri[] = {{0, 0}, {5, 5}, {0, 5}};
    ASSERT_EQ(path.AddPolygon(tri, 3), Ok);
    EXPECT_EQ(path.types()[4], PathPointTypeStart);
    ASSERT_EQ(path.AddEllipse(0, 0, 10, 20), Ok);
    // The ellipse adds 13 points, a start and four Bezier pieces of 3 points each, after the 7
    // points already there.
    EXPECT_EQ(path.GetPointCount(), 7 + 13);
    EXPECT_EQ(path.types()[7], PathPointTypeStart) << "an ellipse starts its own figure";
    EXPECT_TRUE(path.types().back() & PathPointTypeCloseSubpath);
    path.AddLine(1, 1, 2, 2);
    // Index 20 is the first point after the ellipse. It starts a new figure because the ellipse
    // closed its own.
    EXPECT_EQ(path.types()[20], PathPointTypeStart) << "and leaves none open";

    EXPECT_EQ(path.AddPolygon(tri, 2), InvalidParameter);
    EXPECT_EQ(path.AddLines(nullptr, 3), InvalidParameter);
    EXPECT_EQ(path.AddRectangle(RectF{0, 0, NAN, 1}), InvalidParameter);
}

}  // namespace
