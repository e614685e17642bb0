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

// Sends the simulator a key event (nothing happens while it offers no panel services).
void sendSimKeyEvent(std::uint32_t event, std::uint32_t value);

// Named panel variables shared with the panel's gauges: the id of a name (-1
// when the simulator offers no lookup), and a value set by id.
std::int32_t namedVariableId(const char* name);
void setNamedVariable(std::int32_t id, double value);
