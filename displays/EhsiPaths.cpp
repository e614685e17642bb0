// The EHSI's fixed shapes, built once by its constructor.
#include <cmath>
#include <string>

#include "core/Units.h"
#include "displays/Ehsi.h"
#include "platform/gfx/Matrix.h"

using namespace platform::gfx;

namespace {

void addEhsiPolygon(GraphicsPath& path, std::initializer_list<PointF> points) {
    // AddPolygon closes the figure, so the last point joins back to the first.
    path.AddPolygon(points.begin(), int(points.size()));
}

// The StartFigure calls on both sides keep this polyline open and stop it joining the figure
// before it or the one added after it.
void addOpenLines(GraphicsPath& path, std::initializer_list<PointF> points) {
    path.StartFigure();
    path.AddLines(points.begin(), int(points.size()));
    path.StartFigure();
}

// Wrapped in StartFigure like addOpenLines, so each segment stands alone in the path.
void addEhsiSegment(GraphicsPath& path, float x1, float y1, float x2, float y2) {
    path.StartFigure();
    path.AddLine(x1, y1, x2, y2);
    path.StartFigure();
}

// A radial tick at a heading, between two radii.
void addTick(GraphicsPath& path, int degrees, float inner, float outer) {
    // Headings run clockwise from straight up on a y-down screen: x = r·sin, y = −r·cos. For
    // example, 0° gives (0, −r) above the centre and 90° gives (r, 0) to its right.
    const float s = float(std::sin(degrees * RADIANS_PER_DEGREE)), c = float(std::cos(degrees * RADIANS_PER_DEGREE));
    addEhsiSegment(path, inner * s, -inner * c, outer * s, -outer * c);
}

void addCircle(GraphicsPath& path, float x, float y, float diameter) {
    // AddEllipse takes the bounding box's corner, so half the diameter is taken off each
    // coordinate to centre the circle on (x, y).
    path.AddEllipse(x - diameter / 2, y - diameter / 2, diameter, diameter);
}

// Ticks every 10 degrees from long to the radius, every 5 between them from short.
void addRoseTicks(GraphicsPath& path, float radius, float longTick, float shortTick) {
    // This adds 72 ticks. For example, d = 10 runs from radius − longTick to the radius, and d =
    // 15 from radius − shortTick.
    for (int d = 0; d < 360; d += 5) addTick(path, d, radius - (d % 10 == 0 ? longTick : shortTick), radius);
}

// "0", "3" ... "33" every 30 degrees, each laid out in the box straight up and turned to its heading.
void addRoseNumbers(GraphicsPath& path, const FontFamily& family, float size, const RectF& box,
                    const StringFormat& format) {
    for (int d = 0; d < 360; d += 30) {
        // d / 10 gives the label, so 30° shows "3" and 330° shows "33".
        const std::u16string text = ehsiText(std::to_string(d / 10).c_str());
        // Laid out at the origin's height, then moved up: the layer's text
        // outlines go missing when laid out far from the origin.
        GraphicsPath number;
        number.AddString(text.c_str(), int(text.size()), &family, FontStyleBold, size,
                         RectF{box.X, 0, box.Width, box.Height}, &format);
        Matrix turn;
        turn.Translate(0, box.Y);
        // Appended after the translation, the turn swings the number about the rose's centre
        // rather than about its own box. For example, the 90° number ends up to the right of the
        // centre, box.Y away.
        turn.Rotate(float(d), MatrixOrderAppend);
        number.Transform(&turn);
        // The final false keeps each number a separate figure, not joined to the last one.
        path.AddPath(&number, false);
    }
}

// The heading box of the arc, its top y0 (R + 32 above the centre) moved by dy.
void addArcHeadingBox(GraphicsPath& path, float r, float dy) {
    // The seven points run from the top-left corner down and in to a notch whose tip, at (0, −r +
    // dy), touches the rose. Being open lines, no segment joins the two top corners.
    addOpenLines(path, {{-28, -r - 32 + dy}, {-28, -r - 12 + dy}, {-12, -r - 12 + dy}, {0, -r + dy},
                        {12, -r - 12 + dy}, {28, -r - 12 + dy}, {28, -r - 32 + dy}});
}

// The ADF pointers of a rose of radius r, the tips at t from the centre.
void addAdfSingle(GraphicsPath& path, float r, float t) {
    // Head: a shaft from the tip at −t to 52 − r, then a chevron and a crossbar at 47 − r. Tail: a
    // shaft from t to r − 52 and a chevron whose point is at r − 10.
    addEhsiSegment(path, 0, -t, 0, 52 - r);
    addOpenLines(path, {{-8, 10 - r}, {0, -t}, {8, 10 - r}});
    addEhsiSegment(path, -8, 47 - r, 8, 47 - r);
    addEhsiSegment(path, 0, t, 0, r - 52);
    addOpenLines(path, {{-8, t}, {0, r - 10}, {8, t}});
}

void addAdfDouble(GraphicsPath& path, float r, float t) {
    // Closed head outline: a 12-wide shaft from 10 − r to 44 − r, widening to a 24-wide crossbar
    // from 44 − r to 52 − r, with its point at −t.
    addEhsiPolygon(path, {{0, -t},
                      {6, 10 - r},
                      {6, 44 - r},
                      {12, 44 - r},
                      {12, 52 - r},
                      {-12, 52 - r},
                      {-12, 44 - r},
                      {-6, 44 - r},
                      {-6, 10 - r}});
    // The two tail halves are mirror images in x. Between them, the open outline below draws the
    // tail's shaft from r − 18 to r − 52.
    addEhsiPolygon(path, {{0, r - 14}, {12, t}, {12, r - 12}, {0, r - 24}});
    addEhsiPolygon(path, {{0, r - 14}, {-12, t}, {-12, r - 12}, {0, r - 24}});
    addOpenLines(path, {{-6, r - 18}, {-6, r - 46}, {0, r - 52}, {6, r - 46}, {6, r - 18}});
}

}  // namespace

void Ehsi::buildPaths() {
    addRoundedRect(20, 6, 440, 530, 10, screenShape);

    // Arc mode. Its rose numbers are laid out in a box whose top sits a fixed 360 px above the
    // centre; that position does not depend on arcRadius.
    const float arc = arcRadius;
    addCircle(arcRose, 0, 0, 2 * arc);
    addRoseTicks(arcRose, arc, 20, 12);
    addRoseNumbers(arcRoseNumbers, narrow, 26, RectF{-20, -360, 40, 28}, centred);
    addArcHeadingBox(arcHeadingBox, arc, 0);

    // s80 ≈ 492.4 and s10 ≈ 86.8. The wedge runs from the centre out 500 px at 10° above the
    // horizontal on each side, then straight up to y = −500.
    const float s80 = 500 * float(std::sin(80 * RADIANS_PER_DEGREE)), s10 = 500 * float(std::sin(10 * RADIANS_PER_DEGREE));
    addEhsiPolygon(expandedClipWedge, {{0, 0}, {-s80, -s10}, {-s80, -500}, {s80, -500}, {s80, -s10}});

    // The deviation dots have a diameter of 8. The normal scale has dots at ±32 and ±64; the
    // expanded scale keeps only ±64.
    for (float x : {-64.0f, -32.0f, 32.0f, 64.0f}) addCircle(deviationScale, x, 0, 8);
    for (float x : {-64.0f, 64.0f}) addCircle(deviationScaleExpanded, x, 0, 8);
    for (float y : {-80.0f, -40.0f, 40.0f, 80.0f}) addCircle(glideslopeScale, 0, y, 8);
    glideslopeScale.AddRectangle(RectF{-10, -4, 20, 8});

    // The tail is a bar from 60 to 84 below the centre. The head reaches from 60 above the centre
    // to a point at 89.
    vorPointer.AddRectangle(RectF{-5, 60, 10, 24});
    addEhsiPolygon(vorPointer, {{-5, -60}, {-5, -84}, {0, -89}, {5, -84}, {5, -60}});

    // In arc mode the ADF tips sit 2 px inside the rose.
    addAdfSingle(adf1Arc, arc, arc - 2);
    addAdfDouble(adf2Arc, arc, arc - 2);

    const float full = fullRadius;
    addRoseTicks(fullRose, full, 20, 12);
    addRoseNumbers(fullRoseNumbers, narrow, 26, RectF{-20, 20 - full, 44, 28}, centred);
    // Eight marks, one every 45°, stand outside the rose from full + 2 to full + 18.
    for (int d = 0; d < 360; d += 45) addTick(fullRoseMarks, d, full + 2, full + 18);
    addEhsiPolygon(fullHeadingBox, {{-28, -full - 60},
                                {-28, -full - 30},
                                {-12, -full - 30},
                                {0, -full - 18},
                                {12, -full - 30},
                                {28, -full - 30},
                                {28, -full - 60}});
    // The head's point is at 15 − full. Its shaft runs down to a 30-wide crossbar between −80 and
    // −70, and the shape ends at −60. The tail below starts at +60, leaving the band between ±60
    // empty.
    addEhsiPolygon(fullCourseArrow, {{0, 15 - full},
                                 {5, 20 - full},
                                 {5, -80},
                                 {15, -80},
                                 {15, -70},
                                 {5, -70},
                                 {5, -60},
                                 {-5, -60},
                                 {-5, -70},
                                 {-15, -70},
                                 {-15, -80},
                                 {-5, -80},
                                 {-5, 20 - full}});
    addEhsiPolygon(fullCourseArrow, {{0, full - 15}, {5, full - 20}, {5, 60}, {-5, 60}, {-5, full - 20}});
    // In full-rose mode the ADF tips reach 10 px beyond the rose.
    addAdfSingle(adf1Full, full, full + 10);
    addAdfDouble(adf2Full, full, full + 10);

    const float centre = centredRadius;
    addAdfSingle(adf1Centred, centre, centre - 2);
    addAdfDouble(adf2Centred, centre, centre - 2);
    // Ticks are drawn every 10° except at multiples of 30°, where the numbers stand.
    for (int d = 0; d < 360; d += 10)
        if (d % 30 != 0) addTick(centredRose, d, centre - 17, centre);
    addRoseNumbers(centredRoseNumbers, narrow, 20, RectF{-20, -centre - 3, 40, 28}, centred);
    // This box is built from arcRadius rather than centredRadius, moved 130 px down, so its top is
    // at −arc + 98.
    addArcHeadingBox(centredHeadingBox, arc, 130);
}
