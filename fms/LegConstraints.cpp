// A leg's speed and altitude constraint: how RTE LEGS and RTE HOLD show it,
// and the pilot's entry of it on a LEGS line.
#include <algorithm>
#include <vector>

#include "core/Elapsed.h"
#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"

namespace {

// Predictions this young show dashes for the values they would replace, ms.
constexpr std::uint32_t FRESH_PREDICTIONS_MS = 2000;
// With a speed and a Mach, the Mach is shown from this constraint altitude, ft.
constexpr std::int32_t MACH_FROM_ALTITUDE = 24800;
// The longest constraint text read from the scratchpad.
constexpr std::size_t MAX_CONSTRAINT_TEXT = 31;

// A window as its two altitudes, lower first; any other kind with its A or B
// (on LEGS an "at" altitude keeps a blank where they stand, so the values
// line up; RTE HOLD has no room for it before its "/").
std::string altitudeText(const FmsParser& parser, const VnavRecord& vnav, bool alignAt) {
    if (vnav.altitudeType == ALTITUDE_WINDOW)
        return parser.formatAltitude(vnav.altitude) + " " + parser.formatAltitude(vnav.secondAltitude);
    std::string text = parser.formatAltitudeConstraint(vnav.altitude, vnav.altitudeType);
    if (alignAt && vnav.altitudeType == ALTITUDE_AT) text += ' ';
    return text;
}

std::uint8_t sizeFor(bool entered) { return entered ? CDU_LARGE : CDU_SMALL; }

bool predictionsFresh(const PerfData& perf) {
    const std::int32_t now = g_aircraft ? static_cast<std::int32_t>(g_aircraft->getTime()) : 0;
    return elapsedMs(now, perf.lastPredictionTime) < FRESH_PREDICTIONS_MS;
}

// Below the cruise altitude by more than this the climb is not done, ft.
constexpr double CLIMB_STILL_AHEAD = 500.0;
// A T/C this close to the aircraft lies at it, NM.
constexpr double TOP_OF_CLIMB_AT_AIRCRAFT = 0.05;

// Climb tables that have learned nothing (a first flight) climb in no
// distance: T/C lands at the aircraft however far below the cruise altitude
// it is, and tells nothing of where the climb ends.
bool topOfClimbPlacedByNoClimb(double topOfClimb, const FlightPlan& plan, const PerfData& perf) {
    if (baroAltitude(g_aircraft) >= double(perf.cruiseAltitude) - CLIMB_STILL_AHEAD) return false;
    const double aircraft = plan.flownDistance + FmsPerf::flownPart(plan, plan.legCount());
    return topOfClimb <= aircraft + TOP_OF_CLIMB_AT_AIRCRAFT;
}

}  // namespace

bool Fms::procedureGavePhase(const FlightPlanLeg& leg) const {
    const std::string& text = leg.trmLeg.altitudeText;
    if (leg.trmLeg.procKind == PROC_ENROUTE || text.empty() || text == "MAP") return false;
    VnavRecord given;
    std::int32_t feet = 0, kind = ALTITUDE_NONE;
    return parser.parseAtAltitudeEntry(text, given) || parser.parseAltitudeConstraint(text, feet, kind);
}

// A runway's altitude is its elevation and a hold's the one it is flown at;
// a procedure's altitudes came with their phase. Any other altitude on a leg
// is the pilot's, its phase decided by where the leg lies.
bool Fms::phaseIsDecidedHere(const FlightPlanLeg& leg) const {
    return leg.isRegularLeg() && !leg.isHold() && leg.wpt.kind != WAYPOINT_RUNWAY && !procedureGavePhase(leg);
}

double Fms::topOfClimbWithoutTypedAltitudes(FlightPlan& plan, bool modified) {
    // The walks lay their altitudes into the legs: every leg's record is
    // put back as it was.
    std::vector<VnavRecord> kept;
    kept.reserve(plan.legs.size());
    for (int i = 0; i < plan.legCount(); ++i) {
        VnavRecord& v = plan.legs[i].vnav;
        kept.push_back(v);
        if (i >= plan.activeLegIndex && v.altitudeValid && phaseIsDecidedHere(plan.legs[i])) {
            v.altitudeValid = 0;
            v.altitudeType = ALTITUDE_NONE;
        }
    }
    plan.findDescentStartLeg();
    plan.legsChanged();
    float topOfClimb = 0.0f, topOfDescent = 0.0f, topOfClimbAltitude = 0.0f, topOfDescentAltitude = 0.0f;
    perf.placeTopOfClimbAndDescent(topOfClimb, topOfDescent, modified, topOfClimbAltitude, topOfDescentAltitude);
    for (int i = 0; i < plan.legCount(); ++i) plan.legs[i].vnav = kept[std::size_t(i)];
    plan.findDescentStartLeg();
    plan.legsChanged();
    return topOfClimb;
}

bool Fms::phaseTypedConstraints(FlightPlan& plan, const PerfData& perf) {
    const bool modified = &plan == &route.modFpl;
    const bool pastTopOfClimb = perf.cruisePhase || perf.topOfClimbPassed;
    // Where the climb ends, as the plan lies without the pilot's altitudes:
    // each would otherwise move T/C to agree with the phase it already has.
    bool anyTyped = false;
    for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount() && !anyTyped; ++i)
        anyTyped = plan.legs[i].vnav.altitudeValid && phaseIsDecidedHere(plan.legs[i]);
    if (!anyTyped) return false;
    const bool predictable = perf.isDataComplete() && FmsPerf::isPredictable(plan) &&
                             (modified || &plan == &route.actFpl) && &perf == &perfData(modified);
    double topOfClimb = 0.0;
    bool placed = predictable;
    if (predictable && !pastTopOfClimb) {
        topOfClimb = topOfClimbWithoutTypedAltitudes(plan, modified);
        placed = !topOfClimbPlacedByNoClimb(topOfClimb, plan, perf);
    }

    bool changed = false;
    double legEnd = 0.0;  // NM along the plan, as T/C is measured
    for (int i = 0; i < plan.legCount(); ++i) {
        FlightPlanLeg& leg = plan.legs[i];
        legEnd += leg.distance;
        if (i < plan.activeLegIndex || !leg.vnav.altitudeValid || !phaseIsDecidedHere(leg)) continue;
        const std::int32_t phase = !placed                                     ? ALTITUDE_PHASE_OTHER
                                   : !pastTopOfClimb && legEnd <= topOfClimb ? ALTITUDE_PHASE_CLIMB
                                                                               : ALTITUDE_PHASE_DESCENT;
        if (phase == leg.vnav.altitudePhase) continue;
        leg.vnav.altitudePhase = phase;
        changed = true;
        // A descent constraint may now end the descent: the cruise marks the
        // last predictions laid from it on would stop the search for it.
        if (phase == ALTITUDE_PHASE_DESCENT)
            for (int j = i; j < plan.legCount(); ++j) plan.legs[j].cruiseFlag = 0;
    }
    if (!changed) return false;
    plan.propagateAltitudeConstraints();
    plan.recomputeTotals();
    plan.changed = 1;
    return true;
}

void Fms::formatLegConstraint(int row, const FlightPlanLeg& leg) {
    const VnavRecord& vnav = leg.vnav;
    const bool complete = modPerf.isDataComplete();
    const bool fresh = predictionsFresh(modPerf);
    const int dataRow = row + 1;

    std::string altitude = "------";
    std::uint8_t altitudeSize = CDU_LARGE;
    if (vnav.altitudeType != ALTITUDE_NONE && (complete || vnav.altitudeValid) && vnav.altitude >= 0 &&
        !(fresh && !vnav.altitudeValid)) {
        altitude = altitudeText(parser, vnav, true);
        altitudeSize = sizeFor(vnav.altitudeValid);
    }
    putTextRight(dataRow, CDU_COLUMNS, altitude, altitudeSize, 0);
    const int slash = CDU_COLUMNS - static_cast<int>(altitude.size()) - 1;
    putText(dataRow, slash, "/", CDU_LARGE, 0);

    std::string speed = "----";
    std::uint8_t speedSize = CDU_LARGE;
    const bool hasSpeed = vnav.speed != 0, hasMach = vnav.mach != 0.0f;
    if ((hasSpeed || hasMach) && (complete || vnav.speedValid) && !(fresh && !vnav.speedValid)) {
        const bool showMach = hasMach && (!hasSpeed || (vnav.altitude >= MACH_FROM_ALTITUDE && !vnav.speedValid));
        speed = showMach ? parser.formatMachText(vnav.mach) : parser.formatThreeDigits(vnav.speed);
        speedSize = sizeFor(vnav.speedValid);
    }
    putTextRight(dataRow, slash, speed, speedSize, 0);
}

void Fms::formatHoldConstraint(int row, const FlightPlanLeg& leg) {
    // Fixed columns: the altitude ends in the last, "/" stands in 18 and the
    // speed ends in 17.
    constexpr int SLASH_COLUMN = 18;
    const VnavRecord& vnav = leg.vnav;
    const bool complete = modPerf.isDataComplete();
    const bool fresh = predictionsFresh(modPerf);
    const int dataRow = row + 1;

    std::string altitude;
    std::uint8_t altitudeSize = CDU_LARGE;
    if (vnav.altitudeType == ALTITUDE_NONE || (!complete && !vnav.altitudeValid)) {
        altitude = "-----";
    } else if (fresh && !vnav.altitudeValid) {
        altitude = "------";
    } else {
        altitude = altitudeText(parser, vnav, false);
        altitudeSize = sizeFor(vnav.altitudeValid);
    }
    putTextRight(dataRow, CDU_COLUMNS, altitude, altitudeSize, 0);
    // Drawn after the altitude: a six-character one reaches into its column.
    putText(dataRow, SLASH_COLUMN, "/", CDU_LARGE, 0);

    std::string speed = "---";
    std::uint8_t speedSize = CDU_LARGE;
    if (vnav.speed != 0 && !(fresh && !vnav.speedValid)) {
        speed = parser.formatThreeDigits(vnav.speed);
        speedSize = sizeFor(vnav.speedValid);
    }
    putTextRight(dataRow, SLASH_COLUMN, speed, speedSize, 0);
}

void Fms::enterLegConstraint() {
    FlightPlan& plan = route.modFpl;
    const int index = route.selectedIndex;
    if (index < 0 || index >= plan.legCount() || !plan.legs[index].isRegularLeg()) return;
    FlightPlanLeg& leg = plan.legs[index];
    VnavRecord& vnav = leg.vnav;
    const bool runway = leg.wpt.kind == WAYPOINT_RUNWAY;
    const bool complete = modPerf.isDataComplete();
    auto commit = [&] {
        scratchpad.clear();
        plan.propagateAltitudeConstraints();
        plan.recomputeGeometry();
        plan.changed = 1;
        applyEditRule();
    };

    if (isScratchpadDelete()) {
        vnav.speed = 0;
        vnav.mach = 0.0f;
        vnav.speedValid = 0;
        // A runway's altitude is its elevation, not the pilot's to delete.
        // The next altitude typed here takes its phase afresh.
        if (!runway) {
            vnav.altitude = 0;
            vnav.altitudeType = ALTITUDE_NONE;
            vnav.altitudeValid = 0;
            if (phaseIsDecidedHere(leg)) vnav.altitudePhase = ALTITUDE_PHASE_OTHER;
        }
        return commit();
    }

    if (scratchpad.empty()) {
        // What the line shows, in a form that can be entered again.
        if (vnav.altitudeType == ALTITUDE_WINDOW) return;
        std::string altitude, speed;
        if (vnav.altitudeType != ALTITUDE_NONE && (complete || vnav.altitudeValid))
            altitude = parser.formatAltitudeConstraintZeroPadded(vnav.altitude, vnav.altitudeType);
        const bool hasSpeed = vnav.speed != 0, hasMach = vnav.mach != 0.0f;
        if ((hasSpeed || hasMach) && complete) {
            const bool speedFirst = hasSpeed && (!hasMach || vnav.speedValid ||
                                                 vnav.speed <= casFromMach(vnav.mach, vnav.altitude));
            speed = speedFirst ? parser.formatThreeDigits(vnav.speed) : parser.formatMachText(vnav.mach);
        }
        if (!speed.empty() && !altitude.empty())
            setScratchpad(speed + "/" + altitude);
        else if (!speed.empty() || !altitude.empty())
            setScratchpad(speed + altitude);
        return;
    }

    if (!vnav.angleEntered) vnav.pathAngle = plan.defaultPathAngle;
    std::string text = scratchpad.substr(0, MAX_CONSTRAINT_TEXT);
    std::int32_t speed = 0, altitude = 0, kind = ALTITUDE_NONE;
    auto setSpeed = [&] {
        vnav.speed = speed;
        vnav.mach = 0.0f;
        vnav.speedValid = 1;
    };
    auto setAltitude = [&] {
        vnav.altitude = altitude;
        vnav.altitudeType = kind;
        vnav.altitudeValid = 1;
    };
    bool speedGiven = false, altitudeGiven = false;
    if (runway) {
        if (!text.empty() && text.back() == '/') text.pop_back();
        if (!parser.parseSpeed(text, speed)) return postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
        setSpeed();
    } else if (text.size() >= 4 && parser.parseAltitudeConstraint(text, altitude, kind)) {
        setAltitude();
    } else if (parser.parseSpeedAltitudeConstraint(text, speed, altitude, kind, speedGiven, altitudeGiven)) {
        if (speedGiven) setSpeed();
        if (altitudeGiven) setAltitude();
    } else if (parser.parseSpeed(text, speed)) {
        setSpeed();
    } else {
        return postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
    }
    phaseTypedConstraints(plan, modPerf);
    commit();
}
