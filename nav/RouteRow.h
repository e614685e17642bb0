#pragma once

#include <cstdint>
#include <string>

// One row of the RTE page: the legs firstLegIndex..lastLegIndex flown via
// `via` to `to`. A row with both texts empty is a discontinuity.
struct RouteRow {
    std::string via;
    std::string to;
    std::int32_t firstLegIndex = 0;
    std::int32_t lastLegIndex = 0;

    bool isEmpty() const { return via.empty() && to.empty(); }
};
