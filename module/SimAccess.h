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

// Named panel variables shared with the panel's gauges: the id of a name (-1
// when the simulator offers no lookup), and a value set by id.
std::int32_t namedVariableId(const char* name);
void setNamedVariable(std::int32_t id, double value);
