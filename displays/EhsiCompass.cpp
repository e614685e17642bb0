// The EHSI's compass modes (full and expanded, NAV and VOR/ILS) and the
// symbols they share with the maps.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cdu/FmsParser.h"
#include "displays/Ehsi.h"

using namespace platform::gfx;

namespace {

// Compared with the time since the IRS reference last changed. The difference is taken on unsigned
// 32-bit values, so it is still the elapsed time if the module clock has wrapped.
constexpr float M_FRAME_MS = 10000;  // "M" is framed this long after the reference changed

// std::fmod keeps the sign of its first argument, so negative results get 360 added. For example,
// -30 gives 330 and 725 gives 5.
float normalised(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    return d;
}

// A heading as the box and the wind show it: 359.5 and above read 0.
float shownHeading(float degrees) {
    // Values from 359.5 up read 0 so that "%03.0f" cannot round them to "360". For example, 359.7
    // gives 0, and -0.2 normalises to 359.8 and also gives 0.
    const float d = normalised(degrees);
    return d >= 359.5f ? 0.0f : d;
}

// The result is cut to the 48-byte buffer. The pattern must take exactly one double.
std::u16string format(const char* pattern, double value) {
    char s[48];
    std::snprintf(s, sizeof s, pattern, value);
    return ehsiText(s);
}

}  // namespace

// Every compass mode uses this to decide whether to turn its rose and show its heading symbols. It
// needs IRS power and a valid attitude.
bool Ehsi::headingValid() const { return !neighbours.irs.unpowered && !neighbours.irs.attitudeInvalid; }

// Each call starts again from the display origin, so symbols never build on one another's turns.
// The clip set by startMode is left in place. angle is in degrees, and 0 skips the rotation.
void Ehsi::at(Graphics& g, float x, float y, float angle) const {
    g.ResetTransform();
    g.TranslateTransform(x, y);
    if (angle != 0) g.RotateTransform(angle);
}

// The frame of a mode: clipped to the screen shape, at the rose centre, turned.
static void startMode(Graphics& g, const GraphicsPath& screen, float x, float y, float angle) {
    // The clip set here stays in force for the rest of the mode's draw, because at() resets only
    // the transform.
    g.ResetTransform();
    g.ResetClip();
    g.SetClip(&screen);
    g.TranslateTransform(x, y);
    if (angle != 0) g.RotateTransform(angle);
}

// The fields of lines are y offsets from the rose centre. When the heading is invalid, only a
// framed yellow "HDG" is shown: no number, no label and no reference.
void Ehsi::drawHeadingBox(Graphics& g, const GraphicsPath& box, const HeadingBoxLines& lines, const char* label,
                          float heading, bool valid) {
    g.DrawPath(&pen(2), &box);
    if (!valid) {
        textCentred(g, u"HDG", font22, yellowBrush, lines.text);
        g.DrawRectangle(&pen(6), -24, lines.flag, 48, 20);
        return;
    }
    textCentred(g, format("%03.0f", shownHeading(heading)), arial26, whiteBrush, lines.text);
    // A label starting with 'T' (TRK) is set 3 px right of "HDG".
    const bool track = label[0] == 'T';
    text(g, ehsiText(label), font22, greenBrush, track ? -73.0f : -76.0f, lines.label);
    const EhsiIrsReading& irs = neighbours.irs;
    if (irs.magneticReference) {
        text(g, u"M", font22, greenBrush, 32, lines.label);
        // For example, with now 15000 and a change at 8000, 7000 ms have passed, so "M" is still
        // framed. Once 10000 ms have passed, the frame goes.
        if (float(std::uint32_t(neighbours.now) - irs.referenceChangeTime) < M_FRAME_MS)
            g.DrawRectangle(&pen(6), 32, lines.frame, 20, 20);
    } else {
        // True reference keeps "TRU" framed for as long as it is selected.
        text(g, u"TRU", font22, greenBrush, 32, lines.label);
        g.DrawRectangle(&pen(6), 32, lines.frame, 43, 20);
    }
}

// The bug is turned by the MCP heading less the rose's rotation. For example, with the rose at 90
// and a selection of 120, it sits 30° right of the top. line adds a line from near the centre to
// the rim.
void Ehsi::drawSelectedHeading(Graphics& g, const Rose& rose, float roseRotation, bool line) {
    const float r = rose.radius;
    at(g, rose.cx, rose.cy, neighbours.mcpHeading - roseRotation);
    g.DrawRectangle(&pen(4), -12, -r - 12, 24, 12);
    g.DrawLine(&pen(4), 0, -r, 0, -r - 12);
    if (line) g.DrawLine(&pen(12), 0, -r / 8, 0, -r);
}

// The NAV roses turn by track, so this offset puts the pointer at the heading. For example, track
// 100 and heading 95 put it 5° left of the top.
void Ehsi::drawHeadingPointer(Graphics& g, const Rose& rose, float roseRotation) {
    const float r = rose.radius;
    at(g, rose.cx, rose.cy, neighbours.irs.referenceHeading - roseRotation);
    const PointF head[] = {{0, -r}, {-12, 18 - r}, {12, 18 - r}};
    g.DrawPolygon(&pen(2), head, 3);
    const PointF outline[] = {{-12, 18 - r}, {-12, 25 - r}, {12, 25 - r}, {12, 18 - r}};
    g.DrawLines(&pen(2), outline, 4);
}

// The bar moves 32 px per dot, so 2 dots put its left edge at x 59.
void Ehsi::drawDeviationBar(Graphics& g, float dots) { g.DrawRectangle(&pen(4), dots * 32 - 5, -58, 10, 116); }

void Ehsi::drawGlideslope(Graphics& g, float x, float y) {
    const NavReceiverReading& nav = neighbours.radio[side == 2 ? 1 : 0].nav;
    at(g, x, y);
    g.FillRectangle(&backgroundBrush, -25, -105, 40, 210);
    // For example, a deviation of 60 gives 60/120 × 0.7/0.3 × 40 ≈ 46.7 px below the centre of the
    // scale.
    const float t = nav.glideslopeDeviation / 120 * 0.7f / 0.3f * 40;
    const PointF pointer[] = {{-24, t - 10}, {-5, t - 4}, {-5, t + 4}, {-24, t + 10}};
    g.DrawPolygon(&pen(4), pointer, 4);
    g.DrawPath(&pen(2), &glideslopeScale);
}

// With no valid heading the course is drawn pointing straight up. The expanded deviation option
// swaps in the expanded scale and doubles the bar's displacement.
void Ehsi::drawVorCourse(Graphics& g, const Rose& rose, float roseRotation, bool full) {
    const EhsiRadioReading& half = neighbours.radio[side == 2 ? 1 : 0];
    const float r = rose.radius;
    at(g, rose.cx, rose.cy, headingValid() ? float(half.nav.selectedCourse) - roseRotation : 0);
    g.DrawPath(&pen(2), deviationExpanded ? &deviationScaleExpanded : &deviationScale);
    if (full) {
        g.DrawPath(&pen(4), &fullCourseArrow);
    } else {
        g.DrawLine(&pen(4), 0, -90, 0, 50 - r);
        g.DrawLine(&pen(4), 0, 85, 0, r - 50);
        g.DrawPath(&pen(4), &vorPointer);
    }
    if (half.nav.navSignal) {
        // Full deflection of 127 is 2 dots for a VOR and 2.5 dots for an ILS. For example, 127 on
        // a VOR gives 2 dots, which is 64 px, or 128 px on the expanded scale.
        const float dots = half.nav.courseDeviation / 127.0f * (half.nav.ils ? 2.5f : 2.0f);
        drawDeviationBar(g, deviationExpanded ? 2 * dots : dots);
    }
    // TO (1) points the triangle toward the arrow head, and FROM (2) flips it. Any other value
    // draws no triangle.
    if (full && (half.toFrom == 1 || half.toFrom == 2)) {
        const float s = half.toFrom == 1 ? 1.0f : -1.0f;
        const PointF triangle[] = {{0, -56 * s}, {-12, -34 * s}, {12, -34 * s}};
        g.DrawPolygon(&pen(2), triangle, 3);
    }
    // The glideslope is drawn at x 410, at y 270 in the full rose and 370 in the arc.
    if (half.nav.glideslope) drawGlideslope(g, 410, full ? 270.0f : 370.0f);
}

// The arrow follows the LNAV desired magnetic track only when the heading is valid and LNAV is
// computed; otherwise only the scale is drawn, pointing up. Steering moves the bar 64 px per unit,
// twice the VOR scale.
void Ehsi::drawNavCourse(Graphics& g, const Rose& rose, float roseRotation, bool full, bool valid) {
    const LnavState& lnav = neighbours.fms.lnav;
    const float r = rose.radius;
    const bool course = valid && lnav.computed;
    at(g, rose.cx, rose.cy, course ? float(lnav.desiredTrackMag) - roseRotation : 0);
    g.DrawPath(&pen(2), &deviationScale);
    if (course) {
        if (full) {
            g.DrawPath(&pen(4), &fullCourseArrow);
        } else {
            g.DrawLine(&pen(4), 0, -90, 0, 50 - r);
            g.DrawLine(&pen(4), 0, 85, 0, r - 50);
            g.DrawPath(&pen(4), &vorPointer);
        }
        if (lnav.interceptWarn) g.DrawRectangle(&pen(4), float(lnav.steering) * 64 - 5, -58, 10, 116);
    }
    // The bearing pointer needs both a course and interceptWarn, the same condition as the bar
    // above.
    if (!course || !lnav.interceptWarn) return;
    // The bearing pointer to the active waypoint.
    at(g, rose.cx, rose.cy, float(lnav.bearingToWaypoint) - roseRotation);
    if (full) {
        const PointF head[] = {{0, 18 - r}, {-12, -4 - r}, {12, -4 - r}};
        g.DrawPolygon(&pen(4), head, 3);
    } else {
        const PointF head[] = {{0, 14 - r}, {-12, -8 - r}, {12, -8 - r}};
        g.DrawPolygon(&pen(4), head, 3);
        g.DrawLine(&pen(16), 0, -r / 8, 0, 14 - r);
    }
}

// The apex sits at the rose centre and the base 51 px below it.
void Ehsi::drawArcAircraft(Graphics& g, const Rose& rose) {
    at(g, rose.cx, rose.cy);
    const PointF triangle[] = {{0, 0}, {-17, 51}, {17, 51}};
    g.DrawPolygon(&pen(2), triangle, 3);
}

void Ehsi::drawFullAircraft(Graphics& g, const Rose& rose) {
    at(g, rose.cx, rose.cy);
    const PointF left[] = {{-5, -27}, {-5, 27}, {-15, 27}};
    const PointF right[] = {{5, -27}, {5, 27}, {15, 27}};
    g.DrawLines(&pen(2), left, 3);
    g.DrawLines(&pen(2), right, 3);
    g.DrawLine(&pen(2), -5, 0, -25, 0);
    g.DrawLine(&pen(2), 5, 0, 25, 0);
}

void Ehsi::drawSourceText(Graphics& g, const char* s) {
    g.ResetTransform();
    boxedText(g, ehsiText(s), font22, greenBrush, 24, 500);
}

void Ehsi::drawToFrom(Graphics& g) {
    const EhsiRadioReading& half = neighbours.radio[side == 2 ? 1 : 0];
    // Nothing is drawn without a signal, on a localizer, or when toFrom is not 1 or 2.
    if (!half.nav.navSignal || half.nav.localizer || (half.toFrom != 1 && half.toFrom != 2)) return;
    g.ResetTransform();
    boxedText(g, half.toFrom == 1 ? u"TO" : u"FROM", font22, whiteBrush, 325, 450);
}

void Ehsi::drawDme(Graphics& g) {
    const EhsiRadioReading& half = neighbours.radio[side == 2 ? 1 : 0];
    g.ResetTransform();
    const float d = half.dmeDistance;
    // The value shows dashes when invalid or negative. Below 99.5 it has one decimal (12.34 reads
    // "DME 12.3"). From 99.5 up it is whole, so 99.6 reads "DME 100".
    if (!half.dmeValid || d < 0)
        text(g, u"DME - - -", font22, whiteBrush, 24, 16);
    else
        text(g, format(d < 99.5f ? "DME %3.1f" : "DME %3.0f", d), font22, whiteBrush, 24, 16);
}

void Ehsi::drawNavFrequency(Graphics& g) {
    g.ResetTransform();
    boxedText(g, ehsiText(neighbours.radio[side == 2 ? 1 : 0].navActiveText.c_str()), font22, greenBrush, 430, 500,
              true);
}

// Pointers are drawn only with VOR/ADF on, and only for halves with a signal. Half 1 uses pen 10
// and the first path; half 2 uses pen 9. The turn is the bearing as read, without the rose's
// rotation.
void Ehsi::drawAdfPointers(Graphics& g, const Rose& rose, const GraphicsPath& first, const GraphicsPath& second) {
    if (!vorAdf) return;
    const GraphicsPath* pointers[2] = {&first, &second};
    for (int h = 0; h < 2; ++h) {
        const EhsiRadioReading& half = neighbours.radio[h];
        if (half.adfSignal == 0) continue;
        at(g, rose.cx, rose.cy, half.adfBearing);
        g.DrawPath(&pen(h == 0 ? 10 : 9), pointers[h]);
    }
}

void Ehsi::drawGsTas(Graphics& g) {
    g.ResetTransform();
    // The NAV modes leave out TAS because the active waypoint's ident is drawn in the same place
    // (30, 36).
    if (mode != FULL_NAV && mode != EXP_NAV) text(g, format("TAS %3.0f", neighbours.trueAirspeed), font20, whiteBrush, 24, 36);
    textRight(g, format("GS %3.0f", neighbours.gpsGroundSpeed), font20, whiteBrush, 435, 36);
}

void Ehsi::drawWind(Graphics& g) {
    if (!windValid) return;
    const EhsiIrsReading& irs = neighbours.irs;
    char s[48];
    // True wind less variation gives the magnetic figure. For example, wind 0 with variation 5
    // gives -5, which shows as 355. \xB0 is the Latin-1 degree sign that ehsiText takes.
    std::snprintf(s, sizeof s, "%1.0f\xB0/%d", shownHeading(irs.windDirection - irs.magneticVariation),
                  int(irs.windSpeed));
    g.ResetTransform();
    boxedText(g, ehsiText(s), font22, whiteBrush, 24, 476);
    at(g, 52, 440);
    g.FillRectangle(&backgroundBrush, -30, -30, 60, 60);
    // The arrow is turned relative to the true heading and reversed, so wind on the nose, such as
    // 270 on heading 270, turns it 180° and points it down the screen.
    at(g, 52, 440, irs.windDirection - irs.trueHeading + 180);
    g.DrawLine(&pen(2), 0, -28, 0, 28);
    const PointF head[] = {{-6, -22}, {0, -28}, {6, -22}};
    g.DrawLines(&pen(2), head, 3);
}

void Ehsi::drawActiveWaypoint(Graphics& g) {
    const EhsiFmsReading& fms = neighbours.fms;
    if (!fms.lnav.computed || fms.lnav.ident.empty() || !fms.powered) return;
    g.ResetTransform();
    text(g, ehsiText(fms.lnav.ident.c_str()), font22, whiteBrush, 30, 36);
}

void Ehsi::drawDistance(Graphics& g) {
    const EhsiFmsReading& fms = neighbours.fms;
    const LnavState& lnav = fms.lnav;
    g.ResetTransform();
    // The distance needs LNAV computed, interceptWarn, a non-negative distance and FMS power;
    // otherwise it shows dashes.
    if (!lnav.computed || !lnav.interceptWarn || lnav.distanceToGo < 0 || !fms.powered) {
        textRight(g, u"- - - NM", font22, whiteBrush, 110, 16);
        return;
    }
    const double d = lnav.distanceToGo;
    // Below 99.95 the distance has one decimal. For example, 99.96 prints as "100 NM".
    textRight(g, format(d < 99.95 ? "%3.1f NM" : "%3.0f NM", d), font22, whiteBrush, 110, 16);
}

void Ehsi::drawEta(Graphics& g) {
    const LnavState& lnav = neighbours.fms.lnav;
    g.ResetTransform();
    if (!lnav.computed || !lnav.interceptWarn || lnav.timeToGo < 0) {
        textRight(g, u"- - - -.-z", font22, whiteBrush, 435, 16);
        return;
    }
    const FmsParser parser;
    // The ETA is the time of day now plus the time to go, formatted by FmsParser to tenths, with
    // "z" added.
    const std::string eta = parser.formatZuluTenths(lnav.timeToGo + neighbours.zuluSeconds) + "z";
    textRight(g, ehsiText(eta.c_str()), font22, whiteBrush, 435, 16);
}

void Ehsi::drawVnavScale(Graphics& g) {
    const EhsiFmsReading& fms = neighbours.fms;
    // The scale appears only with a valid heading and all three descent flags set.
    if (!headingValid() || !fms.descentStarted || !fms.pathDescentInEffect || !fms.descentPathFound) return;
    at(g, 410, 370);
    g.FillRectangle(&backgroundBrush, -25, -105, 60, 210);
    const PointF scale[] = {{-15, -80}, {0, -80}, {0, 80}, {-15, 80}};
    g.DrawLines(&pen(2), scale, 4);
    g.DrawLine(&pen(2), 0, 0, -20, 0);
    const int d = fms.verticalDeviation;
    // The deviation is clamped to ±400, which maps to ±80 px (5 units per pixel). For example, 200
    // puts the diamond 40 px down.
    const float y = float(std::clamp(d, -400, 400)) * 80 / 400;
    const PointF diamond[] = {{-4, y}, {8, y - 8}, {20, y}, {8, y + 8}};
    g.DrawPolygon(&pen(4), diamond, 4);
    // Past the clamp the size is printed at the end of the scale the diamond is pinned to. For
    // example, -650 pins the diamond at the top and prints "650" above it.
    if (d < -400) text(g, format("%.0f", std::fabs(double(d))), font20, whiteBrush, -18, -106);
    if (d > 400) text(g, format("%.0f", double(d)), font20, whiteBrush, -18, 84);
}

// The marks stay fixed while the rose and its numbers turn by -heading, which brings the current
// heading to the top. The box is drawn whether or not the heading is valid.
void Ehsi::drawFullRose(Graphics& g, const Rose& rose, const char* label, float heading, bool valid) {
    startMode(g, screenShape, rose.cx, rose.cy, 0);
    if (valid) {
        g.DrawPath(&pen(2), &fullRoseMarks);
        g.RotateTransform(-heading);
        g.DrawPath(&pen(2), &fullRose);
        g.FillPath(&whiteBrush, &fullRoseNumbers);
    }
    const float r = fullRadius;
    at(g, rose.cx, rose.cy);
    drawHeadingBox(g, fullHeadingBox, {-r - 58, -r - 56, -r - 56, -r - 54}, label, heading, valid);
}

void Ehsi::drawArcRose(Graphics& g, const Rose& rose, float heading) {
    // at() discards the turn startMode applied, so the rose's own -heading is the only rotation.
    at(g, rose.cx, rose.cy, -heading);
    g.DrawPath(&pen(2), &arcRose);
    g.FillPath(&whiteBrush, &arcRoseNumbers);
}

void Ehsi::drawArcHeadingBox(Graphics& g, const Rose& rose, const char* label, float heading, bool valid) {
    const float r = arcRadius;
    at(g, rose.cx, rose.cy);
    drawHeadingBox(g, arcHeadingBox, {-r - 38, -r - 32, -r - 36, -r - 30}, label, heading, valid);
}

// The source, TO/FROM, DME and frequency of the VOR/ILS modes.
void Ehsi::drawVorTexts(Graphics& g, bool valid) {
    char source[16];
    // The source is named by the side number: "VOR 1" or "ILS 2", for example. The radio half used
    // is the one that matches the side.
    std::snprintf(source, sizeof source, neighbours.radio[side == 2 ? 1 : 0].nav.ils ? "ILS %d" : "VOR %d", side);
    drawSourceText(g, source);
    if (valid) drawToFrom(g);
    drawDme(g);
    drawNavFrequency(g);
}

// The rose is centred at (230, 270). Without a valid heading, h is 0 and the rose stays unturned.
// The GPS track triangle is hidden while the IRS position is invalid.
void Ehsi::drawFullVor(Graphics& g) {
    const Rose rose{230, 270, fullRadius};
    const bool valid = headingValid();
    const float h = valid ? neighbours.irs.referenceHeading : 0;
    drawFullRose(g, rose, "HDG", h, valid);
    const float r = fullRadius;
    if (valid) drawSelectedHeading(g, rose, h, false);
    drawVorCourse(g, rose, h, true);
    if (!neighbours.irs.positionInvalid) {
        at(g, rose.cx, rose.cy, neighbours.gpsTrack - h);
        const PointF pointer[] = {{0, 5 - r}, {-11, 26 - r}, {11, 26 - r}};
        g.DrawPolygon(&pen(2), pointer, 3);
    }
    drawFullAircraft(g, rose);
    drawVorTexts(g, valid);
    drawAdfPointers(g, rose, adf1Full, adf2Full);
    drawWind(g);
}

void Ehsi::drawExpandedBackground(Graphics& g, const Rose& rose, const char* label, float direction, bool valid) {
    // Weather and the range arcs are drawn in the turned frame. The arcs appear only when weather
    // or traffic is on.
    startMode(g, screenShape, rose.cx, rose.cy, -direction);
    drawWeather(g, rose);
    if (weather || traffic) drawRangeArcs(g, rose);
    if (valid) drawArcRose(g, rose, direction);
    drawArcHeadingBox(g, rose, label, direction, valid);
    if (valid) drawSelectedHeading(g, rose, direction, true);
}

void Ehsi::drawExpandedVor(Graphics& g) {
    // With a radius of 380 centred at y 430, only the top of the arc falls inside the screen clip.
    // Unlike the full VOR mode, the ADF pointers here need a valid heading.
    const Rose rose{230, 430, arcRadius};
    const bool valid = headingValid();
    const float h = valid ? neighbours.irs.referenceHeading : 0;
    drawExpandedBackground(g, rose, "HDG", h, valid);
    const float r = arcRadius;
    drawVorCourse(g, rose, h, false);
    if (!neighbours.irs.positionInvalid) {
        at(g, rose.cx, rose.cy, neighbours.gpsTrack - h);
        g.DrawLine(&pen(2), 0, -r / 8, 0, -r);
    }
    drawArcAircraft(g, rose);
    drawTraffic(g, rose);
    drawVorTexts(g, valid);
    if (valid) drawAdfPointers(g, rose, adf1Arc, adf2Arc);
    drawWind(g);
}

void Ehsi::drawNavTexts(Graphics& g) {
    drawSourceText(g, "NAV");
    drawActiveWaypoint(g);
    drawDistance(g);
    drawVnavScale(g);
    drawEta(g);
    drawWind(g);
}

// The NAV roses turn by magnetic track and also need FMS power. The heading pointer then marks the
// heading's offset from the track.
void Ehsi::drawFullNav(Graphics& g) {
    const Rose rose{230, 270, fullRadius};
    const bool valid = navHeadingValid();
    const float t = valid ? neighbours.irs.magneticTrack : 0;
    drawFullRose(g, rose, "TRK", t, valid);
    drawNavCourse(g, rose, t, true, valid);
    if (valid) {
        drawHeadingPointer(g, rose, t);
        drawSelectedHeading(g, rose, t, false);
    }
    drawFullAircraft(g, rose);
    drawNavTexts(g);
}

void Ehsi::drawExpandedNav(Graphics& g) {
    const Rose rose{230, 430, arcRadius};
    const bool valid = navHeadingValid();
    const float t = valid ? neighbours.irs.magneticTrack : 0;
    drawExpandedBackground(g, rose, "TRK", t, valid);
    const float r = arcRadius;
    drawNavCourse(g, rose, t, false, valid);
    if (valid) drawHeadingPointer(g, rose, t);
    // The GPS track line is drawn whether or not the track is valid, turned relative to t.
    at(g, rose.cx, rose.cy, neighbours.gpsTrack - t);
    g.DrawLine(&pen(2), 0, -r / 8, 0, -r);
    drawArcAircraft(g, rose);
    drawTraffic(g, rose);
    drawNavTexts(g);
}
