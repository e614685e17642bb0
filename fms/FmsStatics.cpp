/*
 * Defines the FMS records that live as long as the module, together with the CDU screen cells and
 * the GPS links. resetFmsStatics puts every one of them back to its starting value.
 */
#include "fms/FmsStatics.h"

#include "fms/Cdu.h"
#include "fms/FmsPerf.h"

DisplayPos cduScreen[CDU_CELLS];
NavOptions navOptions;
ThrustLimits thrustLimits;
RefNavData refNavData;
Waypoint posInitRefWpt;
TakeoffData takeoffData;
ApproachRef approachRef;
FmsPosition fmsPosition;
float vnavMinPathAngle = 0.0f;
float vnavMaxPathAngle = 0.0f;
SimGpsModule* gpsModule = nullptr;
SimGpsSession* gpsSession = nullptr;
SimGpsService* gpsService = nullptr;

// The screen cells are cleared one by one and the perf tables emptied. Each record is reset by its
// own reset or by a fresh value, and the GPS links are set back to null.
void resetFmsStatics() {
    for (DisplayPos& cell : cduScreen) cell.clear();
    clearPerfTables();
    navOptions.reset();
    thrustLimits = ThrustLimits();
    refNavData.reset();
    posInitRefWpt = Waypoint();
    takeoffData.reset();
    approachRef.reset();
    fmsPosition = FmsPosition();
    vnavMinPathAngle = 0.0f;
    vnavMaxPathAngle = 0.0f;
    gpsModule = nullptr;
    gpsSession = nullptr;
    gpsService = nullptr;
}
