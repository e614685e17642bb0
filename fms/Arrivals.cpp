// The ARRIVALS page's operations: the airport's STARs, approaches and
// runways, the choices among them, and the arrival and approach part of the
// modified plan, built in a plan of its own and then joined to the route.
#include <algorithm>
#include <vector>

#include "fms/Fms.h"
#include "fms/ProcedureLegBuilder.h"

namespace {

// Lines of the ARRIVALS page's left column: the STARs, or the chosen STAR
// and its transitions.
std::size_t starLines(const PerfData& p) { return p.starSelected ? p.starTransitions.size() + 1 : p.stars.size(); }

// Lines of the right column while no runway is chosen: the chosen approach
// with its transitions, else the approaches and then the runways.
std::size_t approachLines(const PerfData& p) {
    if (p.iapSelected) return p.iapTransitionSelected ? 2 : p.iapTransitions.size() + 1;
    return p.iaps.size() + p.arrRunways.size();
}

// The via text of an arrival row's legs, by its part.
std::string arrivalVia(const PerfData& p, std::int32_t procKind, const std::string& finalApproach) {
    switch (procKind) {
        case PROC_STAR: return p.starTransitionSelected ? p.starTransition + "." + p.star : p.star;
        case PROC_FINAL_APPROACH: return finalApproach;
        case PROC_APPROACH_TRANSITION: return "APPR TRANS";
        case PROC_MISSED_APPROACH: return "MISSED APPRCH";
        default: return "";
    }
}

// The STAR's legs start after a discontinuity, which goes only where the
// route's leg at the STAR's first fix went with it: the STAR's leg took that
// leg over, and gives it back when the STAR is rebuilt or dropped, so that it
// joins there again or the route keeps its fix. The STAR legs from where
// they were removed on are the new ones. Airborne the leg being flown may be
// the STAR's first: it took the STAR's leg over, not the other way round, and
// the next STAR leg took nothing over.
void markStarJoin(FlightPlan& plan) {
    for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount(); ++i) {
        FlightPlanLeg& leg = plan.legs[i];
        if (leg.trmLeg.procKind != PROC_STAR || leg.isDiscontinuity()) continue;
        if (i > 0 && !plan.legs[i - 1].isDiscontinuity()) ProcedureLegBuilder::markRouteFix(leg);
        return;
    }
}

// The rows, in the order the query gives them, appended to the arrival
// plan: each part after a discontinuity, the missed approach after the runway.
void appendArrivalRows(ProcedureLegBuilder& builder, std::vector<TerminalLegRecord>& rows, const PerfData& p) {
    std::int32_t previous = PROC_ENROUTE;
    for (std::size_t i = 0; i < rows.size();) {
        const std::int32_t part = rows[i].procKind;
        const std::string via = arrivalVia(p, part, builder.finalApproachVia);
        const bool approach = part == PROC_FINAL_APPROACH || part == PROC_APPROACH_TRANSITION;
        if (i == 0 && part == PROC_STAR) builder.appendDiscontinuity(via, PROC_STAR);
        if (approach && previous != PROC_FINAL_APPROACH && previous != PROC_APPROACH_TRANSITION)
            builder.appendDiscontinuity(via, part);
        if (part == PROC_MISSED_APPROACH && previous != PROC_MISSED_APPROACH)
            builder.appendRunwayLeg(builder.arrivalRunway);
        previous = part;
        i = builder.buildRow(rows, i, via);
    }
}

// An approach transition, final approach or runway leg ahead of the leg flown.
bool hasApproachPart(const FlightPlan& plan) {
    for (int i = plan.approachSearchStart(); i < plan.legCount(); ++i) {
        const std::int32_t part = plan.legs[i].trmLeg.procKind;
        if (!plan.legs[i].isDiscontinuity() && (part == PROC_FINAL_APPROACH || part == PROC_APPROACH_TRANSITION))
            return true;
    }
    return false;
}

// The last STAR leg of the plan from the active leg on; -1 when none stands.
int lastStarLeg(const FlightPlan& plan) {
    int last = -1;
    for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount(); ++i)
        if (plan.legs[i].trmLeg.procKind == PROC_STAR && !plan.legs[i].isDiscontinuity()) last = i;
    return last;
}

}  // namespace

// Where the STAR met the approach at a common fix, the approach's leg took
// the STAR's over. Before that approach goes, the fixes after the last STAR
// leg standing that are the STAR's own go back to it, as the STAR built for
// the runway the plan ends on lays them, with their own constraints.
void Fms::returnStarFixesToStandingStar() {
    FlightPlan& plan = route.modFpl;
    const PerfData& p = modPerf;
    const int last = lastStarLeg(plan);
    if (last < 0) return;

    FlightPlan star;
    star.procedureBuilding = true;
    star.org = plan.org;
    star.destRwy = plan.destRwy;
    star.dest = plan.dest;
    ProcedureLegBuilder builder(*this, star, ProcedureLegBuilder::Kind::Arrival);
    std::vector<TerminalLegRecord> rows;
    const Runway builtFor = plan.destRwy.kind == WAYPOINT_RUNWAY ? plan.destRwy : Runway();
    getStarIapLegs(p.arrIcao, builtFor, p.star, p.starTransition, "", "", "", rows);
    appendArrivalRows(builder, rows, p);
    ProcedureLegBuilder::applySpeedLimits(star);

    int k = -1;
    for (int j = 0; j < star.legCount(); ++j)
        if (!star.legs[j].isDiscontinuity() && star.legs[j].matchesFix(plan.legs[last])) k = j;
    if (k < 0) return;
    // Only legs the approach's removal would take: the active leg stays as it is.
    for (int i = std::max(last + 1, plan.approachSearchStart()); ++k < star.legCount() && i < plan.legCount(); ++i) {
        FlightPlanLeg& leg = plan.legs[i];
        if (!plan.isApproachPartLeg(leg) || leg.isDiscontinuity() || !star.legs[k].isRegularLeg() ||
            !star.legs[k].matchesFix(leg))
            return;
        leg = star.legs[k];
    }
}

void Fms::loadArrivalLists(const std::string& airportIdent, bool ofRoute, bool ofOrigin) {
    PerfData& p = modPerf;
    p.arrRunways.clear();
    p.stars.clear();
    p.starTransitions.clear();
    p.iaps.clear();
    p.iapsFull.clear();
    p.iapTransitions.clear();
    p.iapRunways.clear();
    p.arrivalsOfRoute = ofRoute;
    p.arrivalsOfOrigin = ofOrigin;
    p.arrIcao = airportIdent;
    p.runwayExtension = 0.0;
    getAirportRunways(airportIdent, p.arrRunways);
    getStars(airportIdent, Runway(), p.stars);
    getAirportIaps(airportIdent, p.arrRunways, p.iaps, p.iapsFull, p.iapRunways);
    p.arrivalsPageCount = procedurePageCount(std::max(p.stars.size(), p.iaps.size() + p.arrRunways.size()));
    p.starSelected = p.starTransitionSelected = p.iapSelected = p.iapTransitionSelected = p.arrivalRunwaySelected = 0;
    showPage(PAGE_ARRIVALS, 1);
}

void Fms::selectStar(std::int32_t index) {
    PerfData& p = modPerf;
    if (!p.arrivalsOfRoute || index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    if (!p.starSelected) {
        if (at >= p.stars.size()) return;
        p.star = p.stars[at];
        if (!p.arrivalRunwaySelected && !p.iapSelected) {
            // The runways the STAR serves, and their approaches.
            std::vector<std::string> idents;
            getStarRunways(p.arrIcao, p.star, idents);
            std::sort(idents.begin(), idents.end());
            p.arrRunways.clear();
            for (const std::string& ident : idents) {
                Runway runway;
                getRunwayInfoByIdent(p.arrIcao, ident, runway);
                if (runway.databaseId != 0) p.arrRunways.push_back(runway);
            }
            if (p.arrRunways.empty()) getAirportRunways(p.arrIcao, p.arrRunways);
            getAirportIaps(p.arrIcao, p.arrRunways, p.iaps, p.iapsFull, p.iapRunways);
        }
        route.modPending = route.routeActive;
        p.starSelected = 1;
        p.starTransition.clear();
        getStarEnrouteTransitions(p.arrIcao, p.star, p.starTransitions);
        const std::size_t right = p.arrivalRunwaySelected ? 1 : approachLines(p);
        p.arrivalsPageCount = procedurePageCount(std::max(p.starTransitions.size() + 1, right));
    } else if (!p.starTransitionSelected && index != 0) {
        // Line 0 is the STAR itself.
        if (at - 1 >= p.starTransitions.size()) return;
        p.starTransition = p.starTransitions[at - 1];
        route.modPending = route.routeActive;
        p.starTransitionSelected = 1;
        const std::size_t right = p.arrivalRunwaySelected ? 0 : approachLines(p);
        p.arrivalsPageCount = procedurePageCount(std::max<std::size_t>(right, 2));
    } else {
        return;
    }
    buildArrivalLegs();
    showPage(PAGE_ARRIVALS, 1);
}

void Fms::selectApproach(std::int32_t index) {
    PerfData& p = modPerf;
    if (!p.arrivalsOfRoute || index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    // A chosen STAR that does not serve the new runway goes with its legs.
    auto dropUnlistedStar = [&] {
        if (p.star.empty() || std::find(p.stars.begin(), p.stars.end(), p.star) != p.stars.end()) return;
        p.star.clear();
        ProcedureLegBuilder::removeStarLegs(route.modFpl);
        p.starTransitionSelected = p.starSelected = 0;
    };
    if (!p.iapSelected && !p.arrivalRunwaySelected && at < p.iaps.size()) {
        p.iap = p.iaps[at];
        p.iapFull = at < p.iapsFull.size() ? p.iapsFull[at] : "";
        const Runway runway = at < p.iapRunways.size() ? p.iapRunways[at] : Runway();
        p.arrRunways.assign(1, runway);
        route.modPending = route.routeActive;
        p.iapSelected = 1;
        p.iapTransitionSelected = 0;
        p.iapTransition.clear();
        getIapTransitions(p.arrIcao, p.iap, p.iapFull, p.iapTransitions);
        getStars(p.arrIcao, runway, p.stars);
        dropUnlistedStar();
        p.arrivalsPageCount = procedurePageCount(std::max(starLines(p), p.iapTransitions.size() + 1));
    } else if (!p.iapSelected && !p.arrivalRunwaySelected) {
        // The runways follow the approaches, or the one line that stands for
        // a single approach or none.
        const std::size_t offset = p.iaps.size() < 2 ? 1 : p.iaps.size();
        if (at < offset || at - offset >= p.arrRunways.size()) return;
        const Runway runway = p.arrRunways[at - offset];
        p.iap.clear();
        p.iapFull.clear();
        p.iapTransition.clear();
        p.arrRunways.assign(1, runway);
        getStars(p.arrIcao, runway, p.stars);
        dropUnlistedStar();
        route.modPending = route.routeActive;
        p.runwayExtension = 0.0;
        p.arrivalRunwaySelected = 1;
        p.arrivalsPageCount = procedurePageCount(std::max<std::size_t>(starLines(p), 3));
    } else if (!p.iapSelected) {
        // With a runway chosen, line 3R takes the runway extension.
        if (at != 2 || scratchpad.empty()) return;
        double extension = 0.0;
        if (!parser.parseDecimal1to25(scratchpad, extension)) {
            postMessage("INVALID ENTRY", MESSAGE_ENTRY_ERROR);
            return;
        }
        p.runwayExtension = extension;
        takeScratchpad();
        route.modPending = route.routeActive;
        p.arrivalsPageCount = procedurePageCount(std::max<std::size_t>(p.starTransitions.size() + 1, 3));
    } else if (!p.iapTransitionSelected && index != 0) {
        // Line 0 is the approach itself.
        if (at - 1 >= p.iapTransitions.size()) return;
        p.iapTransition = p.iapTransitions[at - 1];
        route.modPending = route.routeActive;
        p.iapSelected = p.iapTransitionSelected = 1;
        p.arrivalsPageCount = procedurePageCount(std::max<std::size_t>(starLines(p), 2));
    } else {
        return;
    }
    buildArrivalLegs();
    showPage(PAGE_ARRIVALS, 1);
}

void Fms::buildArrivalLegs() {
    FlightPlan& plan = route.modFpl;
    PerfData& p = modPerf;
    FlightPlan arrival;
    arrival.procedureBuilding = true;
    arrival.org = plan.org;
    arrival.destRwy = plan.destRwy;
    arrival.dest = plan.dest;

    // The approach part goes when an approach or a runway is chosen, or a
    // STAR that serves one runway only. Otherwise, with the lists loaded
    // again, the approach or runway the route flies stands whole, its names
    // kept: the STAR built again joins it, and nothing closes the STAR with
    // a runway of its own.
    const bool approachRebuilt =
        p.iapSelected || p.arrivalRunwaySelected || (p.arrRunways.size() == 1 && p.starSelected);
    const bool standingApproach = !approachRebuilt && hasApproachPart(plan);

    // The runway the arrival ends on when no approach is chosen: the STAR's
    // only runway, else the runway the route already ends on.
    Waypoint endRunway;
    if (p.arrRunways.size() == 1 && !p.arrivalRunwaySelected && p.starSelected) {
        endRunway = p.arrRunways.front();
    } else if (!standingApproach && plan.destinationFound && plan.destinationLegIndex >= 0 &&
               plan.destinationLegIndex < plan.legCount() &&
               plan.legs[plan.destinationLegIndex].wpt.kind == WAYPOINT_RUNWAY) {
        endRunway = plan.legs[plan.destinationLegIndex].wpt;
    }

    // modFpl is recomputed once, when the arrival has joined it.
    const std::uint8_t suspended = plan.recomputationSuspended;
    plan.recomputationSuspended = 1;
    // The STAR, approach and runway legs about to be rebuilt go; the new ones
    // take the place of the first of them.
    int index = plan.legCount();
    // The lists loaded again leave the STAR the route flies not chosen; it
    // stands whole, its name kept, while the approach or runway changes.
    const bool standingStar = !p.starSelected && !p.star.empty() && lastStarLeg(plan) >= 0;
    if (approachRebuilt) {
        if (standingStar) returnStarFixesToStandingStar();
        index = std::min(index, plan.removeApproachLegs());
    }
    if (p.starSelected) index = std::min(index, ProcedureLegBuilder::removeStarLegs(plan));

    std::vector<Waypoint> airports;
    searchAirports(p.arrIcao, airports);
    if (airports.empty()) {
        plan.recomputationSuspended = suspended;
        plan.recomputeGeometry();
        return;
    }
    arrival.setDestination(airports.front());

    if (!p.starSelected && !standingStar) p.star.clear();
    if (!p.starTransitionSelected && !standingStar) p.starTransition.clear();
    if (!p.iapSelected && !standingApproach) {
        p.iap.clear();
        p.iapFull.clear();
    }
    if (!p.iapTransitionSelected && !standingApproach) p.iapTransition.clear();

    ProcedureLegBuilder builder(*this, arrival, ProcedureLegBuilder::Kind::Arrival);
    if (!p.arrRunways.empty()) builder.arrivalRunway = p.arrRunways.front();
    builder.approachName = p.iap;
    builder.finalApproachVia = p.iap + " " + builder.arrivalRunway.identAfterPrefix();

    std::vector<TerminalLegRecord> rows;
    const Runway queried = p.iapSelected || p.arrivalRunwaySelected ? builder.arrivalRunway : Runway();
    // A standing STAR is not built again: only the approach's rows; nor is
    // a standing approach, nor a STAR chosen again while the aircraft flies
    // the standing approach: it lies behind.
    const int a = plan.activeLegIndex;
    const bool onTheApproach = inFlight && standingApproach && a >= 0 && a < plan.legCount() &&
                               (plan.legs[a].trmLeg.procKind == PROC_FINAL_APPROACH ||
                                plan.legs[a].trmLeg.procKind == PROC_APPROACH_TRANSITION);
    const std::string star = p.starSelected && !onTheApproach ? p.star : std::string();
    const std::string starTransition = p.starSelected && !onTheApproach ? p.starTransition : std::string();
    const std::string iap = p.iapSelected ? p.iap : std::string();
    const std::string iapFull = p.iapSelected ? p.iapFull : std::string();
    const std::string iapTransition = p.iapSelected ? p.iapTransition : std::string();
    getStarIapLegs(p.arrIcao, queried, star, starTransition, iap, iapFull, iapTransition, rows);
    appendArrivalRows(builder, rows, p);
    // An approach ends on its runway also when its missed-approach point
    // stands there and no missed approach follows.
    if (p.iapSelected) builder.appendRunwayLeg(builder.arrivalRunway);

    // A bare runway, or the runway the route ended on, closes the arrival,
    // with its extension point before it.
    if (!p.iapSelected && (p.arrivalRunwaySelected || endRunway.kind == WAYPOINT_RUNWAY) && !p.arrRunways.empty()) {
        Runway runway = p.arrRunways.front();
        if (!p.arrivalRunwaySelected) {
            auto same = std::find_if(p.arrRunways.begin(), p.arrRunways.end(),
                                     [&](const Runway& r) { return r.ident == endRunway.ident; });
            if (same != p.arrRunways.end()) runway = *same;
        }
        if (p.runwayExtension > 0.0) {
            builder.appendDiscontinuity("", PROC_FINAL_APPROACH);
            builder.appendExtensionPoint(runway, p.runwayExtension);
        }
        builder.appendDiscontinuity("", PROC_FINAL_APPROACH);
        builder.appendRunwayLeg(runway);
    }
    ProcedureLegBuilder::applySpeedLimits(arrival);

    plan.setDestinationRunway(arrival.destRwy);
    plan.setDestination(arrival.dest);
    index = std::clamp(index, 0, plan.legCount());
    plan.legs.insert(plan.legs.begin() + index, arrival.legs.begin(), arrival.legs.end());
    plan.recomputationSuspended = suspended;
    // The leg being flown is never given up for the procedure's leg to the
    // same fix, which would be laid from the fix before, where the aircraft
    // is not; the arrival built right after it joins it there.
    const bool builtAfterFlown = index == plan.activeLegIndex + 1;
    plan.keepActiveLegBeforeSameFix(builtAfterFlown ? index + arrival.legCount() : -1);
    plan.joinRouteToArrival();
    plan.normalizeDiscontinuities();
    if (p.starSelected) markStarJoin(plan);
    plan.recomputeGeometry();
    Ils ils;
    getIlsInfoForRunway(plan.destRwy.databaseId, ils);
    plan.setDestinationIls(ils);
    // Set once more; the plan is already computed for it.
    if (!(plan.dest == arrival.dest)) plan.setDestination(arrival.dest);
}
