// Shapes and texts blended from kept masks against the same drawn by Cairo
// alone: the pictures must agree but for a few antialiasing levels on edge
// pixels, and a mask must land where its shape was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "tests/support/Colours.h"

using namespace platform::gfx;

namespace {

constexpr ARGB MASK_CYAN = 0xFF00FFFF;
constexpr int MASK_SIZE = 120;

// How two pictures differ: pixels, and the largest difference of a channel.
struct Difference {
    int pixels = 0;
    int largest = 0;
};

Difference compare(const DeviceContext& a, const DeviceContext& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const ARGB p = a.pixel(x, y), q = b.pixel(x, y);
            int most = 0;
            for (int shift = 0; shift < 32; shift += 8)
                most = std::max(most, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
            if (most > 0) ++d.pixels;
            d.largest = std::max(d.largest, most);
        }
    return d;
}

int painted(const DeviceContext& dc) {
    int n = 0;
    for (int y = 0; y < dc.height(); ++y)
        for (int x = 0; x < dc.width(); ++x) n += dc.pixel(x, y) != BLACK;
    return n;
}

using Draw = std::function<void(Graphics&)>;

// The drawing on a black surface with masks on or off, drawn twice as a
// display draws frame after frame: masks are made on a shape's second draw.
struct Picture {
    DeviceContext dc{MASK_SIZE, MASK_SIZE};
    explicit Picture(bool masks, const Draw& draw, bool smooth = true) {
        dc.shapeMasks().setEnabled(masks);
        for (int frame = 0; frame < 2; ++frame) {
            Graphics g(&dc);
            g.Clear(Color(BLACK));
            g.SetSmoothingMode(smooth ? SmoothingModeAntiAlias : SmoothingModeNone);
            g.SetTextRenderingHint(TextRenderingHintAntiAlias);
            draw(g);
        }
    }
};

struct Case {
    const char* name;
    Draw draw;
    // Whether the shape goes through a mask at all.
    bool masked = true;
    // Whether its first point lies where it was put (not on a turn or an
    // arc's angle), at the place given.
    bool firstPointAsGiven = true;
    // Whether it is larger than a symbol (its mask kept apart from theirs).
    bool large = false;
};

const PointF TRIANGLE[] = {{0, -10}, {-8.66f, 5}, {8.66f, 5}};
const PointF STAR[] = {{0, -12}, {3, -3}, {12, 0}, {3, 3}, {0, 12}, {-3, 3}, {-12, 0}, {-3, -3}};
// Crossing itself: the alternate rule leaves its middle empty.
const PointF PENTAGRAM[] = {{0, -20}, {12, 16}, {-19, -6}, {19, -6}, {-12, 16}};

template <std::size_t N>
std::vector<PointF> moved(const PointF (&shape)[N], PointF by) {
    std::vector<PointF> out;
    for (const PointF& p : shape) out.push_back({p.X + by.X, p.Y + by.Y});
    return out;
}

// The shapes the displays draw and the ways they are drawn, each at a
// place within a pixel given by the offset.
std::vector<Case> cases(PointF at) {
    const float x = at.X, y = at.Y;
    return {
        {"triangle outline",
         [=](Graphics& g) {
             const Pen pen(Color(MASK_CYAN), 2);
             const auto p = moved(TRIANGLE, {x + 30, y + 30});
             g.DrawPolygon(&pen, p.data(), 3);
         }},
        {"star outline",
         [=](Graphics& g) {
             const Pen pen(Color(0xFFFF00FF), 3);
             const auto p = moved(STAR, {x + 60, y + 60});
             g.DrawPolygon(&pen, p.data(), 8);
         }},
        {"circle", [=](Graphics& g) {
             const Pen pen(Color(MASK_CYAN), 2);
             g.DrawEllipse(&pen, x + 20, y + 20, 40, 40);
         }},
        {"small circle, hairline", [=](Graphics& g) {
             const Pen pen(Color(MASK_CYAN), 0);
             g.DrawEllipse(&pen, x + 50, y + 50, 12, 12);
         }},
        {"dashed line", [=](Graphics& g) {
             Pen pen(Color(0xFFFFFFFF), 2);
             const REAL dashes[] = {3, 2};
             pen.SetDashPattern(dashes, 2);
             g.DrawLine(&pen, x + 10, y + 70, x + 60, y + 40);
         }},
        {"arc", [=](Graphics& g) {
             const Pen pen(Color(0xFF00FF00), 2.5f);
             g.DrawArc(&pen, x + 20, y + 30, 50, 30, -135, 90);
         },
         true, false},
        {"curve", [=](Graphics& g) {
             const Pen pen(Color(0xFFFF00FF), 2);
             const PointF p[] = {{x + 10, y + 10}, {x + 30, y + 40}, {x + 50, y + 20}, {x + 60, y + 50}};
             g.DrawCurve(&pen, p, 4, 0.5f);
         }},
        {"filled ellipse", [=](Graphics& g) {
             const SolidBrush brush{Color(0xFFFFFF00)};
             g.FillEllipse(&brush, x + 30, y + 40, 21, 13);
         }},
        {"pentagram filled, alternate", [=](Graphics& g) {
             const SolidBrush brush{Color(MASK_CYAN)};
             const auto p = moved(PENTAGRAM, {x + 50, y + 50});
             g.FillPolygon(&brush, p.data(), 5);
         }},
        {"pentagram filled, winding", [=](Graphics& g) {
             const SolidBrush brush{Color(MASK_CYAN)};
             const auto p = moved(PENTAGRAM, {x + 50, y + 50});
             g.FillPolygon(&brush, p.data(), 5, FillModeWinding);
         }},
        {"small rectangles", [=](Graphics& g) {
             const SolidBrush brush{Color(0xFF202020)};
             const Pen pen(Color(0xFFFFFFFF), 1);
             g.FillRectangle(&brush, x + 10, y + 10, 30, 14);
             g.DrawRectangle(&pen, x + 10, y + 10, 30, 14);
         }},
        {"turned", [=](Graphics& g) {
             const Pen pen(Color(MASK_CYAN), 2);
             g.TranslateTransform(x + 60, y + 60);
             g.RotateTransform(33);
             g.DrawPolygon(&pen, TRIANGLE, 3);
             g.DrawRectangle(&pen, -5, 12, 20, 8);
         },
         true, false},
        {"scaled evenly", [=](Graphics& g) {
             Pen pen(Color(MASK_CYAN), 1.5f);
             const REAL dashes[] = {2, 1};
             pen.SetDashPattern(dashes, 2);
             g.TranslateTransform(x + 60, y + 60);
             g.ScaleTransform(2, 2);
             g.DrawPolygon(&pen, STAR, 8);
         }},
        {"scaled unevenly (left to Cairo)",
         [=](Graphics& g) {
             const Pen pen(Color(MASK_CYAN), 2);
             g.TranslateTransform(x + 60, y + 60);
             g.ScaleTransform(2, 1);
             g.DrawPolygon(&pen, STAR, 8);
         },
         false},
        {"translucent over a picture", [=](Graphics& g) {
             const SolidBrush under{Color(0xFF3060A0)};
             g.FillRectangle(&under, 0, 0, 200, 200);
             const Pen pen(Color(0x80FF8040), 3);
             const auto p = moved(STAR, {x + 60, y + 60});
             g.DrawPolygon(&pen, p.data(), 8);
         }},
        {"copied, opaque", [=](Graphics& g) {
             g.SetCompositingMode(CompositingModeSourceCopy);
             const Pen pen(Color(MASK_CYAN), 2);
             g.DrawEllipse(&pen, x + 40, y + 40, 20, 20);
         }},
        {"copied, translucent (left to Cairo)",
         [=](Graphics& g) {
             const SolidBrush under{Color(0xFF3060A0)};
             g.FillRectangle(&under, 0, 0, 200, 200);
             g.SetCompositingMode(CompositingModeSourceCopy);
             const Pen pen(Color(0x80FF8040), 2);
             g.DrawEllipse(&pen, x + 40, y + 40, 20, 20);
         },
         false},
        {"larger than a symbol, drawn alike each frame",
         [=](Graphics& g) {
             const Pen pen(Color(MASK_CYAN), 2);
             g.DrawEllipse(&pen, x + 5, y + 5, 100, 100);
         },
         true, true, true},
    };
}

// Places within a pixel: whole, the middle of a mask's place (1/32, 3/32
// ...), between places, near the next pixel.
const PointF PLACES[] = {{0, 0}, {1 / 32.0f, 3 / 32.0f}, {0.3f, 0.55f}, {0.5f, 0.5f}, {0.97f, 0.02f}, {-0.4f, 0.71f}};

}  // namespace

// Every shape at every place: masked and drawn alone agree on all but edge
// pixels' antialiasing, and never move a whole pixel's worth.
TEST(ShapeMasks, AgreeWithCairoAtEveryPlaceWithinAPixel) {
    for (const bool smooth : {true, false}) {
        for (const PointF& at : PLACES) {
            for (const Case& c : cases(at)) {
                SCOPED_TRACE(std::string(c.name) + (smooth ? ", smooth" : ", aliased") + " at " +
                             std::to_string(at.X) + ", " + std::to_string(at.Y));
                Picture masked(true, c.draw, smooth), alone(false, c.draw, smooth);
                ASSERT_GT(painted(alone.dc), 20) << "the case draws";
                // The case's own shape's masks (a picture under it may be large).
                const ShapeMaskCache& kept = masked.dc.shapeMasks();
                EXPECT_EQ((c.large ? kept.largeSize() : kept.size() - kept.largeSize()) > 0, c.masked);
                const Difference d = compare(masked.dc, alone.dc);
                if (!c.masked) {
                    EXPECT_EQ(d.pixels, 0);
                    continue;
                }
                // A place is 1/16 pixel: antialiased edges move by at most
                // 1/32; aliased shapes are not moved.
                if (smooth)
                    EXPECT_LE(d.largest, 40);
                else
                    EXPECT_EQ(d.pixels, 0);
            }
        }
    }
}

// At the middle of a place the mask is the shape as Cairo rasterises it
// there: the same picture but for the blend's rounding.
TEST(ShapeMasks, AtTheMiddleOfAPlaceThePictureIsCairos) {
    for (const Case& c : cases({1 / 32.0f, 3 / 32.0f})) {
        if (!c.masked || !c.firstPointAsGiven) continue;
        SCOPED_TRACE(c.name);
        Picture masked(true, c.draw), alone(false, c.draw);
        EXPECT_LE(compare(masked.dc, alone.dc).largest, 1);
    }
}

// A shape drawn once is Cairo's own; the same symbol at the same place
// within other pixels then comes from one mask, the picture moved by exactly
// the whole pixels between them.
TEST(ShapeMasks, OneMaskServesASymbolAnywhere) {
    const Pen pen(Color(MASK_CYAN), 2);
    const auto first = moved(STAR, {20.3f, 25.6f});
    const Draw once = [&](Graphics& g) { g.DrawPolygon(&pen, first.data(), 8); };
    DeviceContext dc(MASK_SIZE, MASK_SIZE), alone(MASK_SIZE, MASK_SIZE);
    alone.shapeMasks().setEnabled(false);
    for (DeviceContext* on : {&dc, &alone}) {
        Graphics g(on);
        g.Clear(Color(BLACK));
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        once(g);
    }
    EXPECT_EQ(compare(dc, alone).pixels, 0);
    Graphics g(&dc);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.Clear(Color(BLACK));
    const auto a = moved(STAR, {20.3f, 65.6f}), b = moved(STAR, {77.3f, 21.6f});
    g.DrawPolygon(&pen, a.data(), 8);
    g.DrawPolygon(&pen, b.data(), 8);
    EXPECT_EQ(dc.shapeMasks().size(), 1u);
    int compared = 0;
    for (int y = 45; y < 85; ++y)
        for (int x = 5; x < 40; ++x) {
            ASSERT_EQ(dc.pixel(x, y), dc.pixel(x + 57, y - 44)) << x << ", " << y;
            compared += dc.pixel(x, y) != BLACK;
        }
    EXPECT_GT(compared, 50);
}

// Clips: a shape across a rectangle's or an ellipse's edge is cut where
// Cairo cuts it; a shape across the surface's edge draws only what lies on it.
TEST(ShapeMasks, ClipsAndTheSurfaceEdgeCutAsCairoCuts) {
    const Draw across = [](Graphics& g) {
        const Pen pen(Color(MASK_CYAN), 2);
        const auto star = moved(STAR, {40.2f, 40.7f});
        GraphicsPath round;
        round.AddEllipse(30, 20, 50, 30);
        g.SetClip(&round);
        g.DrawPolygon(&pen, star.data(), 8);
        g.DrawEllipse(&pen, 60, 35, 30, 30);
        g.SetClip(RectF{80, 80, 25, 25});
        g.DrawPolygon(&pen, moved(STAR, {100.4f, 100.1f}).data(), 8);
        g.ResetClip();
        g.DrawEllipse(&pen, -9.5f, 50.3f, 20, 20);
        g.DrawEllipse(&pen, MASK_SIZE - 8.2f, MASK_SIZE - 11.7f, 20, 20);
    };
    Picture masked(true, across), alone(false, across);
    EXPECT_GT(masked.dc.shapeMasks().size(), 0u);
    EXPECT_LE(compare(masked.dc, alone.dc).largest, 40);
    // Nothing outside the clips: the star's left arm, left of the ellipse;
    // the other star's right half, right of the rectangle.
    for (int x = 27; x < 31; ++x) EXPECT_EQ(masked.dc.pixel(x, 40), BLACK) << x;
    for (int x = 106; x < 114; ++x) EXPECT_EQ(masked.dc.pixel(x, 100), BLACK) << x;
    EXPECT_NE(masked.dc.pixel(91, 100), BLACK) << "its left arm, inside";
}

// A clip's edge through every shape, drawn by Cairo or from a mask: within
// the clip each pixel is the one drawn without a clip, outside none is
// touched; and what a drawing leaves (transform, clip, path) serves the
// texts and the line after it, one text held to its box.
TEST(ShapeMasks, AClipEdgeCutsWithoutChangingWhatLiesWithin) {
    FontFamily family(u"Arial");
    ASSERT_TRUE(family.IsAvailable());
    const Font font(&family, 15, FontStyleRegular, UnitPixel);
    constexpr int X1 = 45, Y1 = 38, X2 = 85, Y2 = 85;  // whole pixels
    for (const Case& c : cases({0.3f, 0.55f}))
        for (bool masks : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (masks ? ", masks" : ", Cairo alone"));
            auto drawing = [&](bool clip) -> Draw {
                return [&, clip](Graphics& g) {
                    if (clip) g.SetClip(RectF{X1, Y1, X2 - X1, Y2 - Y1});
                    c.draw(g);
                    const SolidBrush white{Color(0xFFFFFFFF)};
                    g.DrawString(u"KEMAL 350", -1, &font, PointF{20, 50}, &white);
                    g.DrawString(u"TOD 12", -1, &font, RectF{70, 60, 22, 12}, nullptr, &white);
                    const Pen pen(Color(0xFFFF8000), 0);
                    g.DrawLine(&pen, 10, 100, 110, 30);
                };
            };
            Picture clipped(masks, drawing(true)), whole(masks, drawing(false));
            int within = 0, cut = 0, largest = 0;
            for (int y = 0; y < MASK_SIZE; ++y)
                for (int x = 0; x < MASK_SIZE; ++x) {
                    const ARGB drawn = whole.dc.pixel(x, y), got = clipped.dc.pixel(x, y);
                    if (x >= X1 && x < X2 && y >= Y1 && y < Y2) {
                        for (int shift = 0; shift < 32; shift += 8)
                            largest = std::max(largest, std::abs(int(got >> shift & 0xFF) - int(drawn >> shift & 0xFF)));
                        within += drawn != BLACK;
                    } else {
                        ASSERT_EQ(clipped.dc.pixel(x, y), BLACK) << x << ", " << y;
                        cut += drawn != BLACK;
                    }
                }
            // Cairo's antialiased edges through a clip differ by a few
            // levels; a shape lost or moved differs by far more.
            EXPECT_LE(largest, 16);
            EXPECT_GT(within, 30);
            EXPECT_GT(cut, 0) << "nothing reached past the clip";
        }
}

// A large shape (a rose, a range arc, the screen's fill) comes from its mask
// only where it was drawn before: after two frames alike, a third that
// moves, turns, recolours, clips or re-pens it draws what Cairo alone draws.
TEST(ShapeMasks, LargeShapesAreServedOnlyWhereTheyWereDrawn) {
    // The third frame's drawing, changed or not.
    struct Third {
        const char* name;
        std::function<void(Graphics&)> change;  // transform or clip before drawing
        ARGB stroke = MASK_CYAN, fill = 0xFF206020;
        REAL width = 2;
        // Cairo's antialiased edges through a clip differ by a few levels
        // from the same drawn whole; a mask out of place by far more.
        int tolerance = 1;
    };
    const std::vector<Third> thirds = {
        {"unchanged", [](Graphics&) {}},
        {"moved a whole pixel", [](Graphics& g) { g.TranslateTransform(1, 0); }},
        {"moved a quarter pixel", [](Graphics& g) { g.TranslateTransform(0, 0.25f); }},
        {"turned half a degree",
         [](Graphics& g) {
             g.TranslateTransform(60, 100);
             g.RotateTransform(0.5f);
             g.TranslateTransform(-60, -100);
         }},
        {"recoloured", [](Graphics&) {}, 0xFFFF00FF, 0xFF808000},
        {"translucent", [](Graphics&) {}, 0x80FF8040, 0x90FFFFFF},
        {"wholly transparent", [](Graphics&) {}, 0x00FF8040, 0x00FFFFFF},
        {"wider pen", [](Graphics&) {}, MASK_CYAN, 0xFF206020, 3},
        {"clipped across", [](Graphics& g) { g.SetClip(RectF{30.5f, 20, 50, 70}); }, MASK_CYAN, 0xFF206020, 2, 16},
        {"clipped to a circle",
         [](Graphics& g) {
             GraphicsPath round;
             round.AddEllipse(20, 30, 80, 80);
             g.SetClip(&round);
         },
         MASK_CYAN, 0xFF206020, 2, 16},
    };
    for (const Third& third : thirds)
        for (const bool smooth : {true, false}) {
            SCOPED_TRACE(std::string(third.name) + (smooth ? ", smooth" : ", aliased"));
            auto frame = [&](DeviceContext& dc, bool last) {
                Graphics g(&dc);
                g.Clear(Color(BLACK));
                g.SetSmoothingMode(smooth ? SmoothingModeAntiAlias : SmoothingModeNone);
                const SolidBrush under{Color(0xFF3060A0)};
                g.FillRectangle(&under, 0, 0, 40, MASK_SIZE);
                if (last) third.change(g);
                // A rose's arc with its ticks, across the surface's edges,
                // and a disc with long solid rows.
                GraphicsPath rose;
                rose.AddArc(-10.3f, 30.6f, 140, 140, 180, 180);
                for (int i = 1; i < 6; ++i) {
                    const float a = float(i) * 30 * 3.14159265f / 180;
                    rose.StartFigure();
                    rose.AddLine(60 - 70 * std::cos(a), 100.6f - 70 * std::sin(a), 60 - 62 * std::cos(a),
                                 100.6f - 62 * std::sin(a));
                }
                const Pen pen(Color(last ? third.stroke : MASK_CYAN), last ? third.width : 2);
                const SolidBrush disc{Color(last ? third.fill : 0xFF206020)};
                g.FillEllipse(&disc, 22.4f, 40.2f, 75, 70);
                g.DrawPath(&pen, &rose);
            };
            DeviceContext masked(MASK_SIZE, MASK_SIZE), alone(MASK_SIZE, MASK_SIZE);
            alone.shapeMasks().setEnabled(false);
            for (DeviceContext* dc : {&masked, &alone})
                for (int i = 0; i < 3; ++i) frame(*dc, i == 2);
            // The strip under, the disc and the rose.
            EXPECT_GE(masked.shapeMasks().largeSize(), 3u);
            const Difference d = compare(masked, alone);
            EXPECT_LE(d.largest, third.tolerance) << d.pixels << " pixels differ";
            EXPECT_GT(painted(alone), 2000);
        }
}

// A map moving every frame brings new large shapes each frame, never drawn
// twice alike: they are Cairo's, and the masks of what stays put (the
// screen's fill, the rose) are kept, not made again and again.
TEST(ShapeMasks, AMapMovingEveryFrameLeavesTheStillShapesMasks) {
    const auto frame = [](DeviceContext& dc, int n) {
        Graphics g(&dc);
        g.Clear(Color(BLACK));
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        const Pen still(Color(MASK_CYAN), 2), moving(Color(0xFFFF00FF), 1.5f);
        g.DrawEllipse(&still, 10.5f, 10.5f, 100, 100);
        const float by = float(n) * 0.37f;
        g.DrawLine(&moving, 5, 20 + by / 8, 115, 100 - by / 16);
        g.DrawLine(&moving, 20 + by / 8, 5, 90, 115);
    };
    DeviceContext dc(MASK_SIZE, MASK_SIZE), alone(MASK_SIZE, MASK_SIZE);
    alone.shapeMasks().setEnabled(false);
    const int frames = int(ShapeMaskCache::LARGE_CAPACITY) * 2;
    for (int n = 0; n < frames; ++n) frame(dc, n);
    frame(alone, frames - 1);
    EXPECT_EQ(dc.shapeMasks().largeMade(), 1u) << "the circle's mask, once";
    EXPECT_LE(dc.shapeMasks().largeSize(), ShapeMaskCache::LARGE_CAPACITY);
    EXPECT_LE(compare(dc, alone).largest, 1);
}

// What a display stops drawing (a digit since changed, a symbol or a range
// arc since moved) is dropped within twice AGE_FRAMES of its frames, however
// seldom it draws; what it draws every frame keeps the mask it made once.
// Drawn again later, a dropped shape is Cairo's picture as before.
TEST(ShapeMasks, WhatADisplayNoLongerDrawsIsDropped) {
    FontFamily family(u"Arial");
    ASSERT_TRUE(family.IsAvailable());
    const Font font(&family, 15, FontStyleRegular, UnitPixel);
    const Pen pen(Color(MASK_CYAN), 2);
    const SolidBrush cyan{Color(MASK_CYAN)};
    // Drawn every frame: a symbol and a large circle.
    const Draw still = [&](Graphics& g) {
        g.DrawPolygon(&pen, moved(STAR, {90.4f, 20.2f}).data(), 8);
        g.DrawEllipse(&pen, 10.5f, 10.5f, 100, 100);
    };
    struct Gone {
        const char* name;
        Draw draw;
    };
    const std::vector<Gone> gones = {
        {"symbol", [&](Graphics& g) { g.DrawPolygon(&pen, moved(TRIANGLE, {30.3f, 40.6f}).data(), 3); }},
        {"large shape", [&](Graphics& g) { g.DrawArc(&pen, 5.2f, 20.7f, 110, 90, 200, 140); }},
        {"text", [&](Graphics& g) { g.DrawString(u"FL350", -1, &font, PointF{20.4f, 80.3f}, &cyan); }},
    };
    const auto frame = [&](DeviceContext& dc, const Draw* gone) {
        Graphics g(&dc);
        g.Clear(Color(BLACK));
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        still(g);
        if (gone) (*gone)(g);
    };
    DeviceContext stillOnly(MASK_SIZE, MASK_SIZE);
    for (int n = 0; n < 2; ++n) frame(stillOnly, nullptr);
    for (const Gone& gone : gones) {
        SCOPED_TRACE(gone.name);
        DeviceContext dc(MASK_SIZE, MASK_SIZE), alone(MASK_SIZE, MASK_SIZE);
        alone.shapeMasks().setEnabled(false);
        for (int n = 0; n < 2; ++n) frame(dc, &gone.draw);
        const ShapeMaskCache& kept = dc.shapeMasks();
        ASSERT_GT(kept.size(), stillOnly.shapeMasks().size()) << "the shape's mask made";
        const std::size_t largeMade = kept.largeMade();
        for (std::uint64_t n = 0; n < 2 * ShapeMaskCache::AGE_FRAMES; ++n) frame(dc, nullptr);
        EXPECT_EQ(kept.size(), stillOnly.shapeMasks().size());
        EXPECT_EQ(kept.largeSize(), stillOnly.shapeMasks().largeSize());
        EXPECT_EQ(kept.bytesHeld(), stillOnly.shapeMasks().bytesHeld());
        EXPECT_EQ(kept.largeMade(), largeMade) << "the still circle's mask kept";
        for (int n = 0; n < 2; ++n) frame(dc, &gone.draw);
        frame(alone, &gone.draw);
        EXPECT_LE(compare(dc, alone).largest, 40);
        EXPECT_GT(painted(alone), 300);
    }
}

// Degenerate shapes draw as Cairo draws them (often nothing) and never
// crash: zero lengths and radii, points far off the surface, bad numbers.
TEST(ShapeMasks, DegenerateShapesDrawAsCairoDrawsThem) {
    const Draw odd = [](Graphics& g) {
        const Pen pen(Color(MASK_CYAN), 2);
        const SolidBrush brush{Color(MASK_CYAN)};
        g.DrawLine(&pen, 30.4f, 30.4f, 30.4f, 30.4f);
        g.DrawEllipse(&pen, 50.5f, 50.5f, 0, 0);
        g.FillEllipse(&brush, 70, 70, 0, 10);
        const PointF flat[] = {{10, 90}, {20, 90}, {30, 90}};
        g.FillPolygon(&brush, flat, 3);
        const PointF point[] = {{40, 100}, {40, 100}, {40, 100}};
        g.DrawPolygon(&pen, point, 3);
        const PointF far[] = {{1e9f, 1e9f}, {1e9f + 10, 1e9f}, {1e9f, 1e9f + 10}};
        g.DrawPolygon(&pen, far, 3);
        g.FillPolygon(&brush, far, 3);
        const PointF farLeft[] = {{-3e9f, 20}, {-3e9f + 20, 20}, {-3e9f, 30}};
        g.DrawPolygon(&pen, farLeft, 3);
        EXPECT_EQ(g.DrawLine(&pen, NAN, 10, 20, 20), InvalidParameter);
        const PointF bad[] = {{10, 10}, {INFINITY, 20}, {30, 10}};
        EXPECT_EQ(g.DrawPolygon(&pen, bad, 3), InvalidParameter);
        EXPECT_NE(g.FillPolygon(&brush, bad, 3), Ok);
        EXPECT_NE(g.DrawEllipse(&pen, 10, NAN, 10, 10), Ok);
        // Drawing goes on after them.
        g.DrawEllipse(&pen, 80.3f, 20.6f, 12, 12);
    };
    Picture masked(true, odd), alone(false, odd);
    const Difference d = compare(masked.dc, alone.dc);
    EXPECT_LE(d.largest, 40);
    EXPECT_GT(painted(masked.dc), 20) << "the last circle";
}

// Text from masks: the glyphs on the same whole pixels as Cairo puts them,
// at any place, turned or not, in any colour; the same text elsewhere with
// its glyphs alike on the pixels reuses the mask.
TEST(ShapeMasks, TextsAreCairosGlyphsOnCairosPixels) {
    FontFamily family(u"Arial");
    ASSERT_TRUE(family.IsAvailable());
    const Font font(&family, 15, FontStyleRegular, UnitPixel);
    for (const PointF& at : PLACES) {
        SCOPED_TRACE(std::to_string(at.X) + ", " + std::to_string(at.Y));
        const Draw texts = [&](Graphics& g) {
            const SolidBrush cyan{Color(MASK_CYAN)}, translucent{Color(0x90FF40FF)};
            g.DrawString(u"WPT12 ETA", -1, &font, PointF{at.X + 5, at.Y + 5}, &cyan);
            g.DrawString(u"0815Z", -1, &font, PointF{at.X + 30, at.Y + 25}, &translucent);
            g.TranslateTransform(at.X + 60, at.Y + 80);
            g.RotateTransform(-28);
            g.DrawString(u"045R", -1, &font, PointF{-20, -10}, &cyan);
        };
        Picture masked(true, texts), alone(false, texts);
        EXPECT_EQ(masked.dc.shapeMasks().size(), 3u);
        const Difference d = compare(masked.dc, alone.dc);
        EXPECT_LE(d.largest, 1);
        EXPECT_GT(painted(alone.dc), 100);
    }
    DeviceContext dc(MASK_SIZE, MASK_SIZE);
    Graphics g(&dc);
    const SolidBrush cyan{Color(MASK_CYAN)};
    for (const PointF& at : {PointF{10, 10}, PointF{40, 70}, PointF{3, 95}})
        g.DrawString(u"ELVAS", -1, &font, at, &cyan);
    EXPECT_EQ(dc.shapeMasks().size(), 1u);
}
