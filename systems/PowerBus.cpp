#include "systems/PowerBus.h"

#include <cstdio>

#include "module/FlightFile.h"
#include "systems/PowerSource.h"

void PowerBus::update() {
    changed = powered != poweredLastTick;
    poweredLastTick = powered;
}

void PowerBus::saveState(FlightFileContext* context) {
    char key[32];
    std::snprintf(key, sizeof key, "busData.%d", index);
    PowerBusRecord r{reserved, load, powered, poweredLastTick, changed, 0};
    writeFlightFileKey(context, ELECTRIC_SECTION, key, FLIGHT_KEY_RAW, &r, sizeof r);
}

void PowerBus::loadState(FlightFileContext* context) {
    char key[32];
    std::snprintf(key, sizeof key, "busData.%d", index);
    PowerBusRecord r{reserved, load, powered, poweredLastTick, changed, 0};
    readFlightFileKey(context, ELECTRIC_SECTION, key, FLIGHT_KEY_RAW, &r, sizeof r);
    reserved = r.reserved;
    load = r.load;
    powered = r.powered != 0;
    poweredLastTick = r.poweredLastTick != 0;
    changed = r.changed != 0;
}
