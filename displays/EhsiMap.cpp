// The EHSI's map modes (MAP, CTR MAP, PLAN) and the overlays the expanded
// modes share with them: range marks and arcs, the trend vector, the
// weather picture, the traffic and its texts.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Units.h"
#include "displays/Ehsi.h"
#include "nav/FlatEarth.h"
#include "platform/gfx/Matrix.h"

using namespace platform::gfx;

namespace {

// Formats one integer through a printf pattern into a 32-byte buffer and converts it with
// ehsiText.
std::u16string number(const char* pattern, int value) {
    char s[32];
    std::snprintf(s, sizeof s, pattern, value);
    return ehsiText(s);
}

}  // namespace

// Returns zero without a valid heading, leaving the rose unturned. Otherwise returns the IRS's
// magnetic or true track, by the reference it reports.
float Ehsi::displayedTrack() const {
    if (!headingValid()) return 0;
    return neighbours.irs.magneticReference ? neighbours.irs.magneticTrack : neighbours.irs.trueTrack;
}

// FlatEarth gives east and north offsets from the map centre. Scaling y by -mapScale puts north up
// on the screen, and rotating by -rotation points the true track up. No translation is applied, so
// callers first move the origin to the centre. A fix 1 due north with rotation 0 lands at (0,
// -mapScale).
PointF Ehsi::project(const MapFrame& map, double latitude, double longitude) const {
    double east = 0, north = 0;
    FlatEarth(centreLatitude, centreLongitude).offsetsTo(latitude, longitude, east, north);
    Matrix m;
    m.Scale(mapScale, -mapScale);
    if (map.rotation != 0) m.Rotate(-map.rotation, MatrixOrderAppend);
    return m.apply(PointF{float(east), float(north)});
}

void Ehsi::drawRangeMarks(Graphics& g, const Rose& rose) {
    at(g, rose.cx, rose.cy);
    const float r = rose.radius;
    // Ticks at a quarter, a half and three quarters of the radius. Only the middle tick is
    // labelled, with half the range by integer division (range 5 gives "2").
    for (float h : {r / 4, r / 2, 3 * r / 4}) g.DrawLine(&pen(2), -8, -h, 8, -h);
    textRight(g, number("%d", range / 2), font22, whiteBrush, -4, -r / 2 - 24);
}

void Ehsi::drawRangeArcs(Graphics& g, const Rose& rose) {
    at(g, rose.cx, rose.cy);
    const float r = rose.radius;
    // The same three distances drawn as arcs over the top 160°, used when weather or traffic is
    // shown.
    for (float h : {r / 4, r / 2, 3 * r / 4}) g.DrawArc(&pen(2), -h, -h, 2 * h, 2 * h, -170, 160);
    textRight(g, number("%d", range / 2), font22, whiteBrush, -4, -r / 2 - 24);
}

void Ehsi::drawWeather(Graphics& g, const Rose& rose) {
    const EhsiRadarReading& radar = neighbours.radar;
    Image* current = radar.pictures[0];
    // Draws only on side 1, with the weather option on, the radar displaying, an image present and
    // the current picture set.
    if (!weather || side != 1 || !radar.display || !radar.imagePresent || !current) return;
    const GraphicsState state = g.Save();
    // The picture is drawn in screen coordinates. The transform moves to the rose centre only
    // while a clip is being set.
    g.ResetTransform();
    if (!radar.sweeping) {
        g.TranslateTransform(rose.cx, rose.cy);
        g.SetClip(&expandedClipWedge, CombineModeIntersect);
        g.ResetTransform();
    }
    g.SetSmoothingMode(SmoothingModeNone);
    g.SetCompositingQuality(CompositingQualityAssumeLinear);
    // While sweeping, the picture chosen by sweep direction covers the screen first, and then the
    // wedge behind the antenna is redrawn from the current picture.
    Image* picture = radar.sweeping ? radar.pictures[radar.sweepDirection ? 1 : 2] : current;
    if (picture) g.DrawImage(picture, 0, 0, WIDTH, HEIGHT);
    if (radar.sweeping) {
        // The sweep wedge shows the current picture up to the antenna.
        const float h = radar.sweepAngle + 10;
        // s80 and s10 fix the wedge's far edge at 80° off vertical. sx and sy follow the antenna
        // at sweepAngle + 10 (sx = -500·cos h, sy = 500·sin h), and both run up to y = -500.
        const float s80 = 500 * float(std::sin(80 * RADIANS_PER_DEGREE)), s10 = 500 * float(std::sin(10 * RADIANS_PER_DEGREE));
        const float sx = 500 * float(std::sin((h - 90) * RADIANS_PER_DEGREE)), sy = 500 * float(std::sin(h * RADIANS_PER_DEGREE));
        GraphicsPath wedge;
        if (radar.sweepDirection) {
            const PointF p[] = {{0, 0}, {-s80, -s10}, {-s80, -500}, {sx, -500}, {sx, -sy}};
            wedge.AddPolygon(p, 5);
        } else {
            const PointF p[] = {{0, 0}, {-sx, -sy}, {-sx, -500}, {s80, -500}, {s80, -s10}};
            wedge.AddPolygon(p, 5);
        }
        g.TranslateTransform(rose.cx, rose.cy);
        g.SetClip(&wedge, CombineModeIntersect);
        g.SetCompositingMode(CompositingModeSourceCopy);
        // Source-copy clears the wedge to the background so none of the other picture shows
        // through; blending then returns for the current picture.
        g.FillRectangle(&backgroundBrush, -250, -400, 500, 400);
        g.SetCompositingMode(CompositingModeSourceOver);
        g.ResetTransform();
        g.DrawImage(current, 0, 0, WIDTH, HEIGHT);
    }
    g.Restore(state);
}

// Only with a valid heading: without one the map is not turned to the track
// and the curve would point off the display's track-up frame.
void Ehsi::drawTrend(Graphics& g, const MapFrame& map) {
    const EhsiFmsReading& fms = neighbours.fms;
    // All 16 points are projected but p[0] is never drawn. Points 1–5 always draw, 6–10 from range
    // 20 and 11–15 from range 21.
    PointF p[16];
    for (int i = 0; i < 16; ++i) p[i] = project(map, fms.trend[i][0], fms.trend[i][1]);
    at(g, map.cx, map.cy);
    g.DrawCurve(&pen(2), p + 1, 5, 0.5f);
    if (range > 19) g.DrawCurve(&pen(2), p + 6, 5, 0.5f);
    if (range > 20) g.DrawCurve(&pen(2), p + 11, 5, 0.5f);
}

void Ehsi::drawTraffic(Graphics& g, const Rose& rose) {
    // The flags restart each frame. drawTcasTexts reads them, so it shows this frame's values only
    // when called after drawTraffic.
    taOffscale = raOffscale = 0;
    const EhsiTrafficReading& t = neighbours.tcas;
    if (t.off || t.failed) return;
    const GraphicsState state = g.Save();
    at(g, rose.cx, rose.cy);
    if (mode == CTR_MAP) {
        g.SetClip(RectF{-250, -250, 500, 500}, CombineModeIntersect);
    } else {
        GraphicsPath circle;
        circle.AddEllipse(-arcRadius, -arcRadius, 2 * arcRadius, 2 * arcRadius);
        g.SetClip(&circle, CombineModeIntersect);
    }
    const int band = neighbours.radio[side == 2 ? 1 : 0].tcasBandSwitch;
    // Band 0 gives -90 to +27, band 1 gives ±27 and band 2 gives -27 to +90, in hundreds of feet;
    // only threat 0 is limited to the band.
    const int low = band == 0 ? -90 : -27, high = band == 2 ? 90 : 27;  // hundreds of feet
    const bool advisories = t.taCount > 0 || t.raCount > 0;
    const float heading = t.test ? 0 : t.heading;
    // Clamping keeps the loop inside the traffic array whatever count arrives.
    const int count = std::clamp(t.count, 0, EhsiTrafficReading::MAX_TRAFFIC);
    // Drawn from last to first, so earlier entries end up on top.
    for (int i = count - 1; i >= 0; --i) {
        const EhsiTrafficEntry& e = t.traffic[i];
        if (e.skip) continue;
        if (e.threat == 0 && advisories && !t.test) continue;
        if (e.threat <= 1 && !traffic && !t.test) continue;
        if (e.threat == 0 && (e.relativeAltitude < low || e.relativeAltitude > high)) continue;
        // Traffic beyond the range is not drawn. Threat 2 there raises taOffscale and threat 3
        // raises raOffscale.
        if (e.distance > float(range)) {
            if (e.threat == 2) taOffscale = 1;
            if (e.threat == 3) raOffscale = 1;
            continue;
        }
        Matrix m;
        // East and north offsets from the aircraft, scaled like project and turned by the TCAS
        // heading, which is 0 during test.
        m.Scale(mapScale, -mapScale);
        m.Rotate(-heading, MatrixOrderAppend);
        const PointF p = m.apply(PointF{e.east, e.north});
        const Pen* symbolPen = &pen(2);
        const Brush* brush = &whiteBrush;
        const PointF diamond[] = {{p.X - 9, p.Y}, {p.X, p.Y - 9}, {p.X + 9, p.Y}, {p.X, p.Y + 9}};
        // Threat 0 is a hollow diamond, 1 a filled diamond, 2 an amber circle, and 3 or more a red
        // square. The chosen pen and brush also colour the tag and arrow.
        switch (e.threat) {
            case 0: g.DrawPolygon(symbolPen, diamond, 4); break;
            case 1: g.FillPolygon(brush, diamond, 4); break;
            case 2:
                symbolPen = &pen(8);
                brush = &amberBrush;
                g.FillEllipse(brush, p.X - 9, p.Y - 9, 18, 18);
                break;
            default:
                symbolPen = &pen(7);
                brush = &redBrush;
                g.FillRectangle(brush, p.X - 9, p.Y - 9, 18, 18);
                break;
        }
        // The tag: relative altitude in hundreds of feet, "??" from 100 either way.
        const int altitude = e.relativeAltitude;
        const bool unknown = std::abs(altitude) >= 100;
        char tag[16];
        if (unknown)
            std::snprintf(tag, sizeof tag, "??");
        else
            std::snprintf(tag, sizeof tag, "%c%02d", altitude < 0 ? '-' : '+', std::abs(altitude));
        const bool below = altitude < 0;
        text(g, ehsiText(tag), font18, *brush, p.X - (below && unknown ? 14.0f : 16.0f), below ? p.Y + 9 : p.Y - 28);
        // From 500 either way, a line right of the symbol carries an arrowhead at the bottom when
        // descending and at the top when climbing.
        if (std::fabs(e.verticalSpeed) >= 500) {
            const float x = p.X + 14;
            g.DrawLine(symbolPen, x, p.Y - 8, x, p.Y + 9);
            const float tip = e.verticalSpeed < 0 ? p.Y + 9 : p.Y - 8;
            const float back = e.verticalSpeed < 0 ? -4.0f : 4.0f;
            const PointF head[] = {{x - 4, tip + back}, {x, tip}, {x + 4, tip + back}};
            g.DrawLines(symbolPen, head, 3);
        }
    }
    g.Restore(state);
}

void Ehsi::drawTcasTexts(Graphics& g) {
    const EhsiTrafficReading& t = neighbours.tcas;
    const bool mapModes = mode == EXP_VOR || mode == MAP || mode == CTR_MAP;
    // The first matching state wins. OFF and TFC show only in EXP_VOR, MAP and CTR_MAP, so OFF
    // elsewhere falls through to the later checks.
    if (t.off && mapModes) {
        text(g, u"TCAS", font22, whiteBrush, 24, 250);
        text(g, u"OFF", font22, whiteBrush, 24, 272);
    } else if (t.failed) {
        text(g, u"TCAS", font22, amberBrush, 24, 250);
        text(g, u"FAIL", font22, amberBrush, 24, 272);
    } else if (t.test) {
        text(g, u"TCAS", font22, whiteBrush, 24, 250);
        text(g, u"TEST", font22, whiteBrush, 24, 272);
    } else if (t.taOnly) {
        text(g, u"TA", font22, greenBrush, 24, 250);
        text(g, u"ONLY", font22, greenBrush, 24, 272);
    } else if (traffic && mapModes) {
        text(g, u"TFC", font22, greenBrush, 24, 250);
    }
    // The red RA wording takes precedence over the amber TA wording, for both OFFSCALE and
    // TRAFFIC.
    if (raOffscale)
        textRight(g, u"OFFSCALE", font22, redBrush, 436, 228);
    else if (taOffscale)
        textRight(g, u"OFFSCALE", font22, amberBrush, 436, 228);
    if (t.raCount > 0)
        textRight(g, u"TRAFFIC", font22, redBrush, 436, 250);
    else if (t.taCount > 0)
        textRight(g, u"TRAFFIC", font22, amberBrush, 436, 250);
}

// The selected-heading marker (and line) and the heading pointer of the maps.
void Ehsi::drawHeadingMarks(Graphics& g, const Rose& rose, float track, bool valid, bool line) {
    if (!valid) return;
    drawSelectedHeading(g, rose, track, line);
    drawHeadingPointer(g, rose, track);
}

void Ehsi::drawMap(Graphics& g) {
    const Rose rose{230, 430, arcRadius};
    const bool valid = headingValid();
    const float t = displayedTrack();
    // Positions are projected by true track even when the rose shows magnetic track; with no valid
    // heading the map is not turned.
    const MapFrame map{rose.cx, rose.cy, valid ? neighbours.irs.trueTrack : 0};
    at(g, 0, 0);
    g.ResetClip();
    g.SetClip(&screenShape);
    at(g, rose.cx, rose.cy, -t);
    // Weather draws first, beneath the marks, layers and symbols; traffic follows the layers,
    // above them.
    drawWeather(g, rose);
    // The marks and arcs stand on the track line, which points straight up.
    if (!weather && !traffic)
        drawRangeMarks(g, rose);
    else
        drawRangeArcs(g, rose);
    at(g, rose.cx, rose.cy);
    // The track line runs straight up from an eighth of the radius to the full radius.
    g.DrawLine(&pen(2), 0, -rose.radius / 8, 0, -rose.radius);
    if (valid) {
        drawLayers(g, map);
        drawArcRose(g, rose, t);
    }
    drawArcHeadingBox(g, rose, "TRK", t, valid);
    drawHeadingMarks(g, rose, t, valid, true);
    drawArcAircraft(g, rose);
    if (valid) drawTrend(g, map);
    drawTraffic(g, rose);
    drawVnavScale(g);
    drawDistance(g);
    drawEta(g);
    if (valid) drawAdfPointers(g, rose, adf1Arc, adf2Arc);
    drawWind(g);
}

void Ehsi::drawCentredMap(Graphics& g) {
    const Rose rose{230, 300, centredRadius};
    const bool valid = headingValid();
    const float t = displayedTrack();
    const MapFrame map{rose.cx, rose.cy, valid ? neighbours.irs.trueTrack : 0};
    at(g, 0, 0);
    g.ResetClip();
    g.SetClip(&screenShape);
    at(g, rose.cx, rose.cy);
    // Ticks 79 px ahead of and behind the aircraft, each labelled with a quarter of the range.
    for (float y : {-79.0f, 79.0f}) g.DrawLine(&pen(2), -8, y, 8, y);
    textRight(g, number("%d", range / 4), font22, whiteBrush, -4, -91);
    textRight(g, number("%d", range / 4), font22, whiteBrush, -4, 67);
    drawVnavScale(g);
    at(g, rose.cx, rose.cy);
    g.DrawLine(&pen(2), 0, -39.5f, 0, -250);
    g.DrawLine(&pen(2), 0, 79, 0, 158);
    if (valid) {
        drawLayers(g, map);
        // The prebuilt rose and its numbers turn opposite to the displayed track.
        at(g, rose.cx, rose.cy, -t);
        g.DrawPath(&pen(2), &centredRose);
        g.FillPath(&whiteBrush, &centredRoseNumbers);
    }
    const float r = arcRadius;
    at(g, rose.cx, rose.cy);
    drawHeadingBox(g, centredHeadingBox, {130 - r - 38, 130 - r - 32, 130 - r - 36, 130 - r - 30}, "TRK", t, valid);
    drawHeadingMarks(g, rose, t, valid, true);
    drawArcAircraft(g, rose);
    if (valid) drawTrend(g, map);
    drawTraffic(g, rose);
    drawDistance(g);
    drawEta(g);
    if (valid) drawAdfPointers(g, rose, adf1Centred, adf2Centred);
    drawWind(g);
}

void Ehsi::drawPlan(Graphics& g) {
    const Rose rose{230, 430, arcRadius};
    const bool valid = headingValid();
    const float t = displayedTrack();
    // Fixed at (230, 270) with no rotation, so north stays up whatever the track. The layers draw
    // without a valid heading, since this frame does not use one.
    const MapFrame map{230, 270, 0};
    at(g, 0, 0);
    g.ResetClip();
    g.SetClip(&screenShape);
    drawLayers(g, map);
    at(g, rose.cx, rose.cy);
    // A north arrow, a line with a two-stroke head, to the rose's right with an N above it.
    g.DrawLine(&pen(9), 200, -40, 200, -120);
    g.DrawLine(&pen(9), 200, -120, 208, -112);
    g.DrawLine(&pen(9), 200, -120, 192, -112);
    text(g, u"N", font24, greenBrush, 190, -150);
    if (valid) drawArcRose(g, rose, t);
    drawArcHeadingBox(g, rose, "TRK", t, valid);
    drawHeadingMarks(g, rose, t, valid, false);
}
