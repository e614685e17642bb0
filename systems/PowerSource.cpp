/*
 * Holds an electrical source's voltage, load and connection, with no physics of its own, and saves
 * or loads its PowerSourceRecord part under the caller's key.
 */
#include "systems/PowerSource.h"

#include "core/SavedBlock.h"

float PowerSource::getVoltage() { return voltage; }
float PowerSource::getNominalVoltage() { return nominalVoltage; }
float PowerSource::getLoad() { return load; }
bool PowerSource::isConnected() { return connected; }

void PowerSource::setConnected(bool on) {
    connected = on;
    changed = true;
}

void PowerSource::toggleConnected() { setConnected(!connected); }

void PowerSource::update(Aircraft*) {}
void PowerSource::readSettings(Aircraft*) {}

void PowerSource::setLoad(float amps) {
    // changed marks only a crossing of 200 A: 150 to 250 A sets it, 250 to 300 A clears it, and
    // any flag set by setConnected is overwritten.
    changed = (load > 200.0f) != (amps > 200.0f);
    load = amps;
    previousLoad = amps;
}

void PowerSource::saveBase(FlightFileContext* context, const char* key) {
    saveRecord<PowerSourceRecord>(context, ELECTRIC_SECTION, key, *this);
}

void PowerSource::loadBase(FlightFileContext* context, const char* key) {
    loadRecord<PowerSourceRecord>(context, ELECTRIC_SECTION, key, *this);
}
