// The pilot's changes to the route: insertions and deletions on RTE LEGS,
// DIRECT TO, INTC LEG TO, HOLD AT, the RTE page's TO and VIA columns, the
// choices of SELECT DESIRED WPT, EXEC and ERASE. Every change is made to the
// modified plan; the active plan changes only on EXEC.
#include <algorithm>

#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"

namespace {

// Legs a route may hold from its active leg on.
constexpr int MAX_LEGS_AHEAD = 150;

constexpr const char* NOT_IN_DATABASE = "NOT IN DATABASE";  // HOLD AT and airways spell it so
constexpr const char* ROUTE_FULL = "ROUTE FULL";

// The number of legs counted from the active leg on. A negative active index counts from the first
// leg, so 40 legs with the active leg at 10 gives 30.
int editableLegsAhead(const FlightPlan& plan) { return plan.legCount() - std::max(plan.activeLegIndex, 0); }

// Every direct access to plan.legs below is guarded by this bounds check.
bool isLeg(const FlightPlan& plan, int index) { return index >= 0 && index < plan.legCount(); }

}  // namespace

// ---- Shared steps ---------------------------------------------------------

bool Fms::isRouteFull() const { return editableLegsAhead(route.modFpl) >= MAX_LEGS_AHEAD; }

// The list records where to return to. For RTE LEGS that is its legs page; for any other page it
// is the route page. Callers may overwrite the sub-page afterwards: DIRECT TO sets 1, and FIX INFO
// reads 2 as its second entry.
void Fms::openChoiceList(const std::string& text, const std::vector<Waypoint>& candidates) {
    selectWaypointList.open(text, candidates);
    selectWaypointList.requestingPage = page;
    selectWaypointList.requestingSubPage = page == PAGE_RTE_LEGS ? route.legsPage : route.routePage;
    showPage(PAGE_SELECT_DESIRED_WPT, 1);
}

// Used after a choice, or after a failed follow-up, to go back to the page that opened the list.
void Fms::showRequestingPage() { showPage(selectWaypointList.requestingPage, selectWaypointList.requestingSubPage); }

// holdList.indices hold leg indices of the modified plan, so it must have been collected from that
// plan first. The HOLD page shown is the position of the first hold whose fix has this ident, plus
// one; with no match, page 1 is shown.
void Fms::showHoldPageFor(const std::string& ident) {
    std::int32_t holdPage = 1;
    for (std::size_t k = 0; k < holdList.indices.size(); ++k) {
        if (route.modFpl.legs[holdList.indices[k]].wpt.ident == ident) {
            holdPage = static_cast<std::int32_t>(k) + 1;
            break;
        }
    }
    showPage(PAGE_RTE_HOLD, holdPage);
}

// An index outside the plan is ignored.
void Fms::deleteRouteLeg(int index) {
    FlightPlan& plan = route.modFpl;
    if (!isLeg(plan, index)) return;
    // The fix is copied before deletion, because deleteLeg shifts the later legs down.
    Waypoint fix = plan.legs[index].wpt;
    // A procedure turn goes with the leg that closes it.
    if (plan.legs[index].trmLeg.legType == LEG_PI && isLeg(plan, index + 1)) {
        // The closing leg is removed first, so index still points at the procedure turn. The
        // pilot-point check then looks at the closing leg's fix.
        fix = plan.legs[index + 1].wpt;
        plan.deleteLeg(index + 1);
    }
    plan.deleteLeg(index);
    // A pilot point is dropped only when no remaining leg of the modified route uses its name. The
    // check runs after the deletion so the deleted leg does not count.
    if (fix.kind == WAYPOINT_PILOT && !isIdentInModifiedRoute(fix.ident)) removePilotPoint(fix.ident);
}

bool Fms::isIdentInModifiedRoute(const std::string& ident) const { return route.modFpl.usesPilotPointName(ident); }

// ---- RTE LEGS lines -------------------------------------------------------

void Fms::insertWaypoint(std::int32_t index, const std::string& entry) {
    RouteState& r = route;
    FlightPlan& plan = r.modFpl;
    // While this is 0, selectDesiredWaypoint treats a choice opened from here as a plain
    // insertion.
    r.pilotEntryPending = 0;
    // A choice the entry needs completes at this index.
    r.selectedIndex = index;
    // giveBack restores the typed text to the scratchpad. A null message restores it silently, as
    // for an out-of-range index.
    auto giveBack = [&](const char* message) {
        setScratchpad(entry);
        if (message) postMessage(message, MESSAGE_ENTRY_ERROR);
    };
    std::string ident;
    std::vector<Waypoint> candidates;

    // Entries are tried in order: HOLD AT, pilot waypoint forms, place/distance, and then a plain
    // ident.
    if (parser.parseHoldAt(entry, ident)) {
        findWaypoints(ident, candidates, true);
        if (candidates.empty()) return giveBack(NOT_IN_DATA_BASE);
        if (candidates.size() > 1) {
            // With several matches, holdAtMode makes selectDesiredWaypoint insert the chosen fix
            // and then continue with enterHoldAt.
            r.holdAtMode = 1;
            return openChoiceList(ident, candidates);
        }
        plan.insertFix(candidates.front(), index, true);
        // enterHoldAt reads its ident from the scratchpad, so the bare ident is put there before
        // the call.
        setScratchpad(ident);
        enterHoldAt();
        return;
    }

    if (pilotWaypointFromScratchpad(entry, ident)) {
        // The pilot waypoint form gives a name, which is then inserted as a plain ident. An empty
        // name ends the entry here.
        if (!ident.empty()) insertWaypoint(index, ident);
        return;
    }

    double distance = 0.0;
    if (parser.parsePlaceDistance(entry, ident, distance)) {
        // A place/distance point is built onto the plan itself rather than inserted at index.
        if (!createNumberedPilotPoint(plan, ident, distance)) return giveBack(INVALID_ENTRY);
        applyEditRule();
        return;
    }

    if (!parser.isValidIdent(entry)) return giveBack(INVALID_ENTRY);
    // index may equal legCount, which appends after the last leg. Anything outside that range
    // restores the entry without a message.
    if (index < 0 || index > plan.legCount()) return giveBack(nullptr);
    findWaypoints(entry, candidates, true);
    if (candidates.empty()) return giveBack(NOT_IN_DATA_BASE);
    // The choice list opens before the route-full check, so selectDesiredWaypoint repeats that
    // check before inserting.
    if (candidates.size() > 1) return openChoiceList(entry, candidates);
    if (isRouteFull()) return giveBack(ROUTE_FULL);
    const Waypoint& fix = candidates.front();
    // On the active leg's line a fix further down is flown to directly.
    if (index == plan.activeLegIndex && plan.containsFixAhead(fix))
        directTo(fix);
    else
        plan.insertFix(fix, index, true);
    applyEditRule();
}

// The caller sets selectedIndex to the line pressed before this runs.
bool Fms::legsLineSelect() {
    const FlightPlan& plan = route.modFpl;
    const int index = route.selectedIndex;
    if (isScratchpadDelete()) {
        if (isLeg(plan, index)) {
            // DELETE is consumed only when the line holds a leg; on an empty line it stays in the
            // scratchpad.
            scratchpad.clear();
            deleteRouteLeg(index);
            applyEditRule();
        }
    } else if (!scratchpad.empty()) {
        insertWaypoint(index, takeScratchpad());
    } else if (isLeg(plan, index) && plan.legs[index].hasNamedFix()) {
        // An empty scratchpad copies the line's fix ident into it, but only for a leg with a named
        // fix.
        setScratchpad(plan.legs[index].wpt.ident);
    }
    return true;
}

// ---- DIRECT TO, INTC LEG TO ---------------------------------------------

bool Fms::enterDirectOrIntercept(bool intercept) {
    // The scratchpad is read here but taken only once candidates exist, so an invalid or unknown
    // entry stays typed without being restored.
    if (scratchpad.empty() || isScratchpadDelete()) return false;
    if (!parser.isValidIdent(scratchpad)) {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return false;
    }
    std::vector<Waypoint> candidates;
    findWaypoints(scratchpad, candidates, true);
    if (candidates.empty()) {
        postMessage(NOT_IN_DATA_BASE, MESSAGE_ENTRY_ERROR);
        return false;
    }
    const std::string text = takeScratchpad();
    if (candidates.size() == 1) {
        if (intercept)
            interceptLegTo(candidates.front());
        else
            directTo(candidates.front());
        return true;
    }
    openChoiceList(text, candidates);
    // The list always returns to sub-page 1. The flag set here sends the choice to directTo or
    // interceptLegTo in selectDesiredWaypoint.
    selectWaypointList.requestingSubPage = 1;
    (intercept ? route.interceptSelecting : route.directToSelecting) = 1;
    return true;
}

bool Fms::enterDirectTo() { return enterDirectOrIntercept(false); }

bool Fms::enterInterceptLegTo() { return enterDirectOrIntercept(true); }

void Fms::directTo(const Waypoint& fix) {
    // The selection flags are cleared on success and on refusal alike, so a failed choice does not
    // leave the list routing into the route later.
    if (route.modFpl.directTo(fix)) {
        applyEditRule();
        routeReady = 1;
    } else {
        refuseRouteFix(fix);
    }
    route.dirIntcMode = route.directToSelecting = route.interceptSelecting = 0;
}

// The refused fix's ident replaces whatever the scratchpad holds.
void Fms::refuseRouteFix(const Waypoint& fix) {
    // The crew hears of it and keeps what was typed.
    setScratchpad(fix.ident);
    postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
}

void Fms::interceptLegTo(const Waypoint& fix) {
    FlightPlan& plan = route.modFpl;
    // Intercepting the active leg's own fix is flown as a direct-to.
    if (isLeg(plan, plan.activeLegIndex) && plan.legs[plan.activeLegIndex].wpt == fix) return directTo(fix);
    bool keptCourse = false;
    if (plan.interceptTo(fix, keptCourse)) {
        applyEditRule();
        routeReady = 1;
        // On the direct course the pilot may give the course to intercept.
        route.interceptCoursePending = !keptCourse;
    } else {
        refuseRouteFix(fix);
    }
    // A course entered for an earlier intercept is forgotten with every new attempt.
    route.dirIntcMode = route.directToSelecting = route.interceptSelecting = route.interceptCourseEntered = 0;
}

// ---- HOLD AT --------------------------------------------------------------

bool Fms::enterHoldAt() {
    // An invalid ident is refused while still in the scratchpad. After the text is taken, a failed
    // search puts it back.
    if (scratchpad.empty() || isScratchpadDelete()) return false;
    if (!parser.isValidIdent(scratchpad)) {
        postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        return false;
    }
    const std::string ident = takeScratchpad();
    std::vector<Waypoint> candidates;
    findWaypoints(ident, candidates, true);
    if (candidates.empty()) {
        setScratchpad(ident);
        postMessage(NOT_IN_DATABASE, MESSAGE_ENTRY_ERROR);
        return false;
    }
    FlightPlan& plan = route.modFpl;
    // Legs are scanned from the active leg on. The first leg naming the ident that is not itself a
    // hold gets the hold.
    for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        if (!leg.hasNamedFix() || leg.wpt.ident != ident || leg.isHold()) continue;
        // A fix already followed by a hold cannot take a second one.
        if (isLeg(plan, i + 1) && plan.legs[i + 1].isHold()) {
            setScratchpad(ident);
            postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            return false;
        }
        // The hold list is collected and its page shown even when insertHoldAt declines, so the
        // crew lands on the existing holds.
        if (plan.insertHoldAt(i)) applyEditRule();
        // Collecting comes before showHoldPageFor so that the list's leg indices match the plan as
        // changed.
        holdList.collect(plan);
        showHoldPageFor(ident);
        return true;
    }
    // Not in the route: the pilot line-selects the text onto the line he wants.
    setScratchpad("HOLD AT " + ident);
    route.holdAtMode = 0;
    return true;
}

// ---- RTE page: TO and VIA ---------------------------------------------------

bool Fms::enterRouteTo() {
    RouteState& r = route;
    FlightPlan& plan = r.modFpl;
    const int row = r.selectedIndex;
    // Row indices run over the route rows. A row equal to rows is the first empty row after the
    // last one.
    const int rows = static_cast<int>(plan.routeRows.size());
    const bool existing = row >= 0 && row < rows;

    if (scratchpad.empty()) {
        if (!existing) return false;
        // An empty scratchpad copies the row's TO fix, which is the last leg of the row.
        const int to = plan.routeRows[row].lastLegIndex;
        if (!isLeg(plan, to) || !plan.legs[to].hasNamedFix()) return false;
        setScratchpad(plan.legs[to].wpt.ident);
        return true;
    }

    if (isScratchpadDelete()) {
        // DELETE on the first empty row only drops a pending airway entry.
        if (row == rows) {
            if (r.viaEntry.empty()) return false;
            r.viaEntry.clear();
            scratchpad.clear();
            return true;
        }
        if (!existing) return false;
        scratchpad.clear();
        const RouteRow target = plan.routeRows[row];
        // A direct row is removed by deleting its TO leg alone.
        if (target.via.empty() || target.via == "DIRECT") {
            deleteRouteLeg(target.lastLegIndex);
        } else {
            // Each airway leg goes in turn; a deletion that leaves a
            // discontinuity makes that leg no longer the airway's.
            for (;;) {
                // Each pass starts again from the row's first leg, because every deletion shifts
                // the indices. The loop ends when no leg with this airway's text remains from
                // there on.
                int i = target.firstLegIndex;
                while (isLeg(plan, i) && (plan.legs[i].isDiscontinuity() || plan.legs[i].viaText != target.via)) ++i;
                if (!isLeg(plan, i)) break;
                deleteRouteLeg(i);
            }
        }
        applyEditRule();
        return true;
    }

    if (!r.viaEntry.empty()) {
        // With an airway pending, the TO entry must be an ident, and row 0 is refused.
        if (!parser.isValidIdent(scratchpad) || row == 0) {
            postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            return false;
        }
        // Any row other than the first empty one takes the key and leaves the pending airway and
        // scratchpad as they are.
        if (row != rows) return true;
        std::vector<Waypoint> points;
        // The airway runs from the last leg's fix to the typed TO ident. An empty plan yields no
        // points and is refused.
        if (plan.legCount() > 0) getAirwayPoints(plan.legs.back().wpt, r.viaEntry, scratchpad, points);
        if (points.empty()) {
            postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            return false;
        }
        // Here the limit is counted on rows plus new points. For example, 148 rows and 3 points
        // give 151, which is refused.
        if (rows + static_cast<int>(points.size()) > MAX_LEGS_AHEAD) {
            postMessage(ROUTE_FULL, MESSAGE_ENTRY_ERROR);
            return false;
        }
        plan.insertViaLegs(plan.legCount(), r.viaEntry, points);
        scratchpad.clear();
        applyEditRule();
        return true;
    }

    // Typing over an existing row's TO inserts the entry at that TO leg's index.
    if (existing) {
        insertWaypoint(plan.routeRows[row].lastLegIndex, takeScratchpad());
        return true;
    }
    // On the first empty row, the entry is appended after the last leg.
    if (row == rows) {
        insertWaypoint(plan.legCount(), takeScratchpad());
        return true;
    }
    return false;
}

void Fms::replaceRowByAirway(const RouteRow& row, const std::string& airway, const std::vector<Waypoint>& points) {
    FlightPlan& plan = route.modFpl;
    const int to = row.lastLegIndex;
    // The airway's points end at the TO fix, so they take its place; the
    // route goes on after them without a break.
    plan.legs.erase(plan.legs.begin() + to);
    if (isLeg(plan, to) && plan.legs[to].isDiscontinuity()) plan.legs.erase(plan.legs.begin() + to);
    // Geometry recomputation is held off while the legs go in, so it runs once at the end.
    plan.recomputationSuspended = 1;
    plan.insertViaLegs(to, airway, points);
    plan.recomputationSuspended = 0;
    // For example, with the TO at 5 and 3 airway points, the leg after them sits at index 8. A
    // discontinuity there is removed so the route continues unbroken.
    const int end = to + static_cast<int>(points.size());
    if (isLeg(plan, end) && plan.legs[end].isDiscontinuity()) plan.legs.erase(plan.legs.begin() + end);
    plan.normalizeDiscontinuities();
    plan.recomputeGeometry();
}

bool Fms::enterRouteVia() {
    if (scratchpad.empty() || isScratchpadDelete()) return false;
    RouteState& r = route;
    FlightPlan& plan = r.modFpl;
    const int row = r.selectedIndex;
    const int rows = static_cast<int>(plan.routeRows.size());
    auto refuse = [&](const char* message) {
        postMessage(message, MESSAGE_ENTRY_ERROR);
        return false;
    };
    // Row 0, an empty route, or an existing empty row is refused with a message.
    if (row == 0 || rows == 0 || (row > 0 && row < rows && plan.routeRows[row].isEmpty())) return refuse(INVALID_ENTRY);
    // A row past the first empty one is ignored without a message.
    if (row < 0 || row > rows) return false;
    // The airway text is copied and taken from the scratchpad only on success, so every refusal
    // leaves it typed.
    const std::string airway = scratchpad;

    if (row < rows) {
        const RouteRow target = plan.routeRows[row];
        const int to = target.lastLegIndex;
        if (!isLeg(plan, to)) return refuse(INVALID_ENTRY);
        if (ssearchAirway(airway) == 0) return refuse(NOT_IN_DATABASE);
        // The row's TO fix must lie on the airway.
        if (!isPointOnAirway(plan.legs[to].wpt, airway)) return refuse(INVALID_ENTRY);
        std::vector<Waypoint> points;
        // The airway runs from the previous leg's fix to the TO fix, so a TO on the first leg
        // yields no points and is refused.
        if (isLeg(plan, to - 1)) getAirwayPoints(plan.legs[to - 1].wpt, airway, plan.legs[to].wpt.ident, points);
        if (points.empty()) return refuse(INVALID_ENTRY);
        if (static_cast<int>(points.size()) + editableLegsAhead(plan) > MAX_LEGS_AHEAD) return refuse(ROUTE_FULL);
        replaceRowByAirway(target, airway, points);
        scratchpad.clear();
        applyEditRule();
        return true;
    }

    // The first empty row: the airway waits for its TO fix.
    if (plan.legCount() == 0) return refuse(INVALID_ENTRY);
    // The last leg's fix is where the airway would start. A missing fix or a pilot point cannot be
    // looked up on an airway.
    const Waypoint& last = plan.legs.back().wpt;
    if (last.kind == WAYPOINT_NONE || last.kind == WAYPOINT_PILOT) return refuse(INVALID_ENTRY);
    if (!parser.isValidAirwayIdent(airway)) return refuse(INVALID_ENTRY);
    if (ssearchAirway(airway) == 0) return refuse(NOT_IN_DATABASE);
    if (!isPointOnAirway(last, airway)) return refuse(INVALID_ENTRY);
    // The airway is stored until enterRouteTo receives its TO fix on the same row.
    r.viaEntry = takeScratchpad();
    return true;
}

// Both plans, both ident-number sets, and the procedure names and phases of both performance
// copies are cleared together, so nothing from the old route survives in either.
void Fms::clearRoute() {
    route.actFpl.clear();
    route.modFpl.clear();
    modIdentNumbers.clear();
    actIdentNumbers.clear();
    for (PerfData* perf : {&modPerf, &actPerf}) {
        perf->cruisePhase = 0;
        perf->descentPhase = 0;
        for (std::string* name : {&perf->sid, &perf->sidTransition, &perf->star, &perf->starTransition, &perf->iap,
                                  &perf->iapFull, &perf->iapTransition})
            name->clear();
        perf->runwayExtension = 0.0;
    }
}

// ---- SELECT DESIRED WPT ---------------------------------------------------

void Fms::makePlaceBearingDistancePoint(const Waypoint& place) {
    RouteState& r = route;
    // The point is named from ident1 and kept in r.pp, so the caller can insert it by that name.
    r.pp = makeBearingDistancePoint(pilotPointName(r.ident1), place, r.bearing1, r.distance);
    addPilotPoint(r.pp);
}

bool Fms::makePlaceBearingPairPoint() {
    RouteState& r = route;
    r.pp = makeIntersectionPoint(pilotPointName(r.ident1), r.pt1, r.bearing1, r.pt2, r.bearing2);
    // A ppType of 0 means no intersection was found; nothing is added and false is returned.
    if (r.pp.ppType == 0) return false;
    addPilotPoint(r.pp);
    return true;
}

void Fms::selectDesiredWaypoint(std::int32_t index) {
    SelectWaypointList& list = selectWaypointList;
    // An index past the list, such as a line key on a short last page, does nothing.
    if (index < 0 || index >= static_cast<std::int32_t>(list.candidates.size())) return;
    // A copy: the list may be filled again below.
    const Waypoint candidate = list.candidates[index];
    RouteState& r = route;
    FlightPlan& plan = r.modFpl;

    switch (list.requestingPage) {
        // For REF NAV DATA, navaids and ILSes have their full record read, and the shown waypoint
        // is set from that record. A choice of any other kind leaves the page as it was.
        case PAGE_REF_NAV_DATA:
            if (candidate.kind == WAYPOINT_FIX) {
                refNavData.waypoint = candidate;
            } else if (candidate.kind == WAYPOINT_NAVAID) {
                getNavaidInfo(candidate.databaseId, refNavData.navaid);
                refNavData.waypoint = refNavData.navaid;
            } else if (candidate.kind == WAYPOINT_ILS) {
                getIlsInfo(candidate.databaseId, refNavData.ils);
                refNavData.waypoint = refNavData.ils;
            }
            return showRequestingPage();
        case PAGE_FIX_INFO: {
            // FIX INFO's sub-page 2 fills its second entry and any other sub-page fills the first.
            // The entry is reset before the fix is stored.
            FixEntry& entry = fixInfo.entries[list.requestingSubPage == 2 ? 1 : 0];
            entry = FixEntry();
            entry.fix = candidate;
            return showRequestingPage();
        }
        case PAGE_RTE:
        case PAGE_RTE_LEGS: break;
        // For any other requesting page the choice is dropped and the list stays shown.
        default: return;
    }

    if (r.holdAtMode) {
        // The HOLD AT choice is inserted at the index insertWaypoint recorded. The hold is then
        // built as if its ident had been typed.
        plan.insertFix(candidate, r.selectedIndex, true);
        setScratchpad(candidate.ident);
        r.holdAtMode = 0;
        if (!enterHoldAt()) showRequestingPage();
        return;
    }
    if (r.directToSelecting || r.interceptSelecting) {
        // Intercept is chosen only when the direct-to flag is clear.
        const bool intercept = !r.directToSelecting;
        showRequestingPage();
        if (intercept)
            interceptLegTo(candidate);
        else
            directTo(candidate);
        return;
    }
    if (!r.pilotEntryPending) {
        // insertWaypoint opened the list before its route-full check, so the check is made here.
        if (isRouteFull()) {
            postMessage(ROUTE_FULL, MESSAGE_ENTRY_ERROR);
        } else {
            plan.insertFix(candidate, r.selectedIndex, true);
            applyEditRule();
        }
        return showRequestingPage();
    }

    // Kind 2 is completed by a bearing/distance point from the chosen place. The point is then
    // inserted by name, which goes through insertWaypoint again.
    if (r.pilotEntryKind == 2) {
        makePlaceBearingDistancePoint(candidate);
        insertWaypoint(r.selectedIndex, r.pp.ident);
    } else if (r.pilotEntryKind == 3) {
        // Kind 3 needs two places; each choice fills whichever of pt1 and pt2 is still being
        // selected.
        if (r.selectingPt1) {
            r.pt1 = candidate;
            r.selectingPt1 = 0;
        } else if (r.selectingPt2) {
            r.pt2 = candidate;
            r.selectingPt2 = 0;
        }
        // The second place needs its own choice: the list stays open on it.
        if (r.selectingPt2) return list.open(r.ident2, pt2Candidates);
        if (makePlaceBearingPairPoint()) {
            insertWaypoint(r.selectedIndex, r.pp.ident);
        } else {
            // When the bearings give no point, the whole original entry kept in def goes back to
            // the scratchpad.
            setScratchpad(r.def);
            postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        }
    }
    showRequestingPage();
}

// ---- EXEC and ERASE ---------------------------------------------------------

void Fms::executeModification() {
    if (!powered) return;
    // EXEC on POS page 3 with a shift pending moves the FMS position along the shift's bearing and
    // distance. It touches neither route nor performance data.
    if (page == PAGE_POS && fmsPosition.posPage == 3 && fmsPosition.shiftPending) {
        GcNav(fmsPosition.latitude, fmsPosition.longitude)
            .project(fmsPosition.shiftBearing, fmsPosition.shiftDistance, fmsPosition.latitude, fmsPosition.longitude);
        fmsPosition.shiftPending = 0;
        fmsPosition.updateComplete = 1;
        return;
    }
    // EXEC on TAKEOFF REF page 1 with a pending change only deals with the position update.
    if (page == PAGE_TAKEOFF_REF && takeoffData.page == 1 && takeoffData.execPending) {
        // Without a departure runway there is no threshold to move to.
        const Runway& runway = route.modFpl.orgRwy;
        if (route.modFpl.hasDepartureRunway()) {
            fmsPosition.latitude = runway.latitude;
            fmsPosition.longitude = runway.longitude;
        }
        takeoffData.execPending = 0;
        return;
    }

    FlightPlan& plan = route.modFpl;
    // Constraints are settled on the modified plan before it can become the active one.
    phaseTypedConstraints(plan, modPerf);
    const int active = plan.activeLegIndex;
    // A present-position hold stays where the aircraft is now.
    if (active > 0 && active < plan.legCount() && plan.legs[active].isHold())
        plan.legs[active].holding.followsPresentPosition = 0;
    // Only an active route is copied into the active plan. Flags and performance data are handled
    // either way.
    if (route.routeActive) {
        // LNAV progress and flown turns are carried over before the turn check and before actFpl
        // is overwritten, because both read the old active plan.
        keepLnavProgress(plan);
        // The modification was laid from a copy taken before the aircraft
        // rolled into the turn it flies now, or for other predictions: the
        // turns under way stay as flown.
        plan.keepTurnsFlown(route.actFpl);
        // The comparison must run while actFpl still holds the old plan.
        turnLaidAgain = turnUnderWayChanged(plan);
        route.actFpl = plan;
        actIdentNumbers = modIdentNumbers;
    }
    route.modPending = route.dirIntcMode = route.destinationChanged = route.originChanged = 0;
    // On PERF INIT with complete data, the reference gross weight is set to the zero fuel weight
    // plus the fuel in the two wing tanks and the centre tank.
    if (page == PAGE_PERF_INIT && modPerf.isDataComplete())
        modPerf.referenceGrossWeight =
            modPerf.zeroFuelWeight + tank1Lb(g_aircraft) + tank2Lb(g_aircraft) + centreTankLb(g_aircraft);
    // The ratio is reset before the copy, so the active data starts from 1.0.
    modPerf.cruiseAltitudeChangeFuelRatio = 1.0;
    actPerf = modPerf;
    // The selection flags are cleared only in the active copy; the modified copy keeps them.
    actPerf.departureRunwaySelected = actPerf.sidSelected = actPerf.sidTransitionSelected = 0;
}

void Fms::eraseModification() {
    if (!powered) return;
    // ERASE on POS page 3 drops the pending shift and marks the update as not done.
    if (page == PAGE_POS && fmsPosition.posPage == 3) {
        fmsPosition.shiftPending = 0;
        fmsPosition.updateComplete = 0;
        return;
    }
    if (page == PAGE_TAKEOFF_REF && takeoffData.page == 1) {
        takeoffData.execPending = 0;
        return;
    }
    // An active route has its modified plan and ident numbers reset from the active ones. Without
    // an active route, the modified plan is kept.
    if (route.routeActive) {
        route.modFpl = route.actFpl;
        modIdentNumbers = actIdentNumbers;
    }
    route.modPending = route.dirIntcMode = route.destinationChanged = route.originChanged = 0;
    // The ratio is reset in the active data, so the modified copy made from it also starts at 1.0.
    actPerf.cruiseAltitudeChangeFuelRatio = 1.0;
    modPerf = actPerf;
}

void Fms::pushScratchpadNumber(std::int32_t value) {
    // Only the cruise pages use this; on any other page it does nothing.
    if (page != PAGE_CRZ && page != PAGE_CRZ_CLB && page != PAGE_CRZ_DES) return;
    while (!messages.empty() && messages.back().kind == MESSAGE_PROMPT) popMessage();
    scratchpad.clear();
    postMessage(parser.formatFeetZeroPadded(value), MESSAGE_PROMPT);
}
