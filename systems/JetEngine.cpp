/*
 * Models one jet engine (index 1 or 2) over the simulator's own engine. Each tick, update reads
 * the start air supply, then step reads the simulator variables into indications and reshapes
 * them: temperature floors, the oil pressure curve, N1 suppression and smoothing after light-off.
 * stepStart runs the start switch logic and stepPanel drives the panel variables. Controls act
 * back through simulator key events, whose ids are offset by engine index, or through FSUIPC for
 * the throttle. lightOffTime, fuelValveTime and startSwitchTime are aircraft-time stamps that
 * msSince compares against, and a saved record is loaded over the current values and then clamped.
 */
#include "systems/JetEngine.h"

#include <algorithm>
#include <cstdio>

#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "platform/fsuipc/FsuipcClient.h"
#include "systems/Electric.h"

namespace {

constexpr const char* ENGINE_SECTION = "737.Engine";

enum : int { SOUND_SWITCH_CLICK = 49, TOKEN_126 = 126 };

enum : std::uint32_t {
    EVENT_RUNNING_TOGGLE_1 = 66363,
    EVENT_RUNNING_TOGGLE_2 = 66364,
    FSUIPC_THROTTLE_1 = 0x088C,
    FSUIPC_THROTTLE_2 = 0x0924,
};

// While token 126 is not 3, engine 1 sends these every tick.
constexpr std::uint32_t TOKEN_126_EVENTS[] = {65554, 65538, 65539};

constexpr float LEVER_OPEN = 0.2f;  // a fuel lever at or above this opens the valve
constexpr float HYDRAULIC_LOW_PSI = 1300.0f;
constexpr float SMOOTHING_SECONDS = 20.0f;
constexpr float EGT_SMOOTHING_SECONDS = 2.0f;

bool isStartPosition(std::int32_t position) { return position == START_SWITCH_GRD || position == START_SWITCH_FLT; }

// A filter that continues from value, as if it had always been there.
void restartFilter(SignalFilter& filter, double value) {
    filter.tau = 1.0;
    std::fill(filter.outputs.begin(), filter.outputs.end(), value);
    std::fill(filter.inputs.begin(), filter.inputs.end(), value);
}

}  // namespace

// Event ids step by engine index: the fuel events are 5 apart per engine (engine 2 cutoff is
// 65992, idle 65988) and the others 1 apart.
JetEngine::JetEngine(Aircraft* aircraft, int index)
    : index(index),
      aircraft(aircraft),
      fuelCutoffEvent(65987 + 5 * std::uint32_t(index - 1)),
      fuelIdleEvent(65983 + 5 * std::uint32_t(index - 1)),
      antiIceEvent(66488 + std::uint32_t(index - 1)),
      throttleSetEvent(65820 + std::uint32_t(index - 1)),
      starterEvent(66300 + std::uint32_t(index - 1)),
      startToggleEvent(66313 + std::uint32_t(index - 1)),
      n1Filter(0, 1.0, 1, 0.0),
      n2Filter(0, 1.0, 1, 0.0),
      egtFilter(0, 1.0, 1, 0.0) {
    n1Var.init(311, "PERCENT", index);
    n2Var.init(312, "PERCENT", index);
    leverVar.init(271, "NUMBER", index);
    temperature318Var.init(318, "CELSIUS", index);
    egtVar.init(275, "CELSIUS", index);
    fuelFlowVar.init(325, "PPH", index);
    oilPressureVar.init(247, "PSI", index);
    oilTemperatureVar.init(246, "CELSIUS", index);
    oilQuantityVar.init(248, "PERCENT", index);
    vibrationVar.init(329, "NUMBER", index);
    starterVar.init(274, "BOOL", index);
    combustionVar.init(264, "BOOL", index);
    runningVar.init(283, "BOOL", index);
    antiIceVar.init(240, "BOOL", index);
    fuelValveVar.init(272, "NUMBER", index);
    reverserVar.init(330, "BOOL", index);
    variable313Var.init(313, "PERCENT", index);
    variable320Var.init(320, "POUND", index);
}

// A null aircraft counts as time 0, so msSince still works before the first step has stored one.
std::uint32_t JetEngine::msSince(std::int32_t stamp) const {
    return elapsedMs(aircraft ? aircraft->getTime() : 0, stamp);
}

// ---------------------------------------------------------------- update

void JetEngine::update(Aircraft* a) {
    // The start air is read first because stepStart, inside step, tests it on this same tick.
    readStartAir(a);
    step(a);
}

void JetEngine::readStartAir(Aircraft* a) {
    startAir.supplied = isStartAirSupplied(a, index);
    startAir.ductPressure = ductPressure(a, index == 1 ? 1 : 2);
}

void JetEngine::step(Aircraft* a) {
    aircraft = a;
    const std::int32_t now = a->getTime();

    // Only the first tick of a flight without saved state sets the fuel lever: idle for
    // startupMode 2 or above, cutoff otherwise.
    if (!firstUpdateDone) {
        firstUpdateDone = true;
        if (!a->savedStatePresent) {
            if (startupMode >= 2)
                setFuelLeverIdle();
            else
                setFuelLeverCutoff();
        }
    }

    bus10Powered = isBusPowered(a, BATTERY_BUS);
    const float sat = staticAirTemperature(a);
    for (AircraftVar* v : {&n1Var, &n2Var, &leverVar, &temperature318Var, &egtVar, &fuelFlowVar, &oilPressureVar,
                           &oilTemperatureVar, &oilQuantityVar, &vibrationVar, &starterVar, &combustionVar,
                           &runningVar, &antiIceVar, &fuelValveVar, &reverserVar})
        v->read();

    n1 = float(n1Var.value);
    n2 = float(n2Var.value);
    throttleLever = float(leverVar.value);
    // EGT, this temperature and oil temperature never read below static air temperature.
    temperature318 = std::max(sat, float(temperature318Var.value));
    egt = std::max(sat, float(egtVar.value));
    // fuelLever still holds last tick's valve value here, so flow reads zero only when the engine
    // is not burning and that value was below 0.2.
    fuelFlow = !combustion && fuelLever < LEVER_OPEN ? 0.0f : float(fuelFlowVar.value);
    // Scales the lever to the throttle range: 1.0 gives 16384 and -0.25 gives -4096.
    throttlePosition = truncateToInt32(double(throttleLever) * 16384.0);

    const float p = 0.7f * float(oilPressureVar.value);
    // Raw 100 gives p = 70 and factor 0.7, so 49 psi. Raw 50 gives p = 35 and factor 0.7 + 0.4 ×
    // 35/70 = 0.9, so 31.5 psi. The result is capped at 85.
    oilPressure = std::min(85.0f, p * (0.7f + 0.4f * (70.0f - std::min(p, 70.0f)) / 70.0f));
    oilTemperature = std::max(sat, float(oilTemperatureVar.value));
    oilQuantity = float(oilQuantityVar.value);
    vibration = 0.5f * float(vibrationVar.value);

    starter = starterVar.value != 0.0;
    const bool burning = combustionVar.value != 0.0;
    // Light-off is stamped only on the tick combustion starts, which restarts the 20 s smoothing
    // window.
    if (burning && !combustion) lightOffTime = now;
    combustion = burning;
    running = runningVar.value != 0.0;
    antiIce = antiIceVar.value != 0.0;

    const bool valveOpen = fuelValveVar.value != 0.0;
    // Compares last tick's lever value with the valve now and stamps the time on every tick they
    // disagree. getEngineValveLight shows 2 until 2 s after the last such tick.
    if ((fuelLever < LEVER_OPEN) == valveOpen) fuelValveTime = now;
    fuelLever = float(fuelValveVar.value);
    reverserDeployed = reverserVar.value != 0.0;

    stepStart(a, now);
    stepPanel(a);

    if (index == 1 && a->tokens.integer(TOKEN_126) != 3)
        for (std::uint32_t event : TOKEN_126_EVENTS) sendSimKeyEvent(event, 0);

    // Without hydraulic pressure the reversers cannot deploy.
    if (hydraulicPressure(a, 1) < HYDRAULIC_LOW_PSI && hydraulicPressure(a, 2) < HYDRAULIC_LOW_PSI &&
        throttleLever < 0.0f)
        setThrottleFraction(0.0f);

    // Only a tick with nonzero aircraft time marks the engine as initialised.
    if (now != 0) initialised = true;
}

void JetEngine::stepStart(Aircraft* a, std::int32_t now) {
    // No N1 reading below 15 % N2 while starting.
    if (startActive) n1 = n1 * (clampFloat(15.0f, 20.0f, n2) - 15.0f) / 5.0f;

    const bool dcBus = isBusPowered(a, index == 1 ? DC_BUS_1 : DC_BUS_2);
    if (startSwitch == START_SWITCH_OFF) {
        startActive = 0;
    } else if (isStartPosition(startSwitch)) {
        const bool slowInAir = !isOnGround(a) && indicatedAirspeed(a) < 100.0f;
        const float needed = slowInAir ? 10.0f : 14.0f;
        // Before light-off, the start is dropped as soon as start air, the DC bus or enough duct
        // pressure is lost: 10 psi slow in the air (under 100 kt), 14 psi otherwise.
        if (startActive && !combustion && !(startAir.supplied && dcBus && startAir.ductPressure >= needed))
            startActive = 0;
        // The starter event repeats on every tick while pressure reaches the higher 15/20 psi
        // threshold or N2 is still under 14 %.
        if (startActive && !combustion && startAir.supplied && dcBus &&
            (startAir.ductPressure >= (slowInAir ? 15.0f : 20.0f) || n2 < 14.0f))
            sendSimKeyEvent(starterEvent, 0);
        // A pending start toggle is only resolved when N2 is over 20 %, the lever is open and the
        // valve has agreed with it for over 3 s. The filters then restart at the current values so
        // the indications do not jump.
        if (startTogglePending && reverserDeployed && n2 > 20.0f && fuelLever > LEVER_OPEN &&
            msSince(fuelValveTime) > 3000) {
            startTogglePending = 0;
            sendSimKeyEvent(startToggleEvent, 0);
            restartFilter(n1Filter, n1);
            restartFilter(n2Filter, n2);
            restartFilter(egtFilter, egt);
        }
    }

    // After light-off the indications come up smoothly over 20 s.
    const float t = float(msSince(lightOffTime)) / 1000.0f;
    const float dt = float(a->getFrameTime()) * 0.001f;
    if (t <= SMOOTHING_SECONDS && combustion && dt > 0.0f) {
        const float progress = t / SMOOTHING_SECONDS;
        const float m = std::min(dt, 1.0f);
        // Tau shrinks from 20 s toward the frame time, capped at 1 s, over the window. At t = 10 s
        // and dt = 0.05 s, tau = 20 − 0.5 × 19.95 = 10.025 s.
        n1Filter.tau = n2Filter.tau = SMOOTHING_SECONDS - progress * (SMOOTHING_SECONDS - m);
        n1 = float(n1Filter.update(dt, n1));
        n2 = float(n2Filter.update(progress, n2));
        if (t <= EGT_SMOOTHING_SECONDS) {
            egtFilter.tau = EGT_SMOOTHING_SECONDS - progress * (EGT_SMOOTHING_SECONDS - m);
            egt = float(egtFilter.update(m, egt));
        }
    }

    // The starter cuts out at 46 % N2; at GRD the switch returns to OFF.
    if (isStartPosition(startSwitch) && startActive && combustion && n2 > 46.0f) {
        startActive = 0;
        if (startSwitch == START_SWITCH_GRD) {
            startSwitch = START_SWITCH_OFF;
            startSwitchTime = now;
            playSound(a, SOUND_SWITCH_CLICK, true);
        }
    }

    // Oil pressure scales linearly with N2 up to 60 %, so at 30 % N2 it is halved.
    oilPressure *= clampFloat(0.0f, 60.0f, n2) / 60.0f;
}

void JetEngine::stepPanel(Aircraft* a) {
    // The named variable ids are looked up only once, on the first panel step.
    if (!panelVarsLookedUp) {
        const bool left = index == 1;
        reverserPanelVar = namedVariableId(left ? "VeskLeftReverser" : "VeskRightReverser");
        fuelSwitchPanelVar = namedVariableId(left ? "B737FuelSwitch1" : "B737FuelSwitch2");
        fuelSwitchClickVar = namedVariableId(left ? "B737FuelSwitch1Click" : "B737FuelSwitch2Click");
        panelVarsLookedUp = true;
    }
    // The reverser moves at half its travel per second, so it takes 2 s from stowed to deployed.
    // Reverse thrust (a lever below zero) drives it out.
    const float travel = 0.5f * float(a->getFrameTime()) * 0.001f;
    reverserPosition = clampFloat(0.0f, 1.0f, reverserPosition + (throttleLever < 0.0f ? travel : -travel));
    setNamedVariableValue(reverserPanelVar, reverserPosition);
    // A click request is consumed by resetting it to zero. It then flips the lever: a lever at
    // zero goes to idle, any other value to cutoff.
    if (namedVariableValue(fuelSwitchClickVar) != 0.0) {
        setNamedVariableValue(fuelSwitchClickVar, 0.0);
        if (fuelLever == 0.0f)
            setFuelLeverIdle();
        else
            setFuelLeverCutoff();
    }
    setNamedVariableValue(fuelSwitchPanelVar, fuelLever != 0.0f ? 1.0 : 0.0);
}

// ---------------------------------------------------------------- System slots

void JetEngine::readSettings(Aircraft* a) { startupMode = a->readInt("Startup", "startupMode", 0); }

void JetEngine::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    // A running starter adds 5 to its side's DC bus load.
    if (starter) loads.bus[index == 1 ? DC_BUS_1 : DC_BUS_2] += 5.0f;
}

void JetEngine::saveState(FlightFileContext* context) {
    char key[16];
    std::snprintf(key, sizeof key, "data.%d", int(index));
    saveRecord<JetEngineRecord>(context, ENGINE_SECTION, key, *this);
    // The ignition selector is saved and restored only by engine 1.
    if (index == 1) {
        std::int32_t selector = ignitionSelector;
        writeFlightFileKey(context, ENGINE_SECTION, "ignition", FLIGHT_KEY_INT32, &selector, sizeof selector);
    }
}

void JetEngine::loadState(FlightFileContext* context) {
    char key[16];
    std::snprintf(key, sizeof key, "data.%d", int(index));
    // r starts from the current values, so loading fills in over them.
    JetEngineRecord r = *this;
    loadRecord(context, ENGINE_SECTION, key, r);
    // Positions from a damaged flight are kept inside what the controls can show.
    r.startSwitch = std::clamp<std::int32_t>(r.startSwitch, START_SWITCH_GRD, START_SWITCH_FLT);
    r.fuelLever = clampFloat(0.0f, 1.0f, r.fuelLever);
    // Only the record part of the engine is overwritten. Filters, variables and ids keep their
    // values.
    static_cast<JetEngineRecord&>(*this) = r;
    if (index == 1) {
        std::int32_t selector = ignitionSelector;
        readFlightFileKey(context, ENGINE_SECTION, "ignition", FLIGHT_KEY_INT32, &selector, sizeof selector);
        ignitionSelector = std::clamp<std::int32_t>(selector, 0, 2);
    }
}

// ---------------------------------------------------------------- IJetEngine

float JetEngine::getN1() { return n1; }
float JetEngine::getN2() { return n2; }
float JetEngine::getThrottleLever() { return throttleLever; }
float JetEngine::getEgt() { return egt; }
float JetEngine::getFuelFlowPph() { return fuelFlow; }
// Converts pounds to kilograms: 1000 pph reads 453.6 kg/h.
float JetEngine::getFuelFlowKgh() { return fuelFlow * 0.453592f; }
float JetEngine::getOilPressure() { return oilPressure; }
float JetEngine::getOilTemperature() { return oilTemperature; }
float JetEngine::getOilQuantity() { return oilQuantity; }
bool JetEngine::isThrottleReverse() { return throttleLever < 0.0f; }
bool JetEngine::isStarterOrIgniting() { return starter || startActive; }
bool JetEngine::isRunning() { return running; }

void JetEngine::sendEngineEvent() {
    sendSimKeyEvent(index == 2 ? EVENT_RUNNING_TOGGLE_2 : EVENT_RUNNING_TOGGLE_1, 0);
}

float JetEngine::getFuelLever() { return fuelLever; }

void JetEngine::setFuelLeverCutoff() {
    sendSimKeyEvent(fuelCutoffEvent, 0);
    fuelLever = 0.0f;
}

void JetEngine::setFuelLeverIdle() {
    sendSimKeyEvent(fuelIdleEvent, 0);
    fuelLever = 1.0f;
}

bool JetEngine::isAntiIceOn() { return antiIce; }
void JetEngine::setAntiIce(bool on) { sendSimKeyEvent(antiIceEvent, on ? 1 : 0); }

// Returns 0 without battery bus power, 2 within 2 s of the lever and valve disagreeing, 1 while
// the lever is below 0.2, and otherwise 0.
int JetEngine::getEngineValveLight() {
    if (!bus10Powered) return 0;
    if (msSince(fuelValveTime) < 2000) return 2;
    return fuelLever < LEVER_OPEN ? 1 : 0;
}

std::int32_t JetEngine::getStartSwitch() { return startSwitch; }
// Steps stay between GRD and FLT, and setStartSwitch ignores a move to the current position, so at
// the end stop nothing sounds.
void JetEngine::startSwitchRight() { setStartSwitch(std::min<std::int32_t>(startSwitch + 1, START_SWITCH_FLT)); }
void JetEngine::startSwitchLeft() { setStartSwitch(std::max<std::int32_t>(startSwitch - 1, START_SWITCH_GRD)); }

void JetEngine::setStartSwitch(std::int32_t position) {
    if (position == startSwitch) return;
    // Entering GRD or FLT arms the start. The start toggle is sent only when the engine is not
    // burning and the reverser is stowed, and stepStart later resolves the pending toggle.
    if (isStartPosition(position)) {
        startActive = 1;
        if (!combustion && !reverserDeployed) {
            startTogglePending = 1;
            sendSimKeyEvent(startToggleEvent, 0);
        }
    }
    startSwitch = position;
    startSwitchTime = aircraft ? aircraft->getTime() : 0;
    playSound(aircraft, SOUND_SWITCH_CLICK, true);
}

std::int32_t JetEngine::getThrottlePosition() { return throttlePosition; }

void JetEngine::setThrottle(std::int32_t position) {
    if (aircraft && aircraft->fsuipcReady) {
        // FSUIPC takes the lever as a 16-bit word, on every call.
        const std::int16_t word = std::int16_t(std::uint16_t(std::uint32_t(position) & 0xFFFFu));
        std::uint32_t result = 0;
        platform::fsuipc::fsuipcWrite(index == 1 ? FSUIPC_THROTTLE_1 : FSUIPC_THROTTLE_2, 2, &word, &result);
    } else if (position != throttlePosition) {
        sendSimKeyEvent(throttleSetEvent, std::uint32_t(position));
    }
}

void JetEngine::setThrottleFraction(float fraction) { setThrottle(truncateToInt32(double(fraction) * 16384.0)); }

bool JetEngine::isStartActive() { return startActive; }
bool JetEngine::isReverserDeployed() { return reverserDeployed; }
std::int32_t JetEngine::getIgnitionSelector() { return ignitionSelector; }
void JetEngine::ignitionSelectorRight() { ignitionSelector = std::min<std::int32_t>(ignitionSelector + 1, 2); }
void JetEngine::ignitionSelectorLeft() { ignitionSelector = std::max<std::int32_t>(ignitionSelector - 1, 0); }

// Low oil pressure means below 30 psi, and it is reported only while the battery bus is powered.
bool JetEngine::isOilPressureLow() { return bus10Powered && oilPressure < 30.0f; }
