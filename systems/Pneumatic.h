/*
 * Declares the pneumatic system. Two fixed-layout records hold every saved field, a snapshot
 * struct holds what the other systems show each tick, and the Pneumatic class inherits both
 * records, so the saved fields are its own members. The static_asserts pin each record at 72
 * bytes, with its field offsets, so the blocks written and read by saveState and loadState keep
 * one layout. update computes the fields from the snapshot, and the IPneumatic methods read and
 * change the same fields for the panel.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/System.h"
#include "systems/IPneumatic.h"

struct Variant;

// moveSelector clamps both the pack and the isolation selectors between PACK_OFF and PACK_HIGH, so
// the two enums must share the range 0 to 2.
enum PackSelector : std::int32_t { PACK_OFF = 0, PACK_AUTO = 1, PACK_HIGH = 2 };
enum IsolationSelector : std::int32_t { ISOLATION_CLOSE = 0, ISOLATION_AUTO = 1, ISOLATION_OPEN = 2 };
enum : int { WINDOW_HEATS = 4, ZONES = 3 };

// "737.Pneumatic" "data.0": bleed air, ducts, packs and zones.
struct PneumaticAirRecord {
    // Copied from the battery bus on every step, and it gates the panel lights.
    std::uint8_t powered = 0;
    // Starts on the ground, so a first tick in the air still counts as a lift-off.
    std::uint8_t wasOnGround = 1;
    std::uint8_t padding1[2] = {};
    float unusedValue = 1780;  // read by nothing, kept for the file
    float zoneSelector[ZONES] = {22, 22, 22};  // °C: cockpit, forward cabin, aft cabin
    // Zero until the first update sets them, before the start, from the selectors or the static
    // air temperature.
    float zoneTemperature[ZONES] = {};
    // 32 psi is what ownSide gives at or below 20% N1.
    float ductPressureL = 32;  // psi
    float ductPressureR = 32;
    std::uint8_t bleed1Switch = 1;
    std::uint8_t bleed2Switch = 1;
    std::uint8_t apuBleedSwitch = 0;
    // These fields are computed on every step rather than set by the crew.
    std::uint8_t dualBleed = 0;
    std::uint8_t fan1Switch = 1;
    std::uint8_t fan2Switch = 1;
    std::uint8_t packTripL = 0;
    std::uint8_t packTripR = 0;
    std::uint8_t leftDuctSupplied = 1;
    std::uint8_t rightDuctSupplied = 1;
    std::uint8_t apuBleedAvailable = 0;
    std::uint8_t isolationValveOpen = 0;
    std::int32_t packSelectorL = PACK_AUTO;
    std::int32_t packSelectorR = PACK_AUTO;
    // Both flows are computed on every step. loadState clamps them, like the selectors, to 0 to 2.
    std::int32_t packFlowL = 0;  // 0 none, 1 normal, 2 high
    std::int32_t packFlowR = 0;
    std::int32_t isolationSelector = ISOLATION_AUTO;

    // Compares every member, the named padding included.
    bool operator==(const PneumaticAirRecord&) const = default;
};
// Fields follow their natural alignment. Offset 52 for packSelectorL relies on a 4-byte field
// starting right after the byte at 51.
static_assert(sizeof(PneumaticAirRecord) == 72);
static_assert(offsetof(PneumaticAirRecord, unusedValue) == 4);
static_assert(offsetof(PneumaticAirRecord, zoneSelector) == 8);
static_assert(offsetof(PneumaticAirRecord, zoneTemperature) == 20);
static_assert(offsetof(PneumaticAirRecord, ductPressureL) == 32);
static_assert(offsetof(PneumaticAirRecord, ductPressureR) == 36);
static_assert(offsetof(PneumaticAirRecord, bleed1Switch) == 40);
static_assert(offsetof(PneumaticAirRecord, fan1Switch) == 44);
static_assert(offsetof(PneumaticAirRecord, packTripR) == 47);
static_assert(offsetof(PneumaticAirRecord, leftDuctSupplied) == 48);
static_assert(offsetof(PneumaticAirRecord, isolationValveOpen) == 51);
static_assert(offsetof(PneumaticAirRecord, packSelectorL) == 52);
static_assert(offsetof(PneumaticAirRecord, packSelectorR) == 56);
static_assert(offsetof(PneumaticAirRecord, packFlowL) == 60);
static_assert(offsetof(PneumaticAirRecord, packFlowR) == 64);
static_assert(offsetof(PneumaticAirRecord, isolationSelector) == 68);

// "737.Pneumatic" "data.1": heat, anti-ice, pack times and temperatures.
struct PneumaticHeatRecord {
    std::uint8_t testSwitch = 0;
    // Mirrors the simulator's pitot heat token as last read.
    std::uint8_t simPitotHeatOn = 0;
    std::uint8_t probeHeatA = 0;
    std::uint8_t probeHeatB = 0;
    std::uint8_t wingAntiIceSwitch = 0;
    // Mirrors the simulator's wing anti-ice token as last read.
    std::uint8_t simToken905On = 0;
    // Open only while the switch is on and no burning engine is above 45% N1.
    std::uint8_t wingAntiIceValveOpen = 0;
    std::uint8_t windowHeatSwitch[WINDOW_HEATS] = {};
    // Latched by the overheat test and cleared only when that window's heat is switched off.
    std::uint8_t windowOverheat[WINDOW_HEATS] = {};
    // Switch on and the window's AC main bus powered, as computed on every step.
    std::uint8_t windowHeatPowered[WINDOW_HEATS] = {};
    std::uint8_t trimAirSwitch = 1;
    std::int32_t packStartTimeL = 0;  // module time, ms
    std::int32_t packStopTimeL = LONG_AGO;
    std::int32_t packStartTimeR = 0;
    std::int32_t packStopTimeR = LONG_AGO;
    // Also stamped when the switch drops at lift-off. A move within the last four seconds shows
    // the valve light in transit.
    std::int32_t wingAntiIceTime = LONG_AGO;  // the switch's last move
    std::int32_t engine1AntiIceTime = LONG_AGO;
    std::int32_t engine2AntiIceTime = LONG_AGO;
    std::int32_t windowHeatTest = 0;  // 0 none, 1 overheat test, 2 power test
    float ductTemperatureL = 50;      // indicator, 0 to 100
    float ductTemperatureR = 50;
    float supplyDuctTemperature = 60;  // °C
    std::uint8_t auxSwitch = 1;
    std::uint8_t padding[3] = {};
    // Picks what the temperature indicator shows on builds that choose by source.
    std::int32_t temperatureSource = 3;  // 0 to 6

    bool operator==(const PneumaticHeatRecord&) const = default;
};
static_assert(sizeof(PneumaticHeatRecord) == 72);
static_assert(offsetof(PneumaticHeatRecord, wingAntiIceValveOpen) == 6);
static_assert(offsetof(PneumaticHeatRecord, windowHeatSwitch) == 7);
static_assert(offsetof(PneumaticHeatRecord, windowOverheat) == 11);
static_assert(offsetof(PneumaticHeatRecord, windowHeatPowered) == 15);
static_assert(offsetof(PneumaticHeatRecord, trimAirSwitch) == 19);
static_assert(offsetof(PneumaticHeatRecord, packStartTimeL) == 20);
static_assert(offsetof(PneumaticHeatRecord, packStopTimeR) == 32);
static_assert(offsetof(PneumaticHeatRecord, wingAntiIceTime) == 36);
static_assert(offsetof(PneumaticHeatRecord, engine2AntiIceTime) == 44);
static_assert(offsetof(PneumaticHeatRecord, windowHeatTest) == 48);
static_assert(offsetof(PneumaticHeatRecord, ductTemperatureL) == 52);
static_assert(offsetof(PneumaticHeatRecord, supplyDuctTemperature) == 60);
static_assert(offsetof(PneumaticHeatRecord, auxSwitch) == 64);
static_assert(offsetof(PneumaticHeatRecord, temperatureSource) == 68);

// What the pneumatics read of the other systems, once at the start of each
// update (engines 1 and 2 at index 0 and 1).
struct PneumaticNeighbours {
    // Each array is filled once per update from queries that number the engines from 1.
    bool engineBurning[2];  // combustion flags
    float n1[2];            // %
    bool engineStarting[2];  // starter engaged or start active
    bool apuRunning;
    double ias;  // kt
    float sat;   // °C
    bool onGround;
    float flapAngle;  // degrees
    bool exitOpen;    // either forward exit
    // Indexed by bus number. readNeighbours fills buses 0 to BUS_COUNT - 1, and value
    // initialisation leaves them false until then.
    bool busPowered[13];
    bool pressureAutoFail;  // the pressurisation's AUTO FAIL light
    bool soundOn;           // the simulator's
};

// Bleed air and air conditioning with the ice and rain protection: the engine
// and APU bleeds, the isolation valve and both duct pressures (the engines
// start on them), the packs with their sounds, three temperature zones, probe
// heat, wing and engine anti-ice and four window heats. The simulator's pitot
// heat and wing anti-ice follow the switches.
class Pneumatic : public System, public IPneumatic, public PneumaticAirRecord, public PneumaticHeatRecord {
public:
    // Starts the snapshot on the ground with every other reading zeroed.
    explicit Pneumatic(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IPneumatic
    bool isBleed1On() override;
    bool isBleed2On() override;
    bool isApuBleedOn() override;
    void toggleBleed1() override;
    void toggleBleed2() override;
    void toggleApuBleed() override;
    int getPackL() override;
    void packLRight() override;
    void packLLeft() override;
    int getPackR() override;
    void packRRight() override;
    void packRLeft() override;
    int getIsolationValve() override;
    void isolationValveRight() override;
    void isolationValveLeft() override;
    bool isDualBleedLight() override;
    bool isTestLightLit() override;
    void setTestSwitch(bool on) override;
    bool isPackTripLLight() override;
    bool isPackTripRLight() override;
    float getDuctPressureL() override;
    float getDuctPressureR() override;
    int getPackFlowL() override;
    int getPackFlowR() override;
    bool isFan1On() override;
    void toggleFan1() override;
    bool isFan2On() override;
    void toggleFan2() override;
    bool isProbeHeatAOn() override;
    bool isProbeHeatBOn() override;
    bool isProbeHeatALight() override;
    bool isProbeHeatBLight() override;
    void toggleProbeHeatA() override;
    void toggleProbeHeatB() override;
    bool isWingAntiIceOn() override;
    int getWingAntiIceValveLight() override;
    void toggleWingAntiIce() override;
    bool isEngine1AntiIceOn() override;
    bool isEngine2AntiIceOn() override;
    int getEngine1AntiIceLight() override;
    int getEngine2AntiIceLight() override;
    void toggleEngine1AntiIce() override;
    void toggleEngine2AntiIce() override;
    bool isWindowHeatOn(int window) override;
    bool isWindowHeatOnLight(int window) override;
    void toggleWindowHeat(int window) override;
    bool isWindowOverheat(int window) override;
    int getWindowHeatTest() override;
    void setWindowHeatTest(int test) override;
    float getZoneTemperatureCockpit() override;
    float getZoneTemperatureFwd() override;
    float getZoneTemperatureAft() override;
    float getZoneSelectorCockpit() override;
    float getZoneSelectorFwd() override;
    float getZoneSelectorAft() override;
    void setZoneSelectorCockpit(float celsius) override;
    void setZoneSelectorFwd(float celsius) override;
    void setZoneSelectorAft(float celsius) override;
    float getDuctTemperatureL() override;
    float getDuctTemperatureR() override;
    bool isTrimAirOn() override;
    void toggleTrimAir() override;
    float getSupplyDuctTemperature() override;
    float getTemperatureIndicator() override;
    bool isAuxSwitchOn() override;
    void toggleAuxSwitch() override;
    int getTemperatureSource() override;
    void setTemperatureSource(int source) override;
    void temperatureSourceLeft() override;
    void temperatureSourceRight() override;

    // The two rules that differ by build, for the build given.
    void addLoads(ElectricalLoads& loads, const Variant& build) const;
    float temperatureIndicator(const Variant& build);

    // The update in two halves: what the neighbours show this tick, then the
    // pneumatics' own step on those readings.
    void readNeighbours(Aircraft* aircraft);
    void step(Aircraft* aircraft);

    // Used by the panel methods for the clock, the click sound and the engine anti-ice state.
    Aircraft* aircraft;
    PneumaticNeighbours neighbours{};
    // Turns true on the first step with a nonzero clock. Until then zones jump to their start
    // values and no pitot heat events are sent.
    bool started = false;
    // Set after the first step, so the startup switches are applied at most once.
    bool startupApplied = false;
    // 0 cold and dark, 1 on the APU, anything else engines running. Read by readSettings.
    std::int32_t startupMode = 0;
    // Gates the engine anti-ice lights, which stay dark until it is set.
    bool firstUpdateDone = false;  // the engines have been looked at

private:
    void applyStartup();
    void updateBleedAir(float dt);
    void updatePacks(Aircraft* aircraft, std::int32_t now);
    void updatePackSound(Aircraft* aircraft, int sound, bool running, std::int32_t now, std::int32_t startTime,
                         std::int32_t stopTime);
    void updateZones(float dt);
    void updateWindowHeat(Aircraft* aircraft);
    void updateProbeHeat(Aircraft* aircraft);
    // Reads the snapshot, so every bus reads unpowered until the first readNeighbours.
    bool busPowered(int bus) const { return neighbours.busPowered[bus]; }
    int engineAntiIceLight(int engine, std::int32_t since);
    void toggleEngineAntiIce(int engine, std::int32_t& time);
    void moveSelector(std::int32_t& selector, int step);
    void click();
};
