/*
 * Holds the exported table of module ids and table pointers that the simulator fills in, and looks
 * tables up by id. The scan stops at the first zero id.
 */
#include "core/SimTables.h"

extern "C" {

__attribute__((visibility("default"))) ImportEntry ImportTable[IMPORT_TABLE_SIZE] = {
    {0x0F, nullptr}, {0x1C, nullptr}, {0x17, nullptr}, {0x2C, nullptr}, {0x0D, nullptr},
    {0x01, nullptr}, {0x03, nullptr}, {0x27, nullptr}, {0x0A, nullptr}, {0x19, nullptr},
    {0x10, nullptr}, {0x14, nullptr}, {0x23, nullptr}, {0x02, nullptr}, {0, nullptr},
};
}

void* importedTable(std::uint32_t moduleId) {
    for (const ImportEntry& entry : ImportTable) {
        if (entry.moduleId == 0) break;
        if (entry.moduleId == moduleId) return entry.table;
    }
    return nullptr;
}

// Takes the first entry directly instead of searching by its id.
PanelServices* panelServices() { return static_cast<PanelServices*>(ImportTable[0].table); }
SimCoreServices* simCoreServices() { return static_cast<SimCoreServices*>(importedTable(SIM_CORE_MODULE)); }
FlightFileServices* flightFileServices() {
    return static_cast<FlightFileServices*>(importedTable(FLIGHT_FILE_MODULE));
}
