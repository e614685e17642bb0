// The EHSI's compass modes, read as recorded calls in device pixels, drawn
// on readings the test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/displays/EhsiRig.h"

using namespace platform::gfx;

namespace {

// The rose: the white pen-2 path of 24 ticks or more.
const RecordedCall* rose(const EhsiRig& rig) {
    for (const RecordedCall& c : rig.dc.calls()) {
        if (c.call != Call::DrawPath || c.color != Ehsi::WHITE_F5 || c.penWidth != 2) continue;
        const auto ticks = std::count_if(c.types.begin(), c.types.end(), [](std::uint8_t t) {
            return (t & PathPointTypePathTypeMask) == PathPointTypeLine;
        });
        if (ticks >= 24) return &c;
    }
    return nullptr;
}

// The box of a call's points.
RectF bounds(const RecordedCall& c) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const PointF& p : c.points) {
        x0 = std::min(x0, p.X);
        y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X);
        y1 = std::max(y1, p.Y);
    }
    return RectF{x0, y0, x1 - x0, y1 - y0};
}

std::vector<RecordedCall> rectangles(const EhsiRig& rig, ARGB color, float width, float height) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : rig.calls(Call::DrawRectangle, color)) {
        const RectF b = bounds(c);
        if (nearly(b.Width, width, 0.1f) && nearly(b.Height, height, 0.1f)) out.push_back(c);
    }
    return out;
}

}  // namespace

// Each mode's rose: its centre, its radius and the angle it is turned by
// (track magnetic 80, true 85, reference heading 95).
TEST(EhsiDraw, EachModeDrawsItsRoseAtItsCentreTurnedByItsReference) {
    struct Row {
        int mode;
        float cx, cy, radius, angle;
    };
    const Row rows[] = {
        {0, 230, 270, 136, -80}, {1, 230, 270, 136, -95}, {2, 230, 430, 380, -80}, {3, 230, 430, 380, -95},
        {4, 230, 430, 380, -80}, {5, 230, 300, 158, -80},
        {6, 230, 430, 380, -80},
    };
    for (const Row& r : rows) {
        EhsiRig rig;
        rig.n.irs.magneticTrack = 80;
        rig.n.irs.trueTrack = 85;
        rig.n.irs.referenceHeading = 95;
        rig.ehsi.mode = r.mode;
        rig.draw();
        const RecordedCall* c = rose(rig);
        ASSERT_NE(c, nullptr) << "mode " << r.mode;
        const RectF b = bounds(*c);
        // The rose is symmetric about its centre; its ticks end at the radius.
        const PointF centre{b.X + b.Width / 2, b.Y + b.Height / 2};
        EXPECT_TRUE(nearly(centre.X, r.cx, 0.5f) && nearly(centre.Y, r.cy, 0.5f))
            << "mode " << r.mode << " centre " << pointText(centre);
        float radius = 0;
        for (std::size_t k = 0; k < c->points.size(); ++k)
            if ((c->types[k] & PathPointTypePathTypeMask) != PathPointTypeBezier)
                radius = std::max(radius, std::hypot(c->points[k].X - centre.X, c->points[k].Y - centre.Y));
        EXPECT_NEAR(radius, r.radius, 0.5f) << "mode " << r.mode;
        EXPECT_NEAR(c->angle, r.angle, 1e-3) << "mode " << r.mode;
    }
}

// The heading box: "%03.0f" with 359.5 and up shown "000"; the yellow flag
// without a valid heading; "TRU" framed; "M" framed for 10 s after a change.
TEST(EhsiDraw, HeadingBoxTextsAndFlags) {
    {
        EhsiRig rig;
        rig.ehsi.mode = 1;
        rig.n.irs.referenceHeading = 359.6f;
        rig.draw();
        EXPECT_TRUE(rig.shows(u"000"));
        EXPECT_TRUE(rig.shows(u"HDG"));
        EXPECT_TRUE(rig.calls(Call::DrawRectangle, Ehsi::YELLOW).empty()) << "M is not framed long after a change";
        rig.n.irs.referenceHeading = 359.4f;
        rig.draw();
        EXPECT_TRUE(rig.shows(u"359"));
    }
    {
        EhsiRig rig;
        rig.ehsi.mode = 1;
        rig.n.irs.attitudeInvalid = true;
        rig.draw();
        const auto flag = rig.texts(u"HDG");
        ASSERT_EQ(flag.size(), 1u);
        EXPECT_EQ(flag[0].color, Ehsi::YELLOW);
        EXPECT_EQ(rectangles(rig, Ehsi::YELLOW, 48, 20).size(), 1u);
        EXPECT_EQ(rose(rig), nullptr) << "no rose without a heading";
        EXPECT_FALSE(rig.shows(u"M"));
    }
    {
        EhsiRig rig;
        rig.ehsi.mode = 4;
        rig.n.irs.magneticReference = false;
        rig.draw();
        EXPECT_TRUE(rig.shows(u"TRU"));
        EXPECT_TRUE(rig.shows(u"TRK"));
        EXPECT_EQ(rectangles(rig, Ehsi::YELLOW, 43, 20).size(), 1u);
    }
    for (int ago : {5000, 11000}) {
        EhsiRig rig;
        rig.ehsi.mode = 4;
        rig.n.irs.referenceChangeTime = std::uint32_t(rig.n.now - ago);
        rig.draw();
        EXPECT_TRUE(rig.shows(u"M"));
        EXPECT_EQ(rectangles(rig, Ehsi::YELLOW, 20, 20).size(), ago < 10000 ? 1u : 0u) << ago;
    }
}

// The deviation bar at 32 px a dot, doubled on the expanded scale, which
// keeps only the outer dots; the TO/FROM triangle and text.
TEST(EhsiDraw, VorDeviationBarAndToFrom) {
    for (float dots : {0.5f, 1.5f}) {
        EhsiRig rig;
        rig.ehsi.mode = 1;
        NavReceiverReading& nav = rig.n.radio[0].nav;
        nav.navSignal = true;
        nav.selectedCourse = 90;  // along the heading: not turned
        nav.courseDeviation = dots * 127 / 2;
        rig.n.radio[0].toFrom = 1;
        rig.ehsi.step();
        rig.draw();
        const bool expanded = dots < 0.6f;
        EXPECT_EQ(rig.ehsi.deviationExpanded != 0, expanded);
        const auto bars = rectangles(rig, Ehsi::MAGENTA, 10, 116);
        ASSERT_EQ(bars.size(), 1u) << dots;
        const float x = (expanded ? 2 : 1) * dots * 32;
        EXPECT_TRUE(nearly(bars[0].points[0].X, 230 + x - 5, 0.01f) && nearly(bars[0].points[0].Y, 270 - 58, 0.01f))
            << dots << " " << pointText(bars[0].points[0]);
        int dotsDrawn = 0;
        for (const RecordedCall& c : rig.calls(Call::DrawPath, Ehsi::WHITE_F5))
            if (nearly(bounds(c).Height, 8, 0.1f)) dotsDrawn = int(c.points.size() / 13);
        EXPECT_EQ(dotsDrawn, expanded ? 2 : 4) << dots;
        const auto to = rig.texts(u"TO");
        ASSERT_EQ(to.size(), 1u);
        EXPECT_TRUE(nearly(to[0].points[0].X, 325) && nearly(to[0].points[0].Y, 450));
    }
    EhsiRig rig;
    rig.ehsi.mode = 1;
    rig.n.radio[0].nav.navSignal = true;
    rig.n.radio[0].nav.localizer = true;
    rig.n.radio[0].nav.ils = true;
    rig.n.radio[0].toFrom = 2;
    rig.draw();
    EXPECT_FALSE(rig.shows(u"FROM")) << "not on a localizer";
    EXPECT_TRUE(rig.shows(u"ILS 1"));
}

// DME and distance switch to whole miles at 99.5 and 99.95 NM; dashes
// without a value.
TEST(EhsiDraw, DmeAndDistanceReadouts) {
    struct Row {
        int mode;
        double value;
        bool valid;
        std::u16string text;
    };
    const std::vector<Row> rows = {
        {1, 99.4, true, u"DME 99.4"}, {1, 99.5, true, u"DME 100"},  {1, 12, false, u"DME - - -"},
        {1, -1, true, u"DME - - -"},   {0, 99.94, true, u"99.9 NM"}, {0, 99.95, true, u"100 NM"},
        {0, 5, false, u"- - - NM"},
    };
    for (const Row& r : rows) {
        EhsiRig rig;
        rig.ehsi.mode = r.mode;
        rig.n.radio[0].dmeValid = r.valid;
        rig.n.radio[0].dmeDistance = float(r.value);
        rig.n.fms.lnav.computed = 1;
        rig.n.fms.lnav.interceptWarn = r.valid;
        rig.n.fms.lnav.distanceToGo = r.value;
        rig.draw();
        EXPECT_TRUE(rig.shows(r.text)) << r.value;
    }
}

// NAV modes need the FMS: without its power no rose and no turn, the box
// flagged; with it the course, the bearing pointer and its dash-dot line.
TEST(EhsiDraw, NavModesFollowTheFms) {
    for (int mode : {0, 2}) {
        EhsiRig rig;
        rig.ehsi.mode = mode;
        rig.n.fms.powered = false;
        rig.draw();
        EXPECT_EQ(rose(rig), nullptr) << mode;
        EXPECT_EQ(rig.texts(u"HDG").at(0).color, Ehsi::YELLOW);
        for (const RecordedCall& c : rig.calls(Call::DrawPath)) EXPECT_EQ(c.angle, 0) << "not turned";
    }
    EhsiRig rig;
    rig.ehsi.mode = 2;
    LnavState& lnav = rig.n.fms.lnav;
    lnav.computed = lnav.interceptWarn = 1;
    lnav.desiredTrackMag = 100;
    lnav.bearingToWaypoint = 120;
    lnav.steering = 0.5;
    lnav.ident = "ABC";
    rig.draw();
    const auto line = rig.calls(Call::DrawLine, Ehsi::MAGENTA);
    const auto dashDot = std::find_if(line.begin(), line.end(), [](const RecordedCall& c) {
        return c.dashes == std::vector<REAL>{20, 12, 8, 12};
    });
    ASSERT_NE(dashDot, line.end());
    EXPECT_NEAR(dashDot->angle, 30, 1e-3) << "the bearing 120 on a track of 90";
    // The steering bar, turned with the course 100 on the track 90.
    std::vector<RecordedCall> bar;
    for (const RecordedCall& c : rig.calls(Call::DrawRectangle, Ehsi::MAGENTA))
        if (nearly(c.angle, 10, 1e-3f)) bar.push_back(c);
    ASSERT_EQ(bar.size(), 1u);
    const PointF a = bar[0].points[0], b = bar[0].points[1];
    EXPECT_NEAR(std::hypot(b.X - a.X, b.Y - a.Y), 10, 1e-3) << "10 px wide";
    EXPECT_TRUE(rig.shows(u"ABC"));
    EXPECT_TRUE(rig.shows(u"NAV"));
    EXPECT_FALSE(rig.textStartingWith(u"TAS").size()) << "no TAS in the NAV modes";
}

// The VNAV scale: the diamond within +-400 ft, the number beyond it.
TEST(EhsiDraw, VnavScaleStopsAtFourHundredFeetWithItsNumber) {
    struct Row {
        int deviation;
        float y;
        std::u16string text;
        float textY;
    };
    const Row rows[] = {{200, 40, u"", 0}, {400, 80, u"", 0}, {500, 80, u"500", 370 + 84}, {-650, -80, u"650", 370 - 106}};
    for (const Row& r : rows) {
        EhsiRig rig;
        rig.ehsi.mode = 4;
        rig.n.fms.descentStarted = rig.n.fms.pathDescentInEffect = rig.n.fms.descentPathFound = true;
        rig.n.fms.verticalDeviation = r.deviation;
        rig.draw();
        const auto diamond = rig.calls(Call::DrawPolygon, Ehsi::MAGENTA);
        ASSERT_FALSE(diamond.empty());
        EXPECT_TRUE(nearly(diamond.back().points[0].X, 406) && nearly(diamond.back().points[0].Y, 370 + r.y))
            << r.deviation << " " << pointText(diamond.back().points[0]);
        if (!r.text.empty()) {
            const auto t = rig.texts(r.text);
            ASSERT_EQ(t.size(), 1u) << r.deviation;
            EXPECT_TRUE(nearly(t[0].points[0].X, 392) && nearly(t[0].points[0].Y, r.textY));
        }
    }
    EhsiRig rig;
    rig.ehsi.mode = 4;
    rig.n.fms.descentStarted = rig.n.fms.descentPathFound = true;
    rig.draw();
    EXPECT_TRUE(rig.calls(Call::DrawPolygon, Ehsi::MAGENTA).empty()) << "no path descent in effect: no scale";
}

// The wind: direction less the variation, 0 from 359.5; the arrow turned
// downwind relative to the heading.
TEST(EhsiDraw, WindTextAndArrow) {
    EhsiRig rig;
    rig.ehsi.mode = 1;
    rig.ehsi.windValid = 1;
    rig.n.irs.windDirection = 4.6f;
    rig.n.irs.magneticVariation = 5;
    rig.n.irs.windSpeed = 25;
    rig.n.irs.trueHeading = 90;
    rig.draw();
    EXPECT_TRUE(rig.shows(u"0\u00B0/25"));
    bool arrow = false;
    for (const RecordedCall& c : rig.calls(Call::DrawLine, Ehsi::WHITE_F5))
        arrow |= nearly(c.angle, 4.6f - 90 + 180 - 360, 1e-2f) || nearly(c.angle, 4.6f - 90 + 180, 1e-2f);
    EXPECT_TRUE(arrow);
}

// The IRS position differences: shown from 0.5 NM, kept down to 0.4 NM.
TEST(EhsiDraw, IrsPositionDifferenceLatches) {
    EhsiRig rig;
    rig.ehsi.mode = 4;
    const double nm = 1.0 / 60;  // degrees of latitude
    rig.n.irsUnit[1].latitude = 50 + 0.51 * nm;
    rig.draw();
    EXPECT_TRUE(rig.shows(u"R"));
    EXPECT_FALSE(rig.shows(u"L"));
    EXPECT_TRUE(rig.shows(u"0.5"));
    rig.n.irsUnit[1].latitude = 50 + 0.41 * nm;
    rig.draw();
    EXPECT_TRUE(rig.shows(u"R")) << "kept above 0.4";
    rig.n.irsUnit[1].latitude = 50 + 0.39 * nm;
    rig.draw();
    EXPECT_FALSE(rig.shows(u"R"));
    rig.n.irsUnit[1].latitude = 50 + 2 * nm;
    rig.ehsi.mode = 1;
    rig.draw();
    EXPECT_FALSE(rig.shows(u"R")) << "not in VOR/ILS";
}
