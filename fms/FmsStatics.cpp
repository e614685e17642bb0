#include "fms/FmsStatics.h"

#include "fms/Cdu.h"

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
void* gpsService[3] = {};

void resetFmsStatics() {
    for (DisplayPos& cell : cduScreen) cell.clear();
    navOptions.reset();
    thrustLimits = ThrustLimits();
    refNavData.reset();
    posInitRefWpt = Waypoint();
    takeoffData.reset();
    approachRef.reset();
    fmsPosition = FmsPosition();
    vnavMinPathAngle = 0.0f;
    vnavMaxPathAngle = 0.0f;
    for (void*& p : gpsService) p = nullptr;
}
