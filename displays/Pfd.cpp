/*
 * Runs one pilot's attitude display. update snapshots the aircraft's systems into neighbours, then
 * steps the Mach readout's hysteresis, the decision-height alert and the radio-altitude dial
 * latch. Draws go through the screen-shaped frame; draw re-reads the systems first, while
 * drawOnReadings uses the last snapshot. Without a device context, a call still steps the drawn
 * state as a draw would. The decision height is kept within its limits and saved per side in the
 * flight file.
 */
#include "displays/Pfd.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/FlightFile.h"
#include "module/Aircraft.h"
#include "module/Fonts.h"

using namespace platform::gfx;

namespace {

// Vertical speed per degree of pitch by barometric altitude; its two rows are
// equal, so the look-up takes row 0.
constexpr float VS_PER_DEGREE_TABLE[3 * 5] = {
    0, 0,   10000, 20000, 30000,  //
    0, 520, 600,   667,   775,    //
    1, 520, 600,   667,   775,
};


constexpr float DH_ARMING_HEIGHT = 2500.0f;  // ft of radio altitude
constexpr float DH_CLEARING_MARGIN = 75.0f;  // ft above the decision height, climbing
constexpr float DIAL_HEIGHT = 1000.0f;       // the dial shows once below it

}  // namespace

Pfd::Pfd(Aircraft* aircraft, int sideNumber)
    : narrow(u"Arial Narrow", getPrivateFonts()),
      font16(&narrow, 16, FontStyleBold, UnitPixel),
      font18(&narrow, 18, FontStyleBold, UnitPixel),
      font20(&narrow, 20, FontStyleBold, UnitPixel),
      font22(&narrow, 22, FontStyleBold, UnitPixel),
      font24(&narrow, 24, FontStyleBold, UnitPixel),
      font28(&narrow, 28, FontStyleBold, UnitPixel),
      side(sideNumber),
      vsPerDegree(VS_PER_DEGREE_TABLE, 3, 5),
      aircraft_(aircraft) {
    // A 10% rounding of the 420 × 344 screen gives 42 × 34 pixel corner ellipses.
    addRoundedRect(20, 6, 440, 350, 10, backgroundShape);
    // 276 gives a dark grey background until the preferences load.
    setBrightness(276);
}

// writeBrightness skips this when aircraft_ is null.
Pfd::~Pfd() { writeBrightness(aircraft_, displayKey()); }

void Pfd::loadSettings(Aircraft* aircraft) { loadDisplaySettings(aircraft, displayKey()); }
void Pfd::updatePower(Aircraft* aircraft) { updateSidePower(aircraft, side); }
void Pfd::addElectricalLoad(Aircraft*, ElectricalLoads& loads) { addSideLoad(loads, side); }

void Pfd::adjustDecisionHeight(std::int32_t delta) {
    // Summed wide, so that an extreme delta stops at the limit rather than wrapping.
    decisionHeight = std::int32_t(std::clamp<std::int64_t>(std::int64_t(decisionHeight) + delta,
                                                           MIN_DECISION_HEIGHT, MAX_DECISION_HEIGHT));
}

// Answers false in every case.
bool Pfd::resetDecisionHeightAlert() {
    dhAlert = false;
    dhArmed = false;
    return false;
}

// "dh.1" or "dh.2" holding the value, as the one key of its section.
struct Pfd::DecisionHeightKey {
    char name[16];
    std::int32_t value;
    FlightFileKey keys[2];
    DecisionHeightKey(int side, std::int32_t v) : value(v), keys{} {
        std::snprintf(name, sizeof name, "dh.%d", side);
        // The key points at this object's own name and value, so it serves only the one read or
        // write that builds it.
        keys[0] = {name, &value, 1, FLIGHT_KEY_INT32, sizeof value, 0};
    }
};

void Pfd::saveState(FlightFileContext* context) {
    DecisionHeightKey key(side, decisionHeight);
    writeFlightFileSection(context, SECTION, key.keys);
}

void Pfd::loadState(FlightFileContext* context) {
    DecisionHeightKey key(side, decisionHeight);
    readFlightFileSection(context, SECTION, key.keys);
    // A damaged flight must not set a height the knob could never reach.
    decisionHeight = std::clamp(key.value, MIN_DECISION_HEIGHT, MAX_DECISION_HEIGHT);
}

void Pfd::readNeighbours(Aircraft* a) {
    PfdNeighbours& n = neighbours;
    n.now = a ? a->getTime() : 0;
    n.irs = displayIrs(a, side);
    n.air = airData(a);
    n.radioAltitude = radioAltitude(a);
    n.displayedRadioAltitude = displayedRadioAltitude(a);
    n.radioAltimeterPowered = isRadioAltimeterPowered(a, side);
    n.nav = navReceiver(a, side);
    n.modes = flightModes(a);
    n.onGround = isOnGround(a);
    n.simulatorFlag = a && a->simVar572Set;
    n.flapAngle = flapAngle(a);
    n.annunciatorPower = isDcPowerAvailable(a);
    n.takeoff = fmsTakeoffSpeeds(a);
    n.vref = fmsApproachRef(a).vref;
    n.vnav = fmsVnavPath(a);
    // Must follow the air and vnav reads, since it converts the VNAV target Mach at the barometric
    // altitude just read.
    n.vnavMachCas = airDataCasFromMach(a, n.vnav.targetMach, n.air.baroAltitude);
    n.tcas = tcasAdvisory(a);
}

void Pfd::update(Aircraft* aircraft) {
    readNeighbours(aircraft);
    step();
}

void Pfd::step() {
    // Paths and text alignment are built only on the first step, before updated is set.
    if (!updated) {
        textFormat.SetLineAlignment(StringAlignmentCenter);
        buildPaths();
    }
    const float mach = neighbours.air.mach;
    // Hysteresis: the Mach readout shows from 0.40 and hides below 0.38. Between those it keeps
    // its last state, so 0.39 reached from 0.37 stays hidden.
    if (mach < 0.38f)
        showMach = false;
    else if (mach >= 0.40f)
        showMach = true;
    stepDecisionHeightAlert();
    stepRadioAltitudeDial();
    updated = true;
}

void Pfd::stepDecisionHeightAlert() {
    const PfdNeighbours& n = neighbours;
    const float ra = n.radioAltitude;
    const float vs = n.irs.verticalSpeed;
    // On the ground or above 2500 ft, an armed or alerting state cancels.
    if ((dhAlert || dhArmed) && (n.onGround || ra > DH_ARMING_HEIGHT)) {
        resetDecisionHeightAlert();
        return;
    }
    if (!dhArmed) {
        // Armed descending below 2500 ft on a navigating IRS.
        if (ra <= DH_ARMING_HEIGHT && vs < 0 && !n.irs.navInvalid) dhArmed = true;
        return;
    }
    // With DH 200, the alert sets below 200 ft in the air. It clears only above 275 ft while
    // climbing or with navigation invalid, so noise around 200 ft does not flicker it.
    if (dhAlert && ra > float(decisionHeight) + DH_CLEARING_MARGIN && (vs > 0 || n.irs.navInvalid))
        dhAlert = false;
    else if (!dhAlert && float(decisionHeight) > ra && !n.onGround)
        dhAlert = true;
}

void Pfd::stepRadioAltitudeDial() {
    const PfdNeighbours& n = neighbours;
    // The latch drops at lift-off or when annunciator power is lost.
    if ((wasOnGround && !n.onGround) || !n.annunciatorPower) raDialMode = false;
    wasOnGround = n.onGround;
    // The latch sets only when the radio altitude crosses down through 1000 ft, not while it
    // simply stays below.
    if (n.radioAltitude <= DIAL_HEIGHT && lastRadioAltitude > DIAL_HEIGHT && !raDialMode) raDialMode = true;
    lastRadioAltitude = n.radioAltitude;
}

void Pfd::draw(DeviceContext* context, int, int, bool inhibit) { render(context, inhibit, true); }

void Pfd::drawOnReadings(DeviceContext* context, bool inhibit) { render(context, inhibit, false); }

void Pfd::render(DeviceContext* context, bool inhibit, bool read) {
    if (!context) {
        // A draw with no context takes no picture, but it steps what a draw steps, under the same
        // updated, powered and not-inhibited test.
        stepWithoutPicture(inhibit, [this, read] {
            if (read) readNeighbours(aircraft_);
            stepDrawnState();
        });
        return;
    }
    drawFrame(context, inhibit, WIDTH, HEIGHT, backgroundShape, [this, read](Graphics& g) {
        // Re-read inside the content, so the systems are read only for a frame that actually draws
        // its content.
        if (read) readNeighbours(aircraft_);
        drawAttitude(g);
        drawSpeedTape(g);
        drawModes(g);
    });
}

void Pfd::stepDrawnState() {
    float dots = 0, radioAltitude = 0;
    stepLocalizerScale(dots, radioAltitude);
    stepGlideslopeScale(dots);
    // The speed trend does not step while this side's airspeed is off.
    if (!neighbours.air.airspeedOff[sideIndex()]) stepTrend();
}

void Pfd::text(Graphics& g, const char* s, const Font& font, const Brush& brush, float x, float y) {
    const std::u16string t(s, s + std::char_traits<char>::length(s));
    g.DrawString(t.c_str(), int(t.size()), &font, PointF{x, y}, &brush);
}

float Pfd::textWidth(Graphics& g, const char* s, const Font& font) {
    const std::u16string t(s, s + std::char_traits<char>::length(s));
    RectF box;
    // Measured with textFormat and its centred line alignment; only the width is returned.
    g.MeasureString(t.c_str(), int(t.size()), &font, PointF{0, 0}, &textFormat, &box);
    return box.Width;
}
