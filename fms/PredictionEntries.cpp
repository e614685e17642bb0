// What changes the predictions from outside: the cruise and step altitude
// entries, TO/GA on the runway and in a go-around, and the simulator's winds
// along the cruise.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/Units.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"

namespace {

// A descent's new cruise altitude must lie this far below the aircraft (ft).
constexpr double DESCENT_ENTRY_MARGIN = 40.0;
// TO/GA moves the position to the runway only this slow (kt).
constexpr double RUNWAY_ALIGN_SPEED = 5.0;
// A go-around climbs at least this far above the destination (ft).
constexpr std::int32_t GO_AROUND_HEIGHT = 1500;

// The prompt an entry took its text from, wherever it now stands.
void removePrompt(std::deque<CduMessage>& messages, const std::string& text) {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (it->kind == MESSAGE_PROMPT && it->text == text) {
            messages.erase(std::next(it).base());
            return;
        }
}

}  // namespace

bool Fms::altitudeEntryText(std::string& text, bool& usedPrompt) const {
    usedPrompt = false;
    if (!scratchpad.empty()) {
        text = scratchpad;
        return true;
    }
    if (!messages.empty() && messages.back().kind == MESSAGE_PROMPT) {
        text = messages.back().text;
        usedPrompt = true;
        return true;
    }
    return false;
}

void Fms::deleteAltitudeEntry(std::int32_t& altitude) {
    altitude = -1;
    modPerf.previousCruiseAltitude = -1;
    scratchpad.clear();
    updatePredictions();
}

bool Fms::enterCruiseAltitude(bool deleteAllowed) {
    if (isScratchpadDelete()) {
        if (deleteAllowed) {
            if (modPerf.isDataComplete()) route.modPending = true;
            modPerf.cruiseAltitude = -1;
            phaseTypedConstraints(route.modFpl, modPerf);
            deleteAltitudeEntry(modPerf.cruiseAltitude);
        }
        return true;
    }
    std::string text;
    bool usedPrompt = false;
    std::int32_t altitude = 0;
    // The entry is checked whole before it replaces the cruise altitude, so
    // a refused one leaves the old in force.
    const std::int32_t old = modPerf.cruiseAltitude;
    const bool refused = !altitudeEntryText(text, usedPrompt) || !parser.parseAltitude(text, altitude) ||
                         (actPerf.descentPhase ? altitude >= baroAltitude(g_aircraft) + DESCENT_ENTRY_MARGIN
                                               : altitude == old);
    if (refused) {
        postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
        return false;
    }
    if (usedPrompt) removePrompt(messages, text);
    modPerf.cruiseAltitude = altitude;
    if (modPerf.isDataComplete()) {
        if (actPerf.descentPhase) modPerf.descentPhase = 0;
        route.modPending = true;
        modPerf.referenceGrossWeight = fuelOnBoardLb(g_aircraft) + modPerf.zeroFuelWeight;
        const std::int32_t maximum = static_cast<const PerfDataRecord&>(modPerf).maxAltitude;
        if (maximum > 0 && maximum < altitude) {
            char line[24];  // a whole scratchpad line, room for any altitude
            std::snprintf(line, sizeof line, "MAX ALT %03d", maximum / 100);
            postMessage(line, MESSAGE_ADVISORY);
        }
    }
    // The typed altitudes take their phase for the new altitude before the
    // predictions are laid with them.
    phaseTypedConstraints(route.modFpl, modPerf);
    updatePredictions();
    scratchpad.clear();
    modPerf.previousCruiseAltitude = old;

    // A new altitude in cruise is a cruise climb or descent, on its page.
    const bool cruising = actPerf.cruisePhase != 0;
    modPerf.cruiseClimbActive = cruising && actPerf.cruiseAltitude < altitude;
    modPerf.cruiseDescentActive = cruising && altitude < actPerf.cruiseAltitude;
    if (page == PAGE_CRZ && modPerf.cruiseClimbActive) showPage(PAGE_CRZ_CLB, 1);
    if (page == PAGE_CRZ && modPerf.cruiseDescentActive) showPage(PAGE_CRZ_DES, 1);
    refreshSpeedTargets();
    return true;
}

bool Fms::enterStepAltitude() {
    if (isScratchpadDelete()) {
        deleteAltitudeEntry(modPerf.stepAltitude);
        return true;
    }
    std::string text;
    bool usedPrompt = false;
    if (!altitudeEntryText(text, usedPrompt)) {
        // Nothing typed: the entered altitude comes up to be edited.
        if (modPerf.stepAltitude >= 0) setScratchpad(parser.formatAltitudeZeroPadded(modPerf.stepAltitude));
        return true;
    }
    std::int32_t altitude = 0;
    if (!parser.parseAltitude(text, altitude)) {
        postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
        return false;
    }
    if (usedPrompt) removePrompt(messages, text);
    modPerf.stepAltitude = altitude;
    updatePredictions();
    scratchpad.clear();
    return true;
}

void Fms::alignPositionToRunway() {
    const int mode = autopilotPitchMode(g_aircraft);
    FlightPlan& active = route.actFpl;
    if (isOnGround(g_aircraft) && mode == PITCH_TOGA) {
        if (gpsGroundSpeed(g_aircraft) < RUNWAY_ALIGN_SPEED && fmsPosition.valid &&
            active.org.kind == WAYPOINT_RUNWAY) {
            fmsPosition.latitude = active.orgRwy.latitude;
            fmsPosition.longitude = active.orgRwy.longitude;
        }
        return;
    }
    const bool goAround = mode == PITCH_GO_AROUND_CMD || mode == PITCH_GO_AROUND || mode == PITCH_GO_AROUND_ENGINE_OUT;
    const int i = active.activeLegIndex;
    if (goAround && i >= 0 && i < active.legCount() && active.legs[i].trmLeg.procKind == PROC_FINAL_APPROACH)
        rebuildAfterGoAround();
}

void Fms::rebuildAfterGoAround() {
    FlightPlan& active = route.actFpl;
    std::int32_t cruise = std::max(truncateToInt32(autopilotMcpAltitude(g_aircraft)),
                                   truncateToInt32(double(active.dest.elevation) + GO_AROUND_HEIGHT));
    // The missed approach becomes the departure; the approach up to the
    // runway goes, or up to its last leg when no runway fix ends it.
    int runwayLeg = -1, lastFinal = -1;
    for (int i = std::max(active.activeLegIndex, 0); i < active.legCount(); ++i) {
        FlightPlanLeg& leg = active.legs[i];
        if (leg.trmLeg.procKind == PROC_FINAL_APPROACH) {
            lastFinal = i;
            if (leg.wpt.kind == WAYPOINT_RUNWAY) runwayLeg = i;
        } else if (leg.trmLeg.procKind == PROC_MISSED_APPROACH) {
            leg.trmLeg.procKind = PROC_SID;
            if (leg.vnav.altitudeValid) cruise = std::max(cruise, leg.vnav.altitude);
        }
    }
    actPerf.cruiseAltitude = cruise;
    const int last = runwayLeg >= 0 ? runwayLeg : lastFinal;
    if (last >= 0) active.legs.erase(active.legs.begin(), active.legs.begin() + last + 1);
    active.flownDistance = 0.0;
    active.activeLegIndex = 0;
    active.orgRwy = active.destRwy;
    active.org = active.dest;
    active.recomputeGeometry();
    actPerf.cruisePhase = 0;
    actPerf.descentPhase = 0;
    actPerf.topOfClimbPassed = 0;
    if (route.routeActive && !route.modPending) {
        route.modFpl = active;
        modPerf = actPerf;
    }
    updatePredictions();
}

void Fms::loadCruiseLegWinds() {
    FlightPlan& plan = route.modFpl;
    if (!g_aircraft) return;
    const double altitude = modPerf.cruiseAltitude / FEET_PER_METRE;  // metres
    for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount(); ++i) {
        FlightPlanLeg& leg = plan.legs[i];
        if (!leg.cruiseFlag) continue;
        double direction = 0.0, speed = 0.0;
        if (!g_aircraft->simTables.windAt(leg.wpt.latitude, leg.wpt.longitude, altitude, direction, speed)) return;
        leg.windDirection = truncateToInt32(direction);
        leg.windSpeed = truncateToInt32(speed);
    }
}
