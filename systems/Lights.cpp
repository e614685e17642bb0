/*
 * Keeps the lighting panel's switches and makes the simulator's own light states follow them. Each
 * update reads the electrical system and the simulator's state word, applies the startup preset on
 * the first update only, then syncs the panel light, pushes the exterior switches to the simulator
 * with key events and animates the landing lights for the gauges. The ILights methods, the L key
 * and runKeyCommand all flip the same switch fields, and the next update carries them to the
 * simulator. The LightsRecord base is what saveState and loadState write and read as one block.
 */
#include "systems/Lights.h"

#include <algorithm>
#include <cstring>

#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"

namespace {

// Sound numbers for playSound and stopSound, the key code that onKeyDown checks, and the token
// read for the simulator's panel light state.
enum : int {
    SOUND_PAX_SIGN_CHIME = 44,
    SOUND_ATTENDANT_CHIME = 45,
    SOUND_LIGHTS_CLICK = 47,
    VK_L = 76,
    TOKEN_PANEL_LIGHT = 10,
};

enum : std::uint32_t {
    EVENT_PANEL_LIGHTS_ON = 66056,
    EVENT_PANEL_LIGHTS_OFF = 66057,
};

constexpr const char* LIGHTS_SECTION = "737.Lights";

// An exterior light's switch, the simulator's token for its state and the
// events that switch it there (one event toggles where both are the same).
struct ExteriorLight {
    std::uint8_t LightsRecord::*sw;
    int token;
    std::uint32_t onEvent;
    std::uint32_t offEvent;
};

// Each entry ties one switch field to its token and events. updateExteriorLights walks the whole
// table on every update, so a light added here is synced with no change to that loop.
constexpr ExteriorLight kExteriorLights[] = {
    {&LightsRecord::navLights, 619, 66379, 66379},   {&LightsRecord::strobeLights, 11, 66052, 66053},
    {&LightsRecord::beaconLight, 368, 66239, 66239}, {&LightsRecord::landingLights, 14, 66059, 66060},
    {&LightsRecord::taxiLight, 369, 66240, 66240},   {&LightsRecord::logoLight, 620, 66376, 66376},
};

// A full extension or retraction takes two seconds.
constexpr float EXTENSION_PER_SECOND = 0.5f;

// Any nonzero value counts as on and becomes 0, and 0 becomes 1, so the switch always ends as
// exactly 0 or 1.
void flipLightSwitch(std::uint8_t& sw) { sw = sw ? 0 : 1; }

}  // namespace

Lights::Lights(Aircraft* aircraft) : aircraft(aircraft) {}

// ---------------------------------------------------------------- update

void Lights::update(Aircraft* a) {
    // The Electric pointer is refreshed on every update.
    electric = a->electric();
    if (const SimStateBlock* state = a->simTables.simState()) simStateWord = state->stateWord;

    // Once only: the clock may stand at 0 for a few ticks, and what the crew
    // sets meanwhile stays set.
    if (!started && !startupApplied && !a->savedStatePresent) applyStartup();
    // This is set unconditionally on the first update, so a flight whose saved state is present
    // never receives the startup preset later.
    startupApplied = true;
    updatePanelLight(a);
    updateExteriorLights(a);
    updatePanelVariables(a);
    // started turns true at the first update with a nonzero clock. Until then updatePanelLight
    // copies the simulator's panel light into the switches instead of driving it.
    if (!started && a->getTime() != 0) started = true;
}

// Strobe, landing, taxi and logo lights always start off. Mode 0 also clears nav, beacon and both
// signs, opens the emergency guard and sets the emergency lights OFF, which clicks if they were
// not OFF already. Mode 1 turns on only the beacon, and any other mode turns on beacon and nav.
void Lights::applyStartup() {
    strobeLights = landingLights = taxiLight = logoLight = 0;
    switch (startupMode) {
        case 0:  // cold and dark
            navLights = beaconLight = 0;
            emergencyGuardOpen = 1;
            setEmergencyLights(0);
            seatbeltSign = noSmokingSign = 0;
            break;
        case 1:  // on the APU
            beaconLight = 1;
            navLights = 0;
            break;
        default:
            beaconLight = navLights = 1;
            break;
    }
}

void Lights::updatePanelLight(Aircraft* a) {
    const bool simPanel = a->tokens.integer(TOKEN_PANEL_LIGHT) != 0;
    const bool dc = isDcPowerAvailable(a);
    const bool switchOn = panelLight || panelLight2;
    if (!started) {
        // Until the first tick with a running clock the switches take the simulator's state.
        panelLight = panelLight2 = simPanel ? 1 : 0;
    } else if (switchOn && !simPanel && dc) {
        // The on event goes out only while the simulator's light is off and DC is available, so a
        // switch turned on without DC leaves the simulator dark and sends no event.
        sendSimKeyEvent(EVENT_PANEL_LIGHTS_ON, 0);
    } else {
        if (!switchOn && simPanel) sendSimKeyEvent(EVENT_PANEL_LIGHTS_OFF, 0);
        // Losing DC while the simulator's light is on turns it off. The switch stays on, and the
        // light comes back through the branch above once DC returns.
        if (switchOn && simPanel && !dc) sendSimKeyEvent(EVENT_PANEL_LIGHTS_OFF, 0);
    }
    // The light is visible only with DC, the first panel switch on and the state word other than
    // 1. panelLight2 does not count here.
    panelLightVisible = simStateWord != 1 && dc && panelLight ? 1 : 0;
}

void Lights::updateExteriorLights(Aircraft* a) {
    // Either AC main bus powers every exterior light.
    const bool power = isBusPowered(a, AC_MAIN_BUS_1) || isBusPowered(a, AC_MAIN_BUS_2);
    for (const ExteriorLight& light : kExteriorLights) {
        const bool on = this->*light.sw != 0;
        const bool sim = a->tokens.integer(light.token) != 0;
        // Events repeat on every update until the token agrees. For example, a switch that is on
        // with power while the token reads 0 sends the on event each tick until the token turns
        // nonzero. Without power, a switch that is on turns the simulator's light off.
        if (on && !sim && power) sendSimKeyEvent(light.onEvent, 0);
        if (!on && sim) sendSimKeyEvent(light.offEvent, 0);
        if (on && sim && !power) sendSimKeyEvent(light.offEvent, 0);
    }
}

void Lights::updatePanelVariables(Aircraft* a) {
    if (!variablesFound) {
        // Looked up once, on the first update.
        landingLightExtendId = namedVariableId("B737LLExtend");
        panelLightId = namedVariableId("B737PL");
        panelLightClickId = namedVariableId("B737PLClick");
        variablesFound = true;
    }
    // Frame time is in milliseconds. A 50 ms frame gives 0.5 × 50 × 0.001 = 0.025, so 40 such
    // frames take the extension from 0 to 1. The clamp keeps it within 0..1 in both directions.
    const float step = EXTENSION_PER_SECOND * float(a->getFrameTime()) * 0.001f;
    landingLightExtension = clampFloat(0, 1, landingLightExtension + (landingLights ? step : -step));
    setNamedVariableValue(landingLightExtendId, landingLightExtension);

    // A gauge click writes a nonzero value here. The toggle runs once, the flag is cleared so the
    // next update does not see it again, and the new switch state is written back for the gauge.
    if (namedVariableValue(panelLightClickId) != 0) {
        togglePanelLight();
        setNamedVariableValue(panelLightClickId, 0);
        setNamedVariableValue(panelLightId, panelLight ? 1 : 0);
    }
}

// ---------------------------------------------------------------- System slots

void Lights::readSettings(Aircraft* a) { startupMode = a->readInt("Startup", "startupMode", 0); }

bool Lights::onKeyDown(Aircraft*, int virtualKey, bool shift, bool ctrl) {
    // With both Shift and Ctrl held, the L key is not handled and false is returned.
    if (virtualKey != VK_L || (shift && ctrl)) return false;
    if (shift) {
        togglePanelLight();
    } else if (ctrl) {
        toggleLandingLights();
    } else {
        // L switches the exterior set and the panel light on or off together.
        setPosition(getPositionSwitch() == POSITION_OFF ? POSITION_STROBE_STEADY : POSITION_OFF);
        // After setPosition, nav and strobe are equal, so the panel light, landing, taxi and logo
        // copy the new nav state. The beacon is flipped through toggleBeacon only when it differs.
        // For example, from OFF, all six exterior switches and the panel light end on.
        panelLight = strobeLights = navLights;
        if (beaconLight != navLights) toggleBeacon();
        landingLights = taxiLight = logoLight = navLights;
    }
    return true;
}

void Lights::addElectricalLoad(Aircraft* a, ElectricalLoads& loads) {
    float* bus = loads.bus;
    // The panel lights' DC load counts only while an AC main bus is powered.
    if (isBusPowered(a, AC_MAIN_BUS_1) || isBusPowered(a, AC_MAIN_BUS_2)) {
        if (panelLight) bus[DC_BUS_2] += 5;
        if (panelLight2) bus[DC_BUS_2] += 5;
    }
    if (emergencyLights == 2) bus[AC_MAIN_BUS_2] += 1;
    // Nav, strobe, beacon and logo each add 1 to both AC main buses. For example, nav, beacon and
    // landing lights on give 1 + 1 + 4 = 6 on each bus.
    for (std::uint8_t sw : {navLights, strobeLights, beaconLight, logoLight}) {
        if (!sw) continue;
        bus[AC_MAIN_BUS_1] += 1;
        bus[AC_MAIN_BUS_2] += 1;
    }
    if (landingLights) {
        bus[AC_MAIN_BUS_1] += 4;
        bus[AC_MAIN_BUS_2] += 4;
    }
    if (taxiLight) bus[AC_MAIN_BUS_2] += 1;
    if (extraLight[0]) bus[AC_MAIN_BUS_1] += 1;
    if (extraLight[1]) bus[AC_MAIN_BUS_2] += 1;
    // Extra lights 3 and 4 load both AC main buses, while lights 1 and 2 load one bus each.
    for (int i = 2; i < 4; ++i) {
        if (!extraLight[i]) continue;
        bus[AC_MAIN_BUS_1] += 1;
        bus[AC_MAIN_BUS_2] += 1;
    }
}

void Lights::saveState(FlightFileContext* context) {
    saveRecord<LightsRecord>(context, LIGHTS_SECTION, "data", *this);
}

void Lights::loadState(FlightFileContext* context) {
    // The record is loaded into a copy and assigned back only after clamping, so the live object
    // never holds an out-of-range selector.
    LightsRecord r = *this;
    loadRecord(context, LIGHTS_SECTION, "data", r);
    // Selectors from a damaged flight stay inside what the panel can show.
    r.emergencyLights = std::clamp<std::int32_t>(r.emergencyLights, 0, 2);
    r.seatbeltSign = std::clamp<std::int32_t>(r.seatbeltSign, 0, 2);
    r.noSmokingSign = std::clamp<std::int32_t>(r.noSmokingSign, 0, 2);
    static_cast<LightsRecord&>(*this) = r;
}

// ---------------------------------------------------------------- ILights

void Lights::click() { playSound(aircraft, SOUND_LIGHTS_CLICK, true); }

bool Lights::isPanelLightOn() { return panelLight; }
void Lights::togglePanelLight() { flipLightSwitch(panelLight); }
bool Lights::isPanelLight2On() { return panelLight2; }
void Lights::togglePanelLight2() { flipLightSwitch(panelLight2); }
int Lights::getPanelLightVisible() { return panelLightVisible; }

int Lights::getEmergencyLights() { return emergencyLights; }
void Lights::setEmergencyLights(int position) {
    // No change means no click.
    if (position == emergencyLights) return;
    emergencyLights = position;
    click();
}
// The position is clamped to 0..2 before setEmergencyLights, so Right at ON or Left at OFF changes
// nothing and stays silent.
void Lights::emergencyLightsRight() { setEmergencyLights(std::min(emergencyLights + 1, 2)); }
void Lights::emergencyLightsLeft() { setEmergencyLights(std::max(emergencyLights - 1, 0)); }
bool Lights::isEmergencyGuardOpen() { return emergencyGuardOpen; }
void Lights::toggleEmergencyGuard() {
    flipLightSwitch(emergencyGuardOpen);
    // Closing the guard pushes the selector back to ARMED.
    if (!emergencyGuardOpen) setEmergencyLights(1);
}

bool Lights::isNavOn() { return navLights; }
void Lights::toggleNav() { flipLightSwitch(navLights); }
bool Lights::isStrobeOn() { return strobeLights; }
void Lights::toggleStrobe() { flipLightSwitch(strobeLights); }
bool Lights::isBeaconOn() { return beaconLight; }
void Lights::toggleBeacon() { flipLightSwitch(beaconLight); }
bool Lights::isLandingLightsOn() { return landingLights; }
void Lights::toggleLandingLights() { flipLightSwitch(landingLights); }
bool Lights::isTaxiLightOn() { return taxiLight; }
void Lights::toggleTaxiLight() { flipLightSwitch(taxiLight); }
bool Lights::isLogoLightOn() { return logoLight; }
void Lights::toggleLogoLight() { flipLightSwitch(logoLight); }

// The chime sounds on every move but the one into the middle position.
void Lights::moveSign(std::int32_t& sign, int step) {
    // For example, Right from 1 gives 2 and chimes, Left from 2 gives 1 silently, and Left at 0
    // clamps to 0 with no chime because nothing moved.
    const std::int32_t moved = std::clamp<std::int32_t>(sign + step, 0, 2);
    if (moved != sign && moved != 1) {
        // Stopping first restarts the chime from its beginning on each qualifying move.
        stopSound(aircraft, SOUND_PAX_SIGN_CHIME);
        playSound(aircraft, SOUND_PAX_SIGN_CHIME, false);
    }
    sign = moved;
}
int Lights::getSeatbeltSign() { return seatbeltSign; }
void Lights::seatbeltSignRight() { moveSign(seatbeltSign, +1); }
void Lights::seatbeltSignLeft() { moveSign(seatbeltSign, -1); }
int Lights::getNoSmokingSign() { return noSmokingSign; }
void Lights::noSmokingSignRight() { moveSign(noSmokingSign, +1); }
void Lights::noSmokingSignLeft() { moveSign(noSmokingSign, -1); }

bool Lights::isExtraLight1On() { return extraLight[0]; }
void Lights::toggleExtraLight1() { flipLightSwitch(extraLight[0]); }
bool Lights::isExtraLight2On() { return extraLight[1]; }
void Lights::toggleExtraLight2() { flipLightSwitch(extraLight[1]); }
bool Lights::isExtraLight3On() { return extraLight[2]; }
void Lights::toggleExtraLight3() { flipLightSwitch(extraLight[2]); }
bool Lights::isExtraLight4On() { return extraLight[3]; }
void Lights::toggleExtraLight4() { flipLightSwitch(extraLight[3]); }

int Lights::getPositionSwitch() {
    // With nav off the switch reads OFF whatever strobe holds. The enum values STEADY 0, OFF 1 and
    // STROBE_STEADY 2 give the order that Right and Left step through.
    if (!navLights) return POSITION_OFF;
    return strobeLights ? POSITION_STROBE_STEADY : POSITION_STEADY;
}
void Lights::setPosition(int position) {
    // OFF clears both switches, and STEADY sets nav only.
    navLights = position == POSITION_STEADY || position == POSITION_STROBE_STEADY;
    strobeLights = position == POSITION_STROBE_STEADY;
}
void Lights::positionSwitchRight() {
    const int p = getPositionSwitch();
    // For example, from STEADY (0), Right gives OFF (1), then STROBE_STEADY (2), where it stops.
    if (p < 2) setPosition(p + 1);
}
void Lights::positionSwitchLeft() {
    const int p = getPositionSwitch();
    if (p > 0) setPosition(p - 1);
}

bool Lights::runKeyCommand(const char* command) {
    static constexpr struct {
        const char* name;
        void (Lights::*run)();
    } kCommands[] = {
        {"lt_panel", &Lights::togglePanelLight},     {"lt_posdec", &Lights::positionSwitchLeft},
        {"lt_posinc", &Lights::positionSwitchRight}, {"lt_beacon", &Lights::toggleBeacon},
        {"lt_landing", &Lights::toggleLandingLights}, {"lt_taxi", &Lights::toggleTaxiLight},
        {"lt_logo", &Lights::toggleLogoLight},
    };
    // A null name is rejected before strcmp sees it. Names must match exactly, and the first match
    // runs.
    if (!command) return false;
    for (const auto& c : kCommands) {
        if (std::strcmp(c.name, command) != 0) continue;
        (this->*c.run)();
        return true;
    }
    return false;
}

void Lights::callAttendant() {
    // The chime is stopped before it plays, so each call restarts it.
    stopSound(aircraft, SOUND_ATTENDANT_CHIME);
    playSound(aircraft, SOUND_ATTENDANT_CHIME, false);
}
