/*
 * Models one hydraulic system per instance, numbered 1 or 2, fed by an engine pump and an electric
 * pump. updatePower records whether the electric pump's bus is live, which update and
 * addElectricalLoad then read. Each update reads the fluid quantity, sets the switches and
 * pressure from the startup setting on a fresh start, and otherwise moves the pressure toward what
 * the delivering pump makes. It then derives the not-delivering flags, the LOW PRESSURE lights and
 * the low-quantity flag. Only system 1 drives the shared hydraulic caution, from both systems'
 * flags. Each system saves its record under its own key.
 */
#include "systems/Hydraulic.h"

#include <algorithm>
#include <cstdio>

#include "core/MathUtil.h"
#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/EicasDau.h"
#include "systems/Electric.h"

namespace {

constexpr const char* HYDRAULIC_SECTION = "737.Hydraulic";
enum : int { CAUTION_CHANNEL_HYDRAULIC = 7 };

constexpr float ENGINE_PUMP_PSI = 3000.0f;
constexpr float ELECTRIC_PUMP_PSI = 2900.0f;

}  // namespace

Hydraulic::Hydraulic(Aircraft*, int systemNumber) : systemNumber(systemNumber) {
    quantityVar.init(250, "PERCENT", systemNumber);
}

// Each electric pump draws from the opposite transfer bus: system 1 from bus 2, system 2 from bus
// 1.
int Hydraulic::electricPumpBus() const { return systemNumber == 1 ? AC_TRANSFER_BUS_2 : AC_TRANSFER_BUS_1; }

void Hydraulic::update(Aircraft* a) {
    // Looked up every tick; system 1's caution reads system 2's flags as its latest update left
    // them.
    other = systemNumber == 1 ? a->hydraulic2() : a->hydraulic1();
    const bool burning = isEngineBurning(a, systemNumber);
    // Fresh only before the first tick with non-zero time, and only when no saved state was
    // loaded.
    const bool fresh = !initialised && !a->savedStatePresent;

    quantityPercent = float(quantityVar.read());
    quantityFraction = quantityPercent * 0.01f;

    // startupMode 0 starts with the engine pump on and the electric pump off; other modes keep the
    // switches as they are.
    if (fresh && startupMode == 0) {
        enginePumpSwitch = 1;
        electricPumpSwitch = 0;
    }

    const float dt = float(a->getFrameTime()) * 0.001f;
    const bool engineDelivers = enginePumpSwitch && burning;
    const bool electricDelivers = electricPumpSwitch && electricPumpPowered;

    // A fresh start jumps straight to 3000 psi only with the engine burning and startupMode 2 or
    // higher; otherwise it starts at 0.
    if (fresh)
        pressure = burning && startupMode >= 2 ? ENGINE_PUMP_PSI : 0.0f;
    else if (engineDelivers)
        pressure = clampFloat(0.0f, ENGINE_PUMP_PSI, pressure + 300.0f * dt);
    else if (electricDelivers)
        // From an engine pump's pressure the electric pump lets it down
        // slowly, to its own and no further, however long the frame.
        pressure = pressure > ELECTRIC_PUMP_PSI ? std::max(ELECTRIC_PUMP_PSI, pressure - 100.0f * dt)
                                                : clampFloat(0.0f, ELECTRIC_PUMP_PSI, pressure + 400.0f * dt);
    else
        pressure = clampFloat(0.0f, ENGINE_PUMP_PSI, pressure - 50.0f * dt);

    const bool lightsPowered = isBusPowered(a, SWITCHED_HOT_BATTERY_BUS);
    // The engine pump's flag ignores pressure. The electric pump's also counts pressure under 1300
    // psi, so when rising from 0 at 400 psi/s it stays set for about 3.25 s.
    enginePumpNotDelivering = !engineDelivers;
    // The lights need the switched hot battery bus; the flags and the caution do not.
    enginePumpLight = enginePumpNotDelivering && lightsPowered;
    electricPumpNotDelivering = !electricPumpSwitch || pressure < LOW_PRESSURE_PSI || !electricPumpPowered;
    electricPumpLight = electricPumpNotDelivering && lightsPowered;
    // Set below 88% in the percent variable.
    lowQuantity = quantityFraction < 0.88f;

    // Only system 1 writes the caution channel, once a tick, covering both systems.
    if (systemNumber == 1) {
        if (EicasDau* dau = a->eicasDau()) {
            const bool caution = enginePumpNotDelivering || electricPumpNotDelivering ||
                                 (other && (other->enginePumpNotDelivering || other->electricPumpNotDelivering));
            dau->setCaution(CAUTION_CHANNEL_HYDRAULIC, caution);
        }
    }

    // Set on the first tick with non-zero time, which ends the fresh-start handling.
    if (!initialised && a->getTime() != 0) initialised = true;
}

void Hydraulic::readSettings(Aircraft* a) { startupMode = a->readInt("Startup", "startupMode", 0); }

void Hydraulic::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    // Adds 15 to its bus only while switched on and powered.
    if (electricPumpSwitch && electricPumpPowered) loads.bus[electricPumpBus()] += 15.0f;
}

void Hydraulic::updatePower(Aircraft* a) { electricPumpPowered = isBusPowered(a, electricPumpBus()); }

void Hydraulic::saveState(FlightFileContext* context) {
    char key[16];
    // The key is data.1 for system A and data.2 for system B.
    std::snprintf(key, sizeof key, "data.%d", int(systemNumber));
    saveRecord<HydraulicRecord>(context, HYDRAULIC_SECTION, key, *this);
}

void Hydraulic::loadState(FlightFileContext* context) {
    char key[16];
    std::snprintf(key, sizeof key, "data.%d", int(systemNumber));
    // Starts from the current values before the load overwrites them.
    HydraulicRecord r = *this;
    loadRecord(context, HYDRAULIC_SECTION, key, r);
    // A switch is on or off, whatever byte a damaged flight holds.
    r.enginePumpSwitch = r.enginePumpSwitch != 0;
    r.electricPumpSwitch = r.electricPumpSwitch != 0;
    // No pump makes more than the engine pump's pressure, nor less than none.
    r.pressure = clampFloat(0.0f, ENGINE_PUMP_PSI, r.pressure);
    // Written back as a whole record, leaving systemNumber, quantityVar and the other members
    // untouched.
    static_cast<HydraulicRecord&>(*this) = r;
}

float Hydraulic::getQuantityFraction() { return quantityFraction; }
float Hydraulic::getQuantityPercent() { return quantityPercent; }
float Hydraulic::getPressure() { return pressure; }
bool Hydraulic::isEnginePumpOn() { return enginePumpSwitch; }

bool Hydraulic::toggleEnginePump() {
    enginePumpSwitch = !enginePumpSwitch;
    return enginePumpSwitch;
}

bool Hydraulic::isElectricPumpOn() { return electricPumpSwitch; }

bool Hydraulic::toggleElectricPump() {
    electricPumpSwitch = !electricPumpSwitch;
    return electricPumpSwitch;
}

bool Hydraulic::isEnginePumpLowPressure() { return enginePumpLight; }
bool Hydraulic::isElectricPumpLowPressure() { return electricPumpLight; }
