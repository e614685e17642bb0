/*
 * Models the ship's battery. After a first update that only primes the state-flag tracking, each
 * update drains or refills the charge by the network load, gives a voltage from the charge, and
 * moves the temperature toward the air temperature, raised while charging. Disconnecting the
 * battery also drops ground power. The battery record is saved after the PowerSource base record.
 */
#include "systems/Battery.h"

#include <algorithm>
#include <cmath>

#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Electric.h"

// Starts on line at 28 V, the voltage a full charge gives.
Battery::Battery(Electric* owner) : PowerSource(owner) {
    connected = true;
    voltage = 28;
}

float Battery::getTemperature() { return temperature; }
bool Battery::isConnected() { return PowerSource::isConnected(); }

void Battery::setConnected(bool on) {
    PowerSource::setConnected(on);
    // Ground power needs the battery on line to be held connected.
    if (!on && owner && owner->gpu.connected) owner->gpu.setConnected(false);
}

void Battery::toggleConnected() { setConnected(!connected); }

// 22 V is the same floor the APU's start power and generator checks use.
bool Battery::isSupplying() { return connected && voltage >= 22.0f; }

bool Battery::isGuardOpen() { return guardOpen; }

// Closing the guard forces the battery on line; sound 46 plays on every toggle, with or without a
// change of connection.
void Battery::toggleGuard() {
    guardOpen = !guardOpen;
    if (!guardOpen) setConnected(true);
    if (owner) playSound(owner->aircraft, 46, true);
}

// stateChanged is true only for the one update after stateFlag changes.
void Battery::trackStateFlag() {
    stateChanged = stateFlag != stateLast;
    stateLast = stateFlag;
}

void Battery::update(Aircraft* aircraft) {
    // The first update only records stateFlag, so its starting value doesn't show as a change.
    // firstUpdateDone is saved, so a reloaded battery skips this.
    if (!firstUpdateDone) {
        trackStateFlag();
        firstUpdateDone = true;
        return;
    }
    const float dt = float(aircraft->getFrameTime()) * 0.001f;
    if (connected && !infinite) {
        // The load in amps over dt/3600 hours gives A·h; a negative load charges. The charge is
        // capped at 100, not at capacity. The voltage runs from 23 V when empty to 28 V when full.
        charge = std::clamp(charge - load * dt / 3600.0f, 0.0f, 100.0f);
        voltage = 22.0f + std::pow(6.0f, charge / capacity);
    }

    // Charging warms the battery above the air around it.
    float target = owner ? owner->neighbours.staticAirTemperature : 0.0f;
    // At −50 A the target is 10 + 40 × 0.5 = 30 °C above the air.
    if (load < 0) target += 10.0f + 40.0f * std::fabs(0.01f * load);
    const float before = temperature;
    // The temperature moves 1 °C per 6 s of simulated time toward the target.
    const float step = dt / 6.0f;
    if (temperature < target)
        temperature = std::min(target, temperature + step);
    else if (temperature > target)
        temperature = std::max(target, temperature - step);
    temperature = std::clamp(temperature, -20.0f, 150.0f);
    // True only on the update where the temperature crosses 70 °C, in either direction.
    crossed70 = (before > 70.0f) != (temperature > 70.0f);

    trackStateFlag();
}

// With infiniteBattery set the charge and voltage stay frozen while connected.
void Battery::readSettings(Aircraft* aircraft) { infinite = aircraft->readBool("Electric", "infiniteBattery", false); }

void Battery::saveState(FlightFileContext* context) {
    saveBase(context, "btDataBase");
    saveRecord<BatteryRecord>(context, ELECTRIC_SECTION, "btData", *this);
}

void Battery::loadState(FlightFileContext* context) {
    loadBase(context, "btDataBase");
    BatteryRecord r = *this;
    loadRecord(context, ELECTRIC_SECTION, "btData", r);
    // Charge and temperature are clamped to the same ranges update() keeps.
    r.charge = std::clamp(r.charge, 0.0f, 100.0f);
    // The voltage divides by the capacity: a damaged one keeps the battery's own.
    if (!(r.capacity > 0)) r.capacity = capacity;
    r.temperature = std::clamp(r.temperature, -20.0f, 150.0f);
    static_cast<BatteryRecord&>(*this) = r;
}
