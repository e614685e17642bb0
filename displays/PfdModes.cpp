// The attitude display's third part: the flight mode annunciations along the
// top, a box around a mode for 10 s after it changed, and the autopilot's
// status on the right.
#include <cstdint>

#include "displays/Pfd.h"
#include "guidance/AutopilotModes.h"

using namespace platform::gfx;

namespace {

// A changed mode keeps its box for 10000 ms.
constexpr std::uint32_t RECENT_MS = 10000;
constexpr float APPROACH_SINGLE_CHANNEL_HEIGHT = 1500.0f;  // ft of radio altitude

// Modes with no text give nullptr, which drawColumn skips, leaving the column blank.
const char* autothrottleText(int mode) {
    switch (mode) {
        case 1: return "ARM";
        case 2: return "THR HLD";
        case 3: return "N1";
        case 4: return "GA";
        case 5: return "RETARD";
        case 6: return "MCP SPD";
        case 7: return "FMC SPD";
        default: return nullptr;
    }
}

// VNAV shows its speed phases (climb and cruise climb) apart from its path.
const char* pitchText(int mode, int vnavPhase) {
    switch (mode) {
        case 1: return "V/S";
        case 2:
        case 3: return "ALT HOLD";
        case 4: return "ALT ACQ";
        case 5: return "MCP SPD";
        // Phases 1 and 2 give VNAV SPD; any other phase, VNAV PTH.
        case PITCH_VNAV: return vnavPhase == 1 || vnavPhase == 2 ? "VNAV SPD" : "VNAV PTH";
        case 7: return "G/S";
        case 9: return "FLARE";
        case 10:
        case 11:
        case 12:
        case 13: return "TO/GA";
        default: return nullptr;
    }
}

const char* armedPitchText(int mode) {
    switch (mode) {
        case 1: return "V/S";
        case 7: return "G/S";
        case 8: return "G/S V/S";
        case 9: return "FLARE";
        default: return nullptr;
    }
}

const char* rollText(int mode) {
    switch (mode) {
        case 1: return "HDG SEL";
        case 2: return "VOR/LOC";
        case 3: return "LNAV";
        default: return nullptr;
    }
}

}  // namespace

// Unsigned difference as in the approach scales; a change time ahead of now gives a huge value, so
// not recent.
bool Pfd::recent(std::int32_t changeTime) const {
    return std::uint32_t(neighbours.now) - std::uint32_t(changeTime) <= RECENT_MS;
}

void Pfd::drawColumn(Graphics& g, const char* s, float x0, float width, float y, const Font& font, const Brush& brush) {
    if (!s) return;
    // Centred in its column: in the 100 px column at 45, a 60 px text starts at 65.
    text(g, s, font, brush, x0 + (width - textWidth(g, s, font)) / 2, y);
}

void Pfd::drawModes(Graphics& g) {
    const FlightModeReading& m = neighbours.modes;
    g.ResetTransform();
    g.ResetClip();
    // The dividers split the top into autothrottle, pitch and roll columns, the autopilot status
    // right of 345.
    for (float x : {145.0f, 250.0f, 345.0f}) g.DrawLine(&whitePen, x, 8.0f, x, 42.0f);

    // ARM shows in white, the other autothrottle modes green.
    drawColumn(g, autothrottleText(m.atMode), 45, 100, 6, font22, m.atMode == AT_ARM ? whiteBrush : greenBrush);
    // The box needs an engaged mode as well as a recent change.
    if (m.atMode != 0 && recent(m.atModeChangeTime)) g.DrawRectangle(&whitePen, 48.0f, 7.0f, 94.0f, 21.0f);

    drawColumn(g, pitchText(m.pitchMode, neighbours.vnav.phase), 145, 105, 6, font22, greenBrush);
    if (m.pitchMode != 0 && recent(m.pitchModeChangeTime)) g.DrawRectangle(&whitePen, 148.0f, 7.0f, 99.0f, 21.0f);
    drawColumn(g, armedPitchText(m.armedPitchMode), 145, 105, 26, font18, whiteBrush);

    drawColumn(g, rollText(m.rollMode), 250, 95, 6, font22, greenBrush);
    // Roll modes 4 and 5 have no text and get no box.
    if (m.rollMode != 0 && m.rollMode != 4 && m.rollMode != 5 && recent(m.rollModeChangeTime))
        g.DrawRectangle(&whitePen, 253.0f, 7.0f, 89.0f, 21.0f);
    // VOR/LOC is the only armed roll mode annunciated.
    if (m.armedRollMode == ARMED_VOR_LOC) drawColumn(g, "VOR/LOC", 250, 95, 26, font18, whiteBrush);

    drawAutopilotStatus(g);
}

void Pfd::drawAutopilotStatus(Graphics& g) {
    const FlightModeReading& m = neighbours.modes;
    // CMD takes the place of FD; FD shows only for this side's switch when CMD is off.
    if (m.cmdEngaged) {
        text(g, "CMD", font22, greenBrush, 360, 6);
        // Under CMD with no pitch mode, CWS P shows, boxed for 10 s after the pitch mode changed.
        if (m.pitchMode == 0) {
            text(g, "CWS P", font22, yellowBrush, 348, 26);
            if (recent(m.pitchModeChangeTime)) g.DrawRectangle(&yellowPen, 348.0f, 27.0f, 68.0f, 21.0f);
        }
        // Both channels in CMD on an approach above 1500 ft show 1 CH on the third row, which then
        // holds no CWS R even with no roll mode.
        if (m.channelA == CHANNEL_CMD && m.channelB == CHANNEL_CMD && m.approachMode &&
            neighbours.radioAltitude > APPROACH_SINGLE_CHANNEL_HEIGHT) {
            text(g, "1 CH", font22, yellowBrush, 348, 46);
        } else if (m.rollMode == 0) {
            text(g, "CWS R", font22, yellowBrush, 348, 46);
            if (recent(m.rollModeChangeTime)) g.DrawRectangle(&yellowPen, 348.0f, 47.0f, 68.0f, 21.0f);
        }
    } else if (m.fdOn[sideIndex()]) {
        text(g, "FD", font22, greenBrush, 360, 6);
    }
}
