/*
 * Checks how Graphics composes transforms and applies clips, reading both device pixels and the
 * calls a DeviceContext records. whereTenRightLands draws a line from the origin to (10, 0) after
 * a given set of transforms and returns the recorded end point, so each order of transforms can be
 * checked as a single device point. The clip tests show that a clip is fixed in device space when
 * set, is saved and restored along with the transform, narrows by intersection and has hard edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "tests/support/Colours.h"

using namespace platform::gfx;

namespace {

// Compares both coordinates to within a thousandth of a pixel and labels any failure with what.
void expectNear(const PointF& got, const PointF& want, const char* what) {
    EXPECT_NEAR(got.X, want.X, 1e-3) << what;
    EXPECT_NEAR(got.Y, want.Y, 1e-3) << what;
}

// Where the point (10, 0) lands, as a recorded line from the origin shows it.
PointF whereTenRightLands(void (*transforms)(Graphics&)) {
    DeviceContext dc(200, 200);
    Graphics g(&dc);
    transforms(g);
    // Recording starts after the transforms, so the line is call 0 and its second point is the
    // transformed (10, 0).
    dc.startRecording();
    Pen pen(Color(PEN_GREEN), 1);
    g.DrawLine(&pen, 0, 0, 10, 0);
    return dc.calls().at(0).points.at(1);
}

TEST(GraphicsTransform, EachNewTransformActsFirstUnlessAppended) {
    struct Row {
        const char* what;
        void (*transforms)(Graphics&);
        PointF lands;
    };
    // Without MatrixOrderAppend each new call acts on points before the transforms already set:
    // rotate then translate moves (10, 0) to (110, 50) and then turns it to (-50, 110).
    const Row rows[] = {
        // Rotated first (a quarter turn clockwise takes +x to +y), then moved.
        {"translate, then rotate", [](Graphics& g) { g.TranslateTransform(100, 50), g.RotateTransform(90); },
         {100, 60}},
        // Moved first, then the whole turned about the origin.
        {"rotate, then translate", [](Graphics& g) { g.RotateTransform(90), g.TranslateTransform(100, 50); },
         {-50, 110}},
        {"translate, then rotate appended",
         [](Graphics& g) { g.TranslateTransform(100, 50), g.RotateTransform(90, MatrixOrderAppend); }, {-50, 110}},
        {"translate, then scale", [](Graphics& g) { g.TranslateTransform(100, 50), g.ScaleTransform(2, 3); },
         {120, 50}},
        {"scale, then translate", [](Graphics& g) { g.ScaleTransform(2, 3), g.TranslateTransform(100, 50); },
         {220, 150}},
        {"rotate -30, then reset", [](Graphics& g) { g.RotateTransform(-30), g.ResetTransform(); }, {10, 0}},
    };
    // The scale rows follow the same rule: translate then scale gives (10, 0) to (20, 0) to (120,
    // 50), and scale then translate gives (110, 50) to (220, 150); ResetTransform drops the
    // earlier turn.
    for (const Row& r : rows) expectNear(whereTenRightLands(r.transforms), r.lands, r.what);
}

TEST(GraphicsTransform, ShapesAreDrawnWhereTheTransformPutsThem) {
    DeviceContext dc(60, 60);
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    g.TranslateTransform(30, 10);
    g.RotateTransform(90);  // +x now points down the screen
    SolidBrush green{Color(PEN_GREEN)};
    g.FillRectangle(&green, 0, 0, 40, 5);  // covers x 25..30, y 10..50 on the device
    EXPECT_EQ(dc.pixel(27, 40), PEN_GREEN);
    // Just right of x 30, the rectangle's edge after the turn, stays black.
    EXPECT_EQ(dc.pixel(32, 12), BLACK);
    // The translation alone, without the turn, would have covered (50, 12).
    EXPECT_EQ(dc.pixel(50, 12), BLACK) << "not where it lies untransformed";
}

TEST(GraphicsTransform, RefusesAScaleOfZeroAndNonNumbers) {
    DeviceContext dc(20, 20);
    Graphics g(&dc);
    // Each refused call returns InvalidParameter, and the DrawLine at the end shows that none of
    // them changed the transform.
    EXPECT_EQ(g.ScaleTransform(0, 1), InvalidParameter);
    EXPECT_EQ(g.RotateTransform(NAN), InvalidParameter);
    EXPECT_EQ(g.TranslateTransform(1, INFINITY), InvalidParameter);
    EXPECT_EQ(g.RotateTransform(10, MatrixOrder(7)), InvalidParameter);
    // Scales that together leave nothing to invert are refused at the last.
    const GraphicsState state = g.Save();
    Status shrinking = Ok;
    // The loop stops at the first refusal, and the test needs one within 20 tries.
    for (int i = 0; i < 20 && shrinking == Ok; ++i) shrinking = g.ScaleTransform(1e-30f, 1e-30f);
    EXPECT_EQ(shrinking, InvalidParameter);
    g.Restore(state);
    // The transform in force is untouched and drawing goes on.
    dc.startRecording();
    Pen pen(Color(PEN_GREEN), 1);
    ASSERT_EQ(g.DrawLine(&pen, 0, 0, 10, 0), Ok);
    expectNear(dc.calls()[0].points[1], {10, 0}, "identity kept");
}

// A square clip turned 45 degrees about (50, 50): a diamond reaching 14.1 px
// from its centre along the axes.
void clipDiamond(Graphics& g) {
    g.TranslateTransform(50, 50);
    g.RotateTransform(45);
    // The rectangle is in world units, so the transform in force when SetClip runs turns it about
    // (50, 50).
    g.SetClip(RectF{-10, -10, 20, 20});
}

TEST(GraphicsClip, AClipFallsUnderTheTransformAndStaysWhereItFell) {
    DeviceContext dc(100, 100);
    dc.startRecording();
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    clipDiamond(g);
    g.ResetTransform();  // the clip does not move back with it
    SolidBrush green{Color(PEN_GREEN)};
    g.FillRectangle(&green, 0, 0, 100, 100);

    EXPECT_EQ(dc.pixel(50, 50), PEN_GREEN);
    // (50, 62) is 12 px below the centre: inside the diamond's reach of 14.1 along the axis but
    // outside the unturned square's 10.
    EXPECT_EQ(dc.pixel(50, 62), PEN_GREEN) << "a corner of the diamond";
    // (58, 58) is inside the unturned square, but 8 + 8 = 16 exceeds the diamond's reach of 14.1
    // measured as |dx| + |dy|.
    EXPECT_EQ(dc.pixel(58, 58), BLACK) << "a corner of the unturned square";
    EXPECT_EQ(dc.pixel(5, 5), BLACK);

    // Recorded in device pixels: the clip's corners and its bounds.
    const RecordedCall& fill = dc.calls().back();
    ASSERT_EQ(fill.call, Call::FillRectangle);
    ASSERT_EQ(fill.clip.size(), 1u);
    const std::vector<PointF>& corners = fill.clip[0].points;
    ASSERT_EQ(corners.size(), 4u);
    // d is the half-diagonal, 10 * sqrt 2, about 14.14: the distance of each turned corner from
    // the centre.
    const double d = 10 * std::sqrt(2.0);
    // The corner (-10, -10), turned 45 degrees, lands straight above the centre at (50, 50 - d).
    expectNear(corners[0], {50, REAL(50 - d)}, "top-left corner turned to the top");
    expectNear(corners[1], {REAL(50 + d), 50}, "top-right corner turned to the right");
    EXPECT_EQ(fill.clip[0].types.back() & PathPointTypeCloseSubpath, PathPointTypeCloseSubpath);
    EXPECT_NEAR(fill.clipBounds.X, 50 - d, 1.0);
    EXPECT_NEAR(fill.clipBounds.Width, 2 * d, 2.0);
    EXPECT_EQ(fill.angle, 0) << "the transform was reset before the fill";
}

TEST(GraphicsClip, SaveAndRestoreKeepTheClipWithTheTransform) {
    DeviceContext dc(100, 100);
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    SolidBrush green{Color(PEN_GREEN)};
    g.SetClip(RectF{0, 0, 50, 100});  // the left half
    // outer holds the left-half clip together with the identity transform.
    const GraphicsState outer = g.Save();
    clipDiamond(g);
    // The state saved here is never restored by itself.
    g.Save();
    // Clip and transform are both cleared, so whatever shows after Restore comes from outer.
    g.ResetClip();
    g.ResetTransform();
    EXPECT_EQ(g.Restore(outer), Ok);  // drops the inner save too
    g.FillRectangle(&green, 0, 0, 100, 100);
    EXPECT_EQ(dc.pixel(10, 90), PEN_GREEN) << "the left-half clip came back";
    EXPECT_EQ(dc.pixel(90, 10), BLACK);
    dc.startRecording();
    g.FillRectangle(&green, 0, 0, 1, 1);
    // A 1 x 1 fill at the origin recorded at device (0, 0) shows the identity is back, not the
    // diamond's translate and turn.
    EXPECT_EQ(dc.calls()[0].points[0], (PointF{0, 0})) << "and the transform with it";
    ASSERT_EQ(dc.calls()[0].clip.size(), 1u);

    g.ResetClip();
    g.FillRectangle(&green, 0, 0, 100, 100);
    EXPECT_EQ(dc.pixel(90, 10), PEN_GREEN) << "reset: unclipped";
    dc.clearCalls();
    g.FillRectangle(&green, 0, 0, 1, 1);
    EXPECT_TRUE(dc.calls()[0].clip.empty());
    // Even with no clip, the recording reports clip bounds.
    EXPECT_EQ(dc.calls()[0].clipBounds, (RectF{0, 0, 100, 100})) << "the whole surface";
}

TEST(GraphicsClip, IntersectNarrowsReplaceStartsAgainAndOtherModesAreRefused) {
    DeviceContext dc(40, 40);
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    SolidBrush green{Color(PEN_GREEN)};
    g.SetClip(RectF{0, 0, 20, 40});
    // Intersecting with the top half leaves only the top-left 20 x 20 quadrant.
    EXPECT_EQ(g.SetClip(RectF{0, 0, 40, 20}, CombineModeIntersect), Ok);
    // The refused union and the null path leave the intersected clip as it was, as the fills below
    // show.
    EXPECT_EQ(g.SetClip(RectF{0, 0, 40, 40}, CombineModeUnion), NotImplemented);
    EXPECT_EQ(g.SetClip(static_cast<const GraphicsPath*>(nullptr)), InvalidParameter);
    g.FillRectangle(&green, 0, 0, 40, 40);
    EXPECT_EQ(dc.pixel(10, 10), PEN_GREEN);
    EXPECT_EQ(dc.pixel(30, 10), BLACK);
    EXPECT_EQ(dc.pixel(10, 30), BLACK);

    g.SetClip(RectF{20, 20, 20, 20});  // replaces
    g.FillRectangle(&green, 0, 0, 40, 40);
    EXPECT_EQ(dc.pixel(30, 30), PEN_GREEN);
    EXPECT_EQ(dc.pixel(30, 10), BLACK);
}

TEST(GraphicsClip, ARegionIsTheIntersectionOfItsShapesAtTheTransform) {
    // The attitude sphere's shape: a circle of radius 30 cut 20 px either side.
    Region sphere;
    // A default Region is infinite, letting everything through, until a shape is intersected into
    // it.
    EXPECT_TRUE(sphere.IsInfinite());
    GraphicsPath circle;
    circle.AddEllipse(-30, -30, 60, 60);
    sphere.Intersect(&circle);
    sphere.Intersect(RectF{-20, -30, 40, 60});
    EXPECT_FALSE(sphere.IsInfinite());
    // The region keeps each intersected shape separately, and each becomes one recorded clip path.
    ASSERT_EQ(sphere.shapes().size(), 2u);

    DeviceContext dc(100, 100);
    dc.startRecording();
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    g.TranslateTransform(50, 50);
    // The shapes are centred on the origin, so the 50, 50 translation in force at SetClip puts the
    // region at the surface centre; resetting the transform afterwards does not move it.
    ASSERT_EQ(g.SetClip(&sphere), Ok);
    g.ResetTransform();
    SolidBrush green{Color(PEN_GREEN)};
    g.FillRectangle(&green, 0, 0, 100, 100);
    EXPECT_EQ(dc.pixel(50, 50), PEN_GREEN);
    // (50, 77) is 27 px below the centre: within the radius of 30 and within the 20 px cut either
    // side.
    EXPECT_EQ(dc.pixel(50, 77), PEN_GREEN) << "inside the circle, within the cut";
    // (75, 50) is 25 px right of the centre: inside the circle but past the cut at 20.
    EXPECT_EQ(dc.pixel(75, 50), BLACK) << "inside the circle, beyond the cut";
    // (65, 77) is 15 right and 27 down: 15² + 27² = 954 > 900, so it is outside the circle
    // although within the cut.
    EXPECT_EQ(dc.pixel(65, 77), BLACK) << "outside the circle, within the cut";
    EXPECT_EQ(dc.calls().back().clip.size(), 2u);

    Region empty;
    // MakeEmpty turns the default infinite region into one that passes nothing.
    empty.MakeEmpty();
    g.ResetClip();
    g.Clear(Color(BLACK));
    g.SetClip(&empty);
    g.FillRectangle(&green, 0, 0, 100, 100);
    EXPECT_EQ(dc.pixel(50, 50), BLACK) << "an empty region lets nothing through";
    Region infinite;
    // A default, infinite region given to SetClip lets the whole surface through again.
    g.SetClip(&infinite);
    g.FillRectangle(&green, 0, 0, 100, 100);
    EXPECT_EQ(dc.pixel(5, 5), PEN_GREEN);
}

TEST(GraphicsClip, ClipsHaveHardEdgesWhateverTheSmoothing) {
    DeviceContext dc(60, 60);
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    // Anti-aliasing is on when the clip is set and off for the fill, so any part-coloured pixel
    // could only come from the clip's edge; the offset 5.3 keeps that edge off pixel boundaries.
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    GraphicsPath circle;
    circle.AddEllipse(5.3f, 5.3f, 50, 50);
    g.SetClip(&circle);
    g.SetSmoothingMode(SmoothingModeNone);
    SolidBrush green{Color(PEN_GREEN)};
    g.FillRectangle(&green, 0, 0, 60, 60);
    // Counts pixels that are neither the background nor the full fill colour, that is, blended
    // edge pixels.
    int partial = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) partial += dc.pixel(x, y) != BLACK && dc.pixel(x, y) != PEN_GREEN;
    EXPECT_EQ(partial, 0);
}

}  // namespace
