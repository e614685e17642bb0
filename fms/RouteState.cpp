#include "fms/RouteState.h"

namespace {

std::int32_t pagesFor(std::int64_t lines, std::int64_t perPage) {
    return static_cast<std::int32_t>(lines <= 0 ? 0 : (lines + perPage - 1) / perPage);
}

std::int64_t stateLegsAhead(const FlightPlan& plan) {
    return std::int64_t(plan.legCount()) - std::int64_t(plan.activeLegIndex);
}

}  // namespace

// Page 1 holds origin and destination; the route rows follow five a page,
// with room for one empty row after the last.
std::int32_t RouteState::routePageCount() const {
    if (modFpl.org.kind == WAYPOINT_NONE || modFpl.dest.kind == WAYPOINT_NONE) return 1;
    return 1 + pagesFor(std::int64_t(modFpl.routeRows.size()) + 1, 5);
}

std::int32_t RouteState::legsPageCount() const { return pagesFor(stateLegsAhead(modFpl) + 1, 5); }

std::int32_t RouteState::legDataPageCount() const { return pagesFor(stateLegsAhead(modFpl), 5); }
