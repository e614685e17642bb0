#pragma once

#include <cstdint>

#include "core/SimTables.h"
#include "platform/sim/SimTypes.h"

extern "C" {
extern ModuleLinkage Linkage;
}

// Sends the simulator a key event (nothing happens while it offers no panel services).
void sendSimKeyEvent(std::uint32_t event, std::uint32_t value);
// Calculator code evaluated for a number (0 when it cannot be evaluated).
double calculatorNumber(const char* code);
// Named panel variables shared with the gauges, by id (-1 when the panel
// services are missing).
std::int32_t namedVariableId(const char* name);
double namedVariableValue(std::int32_t id);
void setNamedVariableValue(std::int32_t id, double value);
