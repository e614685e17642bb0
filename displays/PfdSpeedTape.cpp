// The attitude display's second part: the airspeed tape with its limits,
// markers, rolling readout and trend, the Mach number and the ground speed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "displays/Pfd.h"
#include "guidance/AutopilotModes.h"

using namespace platform::gfx;

namespace {

constexpr float PIXELS_PER_KNOT = 2.7f;  // 54 px per 20 kt
constexpr float MIN_TAPE_SPEED = 45.0f;
constexpr float MAX_TAPE_SPEED = 420.0f;
constexpr float TAPE_HALF = 114.0f;  // the tape's visible half height
constexpr float POLE_STEP = 6.75f;   // half a barber-pole period
constexpr int MAX_POLE_STEPS = 400;  // more than the tape can show at any speed
constexpr float HIGH_ALTITUDE = 24950.0f;
constexpr int IRS_NAV = 7;

// Where speed v stands on the tape read at s, below T for a lower speed.
float tapeY(float s, float v) { return (s - v) * PIXELS_PER_KNOT; }

}  // namespace

void Pfd::drawSpeedTape(Graphics& g) {
    const PfdNeighbours& n = neighbours;
    const AirDataReading& air = n.air;
    // A speed that is no number reads as the tape's lowest.
    const float s = std::clamp(std::isnan(air.iasSmoothed) ? MIN_TAPE_SPEED : air.iasSmoothed, MIN_TAPE_SPEED,
                               MAX_TAPE_SPEED);
    if (!air.airspeedOff[sideIndex()]) {
        float upper = std::min(air.maxSpeed, air.gearLimitSpeed);
        if (n.flapAngle != 0) upper = std::min(upper, air.flapPlacard);
        const float lower = std::min(air.nextFlapPlacard, air.upperManoeuvreLimit);
        float manoeuvre = air.lowerManoeuvreSpeed;
        if (air.baroAltitude >= HIGH_ALTITUDE && air.highAltitudeManoeuvreSpeed > manoeuvre)
            manoeuvre = air.highAltitudeManoeuvreSpeed;
        manoeuvre = std::min(manoeuvre, std::min(lower, upper));

        g.ResetTransform();
        g.ResetClip();
        g.TranslateTransform(TX, TY);
        g.SetClip(RectF{-87, -TAPE_HALF, 97, 2 * TAPE_HALF});
        drawUpperLimits(g, s, upper, lower);
        drawScale(g, s);
        drawSpeedReadout(g, s);

        g.ResetTransform();
        g.ResetClip();
        g.TranslateTransform(TX, TY);
        g.SetClip(RectF{-87, -TAPE_HALF, 107, 2 * TAPE_HALF});
        if (!n.onGround && !n.simulatorFlag) drawLowerLimits(g, s, manoeuvre);
        drawTrend(g);

        // The markers' labels stand right of the tape: a window of their own,
        // wider than the limits', so that "V1"'s value and "R" are whole.
        g.ResetClip();
        g.SetClip(RectF{-87, -TAPE_HALF, 167, 2 * TAPE_HALF});
        drawSpeedMarkers(g, s);
    }

    g.ResetTransform();
    g.ResetClip();
    g.DrawPath(&whitePen, &speedBox);
    g.DrawLine(&whitePen, 42.0f, 76.0f, 115.0f, 76.0f);
    g.DrawLine(&whitePen, 42.0f, 304.0f, 115.0f, 304.0f);
    g.DrawLine(&whitePen, 87.0f, 76.0f, 87.0f, 304.0f);
    drawMachAndGroundSpeed(g);
}

// The amber line from the maximum speed down to the manoeuvring limit, and
// the red and black pole from the maximum speed up.
void Pfd::drawUpperLimits(Graphics& g, float s, float upper, float lower) {
    const float yUpper = tapeY(s, upper), yLower = tapeY(s, lower);
    if (upper > lower + 1) {
        const PointF line[3] = {{5, yUpper}, {5, yLower}, {0, yLower}};
        g.DrawLines(&yellowPen, line, 3);
    }
    const float top = tapeY(s, 500);
    for (int k = 0; k < MAX_POLE_STEPS; ++k) {
        const float p = yUpper - POLE_STEP * float(k);
        if (!(p > top)) break;
        if (k % 2 == 0) g.FillRectangle(&redBrush, 0.0f, p - POLE_STEP, 8.0f, 7.75f);
    }
}

// Ticks every 10 kt from 30 kt, labels every 20 kt from 60 to 400, a
// character at a time.
void Pfd::drawScale(Graphics& g, float s) {
    for (int v = 40; v <= 400; v += 20) {
        const float y = tapeY(s, float(v));
        if (y + 64 < -TAPE_HALF) break;
        if (y - 64 > TAPE_HALF) continue;
        if (v == 40) g.DrawLine(&whitePen, -8.0f, tapeY(s, 30), 0.0f, tapeY(s, 30));
        g.DrawLine(&whitePen, -8.0f, y, 0.0f, y);
        g.DrawLine(&whitePen, -8.0f, tapeY(s, float(v + 10)), 0.0f, tapeY(s, float(v + 10)));
        if (v < 60) continue;
        char label[8];
        std::snprintf(label, sizeof label, "%3d", v);
        const float columns[3] = {-49, -38, -27};
        for (int c = 0; c < 3; ++c) {
            const char digit[2] = {label[c], 0};
            text(g, digit, font24, whiteBrush, columns[c], y - 12);
        }
    }
}

// The readout's three drums: the units turn with the speed, the tens and
// hundreds roll over as the digit below them passes 9.
void Pfd::drawSpeedReadout(Graphics& g, float s) {
    g.ResetTransform();
    g.ResetClip();
    g.FillPath(&blackBrush, &speedBox);
    g.SetClip(&speedBox);
    g.TranslateTransform(TX, TY);
    const int knots = int(s);
    const float f = s - float(knots);
    const int hundreds = knots / 100, tens = knots % 100 / 10, units = knots % 10;
    struct Drum {
        float position;
        float pitch;
        float x;
        int last;
    };
    const Drum drums[3] = {
        {float(hundreds) + (tens == 9 && units == 9 ? f : 0), 32, -49, 4},
        {float(tens) + (units == 9 ? f : 0), 32, -38, 11},
        {float(units) + f, 20, -27, 11},
    };
    for (int d = 0; d < 3; ++d) {
        const Drum& drum = drums[d];
        for (int j = -2; j <= drum.last; ++j) {
            const float offset = (drum.position - float(j)) * drum.pitch;
            if (offset < -32) continue;
            const int digit = (j % 10 + 10) % 10;
            if (d == 0 && digit == 0) continue;  // no leading zero
            const char c[2] = {char('0' + digit), 0};
            text(g, c, font24, whiteBrush, drum.x, offset - 12);
        }
    }
}

// In the air: the amber line from the manoeuvring speed down to the minimum
// speed, the pole from the minimum speed down, and the flap marker.
void Pfd::drawLowerLimits(Graphics& g, float s, float manoeuvre) {
    const PfdNeighbours& n = neighbours;
    const float yManoeuvre = tapeY(s, manoeuvre), yMinimum = tapeY(s, n.air.minimumSpeed);
    const PointF line[3] = {{0, yManoeuvre}, {5, yManoeuvre}, {5, yMinimum}};
    g.DrawLines(&yellowPen, line, 3);
    for (int k = 0; k < MAX_POLE_STEPS; ++k) {
        const float p = yMinimum + POLE_STEP * float(k);
        if (!(p <= 124)) break;
        if (k % 2 == 0) g.FillRectangle(&redBrush, 0.0f, p - POLE_STEP, 8.0f, 7.75f);
    }
    if (n.flapAngle == 0) {
        const float y = tapeY(s, n.air.manoeuvreSpeed);
        g.DrawEllipse(&greenPen, -5.0f, y - 5, 10.0f, 10.0f);
    } else if (n.flapAngle >= 1) {
        const float y = tapeY(s, n.air.nextManoeuvreSpeed);
        g.DrawLine(&greenPen, 0.0f, y, 12.0f, y);
        text(g, "F", font18, greenBrush, 12, y - 10);
    }
}

// Where the speed will be in 10 s, shown while it moves 4 kt or more, until
// it moves less than 3.
bool Pfd::stepTrend() {
    const PfdNeighbours& n = neighbours;
    if (n.simulatorFlag || n.irs.state != IRS_NAV) return false;
    const float t = n.air.speedTrend;
    if (std::fabs(t) >= 4)
        trendShown = true;
    else if (std::fabs(t) < 3)
        trendShown = false;
    return trendShown;
}

void Pfd::drawTrend(Graphics& g) {
    if (!stepTrend()) return;
    const float t = neighbours.air.speedTrend;
    const float tip = -PIXELS_PER_KNOT * t;
    const float back = t > 0 ? 5.0f : -5.0f;
    g.DrawLine(&greenPen, -6.0f, 0.0f, -6.0f, tip);
    g.DrawLine(&greenPen, -6.0f, tip, -11.0f, tip + back);
    g.DrawLine(&greenPen, -6.0f, tip, -1.0f, tip + back);
}

void Pfd::drawSpeedMarkers(Graphics& g, float s) {
    const PfdNeighbours& n = neighbours;
    char number[24];
    if (n.takeoff.v1 != 0) {
        const float y = tapeY(s, float(n.takeoff.v1));
        if (std::fabs(y) >= TAPE_HALF) {
            text(g, "V1", font16, greenBrush, 6, -TAPE_HALF);
            std::snprintf(number, sizeof number, "%d", n.takeoff.v1);
            text(g, number, font16, greenBrush, 2, -100);
        } else {
            g.DrawLine(&greenPen, 0.0f, y, 16.0f, y);
            text(g, "1", font16, greenBrush, 14, y - 8);
        }
    }
    const int rotate = n.takeoff.vr != 0 ? n.takeoff.vr : n.vref;
    if (rotate != 0) {
        const float y = tapeY(s, float(rotate));
        if (std::fabs(y) < TAPE_HALF) {
            g.DrawLine(&greenPen, -5.0f, y, 20.0f, y);
            text(g, "R", font16, greenBrush, 18, y - 8);
        }
    }

    // The target speed: the FMS's in VNAV, else the MCP's.
    float position;
    if (n.modes.pitchMode == PITCH_VNAV) {
        if (n.vnav.targetIsMach) {
            std::snprintf(number, sizeof number, ".%2.0f", n.vnav.targetMach * 100);
            position = n.vnavMachCas;
        } else {
            std::snprintf(number, sizeof number, "%d", int(n.vnav.targetCas));
            position = float(n.vnav.targetCas);
        }
    } else {
        if (n.modes.machSelected)
            std::snprintf(number, sizeof number, ".%2.0f", double(n.modes.mcpMach) * 100);
        else
            std::snprintf(number, sizeof number, "%3.0f", double(n.modes.mcpIas));
        position = n.modes.mcpIas;
    }
    const float y = tapeY(s, position);
    if (y <= -TAPE_HALF || y >= TAPE_HALF) {
        // Beyond the tape the number stands above or below its frame, outside its clip.
        g.ResetClip();
        text(g, number, font18, magentaBrush, -15, y <= -TAPE_HALF ? -135.0f : 117.0f);
    } else {
        g.DrawLine(&magentaPen, -5.0f, y - 1.5f, 20.0f, y - 1.5f);
        g.DrawLine(&magentaPen, -5.0f, y + 1.5f, 20.0f, y + 1.5f);
    }
}

void Pfd::drawMachAndGroundSpeed(Graphics& g) {
    const PfdNeighbours& n = neighbours;
    char number[24];
    if (showMach && !n.air.machOff[sideIndex()]) {
        std::snprintf(number, sizeof number, "%4.3f", double(std::min(n.air.mach, 0.999f)));
        text(g, number + 1, font28, whiteBrush, 31, 320);  // ".782": without the leading zero
    }
    g.DrawLine(&whitePen, 117.0f, 308.0f, 117.0f, 346.0f);
    text(g, "GS", font24, whiteBrush, 116, 302);
    if (n.irs.positionInvalid)
        std::snprintf(number, sizeof number, "- - -");
    else
        std::snprintf(number, sizeof number, "%1.0f", double(n.irs.groundSpeed));
    text(g, number, font24, whiteBrush, 116, 324);
}
