// CLB: the cruise altitude, the climb target speed and restriction, the next
// altitude constraint or the top of climb, and the reduced-climb N1; selects
// the climb speed mode.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"

namespace {

// Speed modes of the climb.
constexpr std::int32_t CLB_MODE_ECON = 0;
// A 2L target speed entry sets this mode, and the title switch treats every mode other than 0, 1
// and 2 as selected; 4L-6L reach 0-2 as offsets from CLB_MODE_ECON.
constexpr std::int32_t CLB_MODE_SELECTED = 3;

}  // namespace

// The title and the target line are read from the shown record d. The ECON, MAX RATE and MAX ANGLE
// prompts test modPerf instead, so the prompt for a mode chosen in MODIFIED is hidden before EXEC.
void Fms::renderClimbPage() {
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::Cruise);
    const PerfData& d = *view.data;
    const float altitude = presentAltitude();
    const SpeedSchedule& target = d.climbTarget;

    putPerfPagePrefix(view, true);
    std::string title;
    switch (d.climbSpeedMode) {
        case 0: title = "ECON CLB"; break;
        case 1: title = "MAX RATE CLB"; break;
        case 2: title = "MAX ANGLE CLB"; break;
        // A selected mode builds its title from the target at the present altitude with the " CLB"
        // suffix.
        default: title = selectedSpeedTitle(target, altitude, " CLB"); break;
    }
    putTitle(title);
    putPageNumber(1, 1);
    // The climb is over: CRZ from the next frame.
    if (d.cruisePhase) page = PAGE_CRZ;

    PerfSpeedLimit limit;
    // limit is filled on every call. limited is true only below the restriction altitude when the
    // limit caps the target, and then neither half of the target line is drawn inverse.
    const bool limited = climbSpeedLimited(view, limit);
    if (view.complete) {
        // Only the governing half gets 1 as the last argument: CAS when casControls, else Mach.
        // The slash goes right after the CAS text, so "310" puts "/" at column 3 and the Mach at
        // column 4.
        const std::string cas = parser.formatThreeDigits(target.cas[0]);
        putText(4, 0, cas, CDU_LARGE, target.casControls && !limited ? 1 : 0);
        putText(4, int(cas.size()), "/", CDU_LARGE, 0);
        putText(4, int(cas.size()) + 1, parser.formatMachText(target.mach[0]), CDU_LARGE,
                !target.casControls && !limited ? 1 : 0);
    }
    putClimbLeftRows(view, limit, limited);
    if (modPerf.climbSpeedMode != 0) putLeftPrompt("ECON", 8);
    if (modPerf.climbSpeedMode != 1) putLeftPrompt("MAX RATE", 10);
    if (modPerf.climbSpeedMode != 2) putLeftPrompt("MAX ANGLE", 12);

    putTextRight(9, 24, TWELVE_DASHES, CDU_LARGE, 0);
    if (route.modPending) putRightPrompt("ERASE", 12);
    // An incomplete view ends here, after the dashes and ERASE, so the right-side rows 1-8 stay
    // blank.
    if (!view.complete) return;

    const VnavPath& path = *view.path;
    // A negative excess is the shortfall in feet at the constraint that the next-altitude lines
    // show; -450 gives ERR AT with the ident, then LO and 450.
    if (const FlightPlanLeg* constraint = putClimbNextAltitude(view); constraint && path.climbConstraintExcess < 0) {
        putTextRight(5, 24, "ERR AT " + constraint->wpt.ident, CDU_SMALL, 0);
        putTextRight(6, 24, "LO", CDU_SMALL, 0);
        putTextRight(6, 22, parser.formatInteger(std::abs(double(path.climbConstraintExcess))), CDU_LARGE, 0);
    }

    // Only derates 1 and 2 draw a line, labelled CLB-1 N1 or CLB-2 N1; a non-finite selected N1
    // leaves row 8 empty.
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

// The cruise altitude on 1L is handled before ERASE/EXEC and before the completeness check, so it
// can be entered while predictions are incomplete. Every other path returns false unless a
// delegate returns true.
bool Fms::handleClimbPageKey(std::int32_t key) {
    const bool deleting = isScratchpadDelete();
    // A DELETE in the scratchpad is passed on only at 3L and 1R, the two lines that can be
    // deleted.
    if (deleting && key != leftKey(3) && key != rightKey(1)) return false;
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::Cruise);
    PerfData& m = modPerf;

    if (key == leftKey(1)) return enterCruiseAltitude(false);
    if (eraseOrExecute(key)) return false;
    if (!view.complete) return false;

    if (key == leftKey(2)) {
        if (enterTargetSpeed(m.climbTarget, false)) {
            // Only an accepted entry switches to the selected mode and marks the route modified.
            m.climbSpeedMode = CLB_MODE_SELECTED;
            markRouteModified();
        }
        return false;
    }
    if (key == leftKey(3)) return enterSpeedRestriction(deleting, m.climbRestrictionSpeed, m.climbRestrictionAltitude);
    if (key >= leftKey(4) && key <= leftKey(6)) {
        // 4L gives ECON (0), 5L MAX RATE (1) and 6L MAX ANGLE (2). The test is against the shown
        // record, so picking the mode already shown makes no modification.
        const std::int32_t mode = CLB_MODE_ECON + (key - leftKey(4));
        if (view.data->climbSpeedMode != mode) {
            m.climbSpeedMode = mode;
            markRouteModified();
        }
        return false;
    }
    if (key == rightKey(1)) return deleteClimbConstraint(view, deleting);
    return false;
}

// Below means strictly under the restriction altitude: with a 10000 ft restriction, 9999 ft is
// below and 10000 ft is not.
bool Fms::climbSpeedLimited(const PerfPageView& view, PerfSpeedLimit& limit) {
    const PerfData& d = *view.data;
    const float altitude = presentAltitude();
    const bool belowRestriction = altitude < float(d.climbRestrictionAltitude);
    limit = perfSpeedLimit(view, belowRestriction, d.climbRestrictionSpeed);
    return belowRestriction && limitsTarget(limit, d.climbTarget, altitude);
}

void Fms::putClimbLeftRows(const PerfPageView& view, const PerfSpeedLimit& limit, bool limited) {
    const PerfData& d = *view.data;
    putText(1, 1, "CRZ ALT", CDU_SMALL, 0);
    putCruiseAltitudeField(view);
    putText(3, 1, "TGT SPD", CDU_SMALL, 0);
    putText(5, 1, "SPD REST", CDU_SMALL, 0);
    if (view.complete) {
        const bool belowRestriction = presentAltitude() < float(d.climbRestrictionAltitude);
        // The restriction speed counts as in force only below its altitude and only when it is not
        // 0.
        putSpeedLimitLine(6, view, limit, limited, belowRestriction && d.climbRestrictionSpeed != 0,
                          d.climbRestrictionAltitude);
    }
    putText(7, 0, TWELVE_DASHES, CDU_LARGE, 0);
}

// Fills the right-side rows 1-4. Returns the constraint leg for the ERR AT check, or nullptr when
// the view is incomplete or no constraint is found.
const FlightPlanLeg* Fms::putClimbNextAltitude(const PerfPageView& view) {
    if (!view.complete) return nullptr;
    const PerfData& d = *view.data;
    const VnavPath& path = *view.path;
    const double along = alongTrackOnCurrentLeg(view);
    const double now = zuluTimeSeconds(g_aircraft);
    // A constraint leg outside the legs (a path saved raw) counts as none.
    const FlightPlanLeg* constraint = path.climbConstraintFound ? modLegAt(path.climbConstraintLeg) : nullptr;
    if (constraint) {
        const std::string& ident = constraint->wpt.ident;
        const VnavRecord& c = constraint->vnav;
        putTextRight(1, 24, "AT " + ident, CDU_SMALL, 0);
        // A window shows both of its altitudes separated by a space; other types are formatted
        // with their type.
        const std::string text = c.altitudeType == ALTITUDE_WINDOW
                                     ? parser.formatAltitude(c.altitude) + " " + parser.formatAltitude(c.secondAltitude)
                                     : parser.formatAltitudeConstraint(c.altitude, c.altitudeType);
        putTextRight(2, 24, text, CDU_LARGE, 0);
        putTextRight(3, 24, "TO " + ident, CDU_SMALL, 0);
        // The ETA is -1 until predicted.
        const double eta = route.modFpl.arrivalTimeOf(*constraint);
        putTimeDistance(4, eta, eta >= 0.0,
                        std::max(0.0, path.climbConstraintDistance - along));
        return constraint;
    }
    putTextRight(3, 24, "TO " + parser.formatAltitude(d.cruiseAltitude), CDU_SMALL, 0);
    const double toClimb = double(d.summaries[0].topOfClimb.distance);
    // Without a constraint the target is T/C. For example, T/C at 120 NM with 80 NM flown and 15
    // NM along the current leg leaves 25 NM.
    const double distance = std::max(0.0, toClimb - route.modFpl.flownDistance - along);
    double toGo = 0.0;
    const bool valid = routePointTimeToGo(view, toClimb, double(d.summaries[0].topOfClimb.time), along, toGo);
    putTimeDistance(4, now + toGo, valid, distance);
    return nullptr;
}

// The && chain stops early, so deleteAltitudeConstraint runs only for a DELETE with complete
// predictions and a constraint found.
bool Fms::deleteClimbConstraint(const PerfPageView& view, bool deleting) {
    return deleting && view.complete && view.path->climbConstraintFound &&
           deleteAltitudeConstraint(view.path->climbConstraintLeg);
}
