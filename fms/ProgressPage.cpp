// PROGRESS: page 1 the flight along the route (the fix passed, the active
// and the next fix and the destination with distance, time and fuel, the
// next of T/C, step point, T/D and E/D, the wind); page 2 the wind's
// components, the temperatures, the cross-track and vertical deviations and
// the true airspeed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cdu/FmsParser.h"
#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesEhsi.h"
#include "nav/GcNav.h"
#include "nav/Nav.h"
#include "systems/Adc.h"
#include "systems/Irs.h"

namespace {

// Page 2 shows a wind faster than this (kt).
constexpr double LEAST_WIND_SHOWN = 4.0;
// A cross-track error below the first shows as 0.0; one of the second or
// more not at all (NM).
constexpr double XTK_ZERO = 0.05;
constexpr double XTK_SHOWN_BELOW = 99.95;

bool progressIrsInNav(const Irs* irs) { return irs && irs->state == IrsState::Nav; }

// Times of the legs are -1 until predicted or passed.
bool knownTime(double seconds) { return seconds >= 0.0 && std::isfinite(seconds); }

std::string noWind() { return std::string("---") + kDegreeSign + "/---"; }

// The IRS wind as formatWind takes it (truncated); empty when not finite.
std::string irsWindText(const FmsParser& parser, const Irs& irs) {
    if (!std::isfinite(irs.windDirection) || !std::isfinite(irs.windSpeed)) return std::string();
    return parser.formatWind(static_cast<std::int32_t>(normalize360(irs.windDirection)),
                             static_cast<std::int32_t>(clampBetween(0.0, 999.0, irs.windSpeed)));
}

// E/D, the end of the first descent leg: its distance from the origin and
// its predicted time from the current leg's start, as the summaries give T/C
// and T/D. False without such a leg.
bool endOfDescent(const FlightPlan& plan, double& distance, double& time) {
    if (!plan.descentStartFound || plan.descentStartIndex < 0 || plan.descentStartIndex >= plan.legCount())
        return false;
    distance = time = 0.0;
    for (int k = 0; k <= plan.descentStartIndex; ++k) {
        distance += plan.legs[k].distance;
        time += plan.legs[k].tfd.time;
    }
    return true;
}

class ProgressPage {
public:
    ProgressPage(Fms& fms, const PerfPageView& view)
        : fms(fms), view(view), plan(fms.route.modFpl), kg(fms.fuelUseKg != 0) {}

    void drawPage1();
    void drawPage2();

private:
    void drawFrom();
    void drawLeg(int row, const FlightPlanLeg& leg, bool known, double distanceToGo, bool values);
    void drawDestination();
    void drawNextPoint();
    void drawTimeDistance(bool timeValid, double toGo, double distance);
    bool topOfDescentTimeToGo(double& toGo) const;
    void drawWind();
    std::string weight(double pounds) const { return fms.parser.formatWeight(pounds, kg); }

    Fms& fms;
    const PerfPageView& view;
    const FlightPlan& plan;
    const bool kg;
    double along = 0.0;   // A on the current leg
    double before = 0.0;  // the distance of the legs before the active one
};

void ProgressPage::drawPage1() {
    fms.putText(1, 0, " FROM     ALT  ATA", CDU_SMALL, 0);
    fms.putTextRight(1, 24, "FUEL", CDU_SMALL, 0);
    fms.putText(3, 0, "          DTG  ETA", CDU_SMALL, 0);
    fms.putTextRight(3, 24, "FUEL", CDU_SMALL, 0);
    fms.putTextRight(9, 24, "FUEL QTY", CDU_SMALL, 0);
    fms.putTextRight(10, 24, weight(fuelOnBoardLb(g_aircraft)), CDU_LARGE, 0);
    fms.putText(11, 1, "WIND", CDU_SMALL, 0);
    fms.putRightPrompt("NAV STATUS", 12);
    drawWind();
    if (!view.complete) return;

    along = fms.alongTrackOnCurrentLeg(view);
    before = plan.flownDistance;
    drawFrom();
    // Past the last leg there is no active or next leg to show.
    const int i = plan.activeLegIndex;
    const LnavState& lnav = fms.lnavState;
    const bool known = lnav.distanceToGo >= 0.0;
    const double toGo = fms.pathDistanceToGo(plan);
    if (const FlightPlanLeg* active = fms.modLegAt(i)) drawLeg(3, *active, known, toGo, lnav.interceptWarn);
    if (const FlightPlanLeg* next = fms.modLegAt(i + 1))
        drawLeg(5, *next, known, next->distance + toGo, lnav.interceptWarn && next->isRegularLeg());
    drawDestination();
    drawNextPoint();
}

void ProgressPage::drawFrom() {
    const int i = plan.activeLegIndex;
    if (i <= 0) {
        fms.putText(2, 0, plan.org.ident, CDU_LARGE, 0);
        fms.putTextRight(2, 13, fms.parser.formatAltitude(plan.org.elevation), CDU_LARGE, 0);
    } else if (const FlightPlanLeg* from = fms.modLegAt(i - 1)) {
        fms.putText(2, 0, from->wpt.ident, CDU_LARGE, 0);
        fms.putTextRight(2, 13, fms.parser.formatAltitude(from->vnav.altitude), CDU_LARGE, 0);
        if (knownTime(from->predictedValue)) {
            fms.putTextRight(2, 18, fms.parser.formatZulu(from->predictedValue), CDU_LARGE, 0);
            fms.putTextRight(2, 19, "Z", CDU_SMALL, 0);
        }
    }
    const double fuel = fms.actPerf.referenceFuel;
    if (std::isfinite(fuel)) fms.putTextRight(2, 24, weight(fuel), CDU_LARGE, 0);
}

void ProgressPage::drawLeg(int row, const FlightPlanLeg& leg, bool known, double distanceToGo, bool values) {
    const bool magnetic = fms.irsOwn && fms.irsOwn->magneticReference;
    fms.putText(row, 1, fms.parser.formatCourse(magnetic ? leg.magneticCourse() : leg.course, !magnetic), CDU_SMALL,
                0);
    if (leg.isHeadingLeg()) fms.putText(row, 5, "HDG", CDU_SMALL, 0);
    fms.putText(row + 1, 0, leg.wpt.ident, CDU_LARGE, 0);
    if (!values) return;
    if (known && std::isfinite(distanceToGo))
        fms.putTextRight(row + 1, 13, fms.parser.formatInteger(distanceToGo), CDU_LARGE, 0);
    const double eta = plan.arrivalTimeOf(leg);
    if (knownTime(eta)) {
        fms.putTextRight(row + 1, 18, fms.parser.formatZulu(eta), CDU_LARGE, 0);
        fms.putTextRight(row + 1, 19, "Z", CDU_SMALL, 0);
    }
    if (std::isfinite(leg.tfd.fuelRemaining)) fms.putTextRight(row + 1, 24, weight(leg.tfd.fuelRemaining), CDU_LARGE, 0);
}

void ProgressPage::drawDestination() {
    fms.putText(8, 0, plan.dest.ident, CDU_LARGE, 0);
    const double toGo = plan.totalDistance - before - along;
    if (std::isfinite(toGo)) fms.putTextRight(8, 13, fms.parser.formatInteger(toGo), CDU_LARGE, 0);

    // The reference leg: the first descent leg, else the destination's. Legs
    // ending in a discontinuity have no place there to cruise from: the last
    // leg before it with a fix stands in.
    int r = plan.descentStartFound ? plan.descentStartIndex : plan.destinationLegIndex;
    const FlightPlanLeg* reference = fms.modLegAt(r);
    while (reference && !reference->isRegularLeg()) reference = fms.modLegAt(--r);
    if (!reference) return;
    const PredictionSummary& summary = view.data->summaries[0];
    double eta = plan.arrivalTimeOf(*reference);
    const bool etaKnown = knownTime(eta);
    double fuel = summary.destinationFuel;
    if (!plan.destinationFound) {
        // The legs stop short: a cruise from the reference fix on, in the
        // cruise wind (a leg index past the legs).
        const Waypoint& from = reference->wpt;
        const double course = gcCourse(from.latitude, from.longitude, plan.dest.latitude, plan.dest.longitude);
        const double distance = gcDistance(from.latitude, from.longitude, plan.dest.latitude, plan.dest.longitude);
        const TfdRecord cruise =
            fms.perf.predictCruise(float(view.data->cruiseAltitude), summary.landingWeight, float(course),
                                   float(distance), !view.showsActive, plan.legCount());
        eta += cruise.time;
        fuel -= cruise.fuelUsed;
    }
    if (etaKnown && std::isfinite(eta)) {
        fms.putTextRight(8, 18, fms.parser.formatZulu(eta), CDU_LARGE, 0);
        fms.putTextRight(8, 19, "Z", CDU_SMALL, 0);
    }
    if (std::isfinite(fuel)) fms.putTextRight(8, 24, weight(fuel), CDU_LARGE, 0);
}

void ProgressPage::drawNextPoint() {
    const PerfData& d = *view.data;
    const PredictionSummary& summary = d.summaries[0];
    const PerfData& m = fms.modPerf;
    double toGo = 0.0;
    if (!d.cruisePhase) {
        fms.putText(9, 0, "TO T/C", CDU_SMALL, 0);
        const double topOfClimb = summary.topOfClimb.distance;
        const bool valid = fms.routePointTimeToGo(view, topOfClimb, summary.topOfClimb.time, along, toGo);
        drawTimeDistance(valid, toGo, std::max(0.0, topOfClimb - before - along));
    } else if (!d.descentPhase) {
        if (view.showsActive && m.stepPointFound && fms.inFlight && m.stepFuelRatio <= 1.0) {
            fms.putText(9, 0, "TO STEP POINT", CDU_SMALL, 0);
            const double distance = m.stepPoint - before - along;
            if (distance > 0.0) {
                const bool valid = fms.timeAtGroundSpeed(distance, toGo);
                drawTimeDistance(valid, toGo, distance);
            } else {
                fms.putText(10, 0, "NOW", CDU_LARGE, 0);
            }
        } else {
            fms.putText(9, 0, "TO T/D", CDU_SMALL, 0);
            const bool valid = topOfDescentTimeToGo(toGo);
            drawTimeDistance(valid, toGo, fms.topOfDescentDistance(view, along));
        }
    } else {
        double distance = 0.0, time = 0.0;
        if (!endOfDescent(plan, distance, time)) return;
        fms.putText(9, 0, "TO E/D", CDU_SMALL, 0);
        const bool valid = fms.routePointTimeToGo(view, distance, time, along, toGo);
        drawTimeDistance(valid, toGo, std::max(0.0, distance - before - along));
    }
}

// T/D's time to go as CRZ gives it.
bool ProgressPage::topOfDescentTimeToGo(double& toGo) const {
    return fms.topOfDescentTimeToGo(view, along, fms.topOfDescentDistance(view, along), toGo);
}

// Row 10 left: "hhmmZ/ dddNM"; a time that cannot be given is left out
// with its "Z".
void ProgressPage::drawTimeDistance(bool timeValid, double toGo, double distance) {
    const double at = zuluTimeSeconds(g_aircraft) + toGo;
    if (timeValid && std::isfinite(at)) {
        fms.putText(10, 0, fms.parser.formatZulu(at), CDU_LARGE, 0);
        fms.putText(10, 4, "Z", CDU_SMALL, 0);
    }
    fms.putText(10, 5, "/", CDU_LARGE, 0);
    if (std::isfinite(distance)) fms.putTextRight(10, 10, fms.parser.formatInteger(distance), CDU_LARGE, 0);
    fms.putText(10, 10, "NM", CDU_SMALL, 0);
}

void ProgressPage::drawWind() {
    if (isOnGround(g_aircraft) || !(progressIrsInNav(fms.irsOwn) || progressIrsInNav(fms.irsOther))) return;
    std::string text = isEhsi1WindValid(g_aircraft) && fms.irsOwn ? irsWindText(fms.parser, *fms.irsOwn) : std::string();
    fms.putText(12, 0, text.empty() ? noWind() : text, CDU_LARGE, 0);
    fms.putText(12, 8, "KT", CDU_SMALL, 0);
}

void ProgressPage::drawPage2() {
    const Irs* irs = fms.irsOwn;
    const double direction = irs ? irs->windDirection : 0.0;
    const double speed = irs ? irs->windSpeed : 0.0;
    const double heading = irs ? irs->trueHeading : 0.0;
    const bool finiteWind = std::isfinite(direction) && std::isfinite(speed) && std::isfinite(heading);
    const bool usable = finiteWind && !isOnGround(g_aircraft) && (progressIrsInNav(irs) || progressIrsInNav(fms.irsOther)) &&
                        speed > LEAST_WIND_SHOWN;
    // The wind's angle off the nose; both true.
    const double a = finiteWind ? normalize180(direction - heading + 180.0) * NAV_DEG_TO_RAD : 0.0;
    // Each component as shown, so that one shown as 0 has no side (a wind
    // straight ahead is not a crosswind from the left by a rounding).
    const double alongWind = finiteWind ? std::round(speed * std::cos(a)) : 0.0;
    const double crossWind = finiteWind ? std::round(speed * std::cos(a + 90.0 * NAV_DEG_TO_RAD)) : 0.0;

    fms.putText(1, 1, alongWind <= 0.0 ? "HEADWIND" : "TAILWIND", CDU_SMALL, 0);
    fms.putTextRight(1, 24, "CROSSWIND", CDU_SMALL, 0);
    fms.putText(3, 1, "WIND", CDU_SMALL, 0);
    fms.putTextRight(3, 24, "SAT/ISA DEV", CDU_SMALL, 0);
    if (usable) {
        fms.putText(2, 0, fms.parser.formatInteger(std::fabs(alongWind)), CDU_LARGE, 0);
        fms.putText(2, 3, "KT", CDU_SMALL, 0);
        char cross[32];
        std::snprintf(cross, sizeof cross, "%c %1.0lf ", crossWind >= 0.0 ? 'R' : 'L', std::fabs(crossWind));
        fms.putTextRight(2, 22, cross, CDU_LARGE, 0);
        fms.putTextRight(2, 24, "KT", CDU_SMALL, 0);
        fms.putText(4, 0, irsWindText(fms.parser, *irs), CDU_LARGE, 0);
    }
    const double sat = staticAirTemperature(g_aircraft);
    const double isa = fms.adc ? fms.adc->isaDeviation : 0.0;
    if (std::isfinite(sat) && std::isfinite(isa))
        fms.putTextRight(4, 24, fms.parser.formatTemperatureRange(sat, isa), CDU_LARGE, 0);

    fms.putText(5, 1, "XTK ERROR", CDU_SMALL, 0);
    const LnavState& lnav = fms.lnavState;
    const double error = std::fabs(lnav.crossTrack);
    if (lnav.computed && lnav.interceptWarn && error < XTK_SHOWN_BELOW) {
        char text[32] = "0.0";
        if (error >= XTK_ZERO) std::snprintf(text, sizeof text, "%c%3.1lf", lnav.crossTrack > 0.0 ? 'R' : 'L', error);
        fms.putText(6, 0, text, CDU_LARGE, 0);
        fms.putText(6, 5, "NM", CDU_SMALL, 0);
    }
    if (view.complete && view.data->descentPhase && plan.descentStartFound) {
        fms.putTextRight(5, 24, "VERT DEV", CDU_SMALL, 0);
        const long long deviation = view.path->verticalDeviation;
        char text[32];
        std::snprintf(text, sizeof text, "%5lld", std::llabs(deviation));
        fms.putTextRight(6, 21, text, CDU_LARGE, 0);
        fms.putTextRight(6, 24, deviation == 0 ? "FT" : deviation > 0 ? "HI" : "LO", CDU_SMALL, 0);
    }
    fms.putTextRight(7, 24, "TAS", CDU_SMALL, 0);
    const double tas = trueAirspeed(g_aircraft);
    if (std::isfinite(tas)) fms.putTextRight(8, 21, fms.parser.formatInteger(tas), CDU_LARGE, 0);
    fms.putTextRight(8, 24, "KT", CDU_SMALL, 0);
}

}  // namespace

void Fms::renderProgressPage() {
    RouteState& r = route;
    r.progressPage = pageWithin(r.progressPage, r.progressPageCount);
    putText(0, 8, "PROGRESS", CDU_LARGE, 0);
    putPageNumber(r.progressPage, pageWithin(r.progressPageCount, r.progressPageCount));
    // Its own lines need the cruise and the descent: no phase makes its data
    // incomplete.
    const PerfPageView view = perfPageView(PerfPageView::PhaseTerm::None);
    ProgressPage progress(*this, view);
    if (r.progressPage == 1)
        progress.drawPage1();
    else
        progress.drawPage2();
}

bool Fms::handleProgressPageKey(std::int32_t key) {
    if (isScratchpadDelete()) return false;
    RouteState& r = route;
    switch (key) {
        case KEY_PREV_PAGE:
        case KEY_NEXT_PAGE:
            r.progressPage = pageStepped(r.progressPage, r.progressPageCount, key == KEY_PREV_PAGE ? -1 : 1);
            return true;
        case rightKey(6):
            if (pageWithin(r.progressPage, r.progressPageCount) == 1) {
                navOptions.page = 1;
                page = PAGE_NAV_OPTIONS;
            }
            return false;
        case KEY_EXEC:
            if (r.modPending) executeModification();
            return false;
        default: return false;
    }
}
