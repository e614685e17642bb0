#pragma once

#include "platform/sim/SimTypes.h"

// The simulator tables that the import table received; null while the
// simulator has not filled them in.
PanelServices* panelServices();
SimCoreServices* simCoreServices();
FlightFileServices* flightFileServices();
