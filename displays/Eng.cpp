/*
 * Draws the engine display's moving pointers. Each value is clamped to its dial's range and
 * rounded to one of the dial's steps, and that step is turned into an angle between the dial's two
 * end angles. Dashes are then drawn along the radius at that angle, around the dial's centre.
 * update only keeps the aircraft; draw reads it when it runs. The N1, EGT, N2 and fuel-flow dials
 * need DC power, while the N1 limit, oil, vibration and hydraulic dials need either AC main bus.
 * Hydraulic pressure first goes through a piecewise scale to a position, which the HYDRAULIC dial
 * takes one to one as its angle.
 */
#include "displays/Eng.h"

#include <cmath>

#include "core/Units.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesInstruments.h"
#include "systems/Electric.h"

using namespace platform::gfx;

namespace {

// Where each pointer kind's dashes stand along the radius, px from the centre.
constexpr float COARSE_DASHES[][2] = {{31, 33.5f}, {35, 37.5f}, {39, 41.5f}};
constexpr float FINE_DASHES[][2] = {{29, 31.5f}, {32.7f, 35.2f}, {36.4f, 38.9f}};
constexpr float SMALL_DASHES[][2] = {{24.5f, 27}, {28.5f, 31}, {32.5f, 35}};
// The limit marker has two dashes, reaching beyond the end of every pointer kind's dashes.
constexpr float LIMIT_DASHES[][2] = {{40, 42.5f}, {44, 46.5f}};

}  // namespace

int Eng::step(const Dial& dial, float value) {
    // A value that is not a number stands at the minimum, as the limit would put it.
    double v = std::isnan(value) ? dial.min : double(value);
    if (v < dial.min) v = dial.min;
    if (v > dial.max) v = dial.max;
    // x counts steps from the minimum. For N1 (0 to 120 in 80 steps, 1.5 each), 50 gives x = 33.3,
    // which becomes step 33, and 50.25 gives 33.5, which becomes step 34.
    const double x = (v - dial.min) / ((double(dial.max) - dial.min) / dial.steps);
    const double whole = std::floor(x);
    return int(whole) + (x - whole >= 0.5 ? 1 : 0);
}

float Eng::stepAngle(const Dial& dial, int k) {
    // For N1, step 40 gives −43 + 40 × 266 / 80 = 90°, which points straight down on the y-down
    // screen.
    return dial.fromAngle + float(k) * (dial.toAngle - dial.fromAngle) / float(dial.steps);
}

float Eng::hydraulicDialPosition(float psi) {
    float p = std::isnan(psi) ? 0.0f : psi;
    if (p < 0) p = 0;
    if (p > 4000) p = 4000;
    // The four pieces meet at 1000 → 90, 2000 → 135 and 3000 → 220, and end at 4000 → 306. For
    // example, 2500 psi gives 135 + 42.5 = 177.5.
    if (p < 1000) return 54 + p * 0.036f;
    if (p < 2000) return 90 + (p - 1000) * 0.045f;
    if (p < 3000) return 135 + (p - 2000) * 0.085f;
    return 220 + (p - 3000) * 0.086f;
}

void Eng::update(Aircraft* a) {
    aircraft = a;
    updated = true;
}

void Eng::loadSettings(Aircraft* a) {
    // A null aircraft returns before the base class's settings are read.
    if (!a) return;
    PanelElement::loadSettings(a);
    readFrameRate(a, DISPLAY_KEY);
}

void Eng::updatePower(Aircraft* a) { unpowered = !isDcPowerAvailable(a); }

void Eng::draw(DeviceContext* context, int, int, bool inhibit) {
    if (!drawsFrame(context)) return;
    drawOrBlack(context, inhibit, [this](Graphics& g) {
        clear(&g, WIDTH, HEIGHT);
        applyQuality(g);
        g.SetPixelOffsetMode(PixelOffsetModeNone);
        // SourceCopy makes the dashes replace the pixels beneath them instead of blending with
        // them.
        g.SetCompositingMode(CompositingModeSourceCopy);
        if (isDcPowerAvailable(aircraft)) {
            const bool inKg = isFuelShownInKg(aircraft);
            for (int e = 0; e < 2; ++e) {
                const EngineGauges gauges = engineGauges(aircraft, e + 1);
                drawPointer(g, N1, N1_CENTRES[e], gauges.n1);
                drawPointer(g, EGT, EGT_CENTRES[e], gauges.egt);
                drawPointer(g, N2, N2_CENTRES[e], gauges.n2);
                // Fuel flow is shown in thousands, on a 0–6 dial in kg or a 0–12 dial in lb.
                drawPointer(g, inKg ? FUEL_FLOW_KG : FUEL_FLOW_LB, FUEL_FLOW_CENTRES[e],
                            shownFuelFlow(aircraft, e + 1) * 0.001f);
            }
        }
        if (isBusPowered(aircraft, AC_MAIN_BUS_1) || isBusPowered(aircraft, AC_MAIN_BUS_2)) {
            // Without an FMS there is no limit to mark.
            float limit = 0;
            if (fmsFullN1Limit(aircraft, limit))
                for (const PointF& centre : N1_CENTRES) drawPointer(g, N1_LIMIT, centre, limit);
            for (int e = 0; e < 2; ++e) {
                const EngineGauges gauges = engineGauges(aircraft, e + 1);
                drawPointer(g, OIL_PRESSURE, OIL_PRESSURE_CENTRES[e], gauges.oilPressure);
                drawPointer(g, OIL_TEMPERATURE, OIL_TEMPERATURE_CENTRES[e], gauges.oilTemperature);
                drawPointer(g, VIBRATION, VIBRATION_CENTRES[e], gauges.vibration);
            }
            for (int s = 0; s < 2; ++s)
                drawPointer(g, HYDRAULIC, HYDRAULIC_CENTRES[s], hydraulicDialPosition(hydraulicPressure(aircraft, s + 1)));
        }
    });
}

void Eng::drawPointer(Graphics& g, const Dial& dial, PointF centre, float value) {
    if (dial.pointer == Pointer::Limit) {
        // Half a step down, then both sides of that step: the marker straddles the limit.
        const float halfStep = (dial.max - dial.min) / float(dial.steps) / 2;
        const int k = step(dial, value - halfStep);
        drawDashes(g, limitPen, centre, stepAngle(dial, k), LIMIT_DASHES, 2);
        drawDashes(g, limitPen, centre, stepAngle(dial, k + 1), LIMIT_DASHES, 2);
        return;
    }
    // Any kind other than Fine or Small, including Coarse, uses the coarse radii.
    const float(*dashes)[2] = dial.pointer == Pointer::Fine    ? FINE_DASHES
                              : dial.pointer == Pointer::Small ? SMALL_DASHES
                                                               : COARSE_DASHES;
    drawDashes(g, pointerPen, centre, stepAngle(dial, step(dial, value)), dashes, 3);
}

void Eng::drawDashes(Graphics& g, const Pen& pen, PointF centre, float angle, const float (*dashes)[2], int count) {
    const double c = std::cos(angle * RADIANS_PER_DEGREE);
    const double s = std::sin(angle * RADIANS_PER_DEGREE);
    for (int i = 0; i < count; ++i) {
        const float r1 = dashes[i][0], r2 = dashes[i][1];
        // cos goes to x and sin to y, so on the y-down screen a larger angle turns clockwise.
        g.DrawLine(&pen, centre.X + float(r1 * c), centre.Y + float(r1 * s), centre.X + float(r2 * c),
                   centre.Y + float(r2 * s));
    }
}
