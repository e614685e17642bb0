#include "module/SimAccess.h"

void* importedTable(std::uint32_t moduleId) {
    for (const ImportEntry& entry : ImportTable) {
        if (entry.moduleId == 0) break;
        if (entry.moduleId == moduleId) return entry.table;
    }
    return nullptr;
}

PanelServices* panelServices() { return static_cast<PanelServices*>(ImportTable[0].table); }
SimCoreServices* simCoreServices() { return static_cast<SimCoreServices*>(importedTable(SIM_CORE_MODULE)); }
FlightFileServices* flightFileServices() {
    return static_cast<FlightFileServices*>(importedTable(FLIGHT_FILE_MODULE));
}

void sendSimKeyEvent(std::uint32_t event, std::uint32_t value) {
    PanelServices* panels = panelServices();
    if (panels && panels->triggerKeyEvent) panels->triggerKeyEvent(event, value);
}
