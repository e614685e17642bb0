// The attitude display's fixed shapes, built at its first update.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/Units.h"
#include "displays/Pfd.h"

using namespace platform::gfx;

namespace {

void addPfdPolygon(GraphicsPath& path, std::initializer_list<PointF> points) {
    path.AddPolygon(points.begin(), int(points.size()));
}

// A line of its own (not joined to the figure before it).
void addPfdSegment(GraphicsPath& path, float x1, float y1, float x2, float y2) {
    path.StartFigure();
    path.AddLine(x1, y1, x2, y2);
}

// A tick of the roll scale at a bank angle, from one radius to another.
void addRollTick(GraphicsPath& path, float degrees, float inner, float outer) {
    const float s = float(std::sin(degrees * RADIANS_PER_DEGREE)), c = float(std::cos(degrees * RADIANS_PER_DEGREE));
    addPfdSegment(path, inner * s, -inner * c, outer * s, -outer * c);
}

}  // namespace

void Pfd::buildPaths() {
    const float step = pitchScale;  // one ladder step, 10 degrees

    attitudeCircle.AddEllipse(float(ellipseBox[0]), float(ellipseBox[1]), float(ellipseBox[2]), float(ellipseBox[3]));
    attitudeClip.MakeInfinite();
    attitudeClip.Intersect(&attitudeCircle);
    attitudeClip.Intersect(RectF{-112, -130, 224, 260});

    // Ten-degree lines with their labels on both sides, then the short lines
    // between them away from the horizon, and around the horizon on both sides.
    for (int n = -9; n <= 9; ++n) {
        if (n == 0) continue;
        const float y = step * float(n);
        addPfdSegment(ladderLines, -32, y, 32, y);
        const std::string label = std::to_string(std::abs(n)) + "0";
        const std::u16string text(label.begin(), label.end());
        for (float x : {32.0f, -55.0f})
            ladderLabels.AddString(text.c_str(), int(text.size()), &narrow, FontStyleBold, 18, PointF{x, y},
                                   &textFormat);
    }
    auto shortLines = [&](float y, float away) {
        addPfdSegment(ladderLines, -22, y + away * 29.0f, 22, y + away * 29.0f);
        addPfdSegment(ladderLines, -12, y + away * 14.5f, 12, y + away * 14.5f);
        addPfdSegment(ladderLines, -12, y + away * 43.5f, 12, y + away * 43.5f);
    };
    for (int n = -9; n <= 8; ++n)
        if (n != 0) shortLines(step * float(n), n > 0 ? 1.0f : -1.0f);
    shortLines(0, 1);
    shortLines(0, -1);

    addPfdSegment(pitchLimitIndicator, -16, 10, -16, 0);
    pitchLimitIndicator.AddLine(-16, 0, -45, 0);
    addPfdSegment(pitchLimitIndicator, 16, 10, 16, 0);
    pitchLimitIndicator.AddLine(16, 0, 45, 0);
    for (float x : {45.0f, 41.0f, 37.0f, 33.0f}) {
        addPfdSegment(pitchLimitIndicator, x, 0, x + 2, -8);
        addPfdSegment(pitchLimitIndicator, -x, 0, -x - 2, -8);
    }

    addPfdPolygon(aircraftSymbol, {{-78, -3.5f}, {-20, -3.5f}, {-20, 20}, {-27, 20}, {-27, 3.5f}, {-78, 3.5f}});
    addPfdPolygon(aircraftSymbol, {{78, -3.5f}, {20, -3.5f}, {20, 20}, {27, 20}, {27, 3.5f}, {78, 3.5f}});
    aircraftSymbol.AddRectangle(RectF{-3, -3, 7, 7});

    addPfdPolygon(rollScale, {{0, -131}, {-10, -147}, {10, -147}});
    for (float bank : {10.0f, 20.0f, 45.0f, 60.0f}) {
        addRollTick(rollScale, bank, 128, 141);
        addRollTick(rollScale, -bank, 128, 141);
    }
    addRollTick(rollScale, 30, 128, 150);
    addRollTick(rollScale, -30, 128, 150);

    addPfdPolygon(speedBox, {{39, 170}, {74, 170}, {74, 185}, {81, 190}, {74, 195}, {74, 210}, {39, 210}});
}
