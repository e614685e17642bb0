/*
 * Flags each change of a bus's powered state once per tick and saves or loads its PowerBusRecord
 * part under "busData.<index>", e.g. "busData.3" for index 3.
 */
#include "systems/PowerBus.h"

#include <cstdio>

#include "core/SavedBlock.h"
#include "systems/PowerSource.h"

void PowerBus::update() {
    // changed holds only for the tick right after powered flips, since poweredLastTick catches up
    // on the next line.
    changed = powered != poweredLastTick;
    poweredLastTick = powered;
}

void PowerBus::saveState(FlightFileContext* context) {
    char key[32];
    std::snprintf(key, sizeof key, "busData.%d", index);
    saveRecord<PowerBusRecord>(context, ELECTRIC_SECTION, key, *this);
}

void PowerBus::loadState(FlightFileContext* context) {
    char key[32];
    std::snprintf(key, sizeof key, "busData.%d", index);
    loadRecord<PowerBusRecord>(context, ELECTRIC_SECTION, key, *this);
}
