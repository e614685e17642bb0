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

// The simulator's key event with its value; nothing while the panel services
// are missing.
void triggerSimEvent(std::uint32_t event, std::uint32_t value = 0);

// Named panel variables shared with the gauges: the id of a name (-1 while the
// panel services are missing), its value (0 then) and a write (dropped then).
std::int32_t namedVariableId(const char* name);
double namedVariableValue(std::int32_t id);
void setNamedVariableValue(std::int32_t id, double value);
