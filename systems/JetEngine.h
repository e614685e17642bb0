#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/SignalFilter.h"
#include "core/System.h"
#include "module/AircraftVar.h"
#include "systems/IJetEngine.h"

enum StartSwitch : std::int32_t {
    START_SWITCH_GRD = 0,
    START_SWITCH_OFF = 1,
    START_SWITCH_CONT = 2,
    START_SWITCH_FLT = 3,
};

// What the start reads of the pneumatics, once at the start of each update:
// whether this engine's side supplies start air, and that duct's pressure.
struct StartAir {
    bool supplied = false;
    float ductPressure = 0;  // psi
};

// "737.Engine" "data.%d": the engine's indications, switches and times.
struct JetEngineRecord {
    float n1 = 0;  // %
    float n2 = 0;
    float throttleLever = 0;  // below 0 in reverse
    float temperature318 = 0;
    float egt = 0;
    float fuelFlow = 0;  // lb/h
    float vibration = 0;
    float oilPressure = 0;
    float oilTemperature = 0;
    float oilQuantity = 0;
    std::uint8_t starter = 0;
    std::uint8_t combustion = 0;
    std::uint8_t running = 0;
    std::uint8_t bus10Powered = 0;
    std::uint8_t antiIce = 0;
    std::uint8_t padding1[3] = {};
    std::int32_t throttlePosition = 0;  // lever × 16384
    std::int32_t startSwitch = START_SWITCH_OFF;
    std::int32_t unused56 = 0;
    std::int32_t startSwitchTime = 0;
    float fuelLever = 0;  // 0 CUTOFF, 1 IDLE
    std::uint8_t startActive = 0;
    std::uint8_t reverserDeployed = 0;  // variable 330
    std::uint8_t unused70[3] = {};
    std::uint8_t startTogglePending = 0;
    std::uint8_t padding2[2] = {};
    std::int32_t fuelValveTime = LONG_AGO;
    std::int32_t lightOffTime = LONG_AGO;

    bool operator==(const JetEngineRecord&) const = default;
};
static_assert(sizeof(JetEngineRecord) == 84);
static_assert(offsetof(JetEngineRecord, starter) == 40);
static_assert(offsetof(JetEngineRecord, antiIce) == 44);
static_assert(offsetof(JetEngineRecord, throttlePosition) == 48);
static_assert(offsetof(JetEngineRecord, startSwitchTime) == 60);
static_assert(offsetof(JetEngineRecord, fuelLever) == 64);
static_assert(offsetof(JetEngineRecord, startActive) == 68);
static_assert(offsetof(JetEngineRecord, startTogglePending) == 73);
static_assert(offsetof(JetEngineRecord, fuelValveTime) == 76);
static_assert(offsetof(JetEngineRecord, lightOffTime) == 80);

// One turbofan as the cockpit sees it: the simulator's engine turned into
// indications, plus the controls the simulator lacks (start switch with its
// starter and cut-out, fuel lever and valve light, ignition, reverser panel
// animation, throttle for the autothrottle).
class JetEngine : public System, public IJetEngine, public JetEngineRecord {
public:
    JetEngine(Aircraft* aircraft, int index);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IJetEngine
    float getN1() override;
    float getN2() override;
    float getThrottleLever() override;
    float getEgt() override;
    float getFuelFlowPph() override;
    float getFuelFlowKgh() override;
    float getOilPressure() override;
    float getOilTemperature() override;
    float getOilQuantity() override;
    bool isThrottleReverse() override;
    bool isStarterOrIgniting() override;
    bool isRunning() override;
    void sendEngineEvent() override;
    float getFuelLever() override;
    void setFuelLeverCutoff() override;
    void setFuelLeverIdle() override;
    bool isAntiIceOn() override;
    void setAntiIce(bool on) override;
    int getEngineValveLight() override;
    std::int32_t getStartSwitch() override;
    void startSwitchRight() override;
    void startSwitchLeft() override;
    std::int32_t getThrottlePosition() override;
    void setThrottle(std::int32_t position) override;
    void setThrottleFraction(float fraction) override;
    bool isStartActive() override;
    bool isReverserDeployed() override;
    std::int32_t getIgnitionSelector() override;
    void ignitionSelectorRight() override;
    void ignitionSelectorLeft() override;
    bool isOilPressureLow() override;

    // The update in two halves: what the pneumatics show this tick, then the
    // engine's own step on that reading.
    void readStartAir(Aircraft* aircraft);
    void step(Aircraft* aircraft);

    // One selector for the whole module, shared by both engines and saved
    // with engine 1; 0..2.
    static inline std::int32_t ignitionSelector = 1;

    bool initialised = false;   // not saved
    bool firstUpdateDone = false;
    std::int32_t index;         // 1..4
    std::int32_t startupMode = 0;
    StartAir startAir;
    Aircraft* aircraft;

    AircraftVar n1Var;
    AircraftVar n2Var;
    AircraftVar leverVar;
    AircraftVar temperature318Var;
    AircraftVar egtVar;
    AircraftVar fuelFlowVar;
    AircraftVar oilPressureVar;
    AircraftVar oilTemperatureVar;
    AircraftVar oilQuantityVar;
    AircraftVar vibrationVar;
    AircraftVar starterVar;
    AircraftVar combustionVar;
    AircraftVar runningVar;
    AircraftVar antiIceVar;
    AircraftVar fuelValveVar;
    AircraftVar reverserVar;  // 330
    AircraftVar emptyVar{};
    AircraftVar variable313Var;
    AircraftVar variable320Var;

    // Simulator key events of this engine.
    std::uint32_t fuelCutoffEvent;
    std::uint32_t fuelIdleEvent;
    std::uint32_t antiIceEvent;
    std::uint32_t throttleSetEvent;
    std::uint32_t starterEvent;
    std::uint32_t startToggleEvent;

    // Panel variables shared with the gauges; -1 until looked up.
    std::int32_t reverserPanelVar = -1;
    std::int32_t fuelSwitchPanelVar = -1;
    std::int32_t fuelSwitchClickVar = -1;
    bool panelVarsLookedUp = false;
    float reverserPosition = 0;  // 0..1, animated

    SignalFilter n1Filter;
    SignalFilter n2Filter;
    SignalFilter egtFilter;

private:
    void setStartSwitch(std::int32_t position);
    void stepStart(Aircraft* aircraft, std::int32_t now);
    void stepPanel(Aircraft* aircraft);
    std::uint32_t msSince(std::int32_t stamp) const;
};
