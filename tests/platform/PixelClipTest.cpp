// Clips kept as whole pixels: a drawing lands on exactly the pixels it would
// unclipped, within the clip, whether it lies inside, across or outside it,
// and a clip remembered from an earlier draw is the one its shape makes.
#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/gfx/Graphics.h"
#include "tests/support/Colours.h"

using namespace platform::gfx;

namespace {

constexpr ARGB CLIP_CYAN = 0xFF03B2F7;
constexpr ARGB MAGENTA = 0xFFFF00FF;
// Every picture is CLIP_SIZE by CLIP_SIZE, so the circle below fits wholly inside it.
constexpr int CLIP_SIZE = 120;

using Drawing = std::function<void(Graphics&)>;

// The circle of radius 40 about (60, 60), as a clip.
GraphicsPath clipCircle() {
    GraphicsPath circle;
    // The bounding box runs from 20 to 100 on each axis, which gives the centre (60, 60) and
    // radius 40.
    circle.AddEllipse(20.0f, 20.0f, 80.0f, 80.0f);
    return circle;
}

// A picture on black, antialiased, with a clip (or none) set first.
std::unique_ptr<DeviceContext> picture(const Drawing& draw, const GraphicsPath* clip) {
    auto dc = std::make_unique<DeviceContext>(CLIP_SIZE, CLIP_SIZE);
    Graphics g(dc.get());
    g.Clear(Color(BLACK));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    // A null clip gives the unclipped reference picture; the clip is set before drawing so that it
    // applies to everything drawn.
    if (clip) g.SetClip(clip);
    draw(g);
    return dc;
}

struct ClippedCase {
    const char* what;
    Drawing draw;
};

TEST(PixelClip, ADrawingKeepsItsUnclippedPixelsInsideTheClipAndNoneOutside) {
    // Static, because the case lambdas capture nothing and so can only reach objects with static
    // storage.
    static Pen pen(Color(CLIP_CYAN), 2.5f);
    static Pen dashed = [] {
        Pen p(Color(MAGENTA), 2.0f);
        const REAL dashes[] = {6, 4};
        p.SetDashPattern(dashes, 2);
        return p;
    }();
    static SolidBrush brush{Color(CLIP_CYAN)};
    static FontFamily family(u"Arial Narrow");
    static Font font(&family, 20, FontStyleBold, UnitPixel);
    const ClippedCase cases[] = {
        {"a polygon wholly inside",
         [](Graphics& g) {
             const PointF p[] = {{50, 50}, {70, 52}, {60, 70}};
             g.DrawPolygon(&pen, p, 3);
         }},
        {"a polygon across the edge",
         [](Graphics& g) {
             const PointF p[] = {{80, 40}, {115, 60}, {85, 80}};
             g.DrawPolygon(&pen, p, 3);
         }},
        {"a polygon wholly outside", [](Graphics& g) { g.DrawRectangle(&pen, 2, 2, 10, 10); }},
        {"a sharp mitre reaching in from outside",
         [](Graphics& g) {
             const PointF p[] = {{104, 10}, {112, 26}, {120, 10}};
             g.DrawLines(&pen, p, 3);
         }},
        {"a dashed line through the clip", [](Graphics& g) { g.DrawLine(&dashed, -500, 61.3f, 700, 58.7f); }},
        {"an ellipse across the edge", [](Graphics& g) { g.DrawEllipse(&pen, 70.5f, 70.5f, 45, 30); }},
        {"a curve", [](Graphics& g) {
             const PointF p[] = {{10, 60}, {50, 30}, {90, 90}, {118, 50}};
             g.DrawCurve(&pen, p, 4, 0.5f);
         }},
        {"a filled circle across the edge", [](Graphics& g) { g.FillEllipse(&brush, 75.3f, 30.2f, 40, 40); }},
        {"a text across the edge",
         [](Graphics& g) {
             const std::u16string s = u"WP123";
             g.DrawString(s.c_str(), int(s.size()), &font, PointF{70.4f, 50.6f}, &brush);
         }},
        {"a text wholly inside",
         [](Graphics& g) {
             const std::u16string s = u"ABC";
             g.DrawString(s.c_str(), int(s.size()), &font, PointF{45.2f, 48.7f}, &brush);
         }},
        {"a turned frame",
         [](Graphics& g) {
             g.TranslateTransform(60, 60);
             g.RotateTransform(33);
             g.DrawRectangle(&pen, -20, -50, 40, 30);
         }},
        {"a clear", [](Graphics& g) { g.Clear(Color(MAGENTA)); }},
    };
    const GraphicsPath circle = clipCircle();
    // The pixels the clip keeps, as a fill of everything through it shows.
    const auto kept = picture([](Graphics& g) { g.Clear(Color(0xFFFFFFFF)); }, &circle);
    for (const ClippedCase& c : cases) {
        const auto whole = picture(c.draw, nullptr);
        const auto clipped = picture(c.draw, &circle);
        int wrong = 0;
        for (int y = 0; y < CLIP_SIZE; ++y)
            for (int x = 0; x < CLIP_SIZE; ++x) {
                // Clips are whole pixels, so a pixel is either wholly white or untouched; anything
                // else counts as outside and must stay black.
                const bool inside = kept->pixel(x, y) == 0xFFFFFFFF;
                const ARGB want = inside ? whole->pixel(x, y) : BLACK;
                // Edges cut by the clip may round a step differently.
                const ARGB got = clipped->pixel(x, y);
                // Takes the largest difference over the four 8-bit channels; for example,
                // 0xFF03B2F7 against 0xFF03B0F7 differs by 2 in one channel and passes inside the
                // clip.
                int most = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    most = std::max(most, std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)));
                // Inside the clip up to 16 levels are allowed; outside it any change at all counts
                // as wrong.
                wrong += most > (inside ? 16 : 0);
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST(PixelClip, ARememberedClipIsTheOneItsShapeMakesWhereverItFalls) {
    DeviceContext dc(CLIP_SIZE, CLIP_SIZE);
    const GraphicsPath circle = clipCircle();
    SolidBrush brush{Color(CLIP_CYAN)};
    // The same shape set at two places, frame after frame: each frame is
    // clipped where its own shape fell.
    for (int frame = 0; frame < 3; ++frame) {
        // Translating before SetClip places the circle, and ResetTransform before the fill shows
        // that the clip stays where it fell rather than following the current transform.
        for (float dx : {0.0f, -40.0f}) {
            Graphics g(&dc);
            g.Clear(Color(BLACK));
            g.TranslateTransform(dx, 0);
            g.SetClip(&circle);
            g.ResetTransform();
            g.FillRectangle(&brush, 0, 0, CLIP_SIZE, CLIP_SIZE);
            const std::string at = "frame " + std::to_string(frame) + ", shift " + std::to_string(dx);
            EXPECT_EQ(dc.pixel(int(60 + dx), 60), CLIP_CYAN) << at;
            // With dx 0 the circle ends at x 100, so x 105 is outside; with dx -40 it ends at 60,
            // so x 65 is outside.
            EXPECT_EQ(dc.pixel(int(95 + dx) + 10, 60), BLACK) << at;
            // x 5 lies outside the circle's span of 20 to 100, but inside its shifted span of -20
            // to 60.
            EXPECT_EQ(dc.pixel(5, 60), dx == 0 ? BLACK : CLIP_CYAN) << at;
        }
    }
    // Narrowed by a second shape, then restored to the first.
    Graphics g(&dc);
    g.Clear(Color(BLACK));
    g.SetClip(&circle);
    // The state is saved before narrowing, so that restoring it brings back the circle alone.
    const GraphicsState wide = g.Save();
    // Intersecting with the strip x [0, 60) keeps only the circle's left half.
    g.SetClip(RectF{0, 0, 60, CLIP_SIZE}, CombineModeIntersect);
    g.FillRectangle(&brush, 0, 0, CLIP_SIZE, CLIP_SIZE);
    EXPECT_EQ(dc.pixel(40, 60), CLIP_CYAN);
    EXPECT_EQ(dc.pixel(80, 60), BLACK) << "the right half is cut off";
    g.Restore(wide);
    g.FillRectangle(&brush, 0, 0, CLIP_SIZE, CLIP_SIZE);
    EXPECT_EQ(dc.pixel(80, 60), CLIP_CYAN) << "the circle alone again";
    EXPECT_EQ(dc.pixel(5, 5), BLACK);
}

// The clip of device rectangles.
PixelClip ofRectangles(std::initializer_list<RectF> boxes) {
    // The 1 by 1 surface only provides a context for building the path; the expected runs reach x
    // 90, so the clip's size comes from the sizes passed to ofPath, not from the surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    for (const RectF& r : boxes) cairo_rectangle(cr, r.X, r.Y, r.Width, r.Height);
    PixelClip clip = PixelClip::ofPath(cr, CLIP_SIZE, CLIP_SIZE);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return clip;
}

TEST(PixelClip, ABoxLiesWhollyInsideAcrossOrOutside) {
    using Cover = PixelClip::Cover;
    // Two boxes side by side with a gap: x [10, 40) and [60, 90), rows [10, 50).
    const PixelClip clip = ofRectangles({{10, 10, 30, 40}, {60, 10, 30, 40}});
    // Runs are half-open, [start, end), so a box from 10 with width 30 gives {10, 40}.
    ASSERT_EQ(clip.row(10), (std::vector<PixelClip::Run>{{10, 40}, {60, 90}}));
    EXPECT_TRUE(clip.row(9).empty());
    EXPECT_TRUE(clip.row(50).empty());
    struct Case {
        int x1, y1, x2, y2;
        Cover want;
        const char* what;
    } cases[] = {
        {10, 10, 40, 50, Cover::Whole, "the first box exactly"},
        {65, 20, 70, 25, Cover::Whole, "within the second"},
        {35, 20, 65, 25, Cover::Partial, "over the gap"},
        {20, 5, 30, 15, Cover::Partial, "over the top edge"},
        {20, 45, 30, 55, Cover::Partial, "over the bottom edge"},
        {41, 10, 59, 50, Cover::None, "in the gap"},
        {40, 10, 60, 50, Cover::None, "the gap to its edges"},
        {0, 50, 120, 120, Cover::None, "below"},
        {20, 20, 20, 30, Cover::None, "no width"},
    };
    // Boxes are half-open as well: 40 to 60 touches neither run, since the first run ends before
    // 40 and the second starts at 60, and a box of zero width covers nothing.
    for (const Case& c : cases) EXPECT_EQ(clip.cover(c.x1, c.y1, c.x2, c.y2), c.want) << c.what;

    // A default-constructed clip is infinite and covers any box wholly, while empty() covers none.
    PixelClip infinite;
    EXPECT_EQ(infinite.cover(0, 0, 5, 5), Cover::Whole);
    EXPECT_EQ(PixelClip::empty().cover(0, 0, 5, 5), Cover::None);

    // Intersected with a band across both boxes and the gap: the band's rows of each box.
    const PixelClip band = ofRectangles({{30, 40, 40, 30}});
    PixelClip both = clip;
    both.intersect(band);
    EXPECT_EQ(both.row(45), (std::vector<PixelClip::Run>{{30, 40}, {60, 70}}));
    // Row 39 is above the band, and row 50 is below both boxes, whose rows end before 50.
    EXPECT_TRUE(both.row(39).empty());
    EXPECT_TRUE(both.row(50).empty());
    PixelClip fromInfinite;
    fromInfinite.intersect(clip);
    // Intersecting the infinite clip with another leaves exactly that other clip.
    EXPECT_EQ(fromInfinite, clip);
}

}  // namespace
