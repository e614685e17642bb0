/*
 * Tests the shared base of panel displays through small subclasses that paint a background and a
 * white square. It covers brightness clamping, the grey background and black dim overlay derived
 * from brightness, the random frame throttle, rounded screen shapes, image opacity, and the frame
 * sequence: clear, quality settings, optional shape, content, then overlay. The Frame fixture
 * gives each test a patterned surface and a fixed random seed. The Settings fixture gives a
 * started test bed whose preferences file receives "GDI+" keys before loadSettings reads them.
 * Recorded device-context calls let tests check the order and colour of each drawing step as well
 * as the final pixels.
 */
#include "displays/PanelElement.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/Ini.h"
#include "platform/os/Random.h"
#include "tests/support/Colours.h"
#include "tests/support/TestBed.h"

using namespace platform::gfx;

namespace {

constexpr ARGB PANEL_WHITE = 0xFFFFFFFF;
// Fills the surface before a draw, so a pixel still holding this value shows the frame never
// touched that spot.
constexpr ARGB PATTERN = 0xFF123456;

// A display with the least content: its background, then a white square.
class TestDisplay : public PanelElement {
public:
    // Until this runs, a frame that is due draws black only, as
    // NeverUpdatedUnpoweredOrInhibitedDrawsBlack shows.
    void update(Aircraft*) override { updated = true; }
    void draw(DeviceContext* context, int, int, bool inhibit) override {
        // The lambda paints on the Graphics that drawFrame makes for the 40 by 30 frame;
        // QualityIsAppliedInItsOrder expects the six quality setters exactly once per frame.
        drawFrame(context, inhibit, 40, 30, [this](Graphics& g) {
            applyQuality(g);
            g.FillRectangle(&backgroundBrush, 0, 0, 40, 30);
            // Thrown after the background fill, so a test can see that the fill stays on the
            // surface and that the exception never leaves draw.
            if (throwing) throw std::runtime_error("content failed");
            SolidBrush white{Color(PANEL_WHITE)};
            g.FillRectangle(&white, 10, 10, 5, 5);
        });
    }
    bool throwing = false;
};

// Keeps the recorded calls of one kind in recording order, e.g. the FillRectangle calls used to
// count the background, content and overlay fills.
std::vector<RecordedCall> panelCallsOf(const DeviceContext& dc, Call kind) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : dc.calls())
        if (c.call == kind) out.push_back(c);
    return out;
}

// Brightness 255 within limits 128 and 350 means a new display neither greys its background nor
// dims its content.
TEST(PanelElement, StartsWithItsInitialValues) {
    TestDisplay d;
    EXPECT_EQ(d.brightness, 255);
    EXPECT_EQ(d.minBrightness, 128);
    EXPECT_EQ(d.maxBrightness, 350);
    EXPECT_EQ(d.backgroundColor, BLACK);
    EXPECT_EQ(d.backgroundBrush.value(), BLACK);
    EXPECT_EQ(d.smoothingMode, 4);
    EXPECT_EQ(d.textRenderingHint, 4);
    EXPECT_EQ(d.pixelOffsetMode, 2);
    EXPECT_EQ(d.compositingQuality, 3);
    EXPECT_EQ(d.compositingMode, 0);
    EXPECT_EQ(d.interpolationMode, 7);
    EXPECT_FALSE(d.updated);
    EXPECT_FALSE(d.isUnpowered());
    EXPECT_EQ(d.fps, 100);
}

// Brightness is held to 128..350. Above 255 the background becomes an opaque grey of brightness
// minus 255 in each channel: 276 gives 21 (0x15) and 350 gives 95 (0x5F), while 255 and below stay
// black. The brush is checked too because frames fill with it.
TEST(PanelElement, BrightnessIsClampedAndLiftsTheBackgroundAbove255) {
    struct Row {
        int set;
        int brightness;
        ARGB background;
    };
    const Row rows[] = {
        {400, 350, 0xFF5F5F5F},  // grey 95
        {350, 350, 0xFF5F5F5F}, {276, 276, 0xFF151515},  // grey 21
        {256, 256, 0xFF010101}, {255, 255, BLACK},        {200, 200, BLACK},
        {0, 128, BLACK},        {INT_MIN, 128, BLACK},    {INT_MAX, 350, 0xFF5F5F5F},
    };
    for (const Row& r : rows) {
        TestDisplay d;
        d.setBrightness(r.set);
        EXPECT_EQ(d.getBrightness(), r.brightness) << "set " << r.set;
        EXPECT_EQ(d.backgroundColor, r.background) << "set " << r.set;
        EXPECT_EQ(d.backgroundBrush.value(), r.background) << "the brush follows, set " << r.set;
    }
}

// The delta is added with saturation so extreme deltas cannot wrap: 129 + INT_MAX stops at INT_MAX
// and then clamps to 350, and 300 + INT_MIN stops at INT_MIN and then clamps to 128.
TEST(PanelElement, AdjustBrightnessSaturatesBeforeItClamps) {
    struct Row {
        int from;
        int delta;
        int brightness;
    };
    const Row rows[] = {
        {300, -1000, 128}, {128, -1000, 128}, {350, -1000, 128}, {200, 10, 210},
        {350, INT_MAX, 350}, {128, INT_MIN, 128}, {300, INT_MIN, 128}, {129, INT_MAX, 350},
    };
    for (const Row& r : rows) {
        TestDisplay d;
        d.setBrightness(r.from);
        d.adjustBrightness(r.delta);
        EXPECT_EQ(d.getBrightness(), r.brightness) << r.from << " by " << r.delta;
    }
}

// The overlay is a single FillRectangle over the whole given size, black with alpha 255 minus
// brightness and alpha 0 from 255 up; brightness 200 gives 55, i.e. colour 55 << 24.
TEST(PanelElement, DimOverlayIsBlackWithAlpha255MinusBrightness) {
    struct Row {
        int brightness;
        std::uint32_t alpha;
    };
    for (const Row& r : {Row{128, 127}, Row{200, 55}, Row{254, 1}, Row{255, 0}, Row{300, 0}, Row{350, 0}}) {
        TestDisplay d;
        d.setBrightness(r.brightness);
        DeviceContext dc(50, 40);
        dc.startRecording();
        Graphics g(&dc);
        d.dimOverlay(&g, 50, 40);
        ASSERT_EQ(dc.calls().size(), 1u);
        const RecordedCall& fill = dc.calls()[0];
        EXPECT_EQ(fill.call, Call::FillRectangle);
        EXPECT_EQ(fill.color, r.alpha << 24) << "brightness " << r.brightness;
        EXPECT_EQ(fill.points, (std::vector<PointF>{{0, 0}, {50, 0}, {50, 40}, {0, 40}}));
    }
    TestDisplay d;
    d.dimOverlay(nullptr, 50, 40);  // no Graphics: nothing to do
}

// isFrameDue takes r = random() % 100 from the module's generator and lets a frame through when r
// is nonzero, fps is positive and r >= 100 - fps. At fps 100 every nonzero r passes, at 50 about
// half, and at 0 or below none.
TEST(PanelElement, FrameThrottleDrawsFromTheModuleGenerator) {
    // A seed whose first draw is 0: no frame, whatever the rate.
    std::uint32_t zeroSeed = 0;
    // Searches the first seeds for one whose first r is 0; the assertion below fails if none turns
    // up before 100000.
    for (std::uint32_t seed = 1; seed < 100000 && !zeroSeed; ++seed) {
        platform::os::seedRandom(seed);
        if (platform::os::random() % 100 == 0) zeroSeed = seed;
    }
    ASSERT_NE(zeroSeed, 0u);
    TestDisplay d;
    platform::os::seedRandom(zeroSeed);
    EXPECT_FALSE(d.isFrameDue()) << "r = 0 never draws, even at 100";

    // Against the sequence itself: r >= 100 - fps, r = 0 excepted.
    for (int fps : {100, 50, 1, 0, -5, INT_MIN}) {
        // Reseeding with 7 before recording and again before checking makes isFrameDue consume the
        // same 400 draws the loop recorded.
        platform::os::seedRandom(7);
        std::vector<int> draws;
        for (int i = 0; i < 400; ++i) draws.push_back(platform::os::random() % 100);
        d.fps = fps;
        platform::os::seedRandom(7);
        int due = 0;
        for (int i = 0; i < 400; ++i) {
            // E.g. at fps 50, r = 50 passes and r = 49 does not; for INT_MIN the fps > 0 test
            // short-circuits before 100 - fps is computed.
            const bool expected = draws[i] != 0 && fps > 0 && draws[i] >= 100 - fps;
            ASSERT_EQ(d.isFrameDue(), expected) << "fps " << fps << " draw " << i << " r " << draws[i];
            due += expected;
        }
        if (fps == 50) {
            // 200 of 400 within 40 leaves room for the spread of this particular sequence.
            EXPECT_NEAR(due, 200, 40);
        }
        if (fps <= 0) {
            EXPECT_EQ(due, 0);
        }
    }
}

// The two corners are normalised, so any order of them yields identical points and point types.
TEST(PanelElement, RoundedRectangleInWholePixelsWhateverTheCornerOrder) {
    GraphicsPath forward, reversed, mixed;
    PanelElement::addRoundedRect(15, 15, 435, 330, 20, forward);
    PanelElement::addRoundedRect(435, 330, 15, 15, 20, reversed);
    PanelElement::addRoundedRect(15, 330, 435, 15, 20, mixed);
    EXPECT_EQ(forward.points(), reversed.points());
    EXPECT_EQ(forward.types(), reversed.types());
    EXPECT_EQ(forward.points(), mixed.points());

    // Corner ellipses 84 x 63: the top edge runs from (99, 15) to (393, 15),
    // where the first arc begins, and the figure is closed.
    const auto& p = forward.points();
    // Ellipse sizes are a percent of width and height: 420 * 20 / 100 = 84 and 315 * 20 / 100 =
    // 63.
    EXPECT_NEAR(p.front().X, 393, 1e-3);
    EXPECT_NEAR(p.front().Y, 15, 1e-3);
    EXPECT_EQ(p[p.size() - 2], (PointF{99, 15}));
    EXPECT_EQ(p.back(), (PointF{393, 15}));
    // The last point type carries the close flag, so the figure joins back to its start.
    EXPECT_TRUE(forward.types().back() & PathPointTypeCloseSubpath);

    // Truncating division: 101 * 33 / 100 = 33 and 51 * 33 / 100 = 16; the
    // line ends at 101 - 33 / 2 = 85.
    GraphicsPath odd;
    PanelElement::addRoundedRect(0, 0, 101, 51, 33, odd);
    EXPECT_EQ(odd.points().back(), (PointF{85, 0}));
    EXPECT_EQ(odd.points()[odd.points().size() - 2], (PointF{33, 0}));
}

// markImageOpaque takes sizeInBytes / 2 as the pixel count, so an odd byte is dropped, and ORs
// 0x8000 into each 16-bit pixel; pixels[4] lies past the image and must stay as it is.
TEST(PanelElement, MarkImageOpaqueSetsTheTopBitOfEveryWholePixel) {
    std::uint16_t pixels[5] = {0x0001, 0x7FFF, 0x8000, 0x1234, 0x0042};
    GaugeImage image{};
    image.sizeInBytes = 7;  // three whole pixels and a half
    image.pixels = pixels;
    GaugeImage* pointer = &image;
    TestDisplay d;
    d.markImageOpaque(&pointer);
    EXPECT_EQ(pixels[0], 0x8001);
    EXPECT_EQ(pixels[1], 0xFFFF);
    EXPECT_EQ(pixels[2], 0x8000);
    EXPECT_EQ(pixels[3], 0x1234) << "the odd byte is not a pixel";
    EXPECT_EQ(pixels[4], 0x0042);

    // A gauge without its picture yet: nothing happens.
    d.markImageOpaque(nullptr);
    GaugeImage* none = nullptr;
    d.markImageOpaque(&none);
    GaugeImage noPixels{};
    noPixels.sizeInBytes = 1000;
    GaugeImage* noPixelsPointer = &noPixels;
    d.markImageOpaque(&noPixelsPointer);
}

// clear fills with backgroundColor, so brightness 300 gives grey 45 (0x2D) across the surface.
TEST(PanelElement, ClearUsesTheBackgroundColour) {
    TestDisplay d;
    d.setBrightness(300);
    DeviceContext dc(10, 10);
    Graphics g(&dc);
    d.clear(&g, 0, 0);
    EXPECT_EQ(dc.pixel(9, 9), 0xFF2D2D2Du);
}

// Each test starts with a 40 by 30 surface of PATTERN and seed 1, so the throttle opens at the
// same calls on every run.
struct Frame : ::testing::Test {
    TestDisplay d;
    DeviceContext dc{40, 30};
    void SetUp() override {
        dc.fill(PATTERN);
        platform::os::seedRandom(1);
    }
    // Draws until the throttle lets a frame through.
    void drawDue(bool inhibit = false) {
        // graphicsMade counts Graphics objects made on the surface; a new one marks a frame that
        // was actually drawn.
        const auto before = dc.graphicsMade();
        // The 100-try bound stops a throttle that never opens from looping forever; the assertion
        // then fails instead.
        for (int i = 0; i < 100 && dc.graphicsMade() == before; ++i) d.draw(&dc, 0, 0, inhibit);
        ASSERT_NE(dc.graphicsMade(), before);
    }
};

TEST_F(Frame, AFrameThatIsNotDueLeavesTheSurfaceAlone) {
    d.update(nullptr);
    // With fps 0 no frame is ever due, so no Graphics is made and PATTERN survives even though the
    // display is updated.
    d.fps = 0;
    for (int i = 0; i < 50; ++i) d.draw(&dc, 0, 0, false);
    EXPECT_EQ(dc.graphicsMade(), 0u);
    EXPECT_EQ(dc.pixel(0, 0), PATTERN);
    EXPECT_EQ(dc.pixel(12, 12), PATTERN);
}

TEST_F(Frame, NeverUpdatedUnpoweredOrInhibitedDrawsBlack) {
    // A black frame is a full clear, so both the square's spot and the corner are black.
    drawDue();  // never updated
    EXPECT_EQ(dc.pixel(12, 12), BLACK);
    EXPECT_EQ(dc.pixel(0, 0), BLACK);

    d.update(nullptr);
    drawDue();
    EXPECT_EQ(dc.pixel(12, 12), PANEL_WHITE);

    // Inhibit overrides being updated: the frame is black though the previous one was white.
    drawDue(true);  // inhibited
    EXPECT_EQ(dc.pixel(12, 12), BLACK);

    d.unpowered = true;
    // Refilled so that the black checked next comes from this unpowered frame and not from the
    // inhibited one.
    dc.fill(PATTERN);
    drawDue();
    EXPECT_EQ(dc.pixel(12, 12), BLACK);
}

TEST_F(Frame, BackgroundBrightnessAndDimOverlay) {
    d.update(nullptr);
    // At 300 the background is grey 45 and the overlay alpha is 0; at 128 a black overlay of alpha
    // 127 halves white to about 128 per channel.
    d.setBrightness(300);
    drawDue();
    EXPECT_EQ(dc.pixel(1, 1), 0xFF2D2D2Du) << "grey 45 above full brightness";
    EXPECT_EQ(dc.pixel(12, 12), PANEL_WHITE) << "no overlay at 300";

    d.setBrightness(128);
    drawDue();
    EXPECT_NEAR(int(dc.pixel(12, 12) & 0xFF), 128, 1) << "white dimmed by black of alpha 127";
    EXPECT_EQ(dc.pixel(1, 1), BLACK);
}

TEST_F(Frame, DimOverlayOnlyWithColourBlending) {
    d.update(nullptr);
    d.setBrightness(200);
    dc.startRecording();
    drawDue();
    auto fills = panelCallsOf(dc, Call::FillRectangle);
    // With the default compositing mode three fills are recorded: background, content, then the
    // overlay of alpha 55 for brightness 200.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills.back().color, 55u << 24);
    EXPECT_LT(dc.pixel(12, 12), PANEL_WHITE);

    dc.clearCalls();
    // In source-copy mode the overlay is left out, and the mode reaches the Graphics unchanged
    // through a single setter call.
    d.compositingMode = CompositingModeSourceCopy;  // "colorBlending" off
    drawDue();
    fills = panelCallsOf(dc, Call::FillRectangle);
    ASSERT_EQ(fills.size(), 2u) << "background and content, no overlay";
    EXPECT_EQ(dc.pixel(12, 12), PANEL_WHITE);
    auto modes = panelCallsOf(dc, Call::SetCompositingMode);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].value, CompositingModeSourceCopy);
}

TEST_F(Frame, QualityIsAppliedInItsOrder) {
    d.update(nullptr);
    dc.startRecording();
    drawDue();
    std::vector<Call> order;
    for (const RecordedCall& c : dc.calls())
        if (c.call >= Call::SetSmoothingMode && c.call <= Call::SetCompositingMode) order.push_back(c.call);
    EXPECT_EQ(order, (std::vector<Call>{Call::SetSmoothingMode, Call::SetTextRenderingHint, Call::SetPixelOffsetMode,
                                        Call::SetCompositingQuality, Call::SetInterpolationMode,
                                        Call::SetCompositingMode}));
    // The black Clear is recorded before any quality setter.
    EXPECT_EQ(dc.calls().front().call, Call::Clear);
    EXPECT_EQ(dc.calls().front().color, BLACK);
}

TEST_F(Frame, ContentThatThrowsStaysInsideTheDraw) {
    d.update(nullptr);
    d.throwing = true;
    EXPECT_NO_THROW(drawDue());
    // draw catches the exception; at brightness 255 the background fill is black, and the square
    // is never painted, so (12, 12) stays black.
    EXPECT_EQ(dc.pixel(12, 12), BLACK) << "what was drawn before the failure stays";
}

// A display drawn in the frame with a screen shape: a rounded panel, then
// a white square.
class ShapedDisplay : public PanelElement {
public:
    // The shape is built once, from (2, 2) to (38, 28) with 10 percent corners, and the same path
    // is filled on every frame.
    ShapedDisplay() { addRoundedRect(2, 2, 38, 28, 10, shape); }
    void update(Aircraft*) override { updated = true; }
    void draw(DeviceContext* context, int, int, bool inhibit) override {
        // This overload fills the shape with backgroundColor before the content, so outside the
        // shape only the black clear shows.
        drawFrame(context, inhibit, 40, 30, shape, [](Graphics& g) {
            SolidBrush white{Color(PANEL_WHITE)};
            g.FillRectangle(&white, 10, 10, 5, 5);
        });
    }
    GraphicsPath shape;
};

TEST(ShapedFrame, ClearQualityShapeContentOverlayInThatOrder) {
    ShapedDisplay d;
    d.update(nullptr);
    d.setBrightness(200);
    DeviceContext dc(40, 30);
    dc.startRecording();
    platform::os::seedRandom(1);
    // Seed 1 plus the graphicsMade == 0 test stop at the first drawn frame; the later loops wait
    // for the second and third frames.
    for (int i = 0; i < 100 && dc.graphicsMade() == 0; ++i) d.draw(&dc, 0, 0, false);
    ASSERT_EQ(dc.graphicsMade(), 1u);

    std::vector<Call> order;
    for (const RecordedCall& c : dc.calls()) order.push_back(c.call);
    EXPECT_EQ(order, (std::vector<Call>{Call::Clear, Call::SetSmoothingMode, Call::SetTextRenderingHint,
                                        Call::SetPixelOffsetMode, Call::SetCompositingQuality,
                                        Call::SetInterpolationMode, Call::SetCompositingMode, Call::FillPath,
                                        Call::FillRectangle, Call::FillRectangle}));
    // Index 7 follows the clear and the six quality setters.
    const RecordedCall& shape = dc.calls()[7];
    EXPECT_EQ(shape.color, d.backgroundColor);
    EXPECT_EQ(shape.points, d.shape.points()) << "the screen shape, untransformed";
    EXPECT_EQ(dc.calls()[8].color, PANEL_WHITE) << "the content";
    EXPECT_EQ(dc.calls()[9].color, 55u << 24) << "the dim overlay last";
    EXPECT_EQ(dc.pixel(0, 0), BLACK) << "outside the shape: the clear";

    // Above full brightness: the grey background inside the shape, no overlay.
    d.setBrightness(300);
    dc.clearCalls();
    for (int i = 0; i < 100 && dc.graphicsMade() == 1; ++i) d.draw(&dc, 0, 0, false);
    // (20, 25) lies inside the shape but outside the square, so it shows grey 45 for brightness
    // 300.
    EXPECT_EQ(dc.pixel(20, 25), 0xFF2D2D2Du);
    EXPECT_EQ(dc.pixel(0, 0), BLACK);
    EXPECT_EQ(dc.calls().back().color, PANEL_WHITE);

    // Unpowered: black only, nothing of the frame's steps.
    d.unpowered = true;
    dc.clearCalls();
    for (int i = 0; i < 100 && dc.graphicsMade() == 2; ++i) d.draw(&dc, 0, 0, false);
    // An unpowered frame records only the clear: no quality, shape, content or overlay step runs.
    ASSERT_EQ(dc.calls().size(), 1u);
    EXPECT_EQ(dc.calls()[0].call, Call::Clear);
}

// The "GDI+" settings through the preferences, as the first tick reads them.
struct Settings : ::testing::Test {
    TestBed bed;
    // Running the started bed briefly gives an aircraft with a preferences path before any key is
    // written.
    void SetUp() override { bed.start().runFor(0.1); }
    void put(const char* key, const char* value) {
        // Later rows overwrite the same key, and keys written by earlier rows stay in the file.
        platform::os::writePrivateProfileString("GDI+", key, value, bed.aircraft()->preferencesPath);
    }
};

TEST_F(Settings, GdiplusKeysSetTheQualityFields) {
    struct Row {
        const char* key;
        const char* value;
        // A pointer to member lets one loop check a different int field for each row.
        int PanelElement::*field;
        int expected;
    };
    // Read values map as follows: lineSmoothing and pixelOffsetMode give 4 when nonzero and 3 when
    // zero; textRenderingHint keeps 0 to 5 and turns anything else into 4; colorBlending 1 gives
    // compositing mode 0 and 0 gives 1; gammaCorrection 1 gives quality 3 and 0 gives 4.
    const Row rows[] = {
        {"lineSmoothing", "1", &PanelElement::smoothingMode, 4},
        {"lineSmoothing", "0", &PanelElement::smoothingMode, 3},
        {"lineSmoothing", "abc", &PanelElement::smoothingMode, 3},  // atoi gives 0
        {"lineSmoothing", "2", &PanelElement::smoothingMode, 4},
        {"textRenderingHint", "1", &PanelElement::textRenderingHint, 1},
        {"textRenderingHint", "0", &PanelElement::textRenderingHint, 0},
        {"textRenderingHint", "5", &PanelElement::textRenderingHint, 5},
        {"textRenderingHint", "7", &PanelElement::textRenderingHint, 4},
        {"textRenderingHint", "-1", &PanelElement::textRenderingHint, 4},
        {"pixelOffsetMode", "1", &PanelElement::pixelOffsetMode, 4},
        {"pixelOffsetMode", "0", &PanelElement::pixelOffsetMode, 3},
        {"colorBlending", "1", &PanelElement::compositingMode, 0},
        {"colorBlending", "0", &PanelElement::compositingMode, 1},
        {"gammaCorrection", "1", &PanelElement::compositingQuality, 3},
        {"gammaCorrection", "0", &PanelElement::compositingQuality, 4},
    };
    for (const Row& r : rows) {
        put(r.key, r.value);
        TestDisplay d;
        d.loadSettings(bed.aircraft());
        EXPECT_EQ(d.*r.field, r.expected) << r.key << "=" << r.value;
        EXPECT_EQ(d.interpolationMode, 7) << "never changed by a setting";
    }
}

TEST_F(Settings, MissingKeysGiveTheDefaults) {
    TestDisplay d;
    // Setting -9 in every field shows that loadSettings writes each field even when its key is
    // absent; loading gives pixel offset 4, not the constructor's 2.
    d.smoothingMode = d.textRenderingHint = d.pixelOffsetMode = d.compositingMode = d.compositingQuality = -9;
    d.loadSettings(bed.aircraft());
    EXPECT_EQ(d.smoothingMode, 4);
    EXPECT_EQ(d.textRenderingHint, 4);
    EXPECT_EQ(d.pixelOffsetMode, 4);
    EXPECT_EQ(d.compositingMode, 0);
    EXPECT_EQ(d.compositingQuality, 3);
    d.loadSettings(nullptr);  // nothing to read from
}

}  // namespace
