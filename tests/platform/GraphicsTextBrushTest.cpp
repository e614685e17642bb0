/*
 * Checks hatch brushes and text drawn through Graphics onto a DeviceContext, both by reading back
 * pixels and by inspecting the calls the context records once startRecording is called. The
 * TextFormats fixture measures "HH" once in SetUp, so later tests state expected positions in
 * terms of that width and height rather than fixed numbers. Tests cover alignment about a point or
 * within a rectangle, rotation, clipping to the layout rectangle, text added to a GraphicsPath,
 * and fallback to another face for characters a private font lacks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gfx/FontResources.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PrivateFontCollection.h"
#include "tests/support/Colours.h"

using namespace platform::gfx;

namespace {

constexpr ARGB SKY_FORE = 0xFF005096;
constexpr ARGB SKY_BACK = 0xFF005DA5;

TEST(HatchBrush, FiftyPercentIsACheckerboardOnTheDeviceGridWhateverTheTransform) {
    HatchBrush sky(HatchStyle50Percent, Color(SKY_FORE), Color(SKY_BACK));
    EXPECT_EQ(sky.GetLastStatus(), Ok);
    // Both colours are opaque and the surface starts black, so blending and copying should give
    // the same pixels, and both modes are held to the same pattern.
    for (CompositingMode mode : {CompositingModeSourceOver, CompositingModeSourceCopy}) {
        DeviceContext dc(40, 30);
        Graphics g(&dc);
        g.Clear(Color(BLACK));
        g.SetCompositingMode(mode);
        g.TranslateTransform(7.3f, 2.6f);
        g.RotateTransform(33);
        g.ScaleTransform(3, 2);
        g.FillRectangle(&sky, -100, -100, 200, 200);  // covers the surface
        int wrong = 0;
        // The expected pattern alternates per device pixel, with even x + y taking the foreground:
        // (0, 0) is SKY_FORE and (1, 0) is SKY_BACK, whatever the translate, rotate and scale
        // above.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) wrong += dc.pixel(x, y) != ((x + y) % 2 == 0 ? SKY_FORE : SKY_BACK);
        EXPECT_EQ(wrong, 0) << "compositing mode " << mode;
    }

    // A style other than the 50 percent one still constructs, with NotImplemented status, and can
    // still be passed to FillRectangle.
    HatchBrush other(HatchStyle(3), Color(SKY_FORE), Color(SKY_BACK));
    EXPECT_EQ(other.GetLastStatus(), NotImplemented);
    DeviceContext dc(10, 10);
    // Recording starts before the clear, so calls().back() is the fill and not the clear.
    dc.startRecording();
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    g.FillRectangle(&other, 0, 0, 10, 10);
    EXPECT_EQ(dc.pixel(5, 5), BLACK) << "a style not drawn fills nothing";
    EXPECT_EQ(dc.calls().back().color, SKY_FORE) << "a hatch is recorded by its foreground";
}

// Fixture with a 20 px Arial font on a 300 x 200 surface; SetUp keeps the measured size of "HH" at
// the origin, and every alignment expectation below is built from it.
struct TextFormats : ::testing::Test {
    FontFamily arial{u"Arial"};
    Font font{&arial, 20, FontStyleRegular, UnitPixel};
    DeviceContext dc{300, 200};
    Graphics g{&dc};
    REAL width = 0, height = 0;
    void SetUp() override {
        // Stops the test if the font cannot be found, since every measured value depends on it.
        ASSERT_TRUE(font.IsAvailable());
        RectF box;
        ASSERT_EQ(g.MeasureString(u"HH", -1, &font, PointF{0, 0}, &box), Ok);
        width = box.Width;
        height = box.Height;
    }
};

TEST_F(TextFormats, TheBoxIsPlacedAroundThePointOrInTheRectangle) {
    const StringAlignment aligns[] = {StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar};
    // The translation shows only in what is recorded in device pixels; MeasureString results are
    // in world units, so they carry no 5, 7 offset.
    g.TranslateTransform(5, 7);
    dc.startRecording();
    SolidBrush green{Color(PEN_GREEN)};
    for (int across = 0; across < 3; ++across) {
        for (int down = 0; down < 3; ++down) {
            StringFormat format;
            format.SetAlignment(aligns[across]);
            format.SetLineAlignment(aligns[down]);
            const std::string what = "across " + std::to_string(across) + " down " + std::to_string(down);

            RectF box;
            ASSERT_EQ(g.MeasureString(u"HH", -1, &font, PointF{100, 50}, &format, &box), Ok);
            // across and down are 0, 1 and 2 for near, centre and far, so the box sits 0, half or
            // a whole width left of the point; for example, centre gives X = 100 - width / 2.
            EXPECT_FLOAT_EQ(box.X, 100 - across * width / 2) << what;
            EXPECT_FLOAT_EQ(box.Y, 50 - down * height / 2) << what;
            EXPECT_FLOAT_EQ(box.Width, width);

            const RectF layout{20, 30, 200, 60};
            ASSERT_EQ(g.MeasureString(u"HH", -1, &font, layout, &format, &box), Ok);
            // In a rectangle the spare room is shared the same way: far gives X = 20 + (200 -
            // width), putting the box's right edge at 220.
            EXPECT_FLOAT_EQ(box.X, 20 + across * (200 - width) / 2) << what;
            EXPECT_FLOAT_EQ(box.Y, 30 + down * (60 - height) / 2) << what;

            dc.clearCalls();
            ASSERT_EQ(g.DrawString(u"HH", -1, &font, layout, &format, &green), Ok);
            const RecordedCall& drawn = dc.calls().at(0);
            // The first recorded point is the measured box's top-left, moved by the 5, 7
            // translation.
            EXPECT_FLOAT_EQ(drawn.points[0].X, box.X + 5) << what << ": in device pixels";
            EXPECT_FLOAT_EQ(drawn.points[0].Y, box.Y + 7) << what;
            EXPECT_EQ(drawn.alignment, across);
            EXPECT_EQ(drawn.lineAlignment, down);
            ASSERT_EQ(drawn.area.size(), 4u);
            // The layout's far corner is (20 + 200 + 5, 30 + 60 + 7) = (225, 97), the same for
            // every alignment.
            EXPECT_EQ(drawn.area[2], (PointF{225, 97})) << "the rectangle's far corner";
        }
    }
    // An out-of-range alignment is refused, and the format keeps its default of near.
    StringFormat bad;
    EXPECT_EQ(bad.SetAlignment(StringAlignment(3)), InvalidParameter);
    EXPECT_EQ(bad.GetAlignment(), StringAlignmentNear);
}

TEST_F(TextFormats, TextTurnsWithTheTransformAndTheRecordingSaysHowFar) {
    dc.startRecording();
    g.TranslateTransform(150, 100);
    // After the -90 turn, world (x, y) maps to device (150 + y, 100 - x), and the recording
    // reports that angle.
    g.RotateTransform(-90);
    SolidBrush green{Color(PEN_GREEN)};
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    ASSERT_EQ(g.DrawString(u"HH", -1, &font, PointF{0, 0}, &centred, &green), Ok);
    const RecordedCall& drawn = dc.calls().back();
    EXPECT_NEAR(drawn.angle, -90, 1e-4);
    // The box's top-left corner, (-width / 2, 0), turned a quarter anticlockwise.
    EXPECT_NEAR(drawn.points[0].X, 150, 1e-3);
    EXPECT_NEAR(drawn.points[0].Y, 100 + width / 2, 1e-3);
}

TEST_F(TextFormats, TextInARectangleIsClippedToItUnlessTheFormatSaysNot) {
    g.Clear(Color(BLACK));
    g.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);  // whole pixels only
    SolidBrush green{Color(PEN_GREEN)};
    // Counts non-black pixels in columns from `from` to the right edge, over the full height.
    auto inkRight = [&](int from) {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = from; x < 300; ++x) n += dc.pixel(x, y) != BLACK;
        return n;
    };
    // Six H's cannot fit in 30 px from x 10, so without clipping the ink would run past x 40.
    ASSERT_EQ(g.DrawString(u"HHHHHH", -1, &font, RectF{10, 10, 30, 40}, nullptr, &green), Ok);
    EXPECT_GT(inkRight(0), 0);
    EXPECT_EQ(inkRight(40), 0) << "nothing beyond the rectangle";
    // The second string is drawn lower, at y 100, so any ink that inkRight(40) now finds comes
    // from the unclipped draw.
    StringFormat noClip(StringFormatFlagsNoClip);
    ASSERT_EQ(g.DrawString(u"HHHHHH", -1, &font, RectF{10, 100, 30, 40}, &noClip, &green), Ok);
    EXPECT_GT(inkRight(40), 0);
}

TEST_F(TextFormats, PathTextIsPlacedAsDrawnText) {
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    GraphicsPath path;
    // AddString takes a family, style and em size in place of a Font, and places the text's box
    // centred on (100, 50) as DrawString would.
    ASSERT_EQ(path.AddString(u"HH", -1, &arial, FontStyleRegular, 20, PointF{100, 50}, &centred), Ok);
    ASSERT_GT(path.GetPointCount(), 8);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const PointF& p : path.points()) {
        left = std::min(left, p.X), right = std::max(right, p.X);
        top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    }
    EXPECT_NEAR((left + right) / 2, 100, 0.5) << "H is as wide on both sides of its ink";
    // Centred vertically, the box's top is 50 - height / 2, and the baseline lies one ascent below
    // that.
    const double baseline = 50 - height / 2 + font.ascent();
    EXPECT_NEAR(bottom, baseline, 0.05) << "H stands on the baseline";
    EXPECT_NEAR(baseline - top, 1409.0 / 2048 * 20, 0.05) << "the capital height of Liberation Sans";
    EXPECT_EQ(path.types()[0], PathPointTypeStart);
    EXPECT_TRUE(path.types().back() & PathPointTypeCloseSubpath);

    // In a rectangle, near-near: the box's top-left at the rectangle's.
    GraphicsPath inRect;
    // A null format means near-near, so the box's top is the rectangle's top at 20 and the
    // baseline is an ascent below it.
    ASSERT_EQ(inRect.AddString(u"HH", -1, &arial, FontStyleRegular, 20, RectF{10, 20, 100, 100}, nullptr), Ok);
    float inRectBottom = -1e9f;
    for (const PointF& p : inRect.points()) inRectBottom = std::max(inRectBottom, p.Y);
    EXPECT_NEAR(inRectBottom, 20 + font.ascent(), 0.05);

    FontFamily missing(u"No Such Family");
    // An unknown family and a negative size are both refused with InvalidParameter; only the
    // status is checked, not what path already holds.
    EXPECT_EQ(path.AddString(u"HH", -1, &missing, FontStyleRegular, 20, PointF{0, 0}, nullptr), InvalidParameter);
    EXPECT_EQ(path.AddString(u"HH", -1, &arial, FontStyleRegular, -3, PointF{0, 0}, nullptr), InvalidParameter);
}

TEST(FontFallback, ACharacterTheFaceLacksComesFromLiberationSansAtTheSameSize) {
    PrivateFontCollection fonts;
    // Loads a face into a private collection under the name Quartz; the FontFamily below is looked
    // up in that collection.
    ASSERT_TRUE(fonts.addFontFile(fontResourceFile(101), "Quartz"));
    FontFamily quartz(u"Quartz", &fonts);
    Font segments(&quartz, 18, FontStyleRegular, UnitPixel);
    FontFamily arial(u"Arial");
    Font sans(&arial, 18, FontStyleRegular, UnitPixel);
    ASSERT_TRUE(segments.IsAvailable());
    EXPECT_TRUE(segments.hasGlyph(u'8'));
    EXPECT_FALSE(segments.hasGlyph(u',')) << "the seven-segment face has no comma";

    DeviceContext dc(120, 40);
    Graphics g(&dc);
    RectF eight, comma, both, sansComma;
    // The comma drawn with the segment face takes the sans comma's width, and "8,8" is the sum of
    // its parts, so fallback changes the glyph but not how the text is laid out.
    g.MeasureString(u"8", -1, &segments, PointF{0, 0}, &eight);
    g.MeasureString(u",", -1, &segments, PointF{0, 0}, &comma);
    g.MeasureString(u"8,8", -1, &segments, PointF{0, 0}, &both);
    g.MeasureString(u",", -1, &sans, PointF{0, 0}, &sansComma);
    EXPECT_GT(comma.Width, 0);
    EXPECT_FLOAT_EQ(comma.Width, sansComma.Width);
    EXPECT_NEAR(both.Width, 2 * eight.Width + sansComma.Width, 1e-3);
    EXPECT_FLOAT_EQ(comma.Height, float(segments.lineSpacing())) << "the box is still the face's";

    // Drawn: ink below the face's baseline, where a comma hangs.
    g.Clear(Color(BLACK));
    g.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);
    SolidBrush green{Color(PEN_GREEN)};
    ASSERT_EQ(g.DrawString(u",", -1, &segments, PointF{10, 5}, &green), Ok);
    int ink = 0, belowBaseline = 0;
    // The baseline row is the draw's y of 5 plus the ascent, rounded up, so ink at or below it can
    // only be a part that hangs, like a comma's tail.
    const int baseline = int(std::ceil(5 + segments.ascent()));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (dc.pixel(x, y) != BLACK) ++ink, belowBaseline += y >= baseline;
    EXPECT_GT(ink, 0);
    EXPECT_GT(belowBaseline, 0);

    GraphicsPath path;
    // Without fallback the comma would add no outline, leaving the path with at most two points.
    ASSERT_EQ(path.AddString(u",", -1, &quartz, FontStyleRegular, 18, PointF{0, 0}, nullptr), Ok);
    EXPECT_GT(path.GetPointCount(), 2) << "path text falls back too";
}

}  // namespace
