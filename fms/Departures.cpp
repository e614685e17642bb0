// The DEPARTURES page's operations: the origin's runways and SIDs, the
// choices among them, and the SID part of the modified plan built from the
// chosen procedure's rows.
#include <algorithm>
#include <vector>

#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "fms/ProcedureLegBuilder.h"

// Rereads the airport's runways and SIDs and resets every departure choice. Passing Runway() lists
// the SIDs without a runway filter. The page count follows the longer list: with 4 runways and 9
// SIDs it is procedurePageCount(9).
void Fms::loadDepartureLists(const std::string& airportIdent, bool ofOrigin) {
    PerfData& p = modPerf;
    p.depRunways.clear();
    p.sids.clear();
    p.sidTransitions.clear();
    p.departuresOfOrigin = ofOrigin;
    p.sid.clear();
    p.sidTransition.clear();
    p.depIcao = airportIdent;
    getAirportRunways(airportIdent, p.depRunways);
    getSids(airportIdent, Runway(), p.sids);
    p.departuresPageCount = procedurePageCount(std::max(p.depRunways.size(), p.sids.size()));
    p.sidTransitionSelected = p.sidSelected = p.departureRunwaySelected = 0;
    showPage(PAGE_DEPARTURES, 1);
}

void Fms::selectDepartureRunway(std::int32_t index) {
    PerfData& p = modPerf;
    // A runway can be chosen only once, only from the origin's list, and only by an index inside
    // that list.
    if (p.departureRunwaySelected || index < 0 || static_cast<std::size_t>(index) >= p.depRunways.size() ||
        !p.departuresOfOrigin)
        return;
    const Runway runway = p.depRunways[index];
    deleteTakeoffSpeeds();
    // The old SID legs go before the origin runway changes. The SID list is then reread for this
    // runway, and any earlier SID and transition are dropped.
    ProcedureLegBuilder::removeSidLegs(route.modFpl, inFlight);
    route.modFpl.setOriginRunway(runway);
    thrustLimits.assumedTemperatureEntered = 0;
    route.modPending = route.routeActive;
    route.originChanged = 1;
    p.departureRunwaySelected = 1;
    p.sidTransitionSelected = p.sidSelected = 0;
    p.sidTransition.clear();
    p.sid.clear();
    getSids(p.depIcao, runway, p.sids);
    // The max with 1 keeps the page count at least one when the runway has no SIDs.
    p.departuresPageCount = procedurePageCount(std::max<std::size_t>(1, p.sids.size()));
    buildSidLegs();
    showPage(PAGE_DEPARTURES, 1);
}

void Fms::selectSid(std::int32_t index) {
    PerfData& p = modPerf;
    if (!p.departuresOfOrigin || index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    // The first accepted call picks the SID. Later calls pick a transition, and only until one is
    // picked.
    if (!p.sidSelected) {
        if (at >= p.sids.size()) return;
        p.sid = p.sids[at];
        // A SID of one runway chooses that runway.
        std::vector<std::string> runways;
        getSidRunways(p.depIcao, p.sid, runways);
        // A runway is set only when the SID names exactly one runway and that runway is in
        // depRunways. Otherwise the runway stays unchosen.
        if (runways.size() == 1) {
            auto runway = std::find_if(p.depRunways.begin(), p.depRunways.end(),
                                       [&](const Runway& r) { return r.identAfterPrefix() == runways.front(); });
            if (runway != p.depRunways.end()) {
                route.modFpl.setOriginRunway(*runway);
                p.departureRunwaySelected = 1;
            }
        }
        deleteTakeoffSpeeds();
        thrustLimits.assumedTemperatureEntered = 0;
        route.modPending = route.routeActive;
        route.originChanged = 1;
        p.sidSelected = 1;
        p.sidTransition.clear();
        getSidEnrouteTransitions(p.depIcao, p.sid, p.sidTransitions);
        // The transitions plus one line for the SID. Runways still listed while none is chosen can
        // need more lines: 3 transitions and 6 unchosen runways give 6 lines.
        std::size_t lines = p.sidTransitions.size() + 1;
        if (!p.departureRunwaySelected) lines = std::max(lines, p.depRunways.size());
        p.departuresPageCount = procedurePageCount(lines);
    } else if (!p.sidTransitionSelected && index != 0) {
        // Line 0 is the SID itself.
        if (at - 1 >= p.sidTransitions.size()) return;
        // Index 1 picks transition 0. Index 0 is excluded above, so at - 1 cannot wrap.
        p.sidTransition = p.sidTransitions[at - 1];
        route.modPending = route.routeActive;
        p.sidTransitionSelected = 1;
        const std::size_t lines =
            p.departureRunwaySelected || p.depRunways.size() < 2 ? std::size_t{2} : p.depRunways.size();
        p.departuresPageCount = procedurePageCount(lines);
    } else {
        return;
    }
    buildSidLegs();
    showPage(PAGE_DEPARTURES, 1);
}

void Fms::buildSidLegs() {
    FlightPlan& plan = route.modFpl;
    PerfData& p = modPerf;
    plan.procedureBuilding = true;
    // The geometry is computed once the SID is in, and before a row that
    // reads it (ProcedureLegBuilder): a recomputation for every row would
    // stall the key press on a long route.
    const std::uint8_t suspended = plan.recomputationSuspended;
    // The previous value is saved and restored before recomputeGeometry, so a caller's suspension
    // survives and geometry is recomputed once at the end.
    plan.recomputationSuspended = 1;
    ProcedureLegBuilder::removeSidLegs(plan, inFlight);
    // Unchosen names are cleared, so getSidLegs receives empty SID or transition names rather than
    // stale ones.
    if (!p.sidSelected) p.sid.clear();
    if (!p.sidTransitionSelected) p.sidTransition.clear();

    std::vector<TerminalLegRecord> rows;
    getSidLegs(plan.org.aptIdent, plan.orgRwy, p.sid, p.sidTransition, rows);
    // The via text joins the names with a dot: SID X with transition Y gives "X.Y".
    const std::string via = p.sidTransitionSelected ? p.sid + "." + p.sidTransition : p.sid;

    ProcedureLegBuilder builder(*this, plan, ProcedureLegBuilder::Kind::Departure);
    // buildRow returns the next row to build, so one call may consume several rows.
    for (std::size_t i = 0; i < rows.size();) i = builder.buildRow(rows, i, via);
    // The SID ends in a discontinuity unless it joined the route.
    if (builder.lastInsertion) {
        const int end = plan.endOfSidIndex();
        // The discontinuity at the SID's end is tagged as SID so that it belongs to the
        // procedure's legs.
        if (plan.insertDiscontinuity(end, false)) plan.legs[end].trmLeg.procKind = PROC_SID;
    }
    ProcedureLegBuilder::applySpeedLimits(plan);
    // The join runs after the speed limits are applied, while recomputation is still suspended.
    plan.joinSidToRoute();
    plan.recomputationSuspended = suspended;
    plan.procedureBuilding = false;
    plan.recomputeGeometry();
}
