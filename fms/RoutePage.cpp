// The RTE page: origin, destination, runway and company route on page 1,
// the route as VIA and TO rows on the pages after it; company route files,
// the simulator's flight plan, ACTIVATE, and the way on to PERF INIT or
// TAKEOFF REF.
#include <vector>

#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "fms/RoutePageLines.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "platform/os/Paths.h"

namespace {

constexpr const char16_t* FOUR_BOXES = u"\u041F\u041F\u041F\u041F";

}  // namespace

// Handles the keys every route page shares. EXEC is always consumed but only executes when exec is
// set. PREV and NEXT PAGE move pageNumber through count pages with wrap-around; for example NEXT
// PAGE on page 3 of 3 gives page 1. Any other key returns false so the caller goes on to its own
// keys.
bool Fms::handleExecOrPaging(std::int32_t key, std::int32_t& pageNumber, std::int32_t count, bool exec) {
    if (key == KEY_EXEC) {
        if (exec) executeModification();
        return true;
    }
    if (key != KEY_PREV_PAGE && key != KEY_NEXT_PAGE) return false;
    pageNumber = turnedPage(pageNumber, count, key == KEY_NEXT_PAGE);
    return true;
}

// No separator is added between customDbFolder and the name. The CO ROUTE existence check, the CO
// ROUTE load and SAVE all build their path here, so they agree on the file.
std::string Fms::companyRoutePath(const std::string& name) const { return customDbFolder + name + ".U10.fpl"; }

// MOD takes precedence over ACT. ACT shows only while a route is active and the active plan still
// has a leg at or after activeLegIndex, so a route flown to its end shows neither.
void Fms::putRouteStatus() {
    const FlightPlan& active = route.actFpl;
    if (route.modPending)
        putText(0, 2, "MOD", CDU_LARGE, 1);
    else if (route.routeActive && active.activeLegIndex < active.legCount())
        putText(0, 2, "ACT", CDU_LARGE, 0);
}

// ---- Renderer ---------------------------------------------------------------

void Fms::renderRoutePage() {
    // Everything is drawn from the modified plan, so edits show before EXEC.
    RouteState& r = route;
    const FlightPlan& plan = r.modFpl;
    const std::int32_t count = r.routePageCount();
    // The stored page is clamped and written back before drawing. If the route shrank while a
    // later page was open, the last remaining page is shown instead.
    r.routePage = keptPage(r.routePage, count);
    putTitle("RTE");
    putPageNumber(r.routePage, count);
    putRouteStatus();

    // The 6R prompt is the first of ACTIVATE, PERF INIT and TAKEOFF whose condition holds. In the
    // air with complete performance data there is none. The key handler tests the same order, so
    // the key always does what the prompt says.
    if (r.modPending) putLeftPrompt("ERASE", 12);
    if (!r.routeActive && hasEndsAndLegs(plan))
        putRightPrompt("ACTIVATE", 12);
    else if (!modPerf.isDataComplete())
        putRightPrompt("PERF INIT", 12);
    else if (isOnGround(g_aircraft))
        putRightPrompt("TAKEOFF", 12);

    if (r.routePage == 1) {
        putText(1, 1, "ORIGIN", CDU_SMALL, 0);
        putTextRight(1, CDU_COLUMNS, "DEST", CDU_SMALL, 0);
        // FOUR_BOXES stands in for an origin or destination that is not yet set.
        if (plan.org.kind != WAYPOINT_NONE)
            putText(2, 0, airportIdentOf(plan.org), CDU_LARGE, 0);
        else
            putText(2, 0, FOUR_BOXES, CDU_LARGE, 0);
        // The last argument is 1, as for the MOD title, only while a modification is pending and
        // the destination is among the changes.
        if (plan.dest.kind != WAYPOINT_NONE)
            putTextRight(2, CDU_COLUMNS, airportIdentOf(plan.dest), CDU_LARGE,
                         r.modPending && r.destinationChanged ? 1 : 0);
        else
            putTextRight(2, CDU_COLUMNS, FOUR_BOXES, CDU_LARGE, 0);
        putText(3, 1, "CO ROUTE", CDU_SMALL, 0);
        putText(4, 0, plan.name.empty() ? std::string("----------") : plan.name, CDU_LARGE, 0);
        // The RUNWAY field exists only once there is an origin. A bare airport origin shows
        // dashes.
        if (plan.org.kind != WAYPOINT_NONE) {
            putText(5, 1, "RUNWAY", CDU_SMALL, 0);
            if (plan.org.kind == WAYPOINT_RUNWAY)
                putText(6, 0, plan.org.identAfterPrefix(), CDU_LARGE, r.modPending && r.originChanged ? 1 : 0);
            else
                putText(6, 0, "-----", CDU_LARGE, 0);
        }
        putText(7, 0, DASH_LINE, CDU_LARGE, 0);
        // REQUEST is always offered. The ROUTE label and SAVE need both ends and at least one leg,
        // the same test the SAVE key applies.
        putTextRight(9, CDU_COLUMNS, "ROUTE", CDU_SMALL, 0);
        putRightPrompt("REQUEST", 10);
        if (hasEndsAndLegs(plan)) {
            putText(9, 0, "ROUTE", CDU_SMALL, 0);
            putLeftPrompt("SAVE", 10);
        }
        return;
    }

    putText(1, 1, "VIA", CDU_SMALL, 0);
    putTextRight(1, CDU_COLUMNS, "TO", CDU_SMALL, 0);
    // Without both ends the later pages show only their headings.
    if (!hasBothEnds(plan)) return;
    putText(11, 0, DASH_LINE, CDU_LARGE, 0);
    // Row j = 5 × (page − 2) + line − 1. Page 2 shows rows 0 to 4 and page 3 shows rows 5 to 9.
    // One extra line at j == rows is the entry line. For example, with 7 rows page 3 shows rows 5
    // and 6, then the entry line, then stops. This matches routePageCount's rows + 1 lines.
    const int rows = static_cast<int>(plan.routeRows.size());
    for (int line = 1; line <= LINES_PER_PAGE; ++line) {
        const int j = LINES_PER_PAGE * (r.routePage - 2) + line - 1;
        if (j > rows) break;
        const int label = labelRow(line), data = label + 1;
        // The entry line shows a pending airway, with boxes for its TO waypoint, or dashes on both
        // sides when nothing waits.
        if (j == rows) {
            if (!r.viaEntry.empty()) {
                putText(data, 0, r.viaEntry, CDU_LARGE, 0);
                putTextRight(data, CDU_COLUMNS, FIVE_BOXES, CDU_LARGE, 0);
            } else {
                putText(data, 0, "-----", CDU_LARGE, 0);
                putTextRight(data, CDU_COLUMNS, "-----", CDU_LARGE, 0);
            }
            continue;
        }
        const RouteRow& row = plan.routeRows[j];
        // An empty row is drawn as a THEN line awaiting entry. The row after it carries the ROUTE
        // DISCONTINUITY label and shows only its TO.
        if (row.isEmpty()) {
            putText(label, 9, "THEN", CDU_SMALL, 0);
            putText(data, 0, "-----", CDU_LARGE, 0);
            putTextRight(data, CDU_COLUMNS, FIVE_BOXES, CDU_LARGE, 0);
        } else if (j > 0 && plan.routeRows[j - 1].isEmpty()) {
            putText(label, 0, "-- ROUTE DISCONTINUITY -", CDU_SMALL, 0);
            putText(data, 0, "-----", CDU_LARGE, 0);
            putTextRight(data, CDU_COLUMNS, row.to, CDU_LARGE, 0);
        } else {
            putText(data, 0, row.via, CDU_LARGE, 0);
            putTextRight(data, CDU_COLUMNS, row.to, CDU_LARGE, 0);
        }
    }
}

// ---- Keys -------------------------------------------------------------------

namespace {

// A new route begins: nothing of it is active until ACTIVATE and EXEC.
void startedRoute(RouteState& r) { r.routeActive = r.modPending = 0; }

}  // namespace

bool Fms::handleRoutePageKey(std::int32_t key) {
    RouteState& r = route;
    FlightPlan& plan = r.modFpl;
    const std::int32_t count = r.routePageCount();
    // This applies the same clamp as the renderer, so the line keys below address the rows that
    // were drawn.
    r.routePage = keptPage(r.routePage, count);

    switch (key) {
        // 6L ERASE is consumed even when there is nothing to erase.
        case KEY_1L + 5:
            if (r.modPending) eraseModification();
            return true;
        case KEY_1R + 5:
            if (!r.routeActive && hasEndsAndLegs(plan)) {
                // ACTIVATE sets both flags, so EXEC lights. handleExecOrPaging then executes only
                // because modPending is set.
                r.routeActive = r.modPending = 1;
            } else if (!modPerf.isDataComplete()) {
                showPage(PAGE_PERF_INIT, 1);
            } else if (isOnGround(g_aircraft)) {
                showPage(PAGE_TAKEOFF_REF, 1);
            }
            return true;
        default: break;
    }
    // EXEC and paging are checked after 6L and 6R, which every page number handles.
    if (handleExecOrPaging(key, r.routePage, count, r.modPending)) return true;

    if (r.routePage > 1) {
        // Only 1L–5L and 1R–5R select a row; any other key is not handled here. selectedIndex uses
        // the renderer's row formula, so it can equal the row count on the entry line. Left keys
        // edit VIA and right keys edit TO.
        const int line = leftLine(key) ? leftLine(key) : rightLine(key);
        if (!line || !hasBothEnds(plan)) return false;
        r.selectedIndex = LINES_PER_PAGE * (r.routePage - 2) + line - 1;
        return leftLine(key) ? enterRouteVia() : enterRouteTo();
    }

    // Page 1: its keys answer "not used", so DELETE on them is refused.
    if (isScratchpadDelete()) return false;
    std::vector<Waypoint> airports;
    // This returns true only when at least one airport was found. An ident the parser rejects
    // gives INVALID ENTRY, and a valid one with no match gives NOT IN DATA BASE. setOrigin and
    // DEST use airports.front(), so they run only after a success.
    auto findAirport = [&](const std::string& ident) {
        if (!parser.isValidIdent(ident)) {
            postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            return false;
        }
        searchAirports(ident, airports);
        if (airports.empty()) postMessage(NOT_IN_DATA_BASE, MESSAGE_ENTRY_ERROR);
        return !airports.empty();
    };
    // The route is cleared before the origin is set. The result is a new route, neither active nor
    // modified.
    auto setOrigin = [&] {
        clearRoute();
        plan.setOrigin(airports.front());
        startedRoute(r);
    };

    switch (key) {
        case KEY_1L:  // ORIGIN
            if (scratchpad.empty()) {
                // With an empty scratchpad, a prompt message on top supplies the ident. That ident
                // skips the isValidIdent check and needs only an airport match. Without a prompt,
                // the current origin is copied to the scratchpad.
                const bool prompt = !messages.empty() && messages.back().kind == MESSAGE_PROMPT;
                if (prompt) {
                    const std::string ident = messages.back().text;
                    searchAirports(ident, airports);
                    if (!airports.empty()) {
                        removeMessage(ident, MESSAGE_PROMPT);
                        setOrigin();
                    }
                } else if (plan.org.kind != WAYPOINT_NONE) {
                    setScratchpad(airportIdentOf(plan.org));
                }
            } else if (findAirport(scratchpad)) {
                scratchpad.clear();
                setOrigin();
            }
            break;
        case KEY_1L + 1:  // CO ROUTE
            // The checks run in order: route name syntax, file presence, then the load. A failed
            // load keeps the previous plans because startRouteFromLoad restores them. The name is
            // taken only on success.
            if (scratchpad.empty()) {
                if (!plan.name.empty()) setScratchpad(plan.name);
            } else if (!parser.isValidRouteName(scratchpad)) {
                postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            } else if (!platform::os::fileExists(companyRoutePath(scratchpad))) {
                postMessage("ROUTE NOT LOADED", MESSAGE_ENTRY_ERROR);
            } else if (loadCompanyRoute(companyRoutePath(scratchpad))) {
                plan.name = takeScratchpad();
                startedRoute(r);
                deleteTakeoffSpeeds();
            }
            break;
        case KEY_1L + 2: {  // RUNWAY
            if (scratchpad.empty()) {
                if (plan.org.kind == WAYPOINT_RUNWAY) setScratchpad(plan.org.identAfterPrefix());
                break;
            }
            // A runway entry without an origin is ignored without a message.
            if (plan.org.kind == WAYPOINT_NONE) break;
            // Short entries get the RW prefix and substr(2) drops it again, so "27L" and "RW27L"
            // both look up "27L". A databaseId of 0 is treated as not found.
            std::string entry = scratchpad.size() < 4 ? "RW" + scratchpad : scratchpad;
            if (!parser.isRunwayEntry(entry)) {
                postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
                break;
            }
            Runway runway;
            getRunwayInfoByIdent(airportIdentOf(plan.org), entry.substr(2), runway);
            if (runway.databaseId == 0) {
                postMessage(NOT_IN_DATA_BASE, MESSAGE_ENTRY_ERROR);
                break;
            }
            deleteTakeoffSpeeds();
            plan.setOriginRunway(runway);
            thrustLimits.assumedTemperatureEntered = 0;
            // With an active route the runway change becomes a pending MOD. With no active route
            // nothing is pending. originChanged marks the runway in the MOD display.
            r.modPending = r.routeActive;
            r.originChanged = 1;
            scratchpad.clear();
            break;
        }
        case KEY_1L + 4:  // SAVE
            // SAVE ignores the key without a name or without a complete plan. On a failed write
            // the scratchpad is kept and the path is logged.
            if (scratchpad.empty() || !hasEndsAndLegs(plan)) break;
            if (!parser.isValidRouteName(scratchpad)) {
                postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
            } else if (plan.saveRouteFile(companyRoutePath(scratchpad))) {
                scratchpad.clear();
                postMessage("ROUTE SAVED", MESSAGE_ADVISORY);
            } else {
                log("Route file " + companyRoutePath(scratchpad) + " not written");
                postMessage("ROUTE NOT SAVED", MESSAGE_ENTRY_ERROR);
            }
            break;
        case KEY_1R:  // DEST
            if (scratchpad.empty()) {
                if (plan.dest.kind != WAYPOINT_NONE) setScratchpad(airportIdentOf(plan.dest));
            } else if (findAirport(scratchpad)) {
                scratchpad.clear();
                // Approach legs are removed before the destination changes. Unlike ORIGIN, the
                // rest of the route is kept.
                plan.removeApproachLegs();
                plan.setDestination(airports.front());
                r.modPending = r.routeActive;
                r.destinationChanged = 1;
            }
            break;
        case KEY_1R + 4:  // REQUEST
            // REQUEST ignores the scratchpad's text but clears it when the simulator plan loads.
            if (requestSimulatorRoute()) {
                scratchpad.clear();
                startedRoute(r);
                deleteTakeoffSpeeds();
            }
            break;
        default: break;
    }
    // Page-1 keys return false here whether or not they acted.
    return false;
}
