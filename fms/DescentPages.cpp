// DES: the end-of-descent altitude, the descent target speed and restriction,
// the vertical deviation, the next descent constraint or T/D, and the path
// figures; selects economy or a selected speed, path or speed descent, and
// DES NOW. DES FORECASTS: the transition level, three descent winds and the
// cabin rate the descent needs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/Units.h"
#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "systems/Irs.h"
#include "systems/Mechanisation.h"

namespace {

const std::string DES_NO_WIND = std::string("---") + kDegreeSign + "/---";

// Speed modes of the descent.
constexpr std::int32_t DES_MODE_ECON = 0;
constexpr std::int32_t DES_MODE_SELECTED = 1;

// The restriction limits the speed from this far above its altitude (ft).
constexpr float RESTRICTION_LEAD = 2000.0f;
// Without a first descent leg the descent ends this far above the
// destination (ft).
constexpr std::int32_t END_ABOVE_DESTINATION = 1000;
// VREF limits the speed from this flap angle on (degrees).
constexpr float APPROACH_FLAPS = 15.0f;
// T/D this far ahead (NM) is not shown.
constexpr double TOD_SHOWN_WITHIN = 999.5;
// The vertical bearing's and the vertical speed's shown ranges.
constexpr double MAX_BEARING = 9.9;     // degrees
constexpr double MAX_ENTERED_VERTICAL_SPEED = 6000.0;  // ft/min
constexpr int DEVIATION_STEP = 5;       // ft

// The cabin schedule: the most differential (psi) the pressurisation holds
// at the reference altitude, less with one pack above 25000 ft.
constexpr std::int32_t HIGH_CRUISE = 28000;        // ft
constexpr double HIGH_DIFFERENTIAL = 7.8;           // psi above HIGH_CRUISE
constexpr double LOW_DIFFERENTIAL = 7.45;           // psi at or below it
constexpr std::int32_t ONE_PACK_FROM = 25000;       // ft
constexpr std::int32_t ONE_PACK_TO = 37000;         // ft
constexpr double ONE_PACK_LOSS = 2.8;               // psi at ONE_PACK_TO
// The cabin lands slightly above the landing field's pressure (psi).
constexpr double LANDING_DIFFERENTIAL = -0.16;

constexpr int FORECAST_LINES = 3;

// A wind direction or speed not entered shows dashes.
std::string windText(const FmsParser& parser, const ForecastWind& wind) {
    if (wind.direction < 0 && wind.speed < 0) return DES_NO_WIND;
    if (wind.direction >= 0 && wind.speed >= 0) return parser.formatWind(wind.direction, wind.speed);
    char text[16];
    if (wind.direction < 0)
        std::snprintf(text, sizeof text, "---%c/%3d", kDegreeSign, int(wind.speed));
    else
        std::snprintf(text, sizeof text, "%03d%c/---", int(wind.direction), kDegreeSign);
    return text;
}

}  // namespace

// ---- DES ------------------------------------------------------------------

const FlightPlanLeg* Fms::firstDescentLeg() const {
    const FlightPlan& plan = route.modFpl;
    return plan.descentStartFound ? modLegAt(plan.descentStartIndex) : nullptr;
}

void Fms::renderDescentPage() {
    PerfPageView view = perfPageView(PerfPageView::PhaseTerm::None);
    const PerfData& d = *view.data;
    const VnavPath& path = *view.path;
    const float altitude = presentAltitude();
    const SpeedSchedule& target = d.descentTarget;
    const FlightPlanLeg* firstDescent = firstDescentLeg();

    putPerfPagePrefix(view, actPerf.descentPhase && actPerf.pathDescentInEffect == actPerf.pathDescentSelected);
    std::string speed;
    if (d.descentSpeedMode == DES_MODE_ECON) {
        speed = "ECON";
    } else if (d.descentSpeedMode == DES_MODE_SELECTED) {
        // Before the descent the crossover is the cruise altitude's.
        speed = selectedSpeedTitle(target, d.descentPhase ? altitude : float(d.cruiseAltitude), "");
    }
    putTitle(speed + (d.pathDescentSelected ? " PATH DES" : " SPD DES"));
    putPageNumber(1, 1);

    // The descent takes the current leg's speed constraint once its slow-down
    // has begun; LNAV's distance to go is -1 while not computed.
    VnavRecord& current = view.legVnav;
    const double toGo = pathDistanceToGo(route.modFpl);
    if (current.speedValid && !(toGo >= 0.0 && current.speedValue > toGo)) current.speedValid = 0;
    const float ceiling = float(d.descentRestrictionAltitude) + RESTRICTION_LEAD;
    PerfSpeedLimit limit = perfSpeedLimit(view, altitude < ceiling, d.descentRestrictionSpeed);
    const float flaps = mechanisation ? mechanisation->getFlapAngle() : 0.0f;
    const bool approachSpeed = approachRef.vref != 0 &&
                               ((flaps >= APPROACH_FLAPS && approachRef.flapSetting == 0) ||
                                (approachRef.flapSetting >= APPROACH_FLAPS && float(approachRef.flapSetting) <= flaps));
    // A restored record may carry any sum; only a speed limits.
    const double approach = double(approachRef.vref) + double(approachRef.windCorrection);
    if (view.complete && d.descentPhase && approachSpeed && approach > 0.0)
        limit.speed = std::min(limit.speed, float(approach));
    const bool limited = altitude <= ceiling && limitsTarget(limit, target, altitude);
    const bool highlight = d.descentPhase && !limited;

    putText(1, 1, "E/D ALT", CDU_SMALL, 0);
    putText(3, 1, "TGT SPD", CDU_SMALL, 0);
    putText(5, 1, "SPD REST", CDU_SMALL, 0);
    if (view.complete) {
        // Summed wide: a restored destination may carry any elevation.
        const std::int32_t endAltitude =
            firstDescent ? firstDescent->vnav.altitude
                         : std::int32_t(std::min<std::int64_t>(
                               INT32_MAX, std::int64_t(route.modFpl.dest.elevation) + END_ABOVE_DESTINATION));
        putText(2, 0, parser.trimLeadingSpace(parser.formatAltitude(endAltitude)), CDU_LARGE, 0);
        if (!d.pathDescentSelected || firstDescent) {
            // The governing part is highlighted the other way round from CLB.
            const std::string cas = parser.formatThreeDigits(target.cas[0]);
            putText(4, 0, cas, CDU_LARGE, highlight && !target.casControls ? 1 : 0);
            putText(4, int(cas.size()), "/", CDU_LARGE, 0);
            putText(4, int(cas.size()) + 1, parser.formatMachText(target.mach[0]), CDU_LARGE,
                    highlight && target.casControls ? 1 : 0);
        }
        // The restriction's line shows at any altitude, at the lower of L
        // and the restriction speed.
        PerfSpeedLimit line = limit;
        if (line.reason == PerfSpeedLimit::Reason::None)
            line.speed = std::min(limit.speed, float(d.descentRestrictionSpeed));
        putSpeedLimitLine(6, view, line, limited && d.descentPhase, d.descentRestrictionSpeed != 0,
                          d.descentRestrictionAltitude);
    }
    if (d.descentPhase && firstDescent && d.pathDescentSelected) {
        putText(7, 1, "VERT DEV", CDU_SMALL, 0);
        // In steps of 5 ft towards 0; a restored path may hold any value.
        const long long deviation = path.verticalDeviation;
        const long long step = deviation / DEVIATION_STEP * DEVIATION_STEP;
        char text[24];
        std::snprintf(text, sizeof text, "%5lld", std::llabs(step));
        putText(8, 0, text, CDU_LARGE, 0);
        putText(8, 5, step == 0 ? "FT" : step > 0 ? "HI" : "LO", CDU_SMALL, 0);
    }
    putText(9, 0, std::string(CDU_COLUMNS, '-'), CDU_LARGE, 0);
    if (modPerf.descentSpeedMode != DES_MODE_ECON) putLeftPrompt("ECON", 10);
    putLeftPrompt("FORECAST", 12);

    putTextRight(5, CDU_COLUMNS, "WPT/ALT", CDU_SMALL, 0);
    putTextRight(7, CDU_COLUMNS, "FPA V/B  V/S", CDU_SMALL, 0);
    if (route.modPending) putRightPrompt("ERASE", 12);
    if (!view.complete) return;

    const double along = alongTrackOnCurrentLeg(view);
    const double now = zuluTimeSeconds(g_aircraft);
    // A constraint leg outside the legs (a path saved raw) counts as none.
    const FlightPlanLeg* constraint = path.descentConstraintFound ? modLegAt(path.descentConstraintLeg) : nullptr;
    if (constraint && d.cruisePhase) {
        const std::string& ident = constraint->wpt.ident;
        if (d.descentPhase && d.pathDescentSelected) {
            putTextRight(1, CDU_COLUMNS, "AT " + ident, CDU_SMALL, 0);
            formatLegConstraint(1, *constraint);
        }
        if (firstDescent) {
            if (path.todFound && d.descentPhase) {
                putTextRight(3, CDU_COLUMNS, "TO " + path.todName, CDU_SMALL, 0);
                const double distance = std::max(0.0, path.distanceToTod);
                double toGo = 0.0;
                const bool valid = timeAtGroundSpeed(distance, toGo);
                putTimeDistance(4, now + toGo, valid, distance);
            } else {
                putTextRight(3, CDU_COLUMNS, "TO " + ident, CDU_SMALL, 0);
                // The ETA is -1 until predicted.
                const double eta = route.modFpl.arrivalTimeOf(*constraint);
                putTimeDistance(4, eta, eta >= 0.0,
                                std::max(0.0, path.descentConstraintDistance - along));
            }
        }
    } else if (!d.descentPhase) {
        const double distance = topOfDescentDistance(view, along);
        if (distance < TOD_SHOWN_WITHIN) {
            putTextRight(3, CDU_COLUMNS, "TO T/D", CDU_SMALL, 0);
            // The time CRZ and PROGRESS give: in the cruise at the ground
            // speed, not by a prediction up to a minute old.
            double toGo = 0.0;
            const bool valid = topOfDescentTimeToGo(view, along, distance, toGo);
            putTimeDistance(4, now + toGo, valid, distance);
        }
    }

    if (d.cruisePhase && constraint && firstDescent)
        putTextRight(6, CDU_COLUMNS, constraint->wpt.ident + "/" + parser.formatAltitude(constraint->vnav.altitude),
                     CDU_LARGE, 0);
    else
        putTextRight(6, CDU_COLUMNS, "------/-----", CDU_LARGE, 0);

    if (d.cruisePhase && inFlight) {
        char text[32];
        const float verticalSpeed = irsOwn ? irsOwn->getVerticalSpeed() : 0.0f;
        const double angle = verticalSpeed > 0.0f ? 0.0 : std::fabs(path.flightPathAngle);
        if (std::isfinite(angle)) {
            std::snprintf(text, sizeof text, "%3.1f", angle);
            putTextRight(8, 15, text, CDU_LARGE, 0);
        }
        if (firstDescent) {
            if (std::isfinite(path.requiredPathAngle)) {
                std::snprintf(text, sizeof text, "%3.1f", std::clamp(path.requiredPathAngle, 0.0, MAX_BEARING));
                putTextRight(8, 19, text, CDU_LARGE, 0);
            }
            if (std::isfinite(path.requiredVerticalSpeed)) {
                const double rate = std::floor(std::fabs(std::trunc(path.requiredVerticalSpeed)) / DEVIATION_STEP);
                std::snprintf(text, sizeof text, "%d", int(std::min(MAX_ENTERED_VERTICAL_SPEED, rate * DEVIATION_STEP)));
                putTextRight(8, CDU_COLUMNS, text, CDU_LARGE, 0);
            }
        }
    }

    putRightPrompt(modPerf.pathDescentSelected ? "SPEED" : "PATH", 10);
    if (!route.modPending && desNowAvailable(d)) putRightPrompt("DES NOW", 12);
}

bool Fms::desNowAvailable(const PerfData& shown) const {
    return shown.cruisePhase && !modPerf.descentPhase && modPerf.pathDescentSelected && firstDescentLeg();
}

bool Fms::handleDescentPageKey(std::int32_t key) {
    const bool deleting = isScratchpadDelete();
    if (deleting && key != leftKey(3) && key != rightKey(1)) return false;
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::None);
    PerfData& m = modPerf;

    if (key == leftKey(6)) {
        page = PAGE_DES_FORECASTS;
        return false;
    }
    // 6R starts the descent while no modification is pending.
    if (key == rightKey(6) && !route.modPending) {
        if (desNowAvailable(m)) {
            m.descentPhase = m.descendNow = m.pathDescentInEffect = 1;
            route.modPending = 1;
        }
        return false;
    }
    if (eraseOrExecute(key)) return false;
    if (!view.complete) return false;

    if (key == leftKey(2)) {
        // The Mach comes first, as in .780/280.
        if (enterTargetSpeed(m.descentTarget, true)) {
            m.descentSpeedMode = DES_MODE_SELECTED;
            markRouteModified();
        }
        return false;
    }
    if (key == leftKey(3))
        return enterSpeedRestriction(deleting, m.descentRestrictionSpeed, m.descentRestrictionAltitude);
    if (key == leftKey(5)) {
        if (m.descentSpeedMode != DES_MODE_ECON) {
            m.descentSpeedMode = DES_MODE_ECON;
            markRouteModified();
        }
        return false;
    }
    if (key == rightKey(1)) {
        const PerfData& d = *view.data;
        return deleting && view.path->descentConstraintFound && d.descentPhase && d.pathDescentSelected &&
               deleteAltitudeConstraint(view.path->descentConstraintLeg);
    }
    if (key == rightKey(5)) {
        m.pathDescentSelected = !m.pathDescentSelected;
        if (m.descentPhase) m.pathDescentInEffect = m.pathDescentSelected && firstDescentLeg();
        route.modPending = 1;
        return false;
    }
    return false;
}

// ---- DES FORECASTS --------------------------------------------------------

bool Fms::cabinRate(const PerfPageView& view, double& rate) const {
    const PerfData& d = *view.data;
    if (!d.cruisePhase) return false;
    const FlightPlan& plan = route.modFpl;
    const FlightPlanLeg* first = firstDescentLeg();
    const std::int32_t endIndex = first ? plan.descentStartIndex : plan.destinationLegIndex;
    const FlightPlanLeg* end = modLegAt(endIndex);
    if (!end) return false;

    const int packs = packFlow(g_aircraft, 1) + packFlow(g_aircraft, 2);
    const std::int32_t h = end->vnav.altitude;
    const double onePack =
        h > ONE_PACK_FROM && packs == 1
            ? double(std::min(h, ONE_PACK_TO) - ONE_PACK_FROM) / double(ONE_PACK_TO - ONE_PACK_FROM)
            : 0.0;
    const double differential = (h > HIGH_CRUISE ? HIGH_DIFFERENTIAL : LOW_DIFFERENTIAL) - ONE_PACK_LOSS * onePack;
    const double cabinTarget = std::trunc(
        std::max(altitudeAfterPressureChange(g_aircraft, double(h), differential),
                 altitudeAfterPressureChange(g_aircraft, double(landingAltitude(g_aircraft)), LANDING_DIFFERENTIAL)));

    // The predicted time to the end of the descent: the legs' times from the
    // active leg up to and including its leg, as T/D's time is summed.
    double toEnd = 0.0;
    for (int i = std::max(0, plan.activeLegIndex); i <= endIndex; ++i) toEnd += double(plan.legs[i].tfd.time);
    double descentTime = toEnd - double(d.summaries[0].topOfDescent.time);
    double flown = 0.0;
    if (d.descentPhase && !timeAtGroundSpeed(alongTrackOnCurrentLeg(view), flown)) return false;
    descentTime -= flown;
    const double minutes = descentTime / SECONDS_PER_MINUTE;
    if (!(minutes > 0.0) || !std::isfinite(minutes)) return false;
    rate = std::max(0.0, double(cabinAltitude(g_aircraft)) - cabinTarget) / minutes;
    return std::isfinite(rate);
}

void Fms::renderDesForecastsPage() {
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::None);
    const PerfData& d = *view.data;

    putPerfPagePrefix(view, true);
    putTitle("DES FORECASTS");
    putPageNumber(1, 1);

    putText(1, 1, "TRANS LVL", CDU_SMALL, 0);
    putTextRight(1, CDU_COLUMNS, "TAI ON/OFF", CDU_SMALL, 0);
    putText(2, 0, parser.formatFlightLevel(d.transitionAltitude), CDU_LARGE, 0);
    putTextRight(2, CDU_COLUMNS, "-----/-----", CDU_LARGE, 0);
    putText(3, 1, "CABIN RATE", CDU_SMALL, 0);
    putTextRight(3, CDU_COLUMNS, "ISA DEV/QNH", CDU_SMALL, 0);
    double rate = 0.0;
    if (cabinRate(view, rate)) {
        const std::string text = parser.formatInteger(rate);
        putText(4, 0, text, CDU_LARGE, 0);
        putText(4, int(text.size()), "FPM", CDU_SMALL, 0);
    }
    putTextRight(4, CDU_COLUMNS, std::string("---") + kDegreeSign + "C/------", CDU_LARGE, 0);
    putText(5, 1, std::string(CDU_COLUMNS - 1, '-'), CDU_LARGE, 0);
    putText(5, 1, "ALT", CDU_SMALL, 0);
    putText(5, 9, "WIND", CDU_SMALL, 0);
    putTextRight(5, CDU_COLUMNS, "DIR/SPD", CDU_SMALL, 0);
    for (int line = 0; line < FORECAST_LINES; ++line) {
        const int row = 6 + 2 * line;
        const std::int32_t feet = d.forecastAltitudes[line];
        putText(row, 0, feet < 0 ? std::string("-----") : parser.trimLeadingSpace(parser.formatAltitude(feet)),
                CDU_LARGE, 0);
        putTextRight(row, 22, windText(parser, d.forecastWinds[line]), CDU_LARGE, 0);
        putTextRight(row, CDU_COLUMNS, "KT", CDU_SMALL, 0);
    }
    if (route.modPending) putRightPrompt("ERASE", 12);
}

bool Fms::handleDesForecastsPageKey(std::int32_t key) {
    if (eraseOrExecute(key)) return false;
    PerfData& m = modPerf;
    const bool deleting = isScratchpadDelete();
    const bool altitudeKey = key == leftKey(1) || (key >= leftKey(3) && key <= leftKey(5));
    const bool windKey = key >= rightKey(3) && key <= rightKey(5);
    if ((!altitudeKey && !windKey) || scratchpad.empty()) return false;
    const int line = windKey ? key - rightKey(3) : key - leftKey(3);

    if (deleting) {
        if (key == leftKey(1)) {
            m.transitionAltitude = PerfDataRecord().transitionAltitude;
        } else {
            if (altitudeKey) m.forecastAltitudes[line] = -1;
            m.forecastWinds[line] = ForecastWind();
        }
    } else if (altitudeKey) {
        std::int32_t& target = key == leftKey(1) ? m.transitionAltitude : m.forecastAltitudes[line];
        std::int32_t feet = target;
        if (!parser.parseAltitudeDigits(scratchpad, feet)) {
            postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            return false;
        }
        target = feet;
    } else {
        // A wind needs its line's altitude first.
        ForecastWind wind = m.forecastWinds[line];
        if (m.forecastAltitudes[line] < 0 || !parser.parseSlashPairA(scratchpad, wind.direction, wind.speed)) {
            postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            return false;
        }
        m.forecastWinds[line] = wind;
    }

    if (m.isDataComplete()) route.modPending = 1;
    takeScratchpad();
    updatePredictions();
    if (key != leftKey(1)) m.sortForecastWinds();
    return deleting;
}
