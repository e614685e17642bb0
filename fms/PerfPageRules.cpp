// The rules the performance pages share: which record and path they show,
// when their data are complete, the leg being flown, the limit speed, the
// time/distance group and the entries several pages take alike.
#include <algorithm>
#include <cmath>

#include "core/Units.h"
#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "fms/RoutePageLines.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "systems/Adc.h"
#include "systems/Mechanisation.h"

namespace {

// A hold this close (s to go) limits the speed to its constraint.
constexpr double HOLD_SPEED_LOOKAHEAD = 180.0;

// part / length, counting as 0 on a leg of no length (a hold).
double perLength(double part, double length) { return length > 0.0 ? part / length : 0.0; }

}  // namespace

PerfPageView Fms::perfPageView(PerfPageView::PhaseTerm term) {
    static const FlightPlanLeg noLeg;
    PerfPageView view;
    view.leg = &noLeg;
    const FlightPlan& active = route.actFpl;
    view.showsActive = route.routeActive && !route.modPending && !active.legs.empty() &&
                       active.activeLegIndex >= 0 && active.activeLegIndex < active.legCount();
    view.data = &perfData(!view.showsActive);
    view.path = view.showsActive ? &actVnav : &modVnav;

    const PerfData& d = *view.data;
    const bool phaseClear = term == PerfPageView::PhaseTerm::None     ? true
                            : term == PerfPageView::PhaseTerm::Cruise ? !d.cruisePhase
                                                                      : !d.descentPhase;
    const FlightPlan& legs = route.modFpl;
    view.complete = d.isDataComplete() && phaseClear && !legs.legs.empty() && view.path->computed;
    if (view.complete) {
        view.legIndex = std::clamp(legs.activeLegIndex, 0, legs.legCount() - 1);
        view.leg = &legs.legs[view.legIndex];
        view.legVnav = view.leg->vnav;
    }
    return view;
}

void Fms::putPerfPagePrefix(const PerfPageView& view, bool act) {
    if (route.modPending)
        putText(0, 2, "MOD", CDU_LARGE, 1);
    else if (view.showsActive && act)
        putText(0, 2, "ACT", CDU_LARGE, 0);
}

bool Fms::eraseOrExecute(std::int32_t key) {
    if (key != rightKey(6) && key != KEY_EXEC) return false;
    if (route.modPending) key == KEY_EXEC ? executeModification() : eraseModification();
    return true;
}

void Fms::markRouteModified() {
    route.modFpl.changed = 1;
    route.modPending = 1;
}

const FlightPlanLeg* Fms::modLegAt(std::int32_t index) const {
    const FlightPlan& legs = route.modFpl;
    return index >= 0 && index < legs.legCount() ? &legs.legs[index] : nullptr;
}

double Fms::alongTrackOnCurrentLeg(const PerfPageView& view) const {
    if (!view.complete) return 0.0;
    return route.modFpl.alongPath(view.legIndex, fmsPosition.latitude, fmsPosition.longitude);
}

bool Fms::holdAhead(const PerfPageView& view) const {
    if (!view.complete) return false;
    const FlightPlanLeg* next = modLegAt(view.legIndex + 1);
    const double toGo = lnavState.timeToGo;
    // timeToGo is -1 while LNAV has not computed it.
    return next && next->isHold() && lnavState.computed && toGo >= 0.0 && toGo <= HOLD_SPEED_LOOKAHEAD;
}

float Fms::presentAltitude() const { return adc ? adc->getBaroAltitude() : 0.0f; }

PerfSpeedLimit Fms::perfSpeedLimit(const PerfPageView& view, bool restrictionApplies, std::int32_t restrictionSpeed) {
    PerfSpeedLimit limit;
    limit.speed = adc ? std::min(adc->gearPlacard, adc->getMaxSpeed()) : 0.0f;
    if (!view.complete) return limit;
    auto lower = [&](float speed) { limit.speed = std::min(limit.speed, speed); };
    const bool hold = holdAhead(view);
    // A hold without a speed of its own does not limit the speed to 0.
    const std::int32_t holdSpeed = hold ? modLegAt(view.legIndex + 1)->vnav.speed : 0;
    if (holdSpeed > 0) lower(float(holdSpeed));
    if (view.legVnav.speedValid) lower(float(view.legVnav.speed));
    if (restrictionApplies && restrictionSpeed > 0) lower(float(restrictionSpeed));
    const bool flaps = mechanisation && mechanisation->getFlapAngle() != 0.0f;
    if (flaps && adc) lower(adc->flapPlacard);

    // The line names the first of flaps, hold and constraint that applies;
    // the restriction is the page's own test.
    if (flaps)
        limit.reason = PerfSpeedLimit::Reason::Flaps;
    else if (hold)
        limit.reason = PerfSpeedLimit::Reason::Hold;
    else if (view.legVnav.speedValid)
        limit.reason = PerfSpeedLimit::Reason::Constraint;
    if (!std::isfinite(limit.speed)) limit.speed = 0.0f;
    return limit;
}

void Fms::putSpeedLimitLine(int row, const PerfPageView& view, const PerfSpeedLimit& limit, bool limited,
                            bool restrictionShown, std::int32_t restrictionAltitude) {
    std::string suffix;
    switch (limit.reason) {
        case PerfSpeedLimit::Reason::Flaps: suffix = "/FLAPS"; break;
        case PerfSpeedLimit::Reason::Hold: suffix = "/HOLD"; break;
        case PerfSpeedLimit::Reason::Constraint: suffix = "/" + view.leg->wpt.ident; break;
        default:
            if (restrictionShown) suffix = "/" + parser.formatFeet(restrictionAltitude);
            break;
    }
    if (suffix.empty()) return putText(row, 0, "---/-----", CDU_LARGE, 0);
    const std::string speed = parser.formatThreeDigits(static_cast<std::int32_t>(limit.speed));
    putText(row, 0, speed, CDU_LARGE, limited ? 1 : 0);
    putText(row, static_cast<int>(speed.size()), suffix, CDU_LARGE, 0);
}

void Fms::putTimeDistance(int row, double timeOfDay, bool timeValid, double distance) {
    putTextRight(row, 24, "NM", CDU_SMALL, 0);
    if (std::isfinite(distance)) putTextRight(row, 22, parser.formatInteger(distance), CDU_LARGE, 0);
    putTextRight(row, 19, "/ ", CDU_LARGE, 0);
    if (!timeValid || !std::isfinite(timeOfDay)) return;
    putTextRight(row, 17, "Z", CDU_SMALL, 0);
    putTextRight(row, 16, parser.formatZuluTenths(timeOfDay), CDU_LARGE, 0);
}

bool Fms::limitsTarget(const PerfSpeedLimit& limit, const SpeedSchedule& target, float altitude) const {
    // A target given as a CAS or a Mach alone is limited by that part (a
    // part of 0 would read as a limit of 0 kt).
    double targetCas = target.cas[0] > 0 ? double(target.cas[0]) : HUGE_VAL;
    if (target.mach[0] > 0.0) targetCas = std::min(targetCas, casFromMach(target.mach[0], altitude));
    return std::isfinite(targetCas) && limit.speed < targetCas;
}

void Fms::putCruiseAltitudeField(const PerfPageView& view) {
    if (view.complete)
        putText(2, 0, parser.formatAltitude(view.data->cruiseAltitude), CDU_LARGE, 0);
    else
        putText(2, 0, FIVE_BOX_TEXT, CDU_LARGE, 0);
}

bool Fms::timeAtGroundSpeed(double distance, double& toGo) const {
    // The GPS reads 0 while it is absent.
    const double speed = gpsGroundSpeed(g_aircraft);
    toGo = speed > 0.0 ? distance / speed * SECONDS_PER_HOUR : 0.0;
    return speed > 0.0 && std::isfinite(toGo);
}

bool Fms::enterSpeedRestriction(bool deleting, std::int32_t& speed, std::int32_t& altitude) {
    if (deleting) {
        speed = altitude = 0;
        takeScratchpad();
        markRouteModified();
        return true;
    }
    if (scratchpad.empty()) return false;
    std::int32_t newSpeed = speed, newAltitude = altitude;
    if (!parser.parseSpeedAltitude2(scratchpad, newSpeed, newAltitude)) {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return false;
    }
    speed = newSpeed;
    altitude = newAltitude;
    takeScratchpad();
    markRouteModified();
    return false;
}

bool Fms::enterTargetSpeed(SpeedSchedule& target, bool machFirst) {
    if (scratchpad.empty()) return false;
    // Parsed into copies: a pair rejected in its second part keeps the first.
    std::int32_t cas = target.cas[0];
    double mach = target.mach[0];
    const bool taken = machFirst ? parser.parseSpeedMach2(scratchpad, cas, mach)
                                 : parser.parseSpeedMach(scratchpad, cas, mach);
    if (!taken) {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return false;
    }
    target.cas[0] = cas;
    target.mach[0] = mach;
    takeScratchpad();
    return true;
}

bool Fms::deleteAltitudeConstraint(std::int32_t index) {
    if (!modLegAt(index)) return false;
    VnavRecord& c = route.modFpl.legs[index].vnav;
    c.altitudeValid = 0;
    c.altitudeType = ALTITUDE_AT;
    takeScratchpad();
    markRouteModified();
    return true;
}

std::string Fms::selectedSpeedTitle(const SpeedSchedule& target, float altitude, const char* phase) const {
    const std::string casForm = parser.formatThreeDigits(target.cas[0]) + "KT" + phase;
    const std::string machForm = "M" + parser.formatMachText(target.mach[0]) + phase;
    if (target.mach[0] == 0.0) return casForm;
    if (target.cas[0] == 0) return machForm;
    return casFromMach(target.mach[0], altitude) > target.cas[0] ? casForm : machForm;
}

bool Fms::routePointTimeToGo(const PerfPageView& view, double pointDistance, double pointTime, double along,
                             double& toGo) const {
    const double before = route.modFpl.flownDistance;
    const double length = view.leg->distance;
    // LNAV's time to the leg's fix is -1 while not computed.
    const double toFix = lnavState.timeToGo;
    if (pointDistance <= before + length) {
        if (!(toFix >= 0.0)) return false;
        // A share of what is left of the leg; a leg of no length (a hold)
        // has none to take: the term counts as 0.
        toGo = std::max(0.0, pointDistance - before - along) * perLength(toFix, length - along);
    } else if (toFix >= 0.0 && length > 0.0) {
        // The predictions count from where the aircraft was when they ran,
        // the rest of the current leg included: beyond the leg's fix they
        // stand, up to it LNAV's time is the one of now.
        toGo = toFix + std::max(0.0, pointTime - view.leg->time);
    } else {
        toGo = pointTime;
    }
    return std::isfinite(toGo);
}
