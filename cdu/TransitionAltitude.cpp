#include "cdu/TransitionAltitude.h"

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"

// The MODIFIED performance record's TRANS ALT; its initial value while there
// is no FMS.
std::int32_t formatterTransitionAltitude() {
    const Fms* fms = g_aircraft ? g_aircraft->fms() : nullptr;
    return fms ? fms->modPerf.transitionAltitude : PerfDataRecord().transitionAltitude;
}
