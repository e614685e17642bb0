// The attitude display's approach scales (localizer with the rising runway,
// glide slope) and its radio altitude with the decision height.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "displays/Pfd.h"
#include "guidance/AutopilotModes.h"

using namespace platform::gfx;

namespace {

// Both deviation alerts arm only below this radio altitude; above 2500 ft the localizer shows a
// plain pointer and the radio altitude figures are hidden.
constexpr float ALERT_ARMING_HEIGHT = 1500.0f;  // ft of radio altitude
constexpr float RISING_RUNWAY_HEIGHT = 2500.0f;
// For the first 2000 ms after an alert arms, it is on whatever the deviation.
constexpr std::uint32_t ALERT_FIRST_MS = 2000;  // alert in any case after arming
// With an 800 ms period and dark after 400, the milliseconds 401 to 799 of each period are dark:
// now = 1250 gives 450, dark.
constexpr std::uint32_t FLASH_PERIOD_MS = 800;
constexpr std::uint32_t FLASH_DARK_AFTER_MS = 400;

// Unsigned subtraction keeps elapsed time right across the int32 clock wrapping: then = INT32_MAX,
// now = INT32_MIN + 10 gives 11. A then later than now gives a huge value, which reads as long
// past.
std::uint32_t since(std::int32_t now, std::int32_t then) { return std::uint32_t(now) - std::uint32_t(then); }

// The dark half of a flashing alert's period, by the module clock.
bool flashDark(bool alertOn, std::int32_t now) {
    // Off whenever the alert is off, so a symbol without an alert never flashes.
    return alertOn && std::uint32_t(now) % FLASH_PERIOD_MS > FLASH_DARK_AFTER_MS;
}

}  // namespace

// Both modes must be engaged together; either one alone is not a capture.
bool Pfd::ilsCaptured() const {
    return neighbours.modes.pitchMode == PITCH_GS && neighbours.modes.rollMode == ROLL_VOR_LOC;
}

// Any lapsed condition disarms at once; the arm time is stamped only on the step from disarmed to
// armed, so each re-arming restarts the 2 s window.
void Pfd::armDeviationAlert(bool& armed, std::int32_t& armTime, float radioAltitude) const {
    if (!(ilsCaptured() && radioAltitude < ALERT_ARMING_HEIGHT && neighbours.radioAltimeterPowered)) {
        armed = false;
    } else if (!armed) {
        armed = true;
        armTime = neighbours.now;
    }
}

void Pfd::stepLocalizerAlert(float dots, float radioAltitude) {
    const PfdNeighbours& n = neighbours;
    armDeviationAlert(locAlertArmed, locArmTime, radioAltitude);
    // Not latched: recomputed each draw from beyond a quarter dot or the window after arming.
    locAlertOn = locAlertArmed && (std::fabs(dots) > 0.25f || since(n.now, locArmTime) <= ALERT_FIRST_MS);
    const float size = std::fabs(dots);
    // Expansion has hysteresis: it sets at 0.6 dot or less, clears beyond 0.9 dot or without a
    // captured localizer, and between them keeps its last state, so 0.7 dot changes nothing.
    if (!(n.nav.localizer && ilsCaptured()) || size > 0.9f)
        locExpanded = false;
    else if (size <= 0.6f)
        locExpanded = true;
}

void Pfd::stepGlideslopeAlert(float dots, float radioAltitude) {
    const PfdNeighbours& n = neighbours;
    // Unlike the localizer's, this alert latches; by deviation it turns on only at or above 100 ft
    // of radio altitude.
    armDeviationAlert(gsAlertArmed, gsArmTime, radioAltitude);
    // A latch: once on, only a return within a dot puts it out.
    if (!gsAlertArmed)
        gsAlertOn = false;
    else if (!gsAlertOn)
        gsAlertOn = (std::fabs(dots) > 1.0f && radioAltitude >= 100) || since(n.now, gsArmTime) <= ALERT_FIRST_MS;
    else if (std::fabs(dots) <= 1.0f)
        gsAlertOn = false;
}

bool Pfd::stepLocalizerScale(float& dots, float& radioAltitude) {
    const NavReceiverReading& nav = neighbours.nav;
    // The scale shows with a signal, or when tuned by hand to an ILS even without one.
    if (!(nav.navSignal || (!nav.autoTune && nav.ils))) return false;
    // A raw deviation of 127 is 2.5 dots on a localizer, 2 on a VOR: 63.5 on a localizer gives
    // 1.25 dots.
    dots = nav.courseDeviation / 127 * (nav.localizer ? 2.5f : 2.0f);
    // Negative radio altitude counts as 0 for the runway and the alert's arming.
    radioAltitude = std::max(neighbours.radioAltitude, 0.0f);
    stepLocalizerAlert(dots, radioAltitude);
    return true;
}

bool Pfd::stepGlideslopeScale(float& dots) {
    const PfdNeighbours& n = neighbours;
    const NavReceiverReading& nav = n.nav;
    // Besides the signal test, a failed receiver or invalid attitude hides the whole scale.
    if (!(nav.glideslope || (!nav.autoTune && nav.ils)) || nav.failed || n.irs.attitudeInvalid) return false;
    // 120 raw gives about 2.33 dots: 60 gives about 1.17, past the one dot that trips the alert.
    dots = nav.glideslopeDeviation / 120 * 0.7f / 0.3f;
    stepGlideslopeAlert(dots, std::max(n.radioAltitude, -2.0f));
    return true;
}

void Pfd::drawLocalizer(Graphics& g) {
    const PfdNeighbours& n = neighbours;
    const NavReceiverReading& nav = n.nav;
    float dots = 0, ra = 0;
    if (!stepLocalizerScale(dots, ra)) return;
    // 22 px a dot, doubled when expanded, so the outer dots at 44 px then mark one dot.
    const float x = dots * (locExpanded ? 44.0f : 22.0f);

    // Earlier parts leave their own transform and clip, so each part starts afresh at C.
    g.ResetTransform();
    g.ResetClip();
    g.TranslateTransform(CX, CY);
    // The plain pointer still needs a signal; the runway needs all of radio altimeter, signal and
    // ILS at or below 2500 ft.
    if (ra > RISING_RUNWAY_HEIGHT || !n.radioAltimeterPowered || !nav.navSignal || !nav.ils) {
        if (nav.navSignal) g.DrawRectangle(&magentaPen, x - 2.5f, 137.0f, 5.0f, 16.0f);
    } else if (!flashDark(locAlertOn, n.now)) {
        // The runway rises towards the symbol over the last 200 ft.
        const float y = std::min(ra, 200.0f) / 200 * 92 + 20;
        // The stem runs from the runway's lower edge to y = 153 whatever the height: at 100 ft y =
        // 66, so it spans 82 to 153.
        g.DrawRectangle(&magentaPen, x - 2.5f, y + 16, 5.0f, 137 - y);
        // A trapezoid 56 px wide at its top edge and 64 at its bottom.
        const PointF runway[4] = {{x - 28, y}, {x + 28, y}, {x + 32, y + 16}, {x - 32, y + 16}};
        g.DrawPolygon(&greenPen, runway, 4);
        g.DrawLine(&greenPen, x, y, x, y + 16);
    }
    const Pen* scale = locAlertOn ? &yellowPen : &whitePen;
    // The centre box and dots at two places each side; expanded, the one-dot places are left
    // empty.
    for (int i = -2; i <= 2; ++i) {
        if (i == 0)
            g.DrawRectangle(scale, -2.5f, 148.0f, 5.0f, 10.0f);
        else if (!(locExpanded && std::abs(i) == 1))
            g.DrawEllipse(scale, 22.0f * float(i) - 3, 150.0f, 6.0f, 6.0f);
    }
}

void Pfd::drawGlideslope(Graphics& g) {
    const PfdNeighbours& n = neighbours;
    const NavReceiverReading& nav = n.nav;
    float dots = 0;
    if (!stepGlideslopeScale(dots)) return;
    // 30 px a dot, positive deviation downward.
    const float y = dots * 30;

    g.ResetTransform();
    g.ResetClip();
    g.TranslateTransform(409.0f, 190.0f);
    // The pointer needs a real glide-slope signal; a hand-tuned ILS alone shows only the scale.
    if (nav.glideslope && !flashDark(gsAlertOn, n.now)) {
        const PointF pointer[4] = {{-20, y - 8}, {-4, y - 2}, {-4, y + 2}, {-20, y + 8}};
        g.DrawPolygon(&magentaPen, pointer, 4);
    }
    const Pen* scale = gsAlertOn ? &yellowPen : &whitePen;
    for (int i = -2; i <= 2; ++i) {
        if (i == 0)
            g.DrawRectangle(scale, -8.0f, -2.5f, 16.0f, 5.0f);
        else
            g.DrawEllipse(scale, -3.0f, 30.0f * float(i) - 3, 6.0f, 6.0f);
    }
}

void Pfd::drawRadioAltitude(Graphics& g) {
    const PfdNeighbours& n = neighbours;
    g.ResetTransform();
    g.ResetClip();
    g.TranslateTransform(CX, CY);
    // Unpowered, both flags show boxed in yellow and no values are drawn.
    if (!n.radioAltimeterPowered) {
        text(g, "DH", font22, yellowBrush, 154, 80);
        text(g, "RA", font22, yellowBrush, 154, 110);
        g.DrawRectangle(&yellowPen, 150.0f, 81.0f, 38.0f, 22.0f);
        g.DrawRectangle(&yellowPen, 150.0f, 111.0f, 38.0f, 22.0f);
        return;
    }
    const float ra = std::max(n.radioAltitude, 0.0f);
    char number[24];
    if (!raDialMode) {
        // A negative decision height means none set and hides its text and the dial's marker.
        if (decisionHeight >= 0) {
            std::snprintf(number, sizeof number, "DH %d", int(decisionHeight));
            text(g, number, font20, greenBrush, 120, 80);
        }
        if (ra < RISING_RUNWAY_HEIGHT) {
            std::snprintf(number, sizeof number, "%d", n.displayedRadioAltitude);
            text(g, number, font24, dhAlert ? yellowBrush : whiteBrush, 120, 98);
        }
    } else if (ra < RISING_RUNWAY_HEIGHT) {
        drawRadioAltitudeDial(g, ra);
    }
}

// A turn of the dial per 1000 ft, the decision height marked on its rim.
void Pfd::drawRadioAltitudeDial(Graphics& g, float radioAltitude) {
    const PfdNeighbours& n = neighbours;
    // Added to the transform at C, so the dial sits at (379, 305) on the gauge.
    g.TranslateTransform(145.0f, 115.0f);
    const Pen* pen = dhAlert ? &yellowPen : &whitePen;
    // Ten ticks 36 degrees apart, one each 100 ft of a turn.
    for (int k = 0; k < 10; ++k) {
        const double a = k * 36 * 3.14159265358979323846 / 180;
        const float s = float(std::sin(a)), c = float(std::cos(a));
        g.DrawLine(pen, 32 * s, -32 * c, 38 * s, -38 * c);
    }
    // 0.36 degrees per foot clockwise from the top: 500 ft draws half the circle.
    g.DrawArc(pen, -38.0f, -38.0f, 76.0f, 76.0f, -90.0f, radioAltitude * 0.36f);
    char number[16];
    std::snprintf(number, sizeof number, "%d", n.displayedRadioAltitude);
    // Right-aligned to x = 28 by its measured width.
    text(g, number, font24, dhAlert ? yellowBrush : whiteBrush, 28 - textWidth(g, number, font24), -12);
    if (decisionHeight >= 0) {
        // The same 0.36 degrees per foot as the arc: a 200 ft decision height sits at 72 degrees.
        g.RotateTransform(float(decisionHeight) * 0.36f);
        const PointF marker[3] = {{0, -38}, {-5, -30}, {5, -30}};
        g.FillPolygon(&magentaBrush, marker, 3);
    }
}
