#pragma once

#include <cstdint>

// One simulator aircraft variable with its unit and instance index.
struct AircraftVar {
    const char* unitName;
    std::int32_t variable;
    std::int32_t unit;
    double value;
    std::int32_t index;

    void init(std::int32_t variableId, const char* unit, std::int32_t instance);
    void initWithUnitId(std::int32_t variableId, std::int32_t unitId, std::int32_t instance);
    double read();
};
