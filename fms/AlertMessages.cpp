#include "fms/Fms.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"

void Fms::updateAlertMessages() {
    if (!started) return;
    inFlight = indicatedAirspeed(g_aircraft) > 50.0f || gpsGroundSpeed(g_aircraft) > 80.0;
}
