// CLB: the cruise altitude, the climb target speed and restriction, the next
// altitude constraint or the top of climb, and the reduced-climb N1; selects
// the climb speed mode.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"

namespace {

constexpr const char* TWELVE_DASHES = "------------";
constexpr char16_t FIVE_BOX_TEXT[] = {CDU_BOX, CDU_BOX, CDU_BOX, CDU_BOX, CDU_BOX, 0};

// Speed modes of the climb.
constexpr std::int32_t MODE_ECON = 0;
constexpr std::int32_t MODE_SELECTED = 3;

// part / length, counting as 0 on a leg of no length (a hold).
double perLength(double part, double length) { return length > 0.0 ? part / length : 0.0; }

}  // namespace

void Fms::renderClimbPage() {
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::Cruise);
    const PerfData& d = *view.data;
    const VnavPath& path = *view.path;
    const float altitude = presentAltitude();
    const SpeedSchedule& target = d.climbTarget;

    putPerfPagePrefix(view, true);
    std::string title;
    switch (d.climbSpeedMode) {
        case 0: title = "ECON CLB"; break;
        case 1: title = "MAX RATE CLB"; break;
        case 2: title = "MAX ANGLE CLB"; break;
        default: {
            const std::string casForm = parser.formatThreeDigits(target.cas[0]) + "KT CLB";
            const std::string machForm = "M" + parser.formatMachText(target.mach[0]) + " CLB";
            if (target.mach[0] == 0.0)
                title = casForm;
            else if (target.cas[0] == 0)
                title = machForm;
            else
                title = casFromMach(target.mach[0], altitude) > target.cas[0] ? casForm : machForm;
        }
    }
    putTitle(title);
    putPageNumber(1, 1);
    // The climb is over: CRZ from the next frame.
    if (d.cruisePhase) page = PAGE_CRZ;

    const bool belowRestriction = altitude < float(d.climbRestrictionAltitude);
    const PerfSpeedLimit limit = perfSpeedLimit(view, belowRestriction, d.climbRestrictionSpeed);
    // A target given as a CAS or a Mach alone is limited by that part.
    const double targetCas = limitingCas(target, altitude);
    const bool limited = belowRestriction && std::isfinite(targetCas) && limit.speed < targetCas;

    putText(1, 1, "CRZ ALT", CDU_SMALL, 0);
    if (view.complete)
        putText(2, 0, parser.formatAltitude(d.cruiseAltitude), CDU_LARGE, 0);
    else
        putText(2, 0, FIVE_BOX_TEXT, CDU_LARGE, 0);
    putText(3, 1, "TGT SPD", CDU_SMALL, 0);
    putText(5, 1, "SPD REST", CDU_SMALL, 0);
    if (view.complete) {
        const std::string cas = parser.formatThreeDigits(target.cas[0]);
        putText(4, 0, cas, CDU_LARGE, target.casControls && !limited ? 1 : 0);
        putText(4, int(cas.size()), "/", CDU_LARGE, 0);
        putText(4, int(cas.size()) + 1, parser.formatMachText(target.mach[0]), CDU_LARGE,
                !target.casControls && !limited ? 1 : 0);
        putSpeedLimitLine(6, view, limit, limited, belowRestriction && d.climbRestrictionSpeed != 0,
                          d.climbRestrictionAltitude);
    }
    putText(7, 0, TWELVE_DASHES, CDU_LARGE, 0);
    if (modPerf.climbSpeedMode != 0) putLeftPrompt("ECON", 8);
    if (modPerf.climbSpeedMode != 1) putLeftPrompt("MAX RATE", 10);
    if (modPerf.climbSpeedMode != 2) putLeftPrompt("MAX ANGLE", 12);

    putTextRight(9, 24, TWELVE_DASHES, CDU_LARGE, 0);
    if (route.modPending) putRightPrompt("ERASE", 12);
    if (!view.complete) return;

    const double along = alongTrackOnCurrentLeg(view);
    const double now = zuluTimeSeconds(g_aircraft);
    // A constraint leg outside the legs (a path saved raw) counts as none.
    const FlightPlanLeg* constraint = path.climbConstraintFound ? modLegAt(path.climbConstraintLeg) : nullptr;
    if (constraint) {
        const std::string& ident = constraint->wpt.ident;
        const VnavRecord& c = constraint->vnav;
        putTextRight(1, 24, "AT " + ident, CDU_SMALL, 0);
        const std::string text = c.altitudeType == ALTITUDE_WINDOW
                                     ? parser.formatAltitude(c.altitude) + " " + parser.formatAltitude(c.secondAltitude)
                                     : parser.formatAltitudeConstraint(c.altitude, c.altitudeType);
        putTextRight(2, 24, text, CDU_LARGE, 0);
        putTextRight(3, 24, "TO " + ident, CDU_SMALL, 0);
        // The ETA is -1 until predicted.
        putTimeDistance(4, constraint->arrivalTime, constraint->arrivalTime >= 0.0,
                        std::max(0.0, path.climbConstraintDistance - along));
        if (path.climbConstraintExcess < 0) {
            putTextRight(5, 24, "ERR AT " + ident, CDU_SMALL, 0);
            putTextRight(6, 24, "LO", CDU_SMALL, 0);
            putTextRight(6, 22, parser.formatInteger(std::abs(double(path.climbConstraintExcess))), CDU_LARGE, 0);
        }
    } else {
        putTextRight(3, 24, "TO " + parser.formatAltitude(d.cruiseAltitude), CDU_SMALL, 0);
        const double toClimb = double(d.summaries[0].topOfClimb.distance);
        const double before = route.modFpl.flownDistance;
        const double length = view.leg.distance;
        const double distance = std::max(0.0, toClimb - before - along);
        double toGo = 0.0;
        bool valid = true;
        if (toClimb <= before + length) {
            // Within the leg: by LNAV's time to its fix, -1 while not computed.
            valid = lnavState.timeToGo >= 0.0;
            toGo = distance * perLength(lnavState.timeToGo, length);
        } else {
            toGo = double(d.summaries[0].topOfClimb.time) - std::max(0.0, along * perLength(view.leg.time, length));
        }
        putTimeDistance(4, now + toGo, valid, distance);
    }

    if (thrustLimits.climbDerate == 1 || thrustLimits.climbDerate == 2) {
        char label[16];
        std::snprintf(label, sizeof label, "CLB-%d N1", int(thrustLimits.climbDerate));
        putTextRight(7, 24, label, CDU_SMALL, 0);
        float full = 0.0f, selected = 0.0f;
        computeClimbN1(full, selected);
        if (std::isfinite(selected)) {
            char n1[32];
            std::snprintf(n1, sizeof n1, "%3.1f/%3.1f%%", double(selected), double(selected));
            putTextRight(8, 24, n1, CDU_LARGE, 0);
        }
    }
}

bool Fms::handleClimbPageKey(std::int32_t key) {
    const bool deleting = isScratchpadDelete();
    if (deleting && key != leftKey(3) && key != rightKey(1)) return false;
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::Cruise);
    PerfData& m = modPerf;

    if (key == leftKey(1)) return enterCruiseAltitude(false);
    if (key == rightKey(6)) {
        if (route.modPending) eraseModification();
        return false;
    }
    if (key == KEY_EXEC) {
        if (route.modPending) executeModification();
        return false;
    }
    if (!view.complete) return false;

    if (key == leftKey(2)) {
        if (enterTargetSpeed(m.climbTarget, false)) {
            m.climbSpeedMode = MODE_SELECTED;
            markRouteModified();
        }
        return false;
    }
    if (key == leftKey(3)) return enterSpeedRestriction(m.climbRestrictionSpeed, m.climbRestrictionAltitude);
    if (key >= leftKey(4) && key <= leftKey(6)) {
        const std::int32_t mode = MODE_ECON + (key - leftKey(4));
        if (view.data->climbSpeedMode != mode) {
            m.climbSpeedMode = mode;
            markRouteModified();
        }
        return false;
    }
    if (key == rightKey(1))
        return view.path->climbConstraintFound && deleteAltitudeConstraint(view.path->climbConstraintLeg);
    return false;
}
