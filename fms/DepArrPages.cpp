// DEP/ARR INDEX, DEPARTURES and ARRIVALS: the choice of airport, then its
// runways, SIDs and transitions, or its STARs, approaches and runways, from
// the lists of the MODIFIED performance record (fms/Departures.cpp,
// fms/Arrivals.cpp). Nothing here is drawn inverse.
#include <cstdio>
#include <vector>

#include "fms/CduEntryText.h"
#include "fms/Fms.h"
#include "fms/RoutePageLines.h"

namespace {

// Shown as the only line of an empty list.
constexpr const char* NONE = "-NONE-";
// Where the right column's selection mark ends (the text ends before it).
constexpr int RUNWAY_MARK_END = 18;
// APPROACH_MARK_END serves every right-column line of ARRIVALS, runways included; RUNWAY_MARK_END
// is used only on DEPARTURES.
constexpr int APPROACH_MARK_END = 17;
// Left-column marks start at this column, after the name.
constexpr int LEFT_MARK_COLUMN = 7;

// The row of line 0-4 of a list page; its label row is the one above.
int listRow(int n) { return 2 * n + 2; }

// The procedure lists' left column, the same on both pages: the
// procedures, or the one chosen with its transitions.
struct LeftColumnLines {
    const char* title;  // "SIDS" or "STARS"
    // These are references into the record, so a LeftColumnLines is built for one draw call and
    // must not outlive the record.
    const std::vector<std::string>& names;
    const std::vector<std::string>& transitions;
    const std::string& chosen;
    const std::string& chosenTransition;
    // nameSelected switches from the list of procedures to the chosen one with its transitions;
    // transitionSelected then narrows that to the chosen pair.
    bool nameSelected;
    bool transitionSelected;
    bool marked;  // the list belongs to the route: chosen lines carry the mark
};

// Returns <SEL> while no route is active or a modification is pending, and <ACT> otherwise; both
// procedure pages share it.
const char* selectionMark(const RouteState& r) { return !r.routeActive || r.modPending ? "<SEL>" : "<ACT>"; }

void drawProcedureLeftColumn(Fms& fms, const LeftColumnLines& column, std::int32_t page) {
    // base is the list index of the page's first line, so with five lines a page, page 2 starts at
    // 5.
    const int base = (page - 1) * LINES_PER_PAGE;
    const char* mark = selectionMark(fms.route);
    auto put = [&](int row, int column, const std::string& text, std::uint8_t size) {
        fms.putText(row, column, text, size, 0);
    };
    if (!column.nameSelected) {
        put(1, 1, column.title, CDU_SMALL);
        // -NONE- is drawn on page 1 only.
        if (column.names.empty() && page == 1) put(2, 0, NONE, CDU_LARGE);
        for (int n = 0; n < LINES_PER_PAGE; ++n) {
            const std::size_t k = static_cast<std::size_t>(base + n);
            if (k >= column.names.size()) break;
            put(listRow(n), 0, column.names[k], CDU_LARGE);
            if (column.names[k] == column.chosen) put(listRow(n), LEFT_MARK_COLUMN, mark, CDU_LARGE);
        }
        return;
    }
    if (column.transitionSelected) {
        // The chosen pair fits on page 1; on other pages the left column stays empty.
        if (page != 1) return;
        put(1, 1, column.title, CDU_SMALL);
        put(2, 0, column.chosen, CDU_LARGE);
        put(3, 1, "TRANS", CDU_SMALL);
        put(4, 0, column.chosenTransition, CDU_LARGE);
        if (column.marked) {
            put(2, LEFT_MARK_COLUMN, mark, CDU_LARGE);
            put(4, LEFT_MARK_COLUMN, mark, CDU_LARGE);
        }
        return;
    }
    // The chosen procedure (position 0) and then its transitions.
    if (page == 1) {
        put(1, 1, column.title, CDU_SMALL);
        put(2, 0, column.chosen, CDU_LARGE);
        if (column.marked) put(2, LEFT_MARK_COLUMN, mark, CDU_LARGE);
        put(3, 1, "TRANS", CDU_SMALL);
        if (column.transitions.empty()) put(4, 0, NONE, CDU_LARGE);
    } else {
        put(1, 1, "TRANS", CDU_SMALL);
    }
    for (int n = 0; n < LINES_PER_PAGE; ++n) {
        const int k = base + n;
        if (k == 0) continue;
        if (static_cast<std::size_t>(k - 1) >= column.transitions.size()) break;
        const std::string& name = column.transitions[k - 1];
        put(listRow(n), 0, name, CDU_LARGE);
        if (name == column.chosenTransition) put(listRow(n), LEFT_MARK_COLUMN, mark, CDU_LARGE);
    }
}

// The airport's title; the page is kept to the lines there are, and returned.
std::int32_t putProcedureTitle(Fms& fms, const std::string& title, std::int32_t& page, std::int32_t count) {
    // keptPage brings the stored page within count, and the result is written back through page so
    // the key handler sees the same page.
    page = keptPage(page, count);
    fms.putText(0, 3, title, CDU_LARGE, 0);
    fms.putPageNumber(page, count);
    return page;
}

void drawProcedureBottomLines(Fms& fms) {
    const RouteState& r = fms.route;
    fms.putText(11, 0, DASH_LINE, CDU_LARGE, 0);
    // 6L reads ERASE while a modification is pending, and INDEX otherwise.
    fms.putLeftPrompt(r.modPending ? "ERASE" : "INDEX", 12);
    // 6R offers ACTIVATE only for an inactive route whose plan has both ends and legs.
    fms.putRightPrompt(!r.routeActive && hasEndsAndLegs(r.modFpl) ? "ACTIVATE" : "ROUTE", 12);
}

// The keys of DEPARTURES and ARRIVALS; only PREV PAGE and NEXT PAGE answer
// "used".
bool handleProcedurePageKey(Fms& fms, std::int32_t key, std::int32_t& page, std::int32_t count, bool departures) {
    if (fms.isScratchpadDelete()) return false;
    // A DELETE does nothing here, and the page is brought within count again before it is used.
    page = keptPage(page, count);
    // Line keys map to list indices: 3L on page 2, with five lines a page, is index 7.
    const int base = page * LINES_PER_PAGE - LINES_PER_PAGE;
    PerfData& p = fms.modPerf;
    RouteState& route = fms.route;
    // Left lines select a SID or STAR, and right lines a departure runway or approach, by their
    // raw list position.
    if (const int line = leftLine(key)) {
        if (departures)
            fms.selectSid(base + line - 1);
        else
            fms.selectStar(base + line - 1);
        return false;
    }
    if (const int line = rightLine(key)) {
        if (departures)
            fms.selectDepartureRunway(base + line - 1);
        else
            fms.selectApproach(base + line - 1);
        return false;
    }
    switch (key) {
        case KEY_1L + 5: {
            const bool ofRoute = departures ? p.departuresOfOrigin : p.arrivalsOfRoute;
            // With no pending modification, or with lists that do not belong to the route, 6L goes
            // to the index page.
            if (!route.modPending || !ofRoute) {
                fms.showPage(PAGE_DEP_ARR_INDEX, 1);
                return false;
            }
            // ERASE keeps the page on the same airport, its lists reloaded.
            if (departures) {
                // The airport and its route flag are copied into actPerf before the erase. The
                // lists are reloaded from p afterwards, so they read whatever the erase has left
                // in modPerf.
                fms.actPerf.depIcao = p.depIcao;
                fms.actPerf.departuresOfOrigin = p.departuresOfOrigin;
            } else {
                fms.actPerf.arrIcao = p.arrIcao;
                fms.actPerf.arrivalsOfRoute = p.arrivalsOfRoute;
            }
            fms.eraseModification();
            if (departures)
                fms.loadDepartureLists(p.depIcao, p.departuresOfOrigin);
            else
                fms.loadArrivalLists(p.arrIcao, p.arrivalsOfRoute, false);
            return false;
        }
        case KEY_1R + 5:
            // ACTIVATE sets both routeActive and modPending, which leaves the change to EXEC;
            // otherwise 6R goes to RTE page 1.
            if (!route.routeActive && hasEndsAndLegs(route.modFpl))
                route.routeActive = route.modPending = 1;
            else
                fms.showPage(PAGE_RTE, 1);
            return false;
        case KEY_EXEC:
            if (route.modPending) fms.executeModification();
            return false;
        case KEY_PREV_PAGE:
        // Only the page turns report the key as used.
        case KEY_NEXT_PAGE: page = turnedPage(page, count, key == KEY_NEXT_PAGE); return true;
        default: return false;
    }
}

}  // namespace

// ---- DEP/ARR INDEX -------------------------------------------------------------

void Fms::renderDepArrIndexPage() {
    const FlightPlan& plan = route.modFpl;
    putTitle("DEP/ARR INDEX");
    putPageNumber(1, 1);
    putLeftPrompt("DEP", 2);
    putRightPrompt("ARR", 2);
    putRightPrompt("ARR", 4);
    // The airport idents show only when the plan has both ends; without them 1L, 1R and 2R do
    // nothing.
    if (hasBothEnds(plan)) {
        putText(2, 10, plan.org.aptIdent, CDU_LARGE, 0);
        putText(4, 10, plan.dest.aptIdent, CDU_LARGE, 0);
    }
    putText(11, 1, "DEP", CDU_LARGE, 0);
    putText(11, 9, "OTHER", CDU_LARGE, 0);
    putTextRight(11, 23, "ARR", CDU_LARGE, 0);
    putLeftPrompt("----", 12);
    putRightPrompt("----", 12);
}

// Always returns false. 6L and 6R take another airport's identifier from the scratchpad, for its
// departures or its arrivals.
bool Fms::handleDepArrIndexPageKey(std::int32_t key) {
    if (isScratchpadDelete()) return false;
    const FlightPlan& plan = route.modFpl;
    const bool ends = hasBothEnds(plan);
    // Another airport's procedures, named in the scratchpad.
    auto other = [&](bool departures) {
        if (scratchpad.empty()) return;
        // An invalid identifier or no match posts an entry error and leaves the scratchpad as it
        // is. A match clears the scratchpad and loads the first airport found, with its lists not
        // tied to the route.
        if (!parser.isValidIdent(scratchpad)) return postMessage(INVALID_ENTRY, MESSAGE_ENTRY_ERROR);
        std::vector<Waypoint> airports;
        searchAirports(scratchpad, airports);
        if (airports.empty()) return postMessage(NOT_IN_DATA_BASE, MESSAGE_ENTRY_ERROR);
        scratchpad.clear();
        if (departures)
            loadDepartureLists(airports.front().ident, false);
        else
            loadArrivalLists(airports.front().ident, false, false);
    };
    switch (key) {
        case KEY_1L:
            if (ends) loadDepartureLists(plan.org.aptIdent, true);
            break;
        case KEY_1R:
            // 1R loads the origin's arrivals and 2R the destination's; the third argument tells
            // the two apart.
            if (ends) loadArrivalLists(plan.org.aptIdent, true, true);
            break;
        case KEY_1R + 1:
            if (ends) loadArrivalLists(plan.dest.aptIdent, true, false);
            break;
        case KEY_1L + 5: other(true); break;
        case KEY_1R + 5: other(false); break;
        default: break;
    }
    return false;
}

// ---- DEPARTURES -------------------------------------------------------------

void Fms::renderDeparturesPage() {
    PerfData& p = modPerf;
    const FlightPlan& plan = route.modFpl;
    const std::int32_t page = putProcedureTitle(*this, p.depIcao + " DEPARTURES", p.departuresPage, p.departuresPageCount);
    const int base = (page - 1) * LINES_PER_PAGE;
    const char* mark = selectionMark(route);

    putTextRight(1, CDU_COLUMNS, "RUNWAYS", CDU_SMALL, 0);
    // A selected runway is shown alone on page 1, marked when the lists are the origin's;
    // otherwise the runways are listed.
    if (p.departureRunwaySelected) {
        if (page == 1) {
            putTextRight(2, CDU_COLUMNS, plan.orgRwy.identAfterPrefix(), CDU_LARGE, 0);
            if (p.departuresOfOrigin) putTextRight(2, RUNWAY_MARK_END, mark, CDU_LARGE, 0);
        }
    } else {
        if (p.depRunways.empty() && page == 1) putTextRight(2, CDU_COLUMNS, NONE, CDU_LARGE, 0);
        for (int n = 0; n < LINES_PER_PAGE; ++n) {
            const std::size_t k = static_cast<std::size_t>(base + n);
            if (k >= p.depRunways.size()) break;
            const Runway& runway = p.depRunways[k];
            putTextRight(listRow(n), CDU_COLUMNS, runway.identAfterPrefix(), CDU_LARGE, 0);
            // A listed runway is marked when the lists belong to the origin and its ident matches
            // the plan's origin ident.
            if (p.departuresOfOrigin && runway.ident == plan.org.ident)
                putTextRight(listRow(n), RUNWAY_MARK_END, mark, CDU_LARGE, 0);
        }
    }

    // The SID column uses the same list, chosen-line and transition drawing as the STAR column on
    // ARRIVALS.
    drawProcedureLeftColumn(*this, {"SIDS", p.sids, p.sidTransitions, p.sid, p.sidTransition, p.sidSelected != 0,
                             p.sidTransitionSelected != 0, p.departuresOfOrigin != 0},
                            page);
    drawProcedureBottomLines(*this);
}

bool Fms::handleDeparturesPageKey(std::int32_t key) {
    return handleProcedurePageKey(*this, key, modPerf.departuresPage, modPerf.departuresPageCount, true);
}

// ---- ARRIVALS ---------------------------------------------------------------

void Fms::renderArrivalsPage() {
    PerfData& p = modPerf;
    const FlightPlan& plan = route.modFpl;
    const std::int32_t page = putProcedureTitle(*this, p.arrIcao + " ARRIVALS", p.arrivalsPage, p.arrivalsPageCount);
    const int base = (page - 1) * LINES_PER_PAGE;
    const char* mark = selectionMark(route);
    const bool marked = p.arrivalsOfRoute != 0;
    auto approachLine = [&](const std::string& name, const Runway& runway) {
        return parser.firstThreeChars(name) + " " + runway.identAfterPrefix();
    };
    // A copy, default-constructed when there are no runways, so the approach and runway lines can
    // still be drawn.
    const Runway firstRunway = p.arrRunways.empty() ? Runway() : p.arrRunways.front();

    // The right column has four states: approach and transition chosen, a runway without an
    // approach, an approach alone with its transitions, or the full list of approaches followed by
    // runways.
    if (p.iapSelected && p.iapTransitionSelected) {
        if (page == 1) {
            putTextRight(1, CDU_COLUMNS, "APPROACHES", CDU_SMALL, 0);
            putTextRight(2, CDU_COLUMNS, approachLine(p.iap, firstRunway), CDU_LARGE, 0);
            putTextRight(3, CDU_COLUMNS, "TRANS", CDU_SMALL, 0);
            putTextRight(4, CDU_COLUMNS, p.iapTransition, CDU_LARGE, 0);
            if (marked) {
                putTextRight(2, APPROACH_MARK_END, mark, CDU_LARGE, 0);
                putTextRight(4, APPROACH_MARK_END, mark, CDU_LARGE, 0);
            }
        }
    } else if (p.arrivalRunwaySelected && !p.iapSelected) {
        if (page == 1) {
            putTextRight(1, CDU_COLUMNS, "RUNWAYS", CDU_SMALL, 0);
            putTextRight(2, CDU_COLUMNS, firstRunway.identAfterPrefix(), CDU_LARGE, 0);
            if (marked) putTextRight(2, APPROACH_MARK_END, mark, CDU_LARGE, 0);
            putTextRight(5, CDU_COLUMNS, "RWY EXT", CDU_SMALL, 0);
            putTextRight(6, CDU_COLUMNS, "NM", CDU_SMALL, 0);
            char extension[32] = "--.-";
            // An extension of exactly 0 keeps the dashes; 5 shows as 5.0.
            if (p.runwayExtension != 0.0) std::snprintf(extension, sizeof extension, "%3.1lf", p.runwayExtension);
            putTextRight(6, 22, extension, CDU_LARGE, 0);
        }
    } else if (p.iapSelected) {
        if (page == 1) {
            putTextRight(1, CDU_COLUMNS, "APPROACHES", CDU_SMALL, 0);
            putTextRight(2, CDU_COLUMNS, approachLine(p.iap, firstRunway), CDU_LARGE, 0);
            if (marked) putTextRight(2, APPROACH_MARK_END, mark, CDU_LARGE, 0);
            putTextRight(3, CDU_COLUMNS, "TRANS", CDU_SMALL, 0);
            if (p.iapTransitions.empty()) putTextRight(4, CDU_COLUMNS, NONE, CDU_LARGE, 0);
        } else {
            putTextRight(1, CDU_COLUMNS, "TRANS", CDU_SMALL, 0);
        }
        for (int n = 0; n < LINES_PER_PAGE; ++n) {
            const int k = base + n;
            // As in the left column, index 0 is the chosen approach's line, so transition i sits
            // at index i+1.
            if (k == 0) continue;
            if (static_cast<std::size_t>(k - 1) >= p.iapTransitions.size()) break;
            const std::string& name = p.iapTransitions[k - 1];
            putTextRight(listRow(n), CDU_COLUMNS, name, CDU_LARGE, 0);
            if (marked && name == p.iapTransition) putTextRight(listRow(n), APPROACH_MARK_END, mark, CDU_LARGE, 0);
        }
    } else {
        // The approaches, then the runways from the line after them (the
        // second line when there is no approach, below its "-NONE-").
        const int approaches = static_cast<int>(p.iaps.size());
        // offset is where the runways begin: with 3 approaches, runway 0 is at index 3; with none,
        // -NONE- takes index 0 and runways start at 1.
        const int offset = std::max(1, approaches);
        const int runways = static_cast<int>(p.arrRunways.size());
        // The destination leg index is range-checked here so that the runway mark can read the
        // legs at that index.
        const bool destinationLeg = plan.destinationFound && plan.destinationLegIndex >= 0 &&
                                    plan.destinationLegIndex < plan.legCount();
        for (int n = 0; n < LINES_PER_PAGE; ++n) {
            const int k = base + n, row = listRow(n);
            if (k < offset) {
                if (n == 0) putTextRight(1, CDU_COLUMNS, "APPROACHES", CDU_SMALL, 0);
                if (approaches == 0) {
                    putTextRight(row, CDU_COLUMNS, NONE, CDU_LARGE, 0);
                    continue;
                }
                // An approach without a matching runway entry is drawn with a default runway.
                const Runway runway = static_cast<std::size_t>(k) < p.iapRunways.size() ? p.iapRunways[k] : Runway();
                putTextRight(row, CDU_COLUMNS, approachLine(p.iaps[k], runway), CDU_LARGE, 0);
                // Approaches are matched by their full names, with the index checked against the
                // size of iapsFull.
                if (marked && static_cast<std::size_t>(k) < p.iapsFull.size() && p.iapsFull[k] == p.iapFull)
                    putTextRight(row, APPROACH_MARK_END, mark, CDU_LARGE, 0);
                continue;
            }
            const int r = k - offset;
            // With no runways one -NONE- line is still drawn, so the list ends after max(runways,
            // 1) entries.
            if (r >= std::max(runways, 1)) break;
            // RUNWAYS heads the first runway line and the top line of every later page.
            if (r == 0 || n == 0) putTextRight(row - 1, CDU_COLUMNS, "RUNWAYS", CDU_SMALL, 0);
            if (runways == 0) {
                putTextRight(row, CDU_COLUMNS, NONE, CDU_LARGE, 0);
                continue;
            }
            const Runway& runway = p.arrRunways[r];
            putTextRight(row, CDU_COLUMNS, runway.identAfterPrefix(), CDU_LARGE, 0);
            // A runway is marked when it names the waypoint of the destination leg.
            if (marked && destinationLeg && runway.ident == plan.legs[plan.destinationLegIndex].wpt.ident)
                putTextRight(row, APPROACH_MARK_END, mark, CDU_LARGE, 0);
        }
    }

    // marked gates the chosen-line marks of both columns.
    drawProcedureLeftColumn(*this, {"STARS", p.stars, p.starTransitions, p.star, p.starTransition, p.starSelected != 0,
                             p.starTransitionSelected != 0, marked},
                            page);
    drawProcedureBottomLines(*this);
}

bool Fms::handleArrivalsPageKey(std::int32_t key) {
    return handleProcedurePageKey(*this, key, modPerf.arrivalsPage, modPerf.arrivalsPageCount, false);
}
