// CRZ, CRZ CLB and CRZ DES: the cruise altitude, speed and step on CRZ; a
// climb or descent between cruise altitudes on the other two, whose left
// sides follow CLB and whose right sides follow CRZ.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Units.h"
#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesEhsi.h"
#include "module/SystemQueriesGuidance.h"
#include "nav/GcNav.h"
#include "systems/Adc.h"
#include "systems/Irs.h"

namespace {

// Fills row 9 across the whole page; CLB and CRZ CLB draw twelve-dash pieces instead.
constexpr const char* TWENTY_FOUR_DASHES = "------------------------";
constexpr const char* CRZ_NO_WIND = "---\xB0/---";
// The turbulence N1 is a fixed text.
constexpr const char* TURBULENCE_N1 = "87.3/ 87.3%";

// Speed modes of the cruise.
constexpr std::int32_t CRUISE_ECON = 0;
// Unlike the climb modes, where selected is 3, here LRC is 1 and selected is 2. 5L and 6L pick
// ECON and LRC, and a speed entry picks selected.
constexpr std::int32_t CRUISE_LRC = 1;
constexpr std::int32_t CRUISE_SELECTED = 2;

// A step (and STEP TO on 1R) needs more than this to T/D (NM).
constexpr double STEP_ROOM = 100.0;
// T/D this far ahead or more is not shown (NM).
constexpr double TOP_OF_DESCENT_SHOWN = 999.5;
// CRZ DES times its descent to the new cruise altitude at this rate.
constexpr double CRUISE_DESCENT_FPM = 1000.0;
// CRZ DES's restriction limits the speed from this far above it (ft).
constexpr float DESCENT_RESTRICTION_MARGIN = 20.0f;

// An integer of a value that may not be finite (0 then).
std::int32_t wholeOrZero(double value) { return std::isfinite(value) ? truncateToInt32(value) : 0; }

}  // namespace

// ---- What the three pages share -------------------------------------------

double Fms::topOfDescentDistance(const PerfPageView& view, double along) const {
    // The start comes from the MODIFIED plan. For example, a descent start at 400 NM with 250 NM
    // flown and 30 NM along the current leg gives 120 NM; a negative result shows as 0, and so
    // does a non-finite one.
    const double start = descentStartDistance(route.modFpl, view.data->summaries[0].topOfDescent.distance);
    const double distance = start - route.modFpl.flownDistance - along;
    return std::isfinite(distance) ? std::max(0.0, distance) : 0.0;
}

bool Fms::topOfDescentTimeToGo(const PerfPageView& view, double along, double distance, double& toGo) const {
    const PredictionSummary& s = view.data->summaries[0];
    const double start = descentStartDistance(route.modFpl, s.topOfDescent.distance);
    // legEnd is the path distance at the end of the current leg, used to tell whether T/D lies
    // beyond it.
    const double legEnd = route.modFpl.flownDistance + view.leg->distance;
    // Beyond the current leg while the climb ends within it: at the ground speed.
    if (start > legEnd && double(s.topOfClimb.distance) < legEnd) return timeAtGroundSpeed(distance, toGo);
    // The predicted time at T/D, less the lead flown at the ground speed.
    double lead = 0.0;
    // The lead is the gap between the predicted T/D distance and the descent start. If the
    // conversion fails there is no lead, and the predicted T/D time is used as it stands.
    if (!timeAtGroundSpeed(s.topOfDescent.distance - start, lead)) lead = 0.0;
    return routePointTimeToGo(view, start, s.topOfDescent.time - lead, along, toGo);
}

void Fms::putWindLine(bool shown) {
    putTextRight(5, 24, "ACTUAL WIND", CDU_SMALL, 0);
    // Without the shown flag or an IRS the line keeps its dashes. IRS wind values are truncated,
    // and a non-finite one prints as 0.
    if (shown && irsOwn) {
        putTextRight(6, 24, parser.formatWind(wholeOrZero(irsOwn->windDirection), wholeOrZero(irsOwn->windSpeed)),
                     CDU_LARGE, 0);
    } else {
        putTextRight(6, 24, CRZ_NO_WIND, CDU_LARGE, 0);
    }
}

void Fms::putSavingsLine(double ratio, bool showEven) {
    // A non-finite ratio draws nothing, and exactly 1.0 is drawn, as 0.0% SAVINGS, only with
    // showEven.
    if (!std::isfinite(ratio) || (ratio == 1.0 && !showEven)) return;
    const bool penalty = ratio > 1.0;
    char value[32];
    // The percentage is the distance from 1: 0.97 gives SAVINGS 3.0% and 1.04 gives PENALTY 4.0%.
    std::snprintf(value, sizeof value, "%3.1lf%%", (penalty ? ratio - 1.0 : 1.0 - ratio) * 100.0);
    putTextRight(7, 24, penalty ? "PENALTY" : "SAVINGS", CDU_SMALL, 0);
    putTextRight(8, 24, value, CDU_LARGE, 0);
}

void Fms::putCruiseTarget(const PerfPageView& view) {
    if (!view.complete) return;
    const PerfData& d = *view.data;
    const SpeedSchedule& target = d.cruiseTarget;
    const std::string text =
        target.casControls ? parser.formatThreeDigits(target.cas[0]) : parser.formatMachText(target.mach[0]);
    putText(4, 0, text, CDU_LARGE, d.cruisePhase ? 1 : 0);
}

bool Fms::enterCruiseSpeed(bool cruisePage) {
    PerfData& m = modPerf;
    SpeedSchedule& selected = m.cruiseTarget;
    std::int32_t cas = selected.cas[0];
    double mach = selected.mach[0];
    enum class Entry { Cas, Mach, Both } entry;
    // The forms are tried in order: CAS, then Mach, then CAS/Mach. The first that parses decides
    // the kind of entry.
    if (parser.parseSpeed(scratchpad, cas))
        entry = Entry::Cas;
    else if (parser.parseMach(scratchpad, mach))
        entry = Entry::Mach;
    else if (parser.parseSpeedMach(scratchpad, cas, mach))
        entry = Entry::Both;
    else {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return false;
    }
    // Each half is written only when the entry contained it; the other half keeps its stored
    // value.
    if (entry != Entry::Mach) selected.cas[0] = cas;
    if (entry != Entry::Cas) selected.mach[0] = mach;
    // The scratchpad is consumed and the selected mode set as soon as the entry parses; the
    // function returns false whatever the checks below find.
    takeScratchpad();
    m.cruiseSpeedMode = CRUISE_SELECTED;
    markRouteModified();

    // The entry stands; advisories say where it leaves the manoeuvring
    // envelope at the higher of the cruise and step altitudes.
    const double h = double(std::max(m.cruiseAltitude, m.stepAltitude));
    const double weight = grossWeight(g_aircraft);
    // The buffet limits at the gross weight are truncated to whole knots, and converting them at
    // the same altitude gives the Mach bounds.
    const std::int32_t casMin = wholeOrZero(lowSpeedBuffet(g_aircraft, weight, h));
    const std::int32_t casMax = wholeOrZero(highSpeedBuffet(g_aircraft, weight, h));
    const double machMin = Adc::machFromCasAt(casMin, h), machMax = Adc::machFromCasAt(casMax, h);
    auto advise = [this](const char* text, const std::string& value) { postMessage(text + value, MESSAGE_ADVISORY); };
    auto casChecks = [&] {
        if (cas > casMax)
            advise("MAX CAS ", parser.formatThreeDigits(casMax));
        else if (cas < casMin && (entry == Entry::Cas || cas != 0))
            advise("MIN CAS ", parser.formatThreeDigits(casMin));
    };
    switch (entry) {
        case Entry::Cas: casChecks(); break;
        case Entry::Mach:
            if (machMax < mach)
                advise("MAX MACH ", parser.formatMachText(machMax));
            else if (machMin > mach)
                advise("MIN MACH ", parser.formatMachText(machMin));
            // A Mach above the maximum posts both MAX MACH and UNABLE MACH.
            if (machMax < mach) advise("UNABLE MACH ", parser.formatMachText(mach));
            break;
        case Entry::Both:
            // On CRZ a combined entry gets the full CAS and Mach checks, with a Mach of 0 skipping
            // MIN MACH. On the other pages only UNABLE MACH is tested.
            if (cruisePage) {
                casChecks();
                if (machMax < mach)
                    advise("MAX MACH ", parser.formatMachText(machMax));
                else if (machMin > mach && mach > 0.0)
                    advise("MIN MACH ", parser.formatMachText(machMin));
            } else {
                // At the cruise altitude itself, not the step's.
                const double cruise = double(m.cruiseAltitude);
                const std::int32_t top = wholeOrZero(highSpeedBuffet(g_aircraft, weight, cruise));
                if (Adc::machFromCasAt(top, cruise) < mach) advise("UNABLE MACH ", parser.formatMachText(mach));
            }
            break;
    }
    return false;
}

// ---- CRZ -------------------------------------------------------------------

void Fms::renderCruisePage() {
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::Descent);
    const PerfData& d = *view.data;

    // ACT only once the cruise has begun.
    putPerfPagePrefix(view, actPerf.cruisePhase != 0);
    std::string title;
    const SpeedSchedule& target = d.cruiseTarget;
    switch (d.cruiseSpeedMode) {
        case CRUISE_ECON: title = "ECON CRZ"; break;
        case CRUISE_LRC: title = "LRC CRZ"; break;
        // The crossover at the cruise altitude, not the present one.
        default: title = selectedSpeedTitle(target, float(d.cruiseAltitude), " CRZ"); break;
    }
    putTitle(title);
    putPageNumber(1, 1);

    if (d.descentPhase) {
        // After T/D only the cruise altitude line is left.
        putText(1, 1, "CRZ ALT", CDU_SMALL, 0);
        putText(2, 0, FIVE_BOX_TEXT, CDU_LARGE, 0);
        return;
    }

    // The same record seen as PerfDataRecord, for its stored altitude fields.
    const PerfDataRecord& stored = d;  // the altitudes the schedules keep
    putText(1, 1, "CRZ ALT  OPT/MAX", CDU_SMALL, 0);
    putCruiseAltitudeField(view);
    putText(3, 1, "TGT SPD", CDU_SMALL, 0);
    putText(5, 1, "TURB N1", CDU_SMALL, 0);
    putText(7, 1, "FUEL AT ", CDU_SMALL, 0);
    putText(9, 0, TWENTY_FOUR_DASHES, CDU_LARGE, 0);
    if (modPerf.cruiseSpeedMode != CRUISE_ECON) putLeftPrompt("ECON", 10);
    if (modPerf.cruiseSpeedMode != CRUISE_LRC) putLeftPrompt("LRC", 12);
    if (route.modPending) putRightPrompt("ERASE", 12);
    putWindLine(isEhsi1WindValid(g_aircraft));
    if (!view.complete) return;

    // Altitudes in feet become three-digit flight levels: 35000 and 41000 show as FL350/410.
    putText(2, 8,
            "FL" + parser.formatThreeDigits(stored.optimumOrMaxAltitude / 100) + "/" +
                parser.formatThreeDigits(stored.maxAltitude / 100),
            CDU_LARGE, 0);
    putCruiseTarget(view);
    putText(6, 1, TURBULENCE_N1, CDU_LARGE, 0);
    putText(7, 9, route.modFpl.dest.ident, CDU_SMALL, 0);

    // Fuel at the destination: the MODIFIED record's with the step while one
    // is planned, else the record shown.
    const bool withStep = view.showsActive && modPerf.stepPointFound;
    const PredictionSummary& summary = withStep ? modPerf.summaries[1] : d.summaries[0];
    // Tells predictCruise that the MODIFIED record is in use: with a step, or whenever the
    // MODIFIED record is shown.
    const bool modified = withStep || !view.showsActive;
    double fuel = summary.destinationFuel;
    bool fuelKnown = true;
    const FlightPlan& legs = route.modFpl;
    if (!legs.destinationFound) {
        // The legs stop short: cruise on from the first descent leg, or the
        // last leg, to the destination. An index outside the legs leaves the
        // line out.
        const FlightPlanLeg* from =
            modLegAt(legs.descentStartFound ? legs.descentStartIndex : legs.destinationLegIndex);
        // fuelKnown is false only when the start leg index lies outside the legs.
        fuelKnown = from != nullptr;
        if (from) {
            const Waypoint& a = from->wpt;
            const Waypoint& b = legs.dest;
            // The missing stretch is predicted as one great-circle cruise from that leg's waypoint
            // to the destination, at the cruise altitude and landing weight; its fuel is then
            // subtracted.
            const TfdRecord cruise = perf.predictCruise(
                float(d.cruiseAltitude), summary.landingWeight,
                float(gcCourse(a.latitude, a.longitude, b.latitude, b.longitude)),
                float(gcDistance(a.latitude, a.longitude, b.latitude, b.longitude)), modified, legs.legCount());
            fuel -= cruise.fuelUsed;
        }
    }
    // The label names the prediction the fuel comes from: W/MOD for a shown MODIFIED record,
    // W/STEP for a step on the ACTIVE record, and none for the ACTIVE record alone.
    if (fuelKnown && std::isfinite(fuel)) {
        if (!view.showsActive)
            putText(8, 1, "W/MOD", CDU_LARGE, 0);
        else if (withStep)
            putText(8, 1, "W/STEP", CDU_LARGE, 0);
        putTextRight(8, 12, parser.formatWeight(fuel, fuelUseKg), CDU_LARGE, 0);
    }

    const double along = alongTrackOnCurrentLeg(view);
    const double toDescent = topOfDescentDistance(view, along);
    // STEP shows only with more than 100 NM to T/D, the same test that lets 1R accept a step
    // entry.
    if (toDescent > STEP_ROOM) {
        putTextRight(1, 24, "STEP", CDU_SMALL, 0);
        const std::int32_t step = modPerf.stepAltitude;
        // A negative step altitude means none and shows as five dashes.
        putTextRight(2, 24, step < 0 ? std::string("-----") : parser.formatAltitude(step), CDU_LARGE, 0);
    }
    const double now = zuluTimeSeconds(g_aircraft);
    if (d.cruisePhase) {
        // The step point needs a step that saves fuel or breaks even (ratio at most 1) and the
        // aircraft in flight. Otherwise T/D is shown when it is under 999.5 NM away.
        if (withStep && inFlight && modPerf.stepFuelRatio <= 1.0) {
            putTextRight(3, 24, "STEP POINT", CDU_SMALL, 0);
            const double toStep = modPerf.stepPoint - legs.flownDistance - along;
            // A step point already passed shows NOW instead of a time and a distance.
            if (toStep > 0.0) {
                double toGo = 0.0;
                const bool valid = timeAtGroundSpeed(toStep, toGo);
                putTimeDistance(4, now + toGo, valid, toStep);
            } else {
                putTextRight(4, 24, "NOW", CDU_LARGE, 0);
            }
        } else if (toDescent < TOP_OF_DESCENT_SHOWN) {
            putTextRight(3, 24, "TO T/D", CDU_SMALL, 0);
            double toGo = 0.0;
            const bool valid = topOfDescentTimeToGo(view, along, toDescent, toGo);
            putTimeDistance(4, now + toGo, valid, toDescent);
        }
    }
    // With showEven, a break-even step shows as 0.0% SAVINGS.
    if (withStep) putSavingsLine(modPerf.stepFuelRatio, true);
}

bool Fms::handleCruisePageKey(std::int32_t key) {
    // After T/D only the cruise altitude takes an entry.
    if (actPerf.descentPhase && key != leftKey(1)) return false;
    const bool deleting = isScratchpadDelete();
    // A DELETE gets past here only at 3L and 1R.
    if (deleting && key != leftKey(3) && key != rightKey(1)) return false;
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::Descent);

    // As on CLB, the cruise altitude is handled before ERASE/EXEC and before the completeness
    // check.
    if (key == leftKey(1)) return enterCruiseAltitude(false);
    if (eraseOrExecute(key)) return false;
    if (!view.complete) return false;
    // An empty scratchpad returns false without trying a speed entry.
    if (key == leftKey(2)) return !scratchpad.empty() && enterCruiseSpeed(true);
    if (key == leftKey(5) || key == leftKey(6)) {
        const std::int32_t mode = key == leftKey(5) ? CRUISE_ECON : CRUISE_LRC;
        // The test is against the shown record, so choosing the mode already shown does not modify
        // the route.
        if (view.data->cruiseSpeedMode != mode) {
            modPerf.cruiseSpeedMode = mode;
            markRouteModified();
        }
        return false;
    }
    if (key == rightKey(1))
        return topOfDescentDistance(view, alongTrackOnCurrentLeg(view)) > STEP_ROOM && enterStepAltitude();
    return false;
}

// ---- CRZ CLB ---------------------------------------------------------------

void Fms::renderCruiseClimbPage() {
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::None);
    const PerfData& d = *view.data;
    putPerfPagePrefix(view, true);
    putTitle("CRZ CLB");
    putPageNumber(1, 1);
    // The page leaves for CRZ once the cruise phase is on without a cruise climb in progress.
    if (d.cruisePhase && !d.cruiseClimbActive) page = PAGE_CRZ;

    PerfSpeedLimit limit;
    const bool limited = climbSpeedLimited(view, limit);
    putClimbLeftRows(view, limit, limited);
    // The CLB rows are drawn first, and the cruise target is then written over row 4. All three
    // climb prompts always show, as any of them ends the cruise.
    putCruiseTarget(view);
    putLeftPrompt("ECON", 8);
    putLeftPrompt("MAX RATE", 10);
    putLeftPrompt("MAX ANGLE", 12);
    putClimbNextAltitude(view);
    // Wind shows only while predictions are incomplete, and then only with a valid EHSI wind.
    putWindLine(isEhsi1WindValid(g_aircraft) && !view.complete);
    // The savings of the altitude change show only for a complete MODIFIED record, and a
    // break-even ratio is hidden.
    if (view.complete && !view.showsActive) putSavingsLine(d.cruiseAltitudeChangeFuelRatio, false);
    putTextRight(9, 24, TWELVE_DASHES, CDU_LARGE, 0);
    if (route.modPending) putRightPrompt("ERASE", 12);
}

bool Fms::handleCruiseClimbPageKey(std::int32_t key) {
    const bool deleting = isScratchpadDelete();
    if (deleting && key != leftKey(3) && key != rightKey(1)) return false;
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::None);
    PerfData& m = modPerf;

    if (key == leftKey(1)) return enterCruiseAltitude(false);
    if (eraseOrExecute(key)) return false;
    if (!view.complete) return false;
    if (key == leftKey(2)) return !scratchpad.empty() && enterCruiseSpeed(false);
    if (key == leftKey(3)) return enterSpeedRestriction(deleting, m.climbRestrictionSpeed, m.climbRestrictionAltitude);
    if (key == rightKey(1)) return deleteClimbConstraint(view, deleting);
    if (key >= leftKey(4) && key <= leftKey(6)) {
        // A climb mode ends the cruise: back to CLB.
        m.climbSpeedMode = key - leftKey(4);
        markRouteModified();
        m.cruisePhase = 0;
        page = PAGE_CLB;
    }
    return false;
}

// ---- CRZ DES ---------------------------------------------------------------

void Fms::renderCruiseDescentPage() {
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::None);
    const PerfData& d = *view.data;
    putPerfPagePrefix(view, true);
    putTitle("CRZ DES");
    // This page draws no page number. It returns to CRZ once the cruise phase is on without a
    // cruise descent.
    if (d.cruisePhase && !d.cruiseDescentActive) page = PAGE_CRZ;

    const float altitude = presentAltitude();
    const float restriction = float(d.descentRestrictionAltitude);
    const PerfSpeedLimit limit =
        perfSpeedLimit(view, altitude - DESCENT_RESTRICTION_MARGIN <= restriction, d.descentRestrictionSpeed);
    const bool atOrBelow = altitude <= restriction;
    const bool limited = atOrBelow && limitsTarget(limit, d.descentTarget, altitude);

    putText(1, 1, "CRZ ALT", CDU_SMALL, 0);
    putCruiseAltitudeField(view);
    putText(3, 1, "TGT SPD", CDU_SMALL, 0);
    putCruiseTarget(view);
    putText(5, 1, "SPD REST", CDU_SMALL, 0);
    if (view.complete)
        putSpeedLimitLine(6, view, limit, limited, atOrBelow && d.descentRestrictionSpeed != 0,
                          d.descentRestrictionAltitude);
    putText(9, 0, TWENTY_FOUR_DASHES, CDU_LARGE, 0);
    putLeftPrompt("FORECAST", 12);
    putRightPrompt("PLANNED DES", 10);
    if (route.modPending) putRightPrompt("ERASE", 12);
    putWindLine(isEhsi1WindValid(g_aircraft) && !view.complete);
    if (!view.complete) return;

    putTextRight(3, 24, "TO " + parser.formatAltitude(d.cruiseAltitude), CDU_SMALL, 0);
    // Down to the new cruise altitude at 1000 ft/min.
    const double toGo = std::max(0.0, double(altitude) - double(d.cruiseAltitude)) / CRUISE_DESCENT_FPM * SECONDS_PER_MINUTE;
    const double speed = std::max(0.0, gpsGroundSpeed(g_aircraft));
    // For example, descending from 35000 ft to 31000 ft takes 240 s, which at a 450 kt ground
    // speed is 30 NM. A negative ground speed counts as 0.
    putTimeDistance(4, zuluTimeSeconds(g_aircraft) + toGo, std::isfinite(toGo), toGo * speed / SECONDS_PER_HOUR);
    if (!view.showsActive) putSavingsLine(d.cruiseAltitudeChangeFuelRatio, false);
}

// 6L and 5R lead to the forecast and planned-descent pages before ERASE/EXEC and before the
// completeness check, so they work while predictions are incomplete. A DELETE is accepted only at
// 3L.
bool Fms::handleCruiseDescentPageKey(std::int32_t key) {
    const bool deleting = isScratchpadDelete();
    if (deleting && key != leftKey(3)) return false;
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::None);
    PerfData& m = modPerf;

    if (key == leftKey(1)) return enterCruiseAltitude(false);
    if (key == leftKey(6)) {
        page = PAGE_DES_FORECASTS;
        return false;
    }
    if (key == rightKey(5)) {
        page = PAGE_DES;
        return false;
    }
    if (eraseOrExecute(key)) return false;
    if (!view.complete) return false;
    if (key == leftKey(2)) return !scratchpad.empty() && enterCruiseSpeed(false);
    if (key == leftKey(3))
        return enterSpeedRestriction(deleting, m.descentRestrictionSpeed, m.descentRestrictionAltitude);
    return false;
}
