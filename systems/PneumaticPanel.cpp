/*
 * Holds the panel-facing half of Pneumatic: the switch and selector handlers, the lights and
 * readouts, the electrical loads and the saving and loading of both records under one section.
 * Switches flip between 0 and 1 and click; trim air and the aux switch flip silently. Lights
 * combine the battery-bus powered flag from the last step with fields the update computes. The
 * anti-ice valve lights return 0 for off, 1 for open and 2 for in transit.
 */
#include <algorithm>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"
#include "systems/Pneumatic.h"
#include "variant/Variant.h"

// The panels' switches, lights and readouts, the loads and the saved blocks.

namespace {

enum : int { SOUND_PNEUMATIC_PANEL_CLICK = 47 };

constexpr const char* PNEUMATIC_SECTION = "737.Pneumatic";
// An anti-ice valve light shows in transit for four seconds after its switch moves.
constexpr std::uint32_t VALVE_TRANSIT_MS = 4000;
// Bounds in °C for every zone selector, whether set from the panel or loaded.
constexpr float ZONE_MIN = 16;
constexpr float ZONE_MAX = 28;

// Any nonzero value counts as on and flips to 0, so a stored 2 turns off.
void flipPneumaticSwitch(std::uint8_t& sw) { sw = sw ? 0 : 1; }

bool validWindow(int window) { return window >= 0 && window < WINDOW_HEATS; }

}  // namespace

void Pneumatic::click() { playSound(aircraft, SOUND_PNEUMATIC_PANEL_CLICK, true); }

// ---------------------------------------------------------------- System slots

void Pneumatic::readSettings(Aircraft* a) { startupMode = a->readInt("Startup", "startupMode", 0); }

void Pneumatic::addElectricalLoad(Aircraft*, ElectricalLoads& loads) { addLoads(loads, currentVariant()); }

void Pneumatic::addLoads(ElectricalLoads& loads, const Variant& build) const {
    float* bus = loads.bus;
    if (packFlowL == 1) bus[AC_TRANSFER_BUS_1] += 8;
    if (packFlowL == 2) bus[AC_TRANSFER_BUS_1] += 15;
    if (packFlowR == 1) bus[AC_TRANSFER_BUS_2] += 8;
    if (packFlowR == 2) bus[AC_TRANSFER_BUS_2] += 15;
    // For example, left pack flow 2 with right pack flow 1 adds 15 to transfer bus 1 and 8 to
    // transfer bus 2, and skips the build's pack control load.
    const bool bothRunningOneHigh = packFlowL != 0 && packFlowR != 0 && (packFlowL == 2 || packFlowR == 2);
    if (!bothRunningOneHigh) bus[AC_MAIN_BUS_1] += build.packControlLoad;
    // Both probe heats draw on AC bus 1, although probe B heats from AC bus 2.
    if (probeHeatA) bus[AC_MAIN_BUS_1] += 2;
    if (probeHeatB) bus[AC_MAIN_BUS_1] += 2;
    for (int i = 0; i < WINDOW_HEATS; ++i)
        if (windowHeatPowered[i]) bus[i % 2 == 0 ? AC_MAIN_BUS_1 : AC_MAIN_BUS_2] += 2;
}

void Pneumatic::saveState(FlightFileContext* context) {
    // Each record is sliced out of this object, so the saved block is exactly that base's 72
    // bytes.
    saveRecord<PneumaticAirRecord>(context, PNEUMATIC_SECTION, "data.0", *this);
    saveRecord<PneumaticHeatRecord>(context, PNEUMATIC_SECTION, "data.1", *this);
}

void Pneumatic::loadState(FlightFileContext* context) {
    // Damaged values are kept inside what the panel can show.
    PneumaticAirRecord r0 = *this;
    loadRecord(context, PNEUMATIC_SECTION, "data.0", r0);
    for (float& selector : r0.zoneSelector) selector = clampFloat(ZONE_MIN, ZONE_MAX, selector);
    for (std::int32_t* selector : {&r0.packSelectorL, &r0.packSelectorR, &r0.packFlowL, &r0.packFlowR,
                                   &r0.isolationSelector})
        *selector = std::clamp<std::int32_t>(*selector, 0, 2);
    static_cast<PneumaticAirRecord&>(*this) = r0;

    PneumaticHeatRecord r1 = *this;
    loadRecord(context, PNEUMATIC_SECTION, "data.1", r1);
    // Test values outside 0 to 2 clamp to the nearest end. Source values clamp likewise to 0 to 6.
    r1.windowHeatTest = std::clamp<std::int32_t>(r1.windowHeatTest, 0, 2);
    r1.temperatureSource = std::clamp<std::int32_t>(r1.temperatureSource, 0, 6);
    static_cast<PneumaticHeatRecord&>(*this) = r1;
}

// ---------------------------------------------------------------- bleeds and packs

bool Pneumatic::isBleed1On() { return bleed1Switch; }
bool Pneumatic::isBleed2On() { return bleed2Switch; }
bool Pneumatic::isApuBleedOn() { return apuBleedSwitch; }
void Pneumatic::toggleBleed1() {
    flipPneumaticSwitch(bleed1Switch);
    click();
}
void Pneumatic::toggleBleed2() {
    flipPneumaticSwitch(bleed2Switch);
    click();
}
void Pneumatic::toggleApuBleed() {
    flipPneumaticSwitch(apuBleedSwitch);
    click();
}

void Pneumatic::moveSelector(std::int32_t& selector, int step) {
    // At an end stop the selector does not move and no click plays.
    const std::int32_t moved = std::clamp<std::int32_t>(selector + step, PACK_OFF, PACK_HIGH);
    if (moved == selector) return;
    selector = moved;
    click();
}
int Pneumatic::getPackL() { return packSelectorL; }
void Pneumatic::packLRight() { moveSelector(packSelectorL, +1); }
void Pneumatic::packLLeft() { moveSelector(packSelectorL, -1); }
int Pneumatic::getPackR() { return packSelectorR; }
void Pneumatic::packRRight() { moveSelector(packSelectorR, +1); }
void Pneumatic::packRLeft() { moveSelector(packSelectorR, -1); }
int Pneumatic::getIsolationValve() { return isolationSelector; }
void Pneumatic::isolationValveRight() { moveSelector(isolationSelector, +1); }
void Pneumatic::isolationValveLeft() { moveSelector(isolationSelector, -1); }

bool Pneumatic::isDualBleedLight() { return powered && dualBleed; }
bool Pneumatic::isTestLightLit() { return powered && testSwitch; }
void Pneumatic::setTestSwitch(bool on) { testSwitch = on; }
bool Pneumatic::isPackTripLLight() { return powered && packTripL; }
bool Pneumatic::isPackTripRLight() { return powered && packTripR; }
float Pneumatic::getDuctPressureL() { return ductPressureL; }
float Pneumatic::getDuctPressureR() { return ductPressureR; }
int Pneumatic::getPackFlowL() { return packFlowL; }
int Pneumatic::getPackFlowR() { return packFlowR; }
bool Pneumatic::isFan1On() { return fan1Switch; }
void Pneumatic::toggleFan1() {
    flipPneumaticSwitch(fan1Switch);
    click();
}
bool Pneumatic::isFan2On() { return fan2Switch; }
void Pneumatic::toggleFan2() {
    flipPneumaticSwitch(fan2Switch);
    click();
}

// ---------------------------------------------------------------- ice and rain protection

bool Pneumatic::isProbeHeatAOn() { return probeHeatA; }
bool Pneumatic::isProbeHeatBOn() { return probeHeatB; }
// A probe heat light is lit while its switch is off and powered is set.
bool Pneumatic::isProbeHeatALight() { return powered && !probeHeatA; }
bool Pneumatic::isProbeHeatBLight() { return powered && !probeHeatB; }
void Pneumatic::toggleProbeHeatA() {
    flipPneumaticSwitch(probeHeatA);
    click();
}
void Pneumatic::toggleProbeHeatB() {
    flipPneumaticSwitch(probeHeatB);
    click();
}

bool Pneumatic::isWingAntiIceOn() { return wingAntiIceSwitch; }
int Pneumatic::getWingAntiIceValveLight() {
    if (!powered) return 0;
    // For example, a switch moved 3 s ago returns 2 whatever the valve state. After 4 s the light
    // shows the valve that the last step computed.
    if (elapsedMs(aircraft->getTime(), wingAntiIceTime) <= VALVE_TRANSIT_MS) return 2;
    return wingAntiIceValveOpen ? 1 : 0;
}
void Pneumatic::toggleWingAntiIce() {
    flipPneumaticSwitch(wingAntiIceSwitch);
    wingAntiIceTime = aircraft->getTime();
    click();
}

bool Pneumatic::isEngine1AntiIceOn() { return isEngineAntiIceOn(aircraft, 1); }
bool Pneumatic::isEngine2AntiIceOn() { return isEngineAntiIceOn(aircraft, 2); }
int Pneumatic::engineAntiIceLight(int engine, std::int32_t since) {
    // Dark until the first update, as well as without power.
    if (!firstUpdateDone || !powered) return 0;
    if (elapsedMs(aircraft->getTime(), since) <= VALVE_TRANSIT_MS) return 2;
    return isEngineAntiIceOn(aircraft, engine) ? 1 : 0;
}
int Pneumatic::getEngine1AntiIceLight() { return engineAntiIceLight(1, engine1AntiIceTime); }
int Pneumatic::getEngine2AntiIceLight() { return engineAntiIceLight(2, engine2AntiIceTime); }
void Pneumatic::toggleEngineAntiIce(int engine, std::int32_t& time) {
    // The on state lives in the simulator's engine, and only the time of the move is kept here.
    setEngineAntiIce(aircraft, engine, !isEngineAntiIceOn(aircraft, engine));
    time = aircraft->getTime();
    click();
}
void Pneumatic::toggleEngine1AntiIce() { toggleEngineAntiIce(1, engine1AntiIceTime); }
void Pneumatic::toggleEngine2AntiIce() { toggleEngineAntiIce(2, engine2AntiIceTime); }

// The gauges pass the window's number; one outside 0 to 3 names no window.
bool Pneumatic::isWindowHeatOn(int window) { return validWindow(window) && windowHeatSwitch[window]; }
bool Pneumatic::isWindowHeatOnLight(int window) {
    if (!validWindow(window) || !powered) return false;
    // The power test (2) lights every window's ON light. Otherwise the heat must be switched on,
    // powered and free of a latched overheat.
    return windowHeatTest == 2 ||
           (isWindowHeatOn(window) && !windowOverheat[window] && windowHeatPowered[window]);
}
void Pneumatic::toggleWindowHeat(int window) {
    if (!validWindow(window)) return;
    flipPneumaticSwitch(windowHeatSwitch[window]);
    // Switching a window's heat off clears its latched overheat; switching it on leaves the latch
    // as it was.
    if (!windowHeatSwitch[window]) windowOverheat[window] = 0;
    click();
}
bool Pneumatic::isWindowOverheat(int window) { return validWindow(window) && powered && windowOverheat[window]; }
int Pneumatic::getWindowHeatTest() { return windowHeatTest; }
void Pneumatic::setWindowHeatTest(int test) {
    // Stored unchecked here; loadState clamps the value to 0 to 2. Test 2 lights the ON lights.
    windowHeatTest = test;
    // The overheat test latches every overheat light until its heat is switched off.
    if (test == 1)
        for (std::uint8_t& overheat : windowOverheat) overheat = 1;
}

// ---------------------------------------------------------------- temperatures

float Pneumatic::getZoneTemperatureCockpit() { return zoneTemperature[0]; }
float Pneumatic::getZoneTemperatureFwd() { return zoneTemperature[1]; }
float Pneumatic::getZoneTemperatureAft() { return zoneTemperature[2]; }
float Pneumatic::getZoneSelectorCockpit() { return zoneSelector[0]; }
float Pneumatic::getZoneSelectorFwd() { return zoneSelector[1]; }
float Pneumatic::getZoneSelectorAft() { return zoneSelector[2]; }
void Pneumatic::setZoneSelectorCockpit(float celsius) { zoneSelector[0] = clampFloat(ZONE_MIN, ZONE_MAX, celsius); }
void Pneumatic::setZoneSelectorFwd(float celsius) { zoneSelector[1] = clampFloat(ZONE_MIN, ZONE_MAX, celsius); }
void Pneumatic::setZoneSelectorAft(float celsius) { zoneSelector[2] = clampFloat(ZONE_MIN, ZONE_MAX, celsius); }
float Pneumatic::getDuctTemperatureL() { return ductTemperatureL; }
float Pneumatic::getDuctTemperatureR() { return ductTemperatureR; }
bool Pneumatic::isTrimAirOn() { return trimAirSwitch; }
void Pneumatic::toggleTrimAir() { flipPneumaticSwitch(trimAirSwitch); }
float Pneumatic::getSupplyDuctTemperature() { return supplyDuctTemperature; }

float Pneumatic::getTemperatureIndicator() { return temperatureIndicator(currentVariant()); }

float Pneumatic::temperatureIndicator(const Variant& build) {
    float value = 0;
    if (!build.temperatureIndicatorBySource) {
        // Builds that do not choose by source show the cockpit zone with trim air on, or the
        // supply duct with it off.
        value = isTrimAirOn() ? getZoneTemperatureCockpit() : getSupplyDuctTemperature();
    } else {
        const float coolerZone = std::min(getZoneTemperatureCockpit(), getZoneTemperatureFwd());
        switch (temperatureSource) {
            case 0:
            case 1:
            case 2: value = getSupplyDuctTemperature(); break;
            case 3: value = getZoneTemperatureCockpit(); break;
            case 4: value = getZoneTemperatureFwd(); break;
            // Sources 5 and 6 read 15 while the right or left pack respectively flows, and
            // otherwise the cooler of the cockpit and forward zones.
            case 5: value = packFlowR != 0 ? 15 : coolerZone; break;
            case 6: value = packFlowL != 0 ? 15 : coolerZone; break;
            default: value = 0; break;
        }
    }
    // Clamped to 0 to 100, so a zone below 0 °C reads 0.
    return clampFloat(0, 100, value);
}

bool Pneumatic::isAuxSwitchOn() { return auxSwitch; }
void Pneumatic::toggleAuxSwitch() { flipPneumaticSwitch(auxSwitch); }
int Pneumatic::getTemperatureSource() { return temperatureSource; }
void Pneumatic::setTemperatureSource(int source) {
    // Clamps to 0 to 6. For example 7 gives 6 and -1 gives 0, so stepping right from 6 stays at 6.
    if (source <= 0)
        temperatureSource = 0;
    else if (source > 5)
        temperatureSource = 6;
    else
        temperatureSource = source;
}
void Pneumatic::temperatureSourceLeft() { setTemperatureSource(temperatureSource - 1); }
void Pneumatic::temperatureSourceRight() { setTemperatureSource(temperatureSource + 1); }
