// The attitude display's first part: the sphere, roll scale, pitch limit,
// collision-avoidance cues, aircraft symbol and director bars; the approach
// scales and the radio altitude follow (PfdApproach.cpp).
#include <algorithm>
#include <cmath>

#include "core/Units.h"
#include "displays/Pfd.h"

using namespace platform::gfx;

namespace {

constexpr float PIXELS_PER_DEGREE = 5.8f;

// What an advisory forbids: the attitudes above or below the line of a
// vertical speed (ft/min).
struct PitchCue {
    bool above;
    float fpm;
};

// The cues of each resolution advisory kind; none for a kind not listed.
int cuesOfAdvisory(int kind, PitchCue cues[2]) {
    switch (kind) {
        case 0:
        case 1: cues[0] = {false, 1500}; return 1;
        case 2: cues[0] = {false, 2500}; return 1;
        case 3: cues[0] = {false, 0}; return 1;
        case 4: cues[0] = {false, -500}; return 1;
        case 5: cues[0] = {false, -1000}; return 1;
        case 6: cues[0] = {false, -2000}; return 1;
        case 7:
        case 8: cues[0] = {true, -1500}; return 1;
        case 9: cues[0] = {true, -2500}; return 1;
        case 10: cues[0] = {true, 0}; return 1;
        case 11: cues[0] = {true, 500}; return 1;
        case 12: cues[0] = {true, 1000}; return 1;
        case 13: cues[0] = {true, 2000}; return 1;
        case 14:
            cues[0] = {true, 250};
            cues[1] = {false, -250};
            return 2;
        default: return 0;
    }
}

}  // namespace

void Pfd::drawAttitude(Graphics& g) {
    const PfdNeighbours& n = neighbours;
    const bool attInvalid = n.irs.attitudeInvalid;
    const bool airDataOff = n.air.airspeedOff[sideIndex()];
    const float pitch = n.irs.pitch, roll = n.irs.roll;

    g.ResetTransform();
    g.ResetClip();
    g.TranslateTransform(CX, CY);
    g.SetClip(&attitudeClip);
    if (attInvalid) {
        text(g, "ATT", font22, yellowBrush, -textWidth(g, "ATT", font22) / 2, -90);
        g.DrawRectangle(&yellowPen, -24.0f, -88.0f, 48.0f, 20.0f);
    } else {
        drawSphere(g, pitch, roll);
    }

    g.ResetTransform();
    g.ResetClip();
    g.TranslateTransform(CX, CY);
    g.DrawPath(&whiteWidePen, &rollScale);
    if (n.air.pitchLimitShown && !attInvalid && !airDataOff) drawPitchLimit(g, pitch);
    if (!attInvalid) drawTcasCues(g);

    g.ResetTransform();
    g.ResetClip();
    g.TranslateTransform(CX, CY);
    g.FillPath(&blackBrush, &aircraftSymbol);
    g.DrawPath(&whitePen, &aircraftSymbol);
    if (n.modes.fdBars[sideIndex()] && !attInvalid) drawDirectorBars(g, pitch, roll);

    drawLocalizer(g);
    drawGlideslope(g);
    drawRadioAltitude(g);

    g.ResetTransform();
    g.ResetClip();
    if (n.takeoff.v1 == 0 && wasOnGround) {
        text(g, "V1", font16, amberBrush, 94, 76);
        text(g, "INOP", font16, amberBrush, 88, 90);
    }
}

// Under the transform at C: the horizon moves down as the nose rises (pitch
// nose up is negative) and turns clockwise as the left wing drops.
void Pfd::drawSphere(Graphics& g, float pitch, float roll) {
    const float p = pitch * pitchScale / 10;
    g.RotateTransform(roll);
    g.TranslateTransform(0, -p);
    g.SetSmoothingMode(SmoothingModeNone);
    g.SetPixelOffsetMode(PixelOffsetModeNone);
    g.SetCompositingMode(CompositingModeSourceCopy);
    g.FillRectangle(&skyBrush, float(skyRect[0]), float(skyRect[1]), float(skyRect[2]), float(skyRect[3]));
    g.FillRectangle(&groundBrush, float(groundRect[0]), float(groundRect[1]), float(groundRect[2]),
                    float(groundRect[3]));
    applyQuality(g);
    g.DrawLine(&whiteWidePen, -250.0f, 0.0f, 250.0f, 0.0f);
    g.DrawPath(&whiteWidePen, &ladderLines);
    g.FillPath(&whiteBrush, &ladderLabels);
    // The sky pointer stays on the circle's top and turns with the bank.
    const PointF pointer[3] = {{0, p - 130}, {-10, p - 114}, {10, p - 114}};
    g.DrawPolygon(&whiteWidePen, pointer, 3);
}

// Where the nose may go before the angle of attack reaches its limit; at low
// speed a fixed 15 degrees nose up.
void Pfd::drawPitchLimit(Graphics& g, float pitch) {
    const AirDataReading& air = neighbours.air;
    const float a = air.ias >= 100 ? air.angleOfAttack - air.angleOfAttackLimit : -15 - pitch;
    g.ResetTransform();
    g.ResetClip();
    g.TranslateTransform(CX, CY);
    g.SetClip(&attitudeClip);
    g.TranslateTransform(0, a * PIXELS_PER_DEGREE);
    g.DrawPath(&yellowPen, &pitchLimitIndicator);
}

// The attitudes a resolution advisory forbids, fixed to the aircraft symbol:
// a vertical speed above the present one lies higher, where the nose-up
// attitudes are.
void Pfd::drawTcasCues(Graphics& g) {
    const PfdNeighbours& n = neighbours;
    PitchCue cues[2];
    int count = 0;
    if (n.tcas.test) {
        cues[0] = {false, 0};
        count = 1;
    } else if (n.tcas.advisory) {
        count = cuesOfAdvisory(n.tcas.kind, cues);
    }
    if (count == 0) return;
    g.ResetTransform();
    g.ResetClip();
    g.TranslateTransform(CX, CY);
    g.SetClip(&attitudeClip);
    const float perDegree = vsPerDegree.lookup(n.air.baroAltitude, 0);
    for (int i = 0; i < count; ++i) {
        const float e = (n.irs.verticalSpeed - cues[i].fpm) / perDegree * PIXELS_PER_DEGREE;
        const float end = cues[i].above ? e - 400 : e + 400;
        const PointF line[4] = {{-130, end}, {-20, e}, {20, e}, {130, end}};
        g.DrawLines(&redPen, line, 4);
    }
}

void Pfd::drawDirectorBars(Graphics& g, float pitch, float roll) {
    const FlightModeReading& m = neighbours.modes;
    const float x = std::clamp(float(-130 * std::sin((m.rollCommand - roll) * RADIANS_PER_DEGREE)), -100.0f, 100.0f);
    const float y = (m.pitchCommand - pitch) * PIXELS_PER_DEGREE;
    g.SetClip(&attitudeClip);
    if (m.rollMode != 0) g.DrawLine(&directorPen, x, -64.0f, x, 64.0f);
    if (m.pitchMode != 0) g.DrawLine(&directorPen, -64.0f, y, 64.0f, y);
}
