/*
 * Implements the EHSI for one side. update snapshots what the picture needs from the other systems
 * into neighbours, then step advances the latches that depend on it: the expanded deviation scale,
 * the wind display and the map centre. render draws with a device context: it optionally re-reads,
 * sets the map scale and draws the selected mode, then the IRS difference, ground speed and true
 * airspeed, and TCAS texts. Without a context it only steps the drawn state, so those latches keep
 * following. Mode and range sit in the EhsiRecord base, saved per side.
 */
#include "displays/Ehsi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/Fonts.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"

using namespace platform::gfx;

namespace {


// The course deviation moves to the expanded scale once within 0.6 dot and
// back beyond 0.9 dot.
constexpr float EXPAND_DOTS = 0.6f;
constexpr float CONTRACT_DOTS = 0.9f;
// The wind shows from 6 kt and goes below 4 kt.
constexpr float WIND_SHOWN = 6.0f;
constexpr float WIND_GONE = 4.0f;

// A pen of width 2 in the colour, its dash and gap lengths alternating as listed.
Pen dashed(ARGB colour, std::initializer_list<REAL> dashes) {
    Pen p{Color(colour), 2.0f};
    p.SetDashPattern(dashes.begin(), int(dashes.size()));
    return p;
}

}  // namespace

// Widens each byte unchanged to a UTF-16 unit, so the bytes are read as Latin-1 text.
std::u16string ehsiText(const char* s) {
    std::u16string t;
    for (const char* c = s; *c; ++c) t.push_back(char16_t(static_cast<unsigned char>(*c)));
    return t;
}

Ehsi::Ehsi(Aircraft* aircraft, int sideNumber)
    : pens{Pen(Color(WHITE_F5), 2.5f),
           Pen(Color(WHITE_F5), 2.0f),
           Pen(Color(CYAN), 2.0f),
           Pen(Color(MAGENTA), 2.0f),
           Pen(Color(MAGENTA), 2.5f),
           Pen(Color(YELLOW), 2.0f),
           Pen(Color(RED), 2.0f),
           Pen(Color(AMBER), 2.0f),
           Pen(Color(GREEN), 2.0f),
           Pen(Color(GREEN), 3.0f),
           dashed(GREEN, {6, 4}),
           dashed(MAGENTA, {8, 12}),
           dashed(WHITE_F5, {5, 2}),
           dashed(WHITE_F5, {6, 3}),
           dashed(CYAN, {6, 3}),
           dashed(MAGENTA, {20, 12, 8, 12}),
           dashed(GREEN, {8, 5, 3, 5}),
           dashed(GREEN, {8, 4, 3, 4, 3, 4})},
      narrow(u"Arial Narrow", getPrivateFonts()),
      font16(&narrow, 16, FontStyleBold, UnitPixel),
      font18(&narrow, 18, FontStyleBold, UnitPixel),
      font20(&narrow, 20, FontStyleBold, UnitPixel),
      font22(&narrow, 22, FontStyleBold, UnitPixel),
      font24(&narrow, 24, FontStyleBold, UnitPixel),
      font28(&narrow, 28, FontStyleBold, UnitPixel),
      font30(&narrow, 30, FontStyleBold, UnitPixel),
      arial26(&arial, 26, FontStyleBold, UnitPixel),
      arial28(&arial, 28, FontStyleBold, UnitPixel),
      side(sideNumber),
      aircraft_(aircraft) {
    // The centred format aligns text to the middle of its rectangle both ways.
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    buildPaths();
    setBrightness(276);
}

// Stores the brightness under this side's key when the display goes away.
Ehsi::~Ehsi() { writeBrightness(aircraft_, displayKey()); }

void Ehsi::loadSettings(Aircraft* aircraft) { loadDisplaySettings(aircraft, displayKey()); }
void Ehsi::updatePower(Aircraft* aircraft) { updateSidePower(aircraft, side); }
void Ehsi::addElectricalLoad(Aircraft*, ElectricalLoads& loads) { addSideLoad(loads, side); }

void Ehsi::click() { playSound(aircraft_, CLICK_SOUND, true); }

// Mode moves one step within 0 to MAX_MODE and clicks only when it changes.
void Ehsi::modeUp() {
    if (mode >= MAX_MODE) return;
    ++mode;
    click();
}

void Ehsi::modeDown() {
    if (mode <= 0) return;
    --mode;
    click();
}

// The click sounds only on a real change, so pressing at either limit is silent.
void Ehsi::setRange(std::int64_t nm) {
    const std::int32_t value = std::int32_t(std::clamp<std::int64_t>(nm, MIN_RANGE, MAX_RANGE));
    if (value == range) return;
    range = value;
    click();
}

// The doubling is done in 64 bits, so a large range clamps instead of overflowing. Halving
// truncates: 5 becomes 2 before the clamp.
void Ehsi::rangeUp() { setRange(std::int64_t(range) * 2); }
void Ehsi::rangeDown() { setRange(range / 2); }

void Ehsi::fillBackground(Graphics* graphics) {
    if (!graphics) return;
    graphics->Clear(Color(BLACK));
    // The black clear leaves everything outside the screen shape black.
    const SolidBrush background{Color(backgroundColor)};
    graphics->FillPath(&background, &screenShape);
}

void Ehsi::saveState(FlightFileContext* context) {
    char key[16];
    // One record per side, for example "data.2" for side 2.
    std::snprintf(key, sizeof key, "data.%d", side);
    saveRecord<EhsiRecord>(context, SECTION, key, *this);
}

void Ehsi::loadState(FlightFileContext* context) {
    char key[16];
    std::snprintf(key, sizeof key, "data.%d", side);
    // The record is loaded into a copy, so the clamps run before any value reaches the display.
    EhsiRecord r = *this;
    loadRecord(context, SECTION, key, r);
    // A damaged flight must not leave a mode that draws nothing, nor a range
    // the selector could never reach (0 would make the scale infinite).
    r.mode = std::clamp(r.mode, 0, MAX_MODE);
    r.range = std::clamp(r.range, MIN_RANGE, MAX_RANGE);
    // Assigns only the EhsiRecord part and leaves the rest of the display's state alone.
    static_cast<EhsiRecord&>(*this) = r;
}

// A null aircraft gives time 0. Every other reading is taken through its query whatever the
// pointer.
void Ehsi::readNeighbours(Aircraft* a) {
    EhsiNeighbours& n = neighbours;
    n.now = a ? a->getTime() : 0;
    n.irs = ehsiIrs(a, side);
    n.irsUnit[0] = ehsiIrsUnit(a, 1);
    n.irsUnit[1] = ehsiIrsUnit(a, 2);
    n.radio[0] = ehsiRadio(a, 1);
    n.radio[1] = ehsiRadio(a, 2);
    n.trueAirspeed = trueAirspeed(a);
    n.baroAltitude = float(baroAltitude(a));
    n.zuluSeconds = zuluTimeSeconds(a);
    n.gpsGroundSpeed = float(gpsGroundSpeed(a));
    n.gpsTrack = gpsTrackB(a);
    n.mcpHeading = autopilotMcpHeading(a);
    n.mcpAltitude = autopilotMcpAltitude(a);
    n.fms = ehsiFms(a);
    n.planCentreKnown = fmsPlanCentre(a, n.planLatitude, n.planLongitude);
    n.tcas = ehsiTraffic(a);
    n.radar = ehsiRadar(a);
    n.route = fmsRouteState(a);
    n.nearby = fmsNearbyNavdata(a);
    n.fixInfo = fmsFixInfo(a);
}

void Ehsi::update(Aircraft* aircraft) {
    readNeighbours(aircraft);
    step();
}

void Ehsi::step() {
    const EhsiNeighbours& n = neighbours;
    // Side 2 reads the second radio, and every other side reads the first.
    const EhsiRadioReading& half = n.radio[side == 2 ? 1 : 0];
    // Full deflection of 127 is 2.5 dots on an ILS and 2 dots otherwise. A raw value of 38 on an
    // ILS gives about 0.75 dots, between the two thresholds, so the scale keeps its state.
    const float dots = half.nav.courseDeviation / 127.0f * (half.nav.ils ? 2.5f : 2.0f);
    if (!deviationExpanded) {
        if (half.nav.navSignal && std::fabs(dots) <= EXPAND_DOTS) deviationExpanded = 1;
    } else if (std::fabs(dots) > CONTRACT_DOTS || !half.nav.navSignal) {
        deviationExpanded = 0;
    }

    if (!windValid) {
        // At 5 kt the wind keeps whatever state it had. Invalid ground speed hides it at once.
        if (!n.irs.groundSpeedInvalid && n.irs.windSpeed >= WIND_SHOWN) windValid = 1;
    } else if (n.irs.groundSpeedInvalid || n.irs.windSpeed < WIND_GONE) {
        windValid = 0;
    }

    // Only side 1 in PLAN centres on the FMS plan centre, and only when one is known. Every other
    // case centres on the FMS position.
    if (side == 1 && mode == PLAN && n.planCentreKnown) {
        centreLatitude = n.planLatitude;
        centreLongitude = n.planLongitude;
    } else {
        centreLatitude = n.fms.latitude;
        centreLongitude = n.fms.longitude;
    }
    updated = true;
}

// draw takes fresh readings. drawOnReadings uses the snapshot already in neighbours.
void Ehsi::draw(DeviceContext* context, int, int, bool inhibit) { render(context, inhibit, true); }

void Ehsi::drawOnReadings(DeviceContext* context, bool inhibit) { render(context, inhibit, false); }

void Ehsi::render(DeviceContext* context, bool inhibit, bool read) {
    if (!context) {
        stepWithoutPicture(inhibit, [this, read] {
            // Only what the latches read: the rest of a reading is the picture's.
            if (read) {
                // Without a picture, only the IRS units and the FMS reading are refreshed, because
                // the IRS difference latches read nothing else.
                neighbours.irsUnit[0] = ehsiIrsUnit(aircraft_, 1);
                neighbours.irsUnit[1] = ehsiIrsUnit(aircraft_, 2);
                neighbours.fms = ehsiFms(aircraft_);
            }
            stepDrawnState();
        });
        return;
    }
    drawFrame(context, inhibit, WIDTH, HEIGHT, screenShape, [this, read](Graphics& g) {
        if (read) readNeighbours(aircraft_);
        // The scale is set before any mode draws, since the map modes read mapScale.
        stepMapScale();
        switch (mode) {
            case FULL_NAV: drawFullNav(g); break;
            case FULL_VOR: drawFullVor(g); break;
            case EXP_NAV: drawExpandedNav(g); break;
            case EXP_VOR: drawExpandedVor(g); break;
            case MAP: drawMap(g); break;
            case CTR_MAP: drawCentredMap(g); break;
            case PLAN: drawPlan(g); break;
            default: break;
        }
        if (showsIrsDifference()) drawIrsDifference(g);
        // The transform and clip that the mode drawings leave are dropped, so the texts after this
        // use screen coordinates.
        g.ResetTransform();
        g.ResetClip();
        drawGsTas(g);
        drawTcasTexts(g);
    });
}

// Range in nm maps to arcRadius in the arc modes and to twice centredRadius in CTR_MAP. With
// centredRadius 100 and range 40, the scale is 5 per nm, so the circle spans 20 nm. The full modes
// leave the scale unchanged.
void Ehsi::stepMapScale() {
    if (mode == EXP_NAV || mode == EXP_VOR || mode == MAP || mode == PLAN)
        mapScale = arcRadius / float(range);
    else if (mode == CTR_MAP)
        mapScale = 2 * centredRadius / float(range);
}

bool Ehsi::showsIrsDifference() const { return mode == FULL_NAV || mode == EXP_NAV || mode == MAP || mode == CTR_MAP; }

// Runs the same latch steps as drawIrsDifference, so the latches do not freeze while no picture is
// drawn.
void Ehsi::stepDrawnState() {
    stepMapScale();
    if (!showsIrsDifference()) return;
    double distance = 0, course = 0;
    stepIrsDifference(0, irsLDifference, distance, course);
    stepIrsDifference(1, irsRDifference, distance, course);
}

void Ehsi::stepIrsDifference(int unit, std::uint8_t& latch, double& distance, double& course) const {
    const EhsiIrsReading& irs = neighbours.irsUnit[unit];
    const EhsiFmsReading& fms = neighbours.fms;
    // A unit not in state 7 clears its latch and leaves distance and course unchanged.
    if (irs.state != 7) {
        latch = 0;
        return;
    }
    distance = gcDistance(fms.latitude, fms.longitude, irs.latitude, irs.longitude);
    // A zero distance gives course 0 instead of asking for a course between coincident points.
    course = distance > 0 ? gcCourse(fms.latitude, fms.longitude, irs.latitude, irs.longitude) : 0;
    // The latch sets from 0.5 and clears below 0.4. At 0.45 it keeps its last state.
    if (distance >= 0.5)
        latch = 1;
    else if (distance < 0.4)
        latch = 0;
}

void Ehsi::drawIrsDifference(Graphics& g) {
    std::uint8_t* latches[2] = {&irsLDifference, &irsRDifference};
    const char* letters[2] = {"L", "R"};
    for (int unit = 0; unit < 2; ++unit) {
        double distance = 0, course = 0;
        stepIrsDifference(unit, *latches[unit], distance, course);
        if (!*latches[unit]) continue;
        // L stands at y 485 and R 20 below it, both at x 410.
        const float y = unit == 0 ? 485.0f : 505.0f;
        at(g, 410, y);
        text(g, ehsiText(letters[unit]), font20, whiteBrush, 10, -10);
        char number[32];
        // One decimal: 12.34 shows as "12.3".
        std::snprintf(number, sizeof number, "%3.1lf", distance);
        textRight(g, ehsiText(number), font20, whiteBrush, -10, -10);
        at(g, 410, y, float(course));
        // The tip at (0, -7) points toward negative y of the frame that at() set up with the
        // course.
        const PointF arrow[] = {{-5, 7}, {5, 7}, {0, -7}};
        g.DrawPolygon(&pen(2), arrow, 3);
    }
}

void Ehsi::text(Graphics& g, const std::u16string& s, const Font& font, const Brush& brush, float x, float y) {
    g.DrawString(s.c_str(), int(s.size()), &font, PointF{x, y}, &brush);
}

float Ehsi::textWidth(Graphics& g, const std::u16string& s, const Font& font) {
    RectF box;
    g.MeasureString(s.c_str(), int(s.size()), &font, PointF{0, 0}, &box);
    return box.Width;
}

// Ends the text at x by shifting it left by its measured width.
void Ehsi::textRight(Graphics& g, const std::u16string& s, const Font& font, const Brush& brush, float x, float y) {
    text(g, s, font, brush, x - textWidth(g, s, font), y);
}

// Centres the text on x = 0 of the current transform.
void Ehsi::textCentred(Graphics& g, const std::u16string& s, const Font& font, const Brush& brush, float y) {
    text(g, s, font, brush, -textWidth(g, s, font) / 2, y);
}

void Ehsi::boxedText(Graphics& g, const std::u16string& s, const Font& font, const Brush& brush, float x, float y,
                     bool rightAligned) {
    RectF box;
    g.MeasureString(s.c_str(), int(s.size()), &font, PointF{0, 0}, &box);
    if (rightAligned) x -= box.Width;
    // The background-coloured box is filled behind the text so that it reads over the map. With
    // rightAligned, the box's right edge falls at x.
    g.FillRectangle(&backgroundBrush, x, y, box.Width, box.Height);
    text(g, s, font, brush, x, y);
}
