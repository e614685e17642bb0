#pragma once

#include <cstdint>
#include <vector>

class FlightPlan;

// The hold legs of the modified plan ahead, one RTE HOLD page each.
struct HoldList {
    std::int32_t page = 1;
    std::int32_t count = 0;
    std::vector<std::int32_t> indices;  // leg indices in plan order

    // Collects the plan's hold legs from its active leg on.
    void collect(const FlightPlan& plan);
};
