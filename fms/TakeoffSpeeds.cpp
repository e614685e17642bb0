#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"

namespace {

// Below this radio altitude (ft) the crew is told the speeds went.
constexpr float SPEEDS_DELETED_BELOW = 20.0f;

}  // namespace

void Fms::updateSpeedBugs() {}

void Fms::computeTakeoffSpeeds() {}

void Fms::deleteTakeoffSpeeds() {
    TakeoffData& t = takeoffData;
    if (t.selectedV1 == 0 && t.selectedVr == 0 && t.selectedV2 == 0) return;
    t.selectedV1 = t.selectedVr = t.selectedV2 = 0;
    t.computedV1 = t.computedVr = t.computedV2 = 0;
    if (page != PAGE_TAKEOFF_REF && radioAltitude(g_aircraft) < SPEEDS_DELETED_BELOW)
        postMessage("TAKEOFF SPEEDS DELETED", MESSAGE_ALERT);
}
