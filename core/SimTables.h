#pragma once

#include <cstdint>

#include "platform/sim/SimTypes.h"

// The simulator's tables the module asks for, filled in by the simulator when
// it links the module. Exported beside the module's Linkage record.
extern "C" {
extern ImportEntry ImportTable[IMPORT_TABLE_SIZE];
}

// The table the simulator filled in for a module id, or null.
void* importedTable(std::uint32_t moduleId);

// The simulator tables that the import table received; null while the
// simulator has not filled them in.
PanelServices* panelServices();
SimCoreServices* simCoreServices();
FlightFileServices* flightFileServices();
