#pragma once

#include <cstdint>

#include "platform/sim/SimTypes.h"

extern "C" {
extern ModuleLinkage Linkage;
extern ImportEntry ImportTable[IMPORT_TABLE_SIZE];
}

// The table the simulator filled in for a module id, or null.
void* importedTable(std::uint32_t moduleId);

// The simulator tables that the import table received; null while the
// simulator has not filled them in.
PanelServices* panelServices();
SimCoreServices* simCoreServices();
FlightFileServices* flightFileServices();

// The simulator's key event (65536 plus its number) with a value; nothing
// happens while the simulator offers no panel services.
void sendKeyEvent(std::uint32_t event, std::uint32_t value = 0);
