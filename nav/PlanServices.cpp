/*
 * Holds the installed plan services; when none is installed, every call goes to the aircraft's
 * own.
 */
#include "nav/PlanServices.h"

namespace {
PlanServices* g_installed = nullptr;
}

PlanServices& planServices() { return g_installed ? *g_installed : aircraftPlanServices(); }

void setPlanServices(PlanServices* services) { g_installed = services; }
