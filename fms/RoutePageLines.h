#pragma once

#include <algorithm>
#include <cstdint>

#include "fms/Cdu.h"
#include "nav/FlightPlan.h"

// What the route pages (RTE, RTE LEGS, RTE DATA, RTE HOLD, DEP/ARR) share:
// the plan's ends, their page numbers and their line keys.

// Five lines a page on the label and data rows 1-2 to 9-10.
inline constexpr int LINES_PER_PAGE = 5;
inline constexpr const char* DASH_LINE = "------------------------";
inline constexpr const char16_t* FIVE_BOXES = u"\u041F\u041F\u041F\u041F\u041F";

inline bool hasBothEnds(const FlightPlan& plan) {
    return plan.org.kind != WAYPOINT_NONE && plan.dest.kind != WAYPOINT_NONE;
}

inline bool hasEndsAndLegs(const FlightPlan& plan) { return hasBothEnds(plan) && plan.legCount() > 0; }

// The plan's first leg still to fly; a damaged flight may carry a negative index.
inline int activeIndex(const FlightPlan& plan) { return std::max(plan.activeLegIndex, 0); }

inline int legsAheadOf(const FlightPlan& plan) { return std::max(plan.legCount() - activeIndex(plan), 0); }

// A page number kept inside 1..max(1, count), so a page never reads a line
// before its list.
inline std::int32_t keptPage(std::int32_t page, std::int32_t count) { return std::clamp(page, 1, std::max(1, count)); }

// PREV PAGE and NEXT PAGE: one page on, wrapping between 1 and the count.
inline std::int32_t turnedPage(std::int32_t page, std::int32_t count, bool next) {
    const std::int32_t last = std::max(1, count);
    page = keptPage(page, count) + (next ? 1 : -1);
    if (page < 1) return last;
    if (page > last) return 1;
    return page;
}

// Line 1 to 5 of a left (1L-5L) or right (1R-5R) line-select key; 0 for
// any other key.
inline int leftLine(std::int32_t key) { return key >= KEY_1L && key < KEY_1L + LINES_PER_PAGE ? key - KEY_1L + 1 : 0; }
inline int rightLine(std::int32_t key) { return key >= KEY_1R && key < KEY_1R + LINES_PER_PAGE ? key - KEY_1R + 1 : 0; }

// A line's label row; its data row is the next.
inline int labelRow(int line) { return 2 * line - 1; }

// The airport of a route end that may be a runway.
inline const std::string& airportIdentOf(const Waypoint& end) {
    return end.kind == WAYPOINT_RUNWAY && !end.aptIdent.empty() ? end.aptIdent : end.ident;
}
