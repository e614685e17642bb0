/*
 * Keeps an engine generator's voltage at nominal while its engine burns and at 0 when it does not.
 * Its drive temperature and temperature rise ease toward targets that grow with the load. Engine
 * state and outside temperature come from the owner's neighbours. Each generator saves its base
 * record and then GeneratorRecord under keys numbered by its index.
 */
#include "systems/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/SavedBlock.h"
#include "module/Aircraft.h"
#include "systems/Electric.h"

namespace {

// Moves value toward target by the given fraction of the gap, never past it.
float approach(float value, float target, float fraction) {
    // E.g. value 20, target 100 and fraction 0.1 give 28; a fraction of 1 or more lands on the
    // target.
    return value + (target - value) * std::clamp(fraction, 0.0f, 1.0f);
}

}  // namespace

Generator::Generator(Electric* owner, int index) : PowerSource(owner), engineIndex(index), keyIndex(index) {}

float Generator::getLoad() { return load; }
float Generator::getDriveTemperature() { return driveTemperature; }
float Generator::getTemperatureRise() { return temperatureRise; }

// On line at 100 V or more.
bool Generator::isAvailable() { return voltage >= 100.0f; }

void Generator::update(Aircraft* aircraft) {
    const PowerNeighbours& n = owner->neighbours;
    // Only indices 1 and 2 map to an engine; any other never burns.
    const bool burning = (engineIndex == 1 || engineIndex == 2) && n.engineBurning[engineIndex - 1];
    // Voltage changes only on a transition, so a voltage set elsewhere lasts while the state
    // holds.
    if (burning && voltage == 0)
        voltage = nominalVoltage;
    else if (!burning && voltage > 0)
        voltage = 0;

    // Starts at settled values instead of warming up from 0.
    if (!firstUpdateDone) {
        driveTemperature = burning ? 90.0f : n.staticAirTemperature;
        temperatureRise = burning ? 10.0f : 0.0f;
    }

    float driveTarget = n.staticAirTemperature;
    float riseTarget = 0;
    if (burning) {
        // E.g. a load of 100 gives a 100 °C drive target and a rise of 7.
        const float l = std::clamp(load, 0.0f, 200.0f);
        driveTarget = 80.0f + 40.0f * l / 200.0f;
        riseTarget = 3.0f + 8.0f * l / 200.0f;
    }
    const float dt = float(aircraft->getFrameTime()) * 0.001f;
    // Each second closes 0.2 of the drive gap and 0.1 of the rise gap.
    driveTemperature = approach(driveTemperature, driveTarget, dt * 0.2f);
    temperatureRise = approach(temperatureRise, riseTarget, dt * 0.1f);

    // Ticks at time 0 keep reinitialising.
    if (aircraft->getTime() != 0) firstUpdateDone = true;
}

void Generator::saveState(FlightFileContext* context) {
    char key[32];
    std::snprintf(key, sizeof key, "genDataBase.%d", keyIndex);
    saveBase(context, key);
    std::snprintf(key, sizeof key, "genData.%d", keyIndex);
    saveRecord<GeneratorRecord>(context, ELECTRIC_SECTION, key, *this);
}

void Generator::loadState(FlightFileContext* context) {
    char key[32];
    std::snprintf(key, sizeof key, "genDataBase.%d", keyIndex);
    loadBase(context, key);
    std::snprintf(key, sizeof key, "genData.%d", keyIndex);
    loadRecord<GeneratorRecord>(context, ELECTRIC_SECTION, key, *this);
}
