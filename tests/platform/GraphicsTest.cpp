/*
 * Exercises the Graphics layer end to end on DeviceContext surfaces. The tests cover
 * straight-alpha compositing, sticky failure status, quality settings kept through Save and
 * Restore, and antialiasing on request. They also cover rectangle outlines, text measured and
 * drawn with Arial-metric fonts, missing fonts and font files, the recorded call list, arcs built
 * from Bezier pieces, PNG writing and reading, and UTF-8/UTF-16 conversion. Most tests clear to a
 * known colour, draw, and then read pixels or recorded calls back. The helpers count pixels that
 * differ from a colour and find the bounding box of everything that is not background.
 */
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/gfx/SystemFonts.h"
#include "platform/gfx/Utf16.h"
#include "tests/support/Colours.h"

using namespace platform::gfx;

namespace {

std::uint8_t alphaOf(ARGB c) { return std::uint8_t(c >> 24); }

// Pixels inside [x0, x1) x [y0, y1) that are not the colour.
int pixelsOtherThan(const DeviceContext& dc, ARGB color, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += dc.pixel(x, y) != color;
    return n;
}

struct InkBox {
    // The extreme starting values are replaced by the first inked pixel; with no ink, count stays
    // 0 and right and bottom stay -1.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

InkBox inkOf(const DeviceContext& dc, ARGB background) {
    InkBox box;
    for (int y = 0; y < dc.height(); ++y)
        for (int x = 0; x < dc.width(); ++x) {
            if (dc.pixel(x, y) == background) continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

TEST(Graphics, ColoursAreStraightArgbAndCompositingModeChoosesOverOrCopy) {
    DeviceContext dc(20, 10);
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    SolidBrush halfRed{Color(0x80FF0000)};
    // Half-alpha red over opaque black blends to about 0xFF800000.
    g.FillRectangle(&halfRed, 0, 0, 10, 10);  // source over: blended onto black
    ASSERT_EQ(g.SetCompositingMode(CompositingModeSourceCopy), Ok);
    // In copy mode the half-alpha pixel is stored as given instead of blended.
    g.FillRectangle(&halfRed, 10, 0, 10, 10);  // source copy: replaces
    const ARGB over = dc.pixel(5, 5), copy = dc.pixel(15, 5);
    EXPECT_EQ(alphaOf(over), 255);
    EXPECT_NEAR(int(over >> 16 & 0xFF), 128, 1);
    EXPECT_EQ(over & 0xFFFF, 0u);
    EXPECT_EQ(alphaOf(copy), 0x80);
    EXPECT_NEAR(int(copy >> 16 & 0xFF), 255, 1) << "the colour reads back straight, not premultiplied";

    // Clear replaces whatever the compositing mode.
    g.SetCompositingMode(CompositingModeSourceOver);
    // Clearing to transparent over an existing picture under source-over proves that Clear
    // replaces pixels, since blending a transparent colour would change nothing.
    g.Clear(Color(0x00000000));
    EXPECT_EQ(dc.pixel(5, 5), 0u);
}

TEST(Graphics, AFailedCallKeepsItsStatusAndDrawingGoesOn) {
    DeviceContext dc(10, 10);
    Graphics g(&dc);
    SolidBrush green{Color(PEN_GREEN)};
    EXPECT_EQ(g.FillRectangle(nullptr, 0, 0, 5, 5), InvalidParameter);
    // SmoothingMode 9 is outside the enumeration, so it is refused.
    EXPECT_EQ(g.SetSmoothingMode(SmoothingMode(9)), InvalidParameter);
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeNone) << "a refused setting keeps the one before";
    EXPECT_EQ(g.FillRectangle(&green, 0, 0, 5, 5), Ok);
    EXPECT_EQ(dc.pixel(2, 2), PEN_GREEN);
    // The successful fill in between does not overwrite the earlier failure.
    EXPECT_EQ(g.GetLastStatus(), InvalidParameter) << "the last failure stays until read";
    EXPECT_EQ(g.GetLastStatus(), Ok) << "reading it clears it";

    // A Graphics without a device context fails each call but still records the status.
    Graphics none(nullptr);
    EXPECT_EQ(none.Clear(Color(BLACK)), InvalidParameter);
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);

    // A negative width is refused, and the pen falls back to width 1.
    Pen pen(Color(PEN_GREEN), -1);
    EXPECT_EQ(pen.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(pen.GetWidth(), 1.0f);
}

TEST(Graphics, QualitySettingsAreKeptAndSaveRestoreReachesThem) {
    DeviceContext dc(10, 10);
    Graphics g(&dc);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    g.SetCompositingQuality(CompositingQualityAssumeLinear);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    // The saved state covers the quality settings, the compositing mode and the transform.
    const GraphicsState state = g.Save();
    g.SetSmoothingMode(SmoothingModeNone);
    g.SetCompositingMode(CompositingModeSourceCopy);
    g.TranslateTransform(3, 4);
    // A state saved after the one being restored is discarded by the restore.
    g.Save();  // dropped by restoring the earlier state
    ASSERT_EQ(g.Restore(state), Ok);
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeAntiAlias);
    // Source-over was the mode in force when the state was saved, so the later switch to copy is
    // undone.
    EXPECT_EQ(g.GetCompositingMode(), CompositingModeSourceOver);
    EXPECT_EQ(g.GetTextRenderingHint(), TextRenderingHintSingleBitPerPixelGridFit);
    EXPECT_EQ(g.GetPixelOffsetMode(), PixelOffsetModeHalf);
    EXPECT_EQ(g.GetCompositingQuality(), CompositingQualityAssumeLinear);
    EXPECT_EQ(g.GetInterpolationMode(), InterpolationModeHighQualityBicubic);

    // The transform came back too: a fill at the origin lands at the origin.
    dc.startRecording();
    SolidBrush green{Color(PEN_GREEN)};
    g.FillRectangle(&green, 0, 0, 1, 1);
    ASSERT_EQ(dc.calls().size(), 1u);
    // The recorded point is in device coordinates, so (0, 0) shows that the translation by (3, 4)
    // was undone.
    EXPECT_EQ(dc.calls()[0].points[0], (PointF{0, 0}));
}

TEST(Graphics, SmoothingAntiAliasesShapesOnlyWhenAsked) {
    // The lambda fills a white circle on black and counts the pixels that are neither colour,
    // which are the partly covered edge pixels.
    auto greys = [](SmoothingMode mode) {
        DeviceContext dc(40, 40);
        Graphics g(&dc);
        g.Clear(Color(BLACK));
        g.SetSmoothingMode(mode);
        GraphicsPath circle;
        circle.AddArc(5, 5, 30, 30, 0, 360);
        SolidBrush white{Color(0xFFFFFFFF)};
        g.FillPath(&white, &circle);
        int partial = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const ARGB p = dc.pixel(x, y);
                partial += p != BLACK && p != 0xFFFFFFFF;
            }
        return partial;
    };
    EXPECT_EQ(greys(SmoothingModeNone), 0);
    // High-speed smoothing does not antialias either; only the antialias mode does.
    EXPECT_EQ(greys(SmoothingModeHighSpeed), 0);
    EXPECT_GT(greys(SmoothingModeAntiAlias), 20);
}

TEST(Graphics, DrawRectangleOutlinesWithThePen) {
    DeviceContext dc(40, 40);
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    g.SetSmoothingMode(SmoothingModeNone);
    Pen pen(Color(PEN_GREEN), 1.0f);
    // The rectangle spans x 10 to 22 and y 10 to 27.
    ASSERT_EQ(g.DrawRectangle(&pen, 10, 10, 12, 17), Ok);
    // Each edge is one pixel wide, on one side or the other of its line.
    for (int y = 12; y < 25; ++y) {
        EXPECT_TRUE(dc.pixel(9, y) == PEN_GREEN || dc.pixel(10, y) == PEN_GREEN) << "left edge at row " << y;
        EXPECT_TRUE(dc.pixel(21, y) == PEN_GREEN || dc.pixel(22, y) == PEN_GREEN) << "right edge at row " << y;
    }
    // The interior x 11 to 20 and y 11 to 25 must be left untouched.
    EXPECT_EQ(pixelsOtherThan(dc, BLACK, 11, 11, 21, 26), 0) << "the inside stays as it was";
    EXPECT_EQ(pixelsOtherThan(dc, BLACK, 0, 0, 40, 8), 0);
}

TEST(Graphics, TextBoxIsAdvanceByLineSpacingWithTheBaselineAscentBelowThePoint) {
    FontFamily arial(u"Arial");
    ASSERT_TRUE(arial.IsAvailable());
    Font font(&arial, 22, FontStyleRegular, UnitPixel);
    ASSERT_TRUE(font.IsAvailable());
    // An Arial-metric font's line spacing is 1.149 em, so at 22 pixels it is about 25.3.
    EXPECT_NEAR(font.lineSpacing(), 22 * 1.149, 0.1) << "the line spacing of an Arial-metric font";

    DeviceContext dc(120, 60);
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    RectF box;
    ASSERT_EQ(g.MeasureString(u"HH", -1, &font, PointF{7, 9}, &box), Ok);
    EXPECT_EQ(box.X, 7);
    EXPECT_EQ(box.Y, 9);
    // A capital H advances 0.722 em, so two of them at 22 pixels give about 31.8.
    EXPECT_NEAR(box.Width, 2 * 0.722 * 22, 0.2) << "advance width of two capitals H";
    // The box height is one line spacing, not the ink height.
    EXPECT_FLOAT_EQ(box.Height, float(font.lineSpacing()));

    // One bit per pixel keeps the ink box to whole pixels, with no faint antialiased fringe.
    g.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);
    SolidBrush green{Color(PEN_GREEN)};
    ASSERT_EQ(g.DrawString(u"HH", -1, &font, PointF{7, 9}, &green), Ok);
    const InkBox ink = inkOf(dc, BLACK);
    // The given point is the top of the line, so the baseline lies one ascent below it.
    const double baseline = 9 + font.ascent();
    // ink.bottom is the last inked row, so adding 1 gives the edge the glyph stands on.
    EXPECT_NEAR(ink.bottom + 1, baseline, 1.0) << "H stands on the baseline";
    // Capital height is 0.716 em, which is about 15.8 pixels at size 22.
    EXPECT_NEAR(baseline - ink.top, 0.716 * 22, 1.5) << "capital height above it";
    EXPECT_GE(ink.left, 7);
    EXPECT_LE(ink.right, 7 + box.Width);
}

TEST(Graphics, TextRenderingHintOneDrawsWholePixelsOnly) {
    FontFamily arial(u"Arial");
    Font font(&arial, 22, FontStyleRegular, UnitPixel);
    auto partial = [&](TextRenderingHint hint) {
        DeviceContext dc(80, 40);
        Graphics g(&dc);
        g.Clear(Color(BLACK));
        g.SetTextRenderingHint(hint);
        SolidBrush green{Color(PEN_GREEN)};
        // The curves of A, g and the degree sign leave partly covered pixels whenever antialiasing
        // is on.
        g.DrawString(u"Ag\u00B0", -1, &font, PointF{2, 2}, &green);
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) n += dc.pixel(x, y) != BLACK && dc.pixel(x, y) != PEN_GREEN;
        return n;
    };
    EXPECT_EQ(partial(TextRenderingHintSingleBitPerPixelGridFit), 0);
    EXPECT_GT(partial(TextRenderingHintAntiAlias), 10);
    // Two calls at the same scale return the same object.
    EXPECT_EQ(font.scaledFont(1), font.scaledFont(1)) << "the font's Cairo objects are made once";
}

TEST(Graphics, MissingFontFamilyLeavesAStatusAndDrawsNoText) {
    FontFamily missing(u"No Such Family");
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_EQ(missing.GetLastStatus(), FontFamilyNotFound);
    Font font(&missing, 16, FontStyleRegular, UnitPixel);
    EXPECT_FALSE(font.IsAvailable());
    Font none(nullptr, 16, FontStyleRegular, UnitPixel);
    EXPECT_FALSE(none.IsAvailable());
    // A lowercase name still finds the family, since the italic request fails on the style and not
    // on the family.
    FontFamily arial(u"arial");
    Font italic(&arial, 16, FontStyleItalic, UnitPixel);
    EXPECT_EQ(italic.GetLastStatus(), FontStyleNotFound) << "only the regular and bold faces stand for Arial";

    DeviceContext dc(60, 30);
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    SolidBrush green{Color(PEN_GREEN)};
    EXPECT_EQ(g.DrawString(u"ABC", -1, &font, PointF{2, 2}, &green), InvalidParameter);
    RectF box{1, 1, 1, 1};
    EXPECT_EQ(g.MeasureString(u"ABC", -1, &font, PointF{2, 2}, &box), InvalidParameter);
    // An unusable font resets the box to the given point with zero size.
    EXPECT_EQ(box, (RectF{2, 2, 0, 0}));
    EXPECT_EQ(pixelsOtherThan(dc, BLACK, 0, 0, 60, 30), 0);
    EXPECT_EQ(g.FillRectangle(&green, 0, 0, 1, 1), Ok) << "drawing goes on";
}

TEST(Graphics, SystemFontFileThatCannotBeReadMakesTheFamilyMissing) {
    // Both Arial faces point at an unreadable file, so the family reports itself unavailable.
    setSystemFontFile("Arial", FontStyleRegular, "/no/such/font.ttf");
    setSystemFontFile("Arial", FontStyleBold, "/no/such/font.ttf");
    FontFamily arial(u"Arial");
    EXPECT_FALSE(arial.IsAvailable());
    // Resetting restores the normal font files, so a family created afterwards is found again.
    resetSystemFontFiles();
    FontFamily again(u"Arial");
    EXPECT_TRUE(again.IsAvailable());
}

TEST(Graphics, RecordingKeepsDeviceGeometryColourFontAndText) {
    FontFamily arial(u"Arial");
    Font font(&arial, 16, FontStyleRegular, UnitPixel);
    DeviceContext dc(100, 100);
    dc.startRecording();
    {
        Graphics g(&dc);
        g.TranslateTransform(10, 20);
        SolidBrush green{Color(PEN_GREEN)};
        g.FillRectangle(&green, 1, 2, 3, 4);
        Pen pen(Color(0xFFFFA500), 2);
        g.DrawRectangle(&pen, 0, 0, 5, 5);
        g.DrawString(u"K\u041F", -1, &font, PointF{1, 1}, &green);
        GraphicsPath path;
        path.AddLine(0, 0, 5, 0);
        path.AddLine(5, 5, 0, 5);
        path.CloseFigure();
        g.FillPath(&green, &path);
    }
    const auto& calls = dc.calls();
    // Index 0 holds a call recorded before the fill, so the four draws are at indices 1 to 4.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1].call, Call::FillRectangle);
    EXPECT_EQ(calls[1].color, PEN_GREEN);
    // The rectangle (1, 2, 3, 4) moved by (10, 20) has corners (11, 22) to (14, 26).
    EXPECT_EQ(calls[1].points, (std::vector<PointF>{{11, 22}, {14, 22}, {14, 26}, {11, 26}}));
    EXPECT_EQ(calls[2].call, Call::DrawRectangle);
    EXPECT_EQ(calls[2].penWidth, 2);
    EXPECT_EQ(calls[2].color, 0xFFFFA500u);
    EXPECT_EQ(calls[3].call, Call::DrawString);
    EXPECT_EQ(calls[3].text, u"K\u041F");
    EXPECT_EQ(calls[3].fontFamily, "Arial");
    EXPECT_EQ(calls[3].fontPixels, 16);
    // The string's point (1, 1) moved by (10, 20) becomes (11, 21).
    EXPECT_EQ(calls[3].points[0], (PointF{11, 21}));
    EXPECT_EQ(calls[3].box.Height, float(font.lineSpacing()));
    EXPECT_EQ(calls[4].call, Call::FillPath);
    EXPECT_EQ(calls[4].points, (std::vector<PointF>{{10, 20}, {15, 20}, {15, 25}, {10, 25}}));
    // 0x80 on the last point is the close flag set by CloseFigure.
    EXPECT_EQ(calls[4].types, (std::vector<std::uint8_t>{0, 1, 1, 1 | 0x80}));
    // Only the one Graphics in the block was created on this context.
    EXPECT_EQ(dc.graphicsMade(), 1u);
}

TEST(GraphicsPath, ArcsAreBezierPiecesJoinedIntoTheFigure) {
    GraphicsPath path;
    // The box has its centre at (20, 10), so 0 degrees is (40, 10) and 90 degrees is (20, 20). A
    // quarter turn is one Bezier piece of 4 points.
    path.AddArc(0, 0, 40, 20, 0, 90);  // right end to bottom
    ASSERT_EQ(path.GetPointCount(), 4);
    EXPECT_EQ(path.types()[0], PathPointTypeStart);
    EXPECT_EQ(path.types()[3], PathPointTypeBezier);
    EXPECT_NEAR(path.points()[0].X, 40, 1e-4);
    EXPECT_NEAR(path.points()[0].Y, 10, 1e-4);
    EXPECT_NEAR(path.points()[3].X, 20, 1e-4);
    EXPECT_NEAR(path.points()[3].Y, 20, 1e-4);

    // The next arc is joined by a line; a whole turn ends where it began.
    path.AddArc(100, 0, 10, 10, 45, 360);
    EXPECT_EQ(path.types()[4], PathPointTypeLine);
    const PointF first = path.points()[4], last = path.points().back();
    EXPECT_NEAR(first.X, last.X, 1e-4);
    EXPECT_NEAR(first.Y, last.Y, 1e-4);
    // For the box (100, 0, 10, 10), the centre is (105, 5) and the radius is 5.
    EXPECT_NEAR(first.X, 105 + 5 * std::cos(M_PI / 4), 1e-4) << "45 degrees on a circle";
    EXPECT_EQ(path.GetPointCount(), 5 + 4 * 3);

    // An ellipse's angle is the angle of the point seen from its centre.
    GraphicsPath ellipse;
    // The box is centred on the origin, so atan2 of the first point gives its polar angle
    // directly.
    ellipse.AddArc(-20, -10, 40, 20, 45, 10);
    const PointF p = ellipse.points()[0];
    EXPECT_NEAR(std::atan2(p.Y, p.X) * 180 / M_PI, 45, 1e-3);

    path.CloseFigure();
    EXPECT_EQ(path.types().back() & PathPointTypeCloseSubpath, PathPointTypeCloseSubpath);
    path.AddLine(0, 0, 1, 1);
    // The new line's start point is the second-to-last point.
    EXPECT_EQ(path.types()[path.GetPointCount() - 2], PathPointTypeStart) << "after a close a new figure starts";
    EXPECT_EQ(path.AddLine(0, NAN, 1, 1), InvalidParameter);
}

TEST(DeviceContext, KeepsItsPictureAndWritesAPng) {
    DeviceContext dc(30, 20);
    // A new surface is all zero, which is transparent black.
    EXPECT_EQ(dc.pixel(0, 0), 0u) << "a new surface is transparent";
    {
        Graphics g(&dc);
        SolidBrush green{Color(PEN_GREEN)};
        g.FillRectangle(&green, 10, 5, 4, 4);
    }
    {
        // Creating a second Graphics does not clear what the first one drew.
        Graphics g(&dc);  // a second draw starts from the first's picture
    }
    EXPECT_EQ(dc.pixel(11, 6), PEN_GREEN);
    // Reads outside the surface return 0 instead of failing.
    EXPECT_EQ(dc.pixel(-1, 6), 0u);
    EXPECT_EQ(dc.pixel(30, 6), 0u);

    const std::string path = testing::TempDir() + "/device-context.png";
    std::string error;
    ASSERT_TRUE(dc.writePng(path, error)) << error;
    // readPng always returns an object, and valid() shows whether the file could be read.
    auto back = DeviceContext::readPng(path);
    ASSERT_TRUE(back->valid());
    EXPECT_EQ(back->width(), 30);
    EXPECT_EQ(back->pixel(11, 6), PEN_GREEN);
    std::remove(path.c_str());
    // A failed write returns false and leaves a message in error.
    EXPECT_FALSE(dc.writePng("/no/such/folder/x.png", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DeviceContext::readPng("/no/such/file.png")->valid());
}

TEST(Utf16, ConvertsSurrogatePairsAndReplacesLoneHalves) {
    // U+00B0 and U+041F each take two UTF-8 bytes.
    EXPECT_EQ(utf8FromUtf16(u"A\u00B0\u041F"), "A\xC2\xB0\xD0\x9F");
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    // The pair D83D DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = U+1F600, which takes four
    // UTF-8 bytes.
    EXPECT_EQ(utf8FromUtf16(pair), "\xF0\x9F\x98\x80");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    // Each unpaired surrogate becomes U+FFFD, encoded as EF BF BD.
    EXPECT_EQ(utf8FromUtf16(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    // The length counts UTF-16 code units, so 2 takes only "AB".
    EXPECT_EQ(utf8FromUtf16(u"ABCD", 2), "AB");
    EXPECT_EQ(utf8FromUtf16(nullptr), "");
    EXPECT_EQ(utf16FromUtf8("A\xC2\xB0\xD0\x9F\xF0\x9F\x98\x80"), std::u16string(u"A\u00B0\u041F") + pair);
    // The invalid byte 0xFF and the cut-off lead byte 0xC2 each decode to U+FFFD.
    EXPECT_EQ(utf16FromUtf8("\xFF" "a\xC2"), u"\uFFFDa\uFFFD");
}

}  // namespace

namespace {

// Copying an opaque colour leaves what drawing it over leaves, antialiased
// edges included; a translucent colour and an image copied after it still
// replace the pixels.
TEST(Graphics, SourceCopyOfAnOpaqueColourLeavesWhatSourceOverLeaves) {
    // The context is returned in a unique_ptr so that both surfaces outlive the lambda and can be
    // compared.
    auto draw = [](CompositingMode mode) {
        auto dc = std::make_unique<DeviceContext>(40, 40);
        Graphics g(dc.get());
        g.Clear(Color(0xFF203040));
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetCompositingMode(mode);
        Pen pen(Color(0xFFF8DF23), 2.5f);
        g.DrawEllipse(&pen, 5.3f, 5.7f, 20, 17);
        SolidBrush brush(Color(0xFF03B2F7));
        const PointF p[] = {{20.2f, 20.1f}, {38, 25.5f}, {24.4f, 37}};
        g.FillPolygon(&brush, p, 3);
        return dc;
    };
    const auto over = draw(CompositingModeSourceOver);
    const auto copy = draw(CompositingModeSourceCopy);
    int different = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) different += over->pixel(x, y) != copy->pixel(x, y);
    // Every colour is opaque over an opaque background, so copy gives the same result as blending,
    // even on antialiased edges.
    EXPECT_EQ(different, 0);

    DeviceContext dc(20, 20);
    Graphics g(&dc);
    g.Clear(Color(0xFF203040));
    g.SetCompositingMode(CompositingModeSourceCopy);
    Pen opaque(Color(0xFFF8DF23), 2);
    g.DrawLine(&opaque, 0, 0, 5, 5);
    SolidBrush translucent(Color(0x80FF0000));
    g.FillRectangle(&translucent, 10, 0, 10, 10);
    EXPECT_EQ(dc.pixel(15, 5), 0x80FF0000u) << "the translucent colour replaced the pixels";
    g.DrawLine(&opaque, 0, 0, 5, 5);  // and again before the image
    Bitmap glass(4, 4);
    // A temporary Graphics clears the bitmap to a translucent green before it is drawn.
    Graphics(&glass).Clear(Color(0x4000FF00));
    g.DrawImage(&glass, 0, 12);
    EXPECT_EQ(dc.pixel(1, 13), 0x4000FF00u) << "so did the image";
}

}  // namespace
