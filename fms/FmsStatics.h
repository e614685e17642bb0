#pragma once

#include "fms/ApproachRef.h"
#include "fms/FmsPosition.h"
#include "fms/NavOptions.h"
#include "fms/RefNavData.h"
#include "fms/TakeoffData.h"
#include "fms/ThrustLimits.h"
#include "nav/Waypoint.h"
#include "platform/sim/SimGps.h"

// The FMS records that live as long as the module: built before any Fms
// exists and kept across its life (the CDU screen is in fms/Cdu.h).
extern NavOptions navOptions;
extern ThrustLimits thrustLimits;
extern RefNavData refNavData;
extern Waypoint posInitRefWpt;  // POS INIT's reference waypoint
extern TakeoffData takeoffData;
extern ApproachRef approachRef;
extern FmsPosition fmsPosition;
extern float vnavMinPathAngle;  // degrees
extern float vnavMaxPathAngle;

// The simulator's GPS module, the session it hands out and the service of
// that session, found when the Fms is built; null where a link is missing.
extern SimGpsModule* gpsModule;
extern SimGpsSession* gpsSession;
extern SimGpsService* gpsService;

// Every one of them as a fresh module load has it (tests share one load).
void resetFmsStatics();
