#include "systems/PowerSource.h"

#include "module/FlightFile.h"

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
    changed = (load > 200.0f) != (amps > 200.0f);
    load = amps;
    previousLoad = amps;
}

PowerSourceRecord PowerSource::record() const {
    PowerSourceRecord r{};
    r.voltage = voltage;
    r.load = load;
    r.previousLoad = previousLoad;
    r.nominalVoltage = nominalVoltage;
    r.frequency = frequency;
    r.connected = connected ? 1 : 0;
    r.changed = changed ? 1 : 0;
    return r;
}

void PowerSource::restore(const PowerSourceRecord& r) {
    voltage = r.voltage;
    load = r.load;
    previousLoad = r.previousLoad;
    nominalVoltage = r.nominalVoltage;
    frequency = r.frequency;
    connected = r.connected != 0;
    changed = r.changed != 0;
}

void PowerSource::saveBase(FlightFileContext* context, const char* key) {
    PowerSourceRecord r = record();
    writeFlightFileKey(context, ELECTRIC_SECTION, key, FLIGHT_KEY_RAW, &r, sizeof r);
}

void PowerSource::loadBase(FlightFileContext* context, const char* key) {
    // A key the flight does not hold leaves the source as it is.
    PowerSourceRecord r = record();
    readFlightFileKey(context, ELECTRIC_SECTION, key, FLIGHT_KEY_RAW, &r, sizeof r);
    restore(r);
}
