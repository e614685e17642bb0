/*
 * Exercises the CDU display's drawing against a recording device context in three setups: a bare
 * display with no aircraft, the display owned by a running TestBed aircraft, and a bare display
 * fed through the shared cduScreen cell array that draw reads. Draw is throttled by frame rate, so
 * drawDue repeats it until a frame is actually drawn. The bare fixtures seed the random source and
 * call update(nullptr) before drawing. Pixel checks locate each cell with columnX and BASELINES,
 * the grid's column starts and row baselines.
 */
#include "displays/Cdu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fms/Cdu.h"
#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "platform/gfx/SystemFonts.h"
#include "platform/os/Ini.h"
#include "platform/os/Random.h"
#include "tests/support/Colours.h"
#include "tests/support/TestBed.h"

using namespace platform::gfx;

namespace {

constexpr ARGB CDU_GREEN = Cdu::GREEN;
constexpr ARGB CDU_AMBER = Cdu::AMBER;
constexpr ARGB GREY_21 = 0xFF151515;  // the background at brightness 276
constexpr int ROWS = Cdu::ROWS;
constexpr int COLUMNS = Cdu::COLUMNS;

// Where the screen's rows stand and where its columns begin.
constexpr float BASELINES[ROWS] = {50, 76, 96, 116.5, 136.5, 157, 177, 197.5, 217.5, 238, 258, 278.5, 298.5, 319};
// Columns are 17 px wide from x 24, so column 3 starts at 75 and column 4 at 92.
float columnX(int column) { return 24.0f + 17.0f * float(column); }

// CduCell's fields are ordered character, inverse, large, so the arguments are reordered here. By
// default the cell is large and not inverse.
CduCell cell(char16_t c, bool large = true, bool inverse = false) { return CduCell{c, inverse, large}; }

// Draws until the frame throttle lets one through.
void drawDue(Cdu& cdu, DeviceContext& dc) {
    // graphicsMade counts the graphics objects created on dc. An unchanged count means the
    // throttle skipped the frame, and 100 tries bound the wait.
    const auto before = dc.graphicsMade();
    for (int i = 0; i < 100 && dc.graphicsMade() == before; ++i) cdu.draw(&dc, 0, 0, false);
    ASSERT_NE(dc.graphicsMade(), before) << "the CDU never drew";
}

// Counts pixels exactly equal to color in the half-open box from x0 to x1 and from y0 to y1.
int countCduColour(const DeviceContext& dc, ARGB color, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += dc.pixel(x, y) == color;
    return n;
}

// Keeps the recorded calls of one kind in the order they were made, so their indices follow the
// draw order.
std::vector<RecordedCall> cduCallsOf(const DeviceContext& dc, Call kind) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : dc.calls())
        if (c.call == kind) out.push_back(c);
    return out;
}

// A CDU display with no aircraft behind it: no FMS, the screen blank.
struct LoneCdu : ::testing::Test {
    // Built with no aircraft, so fms stays null and no keyboard mark can be drawn.
    Cdu cdu{nullptr};
    DeviceContext dc{450, 340};
    void SetUp() override {
        // cduScreen is global and shared with the CduScreen fixture, so every cell is cleared
        // first. With every cell blank, a due frame draws only large spaces.
        for (DisplayPos& c : cduScreen) c.clear();
        platform::os::seedRandom(1);
        cdu.update(nullptr);
    }
    // Draws cells by hand on the frame's background, as a due frame does.
    template <class Cells>
    void drawCells(Cells&& cells) {
        // Repeats a due frame's opening steps (black clear, bitmap text, no smoothing, grey frame
        // fill), so cells drawn by hand land on the same background as a real frame.
        Graphics g(&dc);
        g.Clear(Color(BLACK));
        g.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);
        g.SetSmoothingMode(SmoothingModeNone);
        g.FillPath(&cdu.backgroundBrush, &cdu.framePath);
        cells(g);
    }
};

TEST_F(LoneCdu, BuildsItsLayoutPensBrushesFontsAndFrame) {
    EXPECT_EQ(cdu.getBrightness(), 276);
    EXPECT_EQ(cdu.backgroundColor, GREY_21);
    EXPECT_EQ(cdu.thinPen.GetWidth(), 1.0f);
    EXPECT_EQ(cdu.thinPen.value(), CDU_GREEN);
    EXPECT_EQ(cdu.widePen.GetWidth(), 2.0f);
    EXPECT_EQ(cdu.textBrush.value(), CDU_GREEN);
    EXPECT_EQ(cdu.inverseTextBrush.value(), BLACK);
    EXPECT_EQ(cdu.keyboardBrush.value(), CDU_AMBER);
    EXPECT_TRUE(cdu.largeFont.IsAvailable());
    EXPECT_EQ(cdu.largeFont.pixelSize(), 22);
    EXPECT_EQ(cdu.smallFont.pixelSize(), 16);
    EXPECT_EQ(cdu.largeFont.familyName(), "Arial");
    GraphicsPath frame;
    // The frame must match, point for point, a rounded rectangle built by the same helper.
    PanelElement::addRoundedRect(15, 15, 435, 330, 20, frame);
    EXPECT_EQ(cdu.framePath.points(), frame.points());
    EXPECT_TRUE(cdu.largeGlyphs.empty());
    EXPECT_EQ(cdu.fms, nullptr);
}

TEST_F(LoneCdu, EmptyScreenShowsOnlyTheFrameBackground) {
    drawDue(cdu, dc);
    EXPECT_EQ(dc.pixel(225, 170), GREY_21);
    EXPECT_EQ(dc.pixel(20, 170), GREY_21) << "inside the left edge";
    EXPECT_EQ(dc.pixel(16, 16), BLACK) << "outside the rounded corner";
    EXPECT_EQ(dc.pixel(433, 328), BLACK) << "outside the rounded corner";
    EXPECT_EQ(dc.pixel(5, 5), BLACK);
    EXPECT_EQ(dc.pixel(445, 335), BLACK);
    // Every pixel of the 450 by 340 device is either black or the frame grey, so a blank screen
    // leaves no visible mark.
    EXPECT_EQ(countCduColour(dc, BLACK, 0, 0, 450, 340) + countCduColour(dc, GREY_21, 0, 0, 450, 340), 450 * 340)
        << "large spaces draw nothing visible, and there is no keyboard mark without an FMS";
}

TEST_F(LoneCdu, EveryCellStandsOnItsBaselineByItsMeasuredBox) {
    dc.startRecording();
    drawDue(cdu, dc);
    const auto measures = cduCallsOf(dc, Call::MeasureString);
    // A single MeasureString for the whole grid shows that the space's box is measured once and
    // then reused.
    ASSERT_EQ(measures.size(), 1u) << "the large space, once";
    const RectF space = measures[0].box;
    EXPECT_EQ(space.X, 0);
    EXPECT_EQ(space.Y, 0);
    EXPECT_GT(space.Width, 0);
    const auto strings = cduCallsOf(dc, Call::DrawString);
    ASSERT_EQ(strings.size(), std::size_t(ROWS * COLUMNS)) << "spaces are drawn like any character";
    for (std::size_t k = 0; k < strings.size(); ++k) {
        const int row = int(k) / COLUMNS, column = int(k) % COLUMNS;
        const RecordedCall& s = strings[k];
        ASSERT_EQ(s.text, u" ");
        ASSERT_EQ(s.fontPixels, 22);
        ASSERT_EQ(s.color, CDU_GREEN);
        // Each glyph is centred in its 17 px column by its measured width. For example, a glyph 6
        // px wide in column 0 starts at 24 + 5.5 = 29.5.
        EXPECT_FLOAT_EQ(s.points[0].X, columnX(column) + (17 - space.Width) / 2) << "column " << column;
        // The draw point is the box's top, so subtracting the box height puts the box's bottom on
        // the row's baseline.
        EXPECT_FLOAT_EQ(s.points[0].Y, BASELINES[row] - space.Height) << "row " << row;
    }
}

TEST_F(LoneCdu, AFilledGridStandsOnItsBaselinesByEachGlyphsMeasuredBox) {
    // Large characters on the even rows and the title, small on the odd rows, as the pages write them.
    auto cellAt = [](int index) {
        const int row = index / COLUMNS, column = index % COLUMNS;
        // Letters cycle from A to Z by row plus column so that neighbouring cells differ. Even
        // rows are large and odd rows small.
        return cell(char16_t(u'A' + (row + column) % 26), row % 2 == 0);
    };
    dc.startRecording();
    drawCells([&](Graphics& g) { cdu.drawGrid(g, cellAt); });

    std::map<std::pair<char16_t, double>, RectF> measured;
    for (const RecordedCall& m : cduCallsOf(dc, Call::MeasureString)) {
        ASSERT_EQ(m.text.size(), 1u);
        EXPECT_EQ(m.box.X, 0);
        EXPECT_EQ(m.box.Y, 0);
        // Boxes are keyed by character and font pixel size, because one letter has a different box
        // in each font.
        measured[{m.text[0], m.fontPixels}] = m.box;
    }
    const auto strings = cduCallsOf(dc, Call::DrawString);
    ASSERT_EQ(strings.size(), std::size_t(ROWS * COLUMNS));
    for (std::size_t k = 0; k < strings.size(); ++k) {
        const int row = int(k) / COLUMNS, column = int(k) % COLUMNS;
        const RecordedCall& s = strings[k];
        const bool small = row % 2 == 1;
        ASSERT_EQ(s.text[0], cellAt(int(k)).character);
        ASSERT_EQ(s.fontPixels, small ? 16 : 22);
        ASSERT_EQ(s.color, CDU_GREEN);
        const RectF box = measured.at({s.text[0], s.fontPixels});
        EXPECT_FLOAT_EQ(s.points[0].X, columnX(column) + (17 - box.Width) / 2) << "row " << row << " column " << column;
        // Small glyphs stand 3 px higher than their measured box alone would put them.
        EXPECT_FLOAT_EQ(s.points[0].Y, BASELINES[row] - box.Height - (small ? 3 : 0)) << "row " << row;
    }
    EXPECT_GT(measured.at({u'W', 22}).Width, measured.at({u'I', 22}).Width) << "each glyph its own box";
}

TEST_F(LoneCdu, InverseSpaceIsAGreenBlock) {
    drawCells([&](Graphics& g) { cdu.drawCell(g, cell(u' ', true, true), columnX(3), BASELINES[2]); });
    // (x - 2, y - 25) 17.5 by 21 with x 75 and y 96.
    EXPECT_EQ(countCduColour(dc, CDU_GREEN, 74, 72, 90, 91), 16 * 19);
    // Pixels just outside the block on all four sides keep the background grey.
    EXPECT_EQ(dc.pixel(71, 80), GREY_21);
    EXPECT_EQ(dc.pixel(92, 80), GREY_21);
    EXPECT_EQ(dc.pixel(80, 69), GREY_21);
    EXPECT_EQ(dc.pixel(80, 93), GREY_21);
}

TEST_F(LoneCdu, InverseCharacterIsBlackOnTheGreenBlock) {
    dc.startRecording();
    drawCells([&](Graphics& g) { cdu.drawCell(g, cell(u'W', true, true), columnX(3), BASELINES[2]); });
    // Black pixels in the block's area can only come from the glyph drawn in black over the green.
    EXPECT_GT(countCduColour(dc, BLACK, 73, 71, 91, 92), 20) << "the character is cut out of the block";
    EXPECT_GT(countCduColour(dc, CDU_GREEN, 73, 71, 91, 92), 100);
    const auto fills = cduCallsOf(dc, Call::FillRectangle);
    ASSERT_EQ(fills.size(), 1u);
    const float x = columnX(3), y = BASELINES[2];
    EXPECT_EQ(fills[0].color, CDU_GREEN);
    // The block runs from 2 px left of the column and 25 px above the baseline to 15.5 px right
    // and 4 px above it. With x 75 and y 96 that is (73, 71) to (90.5, 92).
    EXPECT_EQ(fills[0].points, (std::vector<PointF>{{x - 2, y - 25}, {x + 15.5f, y - 25}, {x + 15.5f, y - 4},
                                                     {x - 2, y - 4}}));
    const auto strings = cduCallsOf(dc, Call::DrawString);
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].color, BLACK);
}

TEST_F(LoneCdu, LargeBoxSymbolIsAnOutlineWithTheBackgroundInside) {
    dc.startRecording();
    // x 24, baseline 136.5: the box at (26, 111.5), 12 by 17
    drawCells([&](Graphics& g) { cdu.drawCell(g, cell(Cdu::BOX), columnX(0), BASELINES[4]); });
    for (int y = 114; y < 127; ++y) {
        // Each side may land on either of two neighbouring pixels, depending on how the 1 px pen
        // rasterises the edge.
        EXPECT_TRUE(dc.pixel(25, y) == CDU_GREEN || dc.pixel(26, y) == CDU_GREEN) << "left side, row " << y;
        EXPECT_TRUE(dc.pixel(37, y) == CDU_GREEN || dc.pixel(38, y) == CDU_GREEN) << "right side, row " << y;
    }
    for (int x = 28; x < 37; ++x) {
        EXPECT_TRUE(dc.pixel(x, 111) == CDU_GREEN || dc.pixel(x, 112) == CDU_GREEN) << "top, column " << x;
        EXPECT_TRUE(dc.pixel(x, 128) == CDU_GREEN || dc.pixel(x, 129) == CDU_GREEN) << "bottom, column " << x;
    }
    EXPECT_EQ(countCduColour(dc, GREY_21, 28, 114, 36, 127), 8 * 13) << "nothing drawn inside";
    // A 12 by 17 outline has about 2 * (12 + 17) = 58 pixels, and the tolerance of 6 allows for
    // the corners and rounding.
    EXPECT_NEAR(countCduColour(dc, CDU_GREEN, 0, 0, 450, 340), 2 * (12 + 17), 6) << "an outline and nothing else";
    const auto rects = cduCallsOf(dc, Call::DrawRectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].points[0], (PointF{26, 111.5f}));
    EXPECT_EQ(rects[0].points[2], (PointF{38, 128.5f}));
    EXPECT_EQ(rects[0].penWidth, 1.0f);
    EXPECT_EQ(rects[0].color, CDU_GREEN);
    EXPECT_TRUE(cduCallsOf(dc, Call::DrawString).empty()) << "no character";
    EXPECT_TRUE(cduCallsOf(dc, Call::MeasureString).empty());
}

TEST_F(LoneCdu, SmallBoxSymbolIsACharacterOfTheSmallFont) {
    dc.startRecording();
    // Column 4 starts at x 92 and row 9's baseline is 238, both inside the later colour count's
    // box.
    drawCells([&](Graphics& g) { cdu.drawCell(g, cell(Cdu::BOX, false), columnX(4), BASELINES[9]); });
    EXPECT_TRUE(cduCallsOf(dc, Call::DrawRectangle).empty());
    const auto strings = cduCallsOf(dc, Call::DrawString);
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].text, std::u16string(1, Cdu::BOX));
    EXPECT_EQ(strings[0].fontPixels, 16);
    // Ok shows the small font draws the box character itself, whereas the large size strokes a
    // rectangle.
    EXPECT_EQ(strings[0].status, Ok) << "the font has the glyph";
    EXPECT_GT(countCduColour(dc, CDU_GREEN, 90, 220, 115, 260), 10);
}

TEST_F(LoneCdu, EachCharacterIsMeasuredOncePerFontOverTwoDraws) {
    const std::u16string text = u"IDENT \u00B0\u041F";
    auto drawText = [&](Graphics& g) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            cdu.drawCell(g, cell(text[i]), columnX(6 + int(i)), BASELINES[0]);
            cdu.drawCell(g, cell(text[i], false), columnX(6 + int(i)), BASELINES[1]);
        }
    };
    dc.startRecording();
    drawCells(drawText);
    // The due frames between the hand-drawn passes draw the full grid of large spaces, which must
    // reuse the space already measured.
    drawDue(cdu, dc);
    drawCells(drawText);
    drawDue(cdu, dc);
    std::map<std::pair<char16_t, double>, int> counts;
    for (const RecordedCall& m : cduCallsOf(dc, Call::MeasureString)) ++counts[{m.text[0], m.fontPixels}];
    // Each character and font pair is measured exactly once across both passes and both due
    // frames.
    for (const auto& [key, n] : counts) EXPECT_EQ(n, 1) << "character " << int(key.first) << " at " << key.second;
    // Large: the space, I D E N T and the degree sign (the large box is no text);
    // small: the same and U+041F.
    EXPECT_EQ(counts.size(), 7u + 8u);
    // The caches are kept per font, with one entry for each character measured in that font.
    EXPECT_EQ(cdu.largeGlyphs.size(), 7u);
    EXPECT_EQ(cdu.smallGlyphs.size(), 8u);
}

TEST_F(LoneCdu, DrawsInWholePixelsWithoutSmoothing) {
    dc.startRecording();
    drawDue(cdu, dc);
    const auto& calls = dc.calls();
    // Every frame begins with these four calls, in this order, before any cell is drawn.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].call, Call::Clear);
    EXPECT_EQ(calls[0].color, BLACK);
    EXPECT_EQ(calls[1].call, Call::SetTextRenderingHint);
    EXPECT_EQ(calls[1].value, TextRenderingHintSingleBitPerPixelGridFit);
    EXPECT_EQ(calls[2].call, Call::SetSmoothingMode);
    EXPECT_EQ(calls[2].value, SmoothingModeNone);
    EXPECT_EQ(calls[3].call, Call::FillPath);
    EXPECT_EQ(calls[3].color, GREY_21);
}

TEST_F(LoneCdu, DimmedBelowFullBrightnessOverItsWholeSurface) {
    // At brightness 200, one black rectangle with alpha 55 is filled from the origin to (450,
    // 340), the device's full size.
    cdu.setBrightness(200);
    dc.startRecording();
    drawDue(cdu, dc);
    const auto fills = cduCallsOf(dc, Call::FillRectangle);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, 55u << 24);
    EXPECT_EQ(fills[0].points[2], (PointF{450, 340}));

    // With source copy the alpha cannot blend, so no overlay rectangle is filled at all.
    cdu.compositingMode = CompositingModeSourceCopy;
    dc.clearCalls();
    drawDue(cdu, dc);
    EXPECT_TRUE(cduCallsOf(dc, Call::FillRectangle).empty()) << "no overlay without colour blending";
}

// The CDU display of a running aircraft.
struct CduOnBed : ::testing::Test {
    TestBed bed;
    DeviceContext dc{450, 340};
    // The aircraft owns its displays, and the CDU is fetched from the DISPLAY_CDU slot and cast.
    Cdu& cdu() { return *static_cast<Cdu*>(bed.aircraft()->display(DISPLAY_CDU)); }
};

TEST_F(CduOnBed, IsDisplaySixWithItsFms) {
    bed.start().runFor(0.2);
    ASSERT_NE(bed.aircraft()->display(DISPLAY_CDU), nullptr);
    EXPECT_EQ(cdu().fms, bed.aircraft()->fms());
    EXPECT_TRUE(cdu().updated);
    EXPECT_FALSE(cdu().isUnpowered()) << "the CDU display never marks itself unpowered";
    drawDue(cdu(), dc);
    EXPECT_EQ(dc.pixel(225, 170), GREY_21);
    EXPECT_EQ(countCduColour(dc, CDU_AMBER, 0, 0, 450, 340), 0) << "keyboard mode is off";
}

TEST_F(CduOnBed, SettingsAtTheFirstTickAndBrightnessWrittenBackAtShutdown) {
    // Preferences are read at the first tick: FPS 150 is capped to 100 and BRIGHT 400 to 350.
    bed.preference("FPS", "cdu", "150").preference("BRIGHT", "cdu", "400");
    bed.start().runFor(0.2);
    EXPECT_EQ(cdu().fps, 100) << "at most 100";
    EXPECT_EQ(cdu().getBrightness(), 350) << "limited by the base";

    // 350 - 100 = 250 is the value that detach writes back under BRIGHT and cdu in the aircraft's
    // ini file.
    cdu().adjustBrightness(-100);
    bed.detach();
    char value[32] = {};
    platform::os::getPrivateProfileString("BRIGHT", "cdu", "", value, sizeof value, "C:\\Kovrant\\B737\\734.ini");
    EXPECT_STREQ(value, "250");
}

TEST_F(CduOnBed, DefaultsWithoutPreferences) {
    bed.start().runFor(0.2);
    EXPECT_EQ(cdu().fps, 100);
    EXPECT_EQ(cdu().getBrightness(), 276);
    // The smoothingMode field comes from the shared display settings, even though each CDU frame
    // sets smoothing off on its Graphics.
    EXPECT_EQ(cdu().smoothingMode, SmoothingModeAntiAlias) << "the base's settings are read too";
}

TEST_F(CduOnBed, WithoutItsFontTheCellsDrawNoTextAndNothingFails) {
    // Pointing Arial at a missing file leaves the fonts unavailable when the bed starts. The
    // mapping is reset right away so that later tests get the real font back.
    setSystemFontFile("Arial", FontStyleRegular, "/no/such/font.ttf");
    bed.start().runFor(0.2);
    resetSystemFontFiles();
    EXPECT_FALSE(cdu().largeFont.IsAvailable());
    dc.startRecording();
    drawDue(cdu(), dc);
    const auto strings = cduCallsOf(dc, Call::DrawString);
    EXPECT_EQ(strings.size(), std::size_t(ROWS * COLUMNS));
    // Each cell still calls DrawString, but every call fails with InvalidParameter and draws
    // nothing.
    for (const RecordedCall& s : strings) EXPECT_EQ(s.status, InvalidParameter);
    EXPECT_EQ(dc.pixel(225, 170), GREY_21);

    Graphics g(&dc);
    // Column 6 starts at x 126 and row 0's baseline is 50, so the inverse block spans (124, 25) to
    // (141.5, 46), inside the counted box.
    cdu().drawCell(g, cell(u'I', true, true), columnX(6), BASELINES[0]);
    cdu().drawCell(g, cell(u'D'), columnX(7), BASELINES[0]);
    const int block = countCduColour(dc, CDU_GREEN, 123, 24, 143, 47);
    EXPECT_GT(block, 300) << "the inverse block";
    // Every green pixel on the device lies in that block, so the plain D drew nothing visible.
    EXPECT_EQ(countCduColour(dc, CDU_GREEN, 0, 0, 450, 340), block) << "and no characters";
    EXPECT_EQ(countCduColour(dc, BLACK, 123, 24, 143, 47), 0) << "nothing cut out of the block";
}

// The CDU screen the FMS writes, read by the display at every draw.
struct CduScreen : ::testing::Test {
    Cdu cdu{nullptr};
    DeviceContext dc{450, 340};
    void SetUp() override {
        // cduScreen is a global read by every Cdu at draw, so it is cleared before and after each
        // test to leave other tests a blank screen.
        clearScreen();
        platform::os::seedRandom(1);
        cdu.update(nullptr);
    }
    void TearDown() override { clearScreen(); }
    static void clearScreen() {
        for (DisplayPos& c : cduScreen) c.clear();
    }
    // Cells are stored row by row, so row 9, column 4 is at index 9 * CDU_COLUMNS + 4.
    static void put(int row, int column, char16_t c, std::uint8_t size = CDU_LARGE, std::uint8_t inverse = 0) {
        DisplayPos& p = cduScreen[row * CDU_COLUMNS + column];
        p.character = c;
        p.size = size;
        p.inverse = inverse;
    }
};

TEST_F(CduScreen, WithoutAnFmsItsCellsAreDrawnAndNoKeyboardMark) {
    // Columns 6 and 7 of row 0 start at x 126 and 143, inside the title's counted box.
    put(0, 6, u'I');
    put(0, 7, u'D');
    // These cells repeat the hand-drawn cases above, so the inverse block and the large box at
    // (26, 111.5) must also come through the screen array.
    put(2, 3, u' ', CDU_LARGE, 1);
    put(4, 0, CDU_BOX);
    put(9, 4, CDU_BOX, CDU_SMALL);
    dc.startRecording();
    drawDue(cdu, dc);
    EXPECT_GT(countCduColour(dc, CDU_GREEN, 120, 25, 160, 55), 20) << "the title's letters";
    EXPECT_EQ(countCduColour(dc, CDU_GREEN, 74, 72, 90, 91), 16 * 19) << "the inverse space";
    EXPECT_EQ(countCduColour(dc, CDU_AMBER, 0, 0, 450, 340), 0);
    const auto rects = cduCallsOf(dc, Call::DrawRectangle);
    ASSERT_EQ(rects.size(), 1u) << "the large box only";
    EXPECT_EQ(rects[0].points[0], (PointF{26, 111.5f}));
    bool sawSmallBox = false;
    for (const RecordedCall& s : cduCallsOf(dc, Call::DrawString))
        sawSmallBox |= s.text == std::u16string(1, CDU_BOX) && s.fontPixels == 16;
    EXPECT_TRUE(sawSmallBox);
}

// A separate TestBed supplies a live FMS, since this fixture's own Cdu has none.
TEST_F(CduScreen, KeyboardModeShowsTheAmberKEvenWithTheFmcUnpowered) {
    TestBed bed;
    bed.start().runFor(0.2);
    Cdu& display = *static_cast<Cdu*>(bed.aircraft()->display(DISPLAY_CDU));
    Fms* fms = bed.aircraft()->fms();
    ASSERT_NE(fms, nullptr);
    // The toggle must report success before the frame is drawn, otherwise the amber count says
    // nothing.
    ASSERT_TRUE(fms->toggleKeyboardMode());
    drawDue(display, dc);
    const int amber = countCduColour(dc, CDU_AMBER, 24, 20, 40, 42);
    EXPECT_GT(amber, 15) << "a K at (24, 20) in the small font";
    EXPECT_EQ(countCduColour(dc, CDU_AMBER, 0, 0, 450, 340), amber) << "nowhere else";

    // Toggling again turns the mode off, and the next due frame has no amber at all.
    fms->toggleKeyboardMode();
    drawDue(display, dc);
    EXPECT_EQ(countCduColour(dc, CDU_AMBER, 0, 0, 450, 340), 0);
}

}  // namespace
