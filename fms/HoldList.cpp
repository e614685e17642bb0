/*
 * Lists hold legs from the active leg, or from leg 0 when the index is negative, and restarts
 * paging at page 1.
 */
#include "fms/HoldList.h"

#include <algorithm>

#include "nav/FlightPlan.h"

void HoldList::collect(const FlightPlan& plan) {
    indices.clear();
    for (int i = std::max(plan.activeLegIndex, 0); i < plan.legCount(); ++i)
        if (plan.legs[i].isHold()) indices.push_back(i);
    page = 1;
    count = static_cast<std::int32_t>(indices.size());
}
