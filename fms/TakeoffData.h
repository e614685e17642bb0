#pragma once

#include <cstddef>
#include <cstdint>

// The takeoff record, saved whole ("takeoff").
struct TakeoffData {
    std::int32_t page = 1;  // TAKEOFF REF page shown, 1 or 2
    std::int32_t pageCount = 2;
    std::int32_t flaps = 5;
    std::int32_t selectedV1 = 0;  // kt, 0 = none
    std::int32_t selectedVr = 0;
    std::int32_t selectedV2 = 0;
    std::int32_t thrustReductionAltitude = 1500;  // ft above the runway
    std::int32_t bugV1 = 0;  // last non-zero selected speeds, kept after takeoff
    std::int32_t bugVr = 0;
    std::int32_t bugV2 = 0;
    std::int32_t computedV1 = 0;  // 0 = not available
    std::int32_t computedVr = 0;
    std::int32_t computedV2 = 0;
    std::uint8_t posUpdateArmed = 0;
    std::uint8_t execPending = 0;  // lights EXEC on TAKEOFF REF
    std::uint8_t thrustReductionEntered = 0;
    std::uint8_t vspdsOn = 1;
    std::uint8_t wetRunway = 0;
    std::uint8_t padding57[3] = {};
    std::int32_t windDirection = -1;  // degrees, -1 = none
    std::int32_t windSpeed = -1;      // kt, -1 = none
    std::uint8_t padding68[4] = {};
    double runwaySlope = 0.0;  // percent, uphill positive

    void reset() { *this = TakeoffData(); }

    bool operator==(const TakeoffData&) const = default;
};
static_assert(sizeof(TakeoffData) == 80);
static_assert(offsetof(TakeoffData, thrustReductionAltitude) == 24);
static_assert(offsetof(TakeoffData, bugV1) == 28);
static_assert(offsetof(TakeoffData, computedV1) == 40);
static_assert(offsetof(TakeoffData, computedV2) == 48);
static_assert(offsetof(TakeoffData, posUpdateArmed) == 52);
static_assert(offsetof(TakeoffData, execPending) == 53);
static_assert(offsetof(TakeoffData, thrustReductionEntered) == 54);
static_assert(offsetof(TakeoffData, vspdsOn) == 55);
static_assert(offsetof(TakeoffData, wetRunway) == 56);
static_assert(offsetof(TakeoffData, windDirection) == 60);
static_assert(offsetof(TakeoffData, windSpeed) == 64);
static_assert(offsetof(TakeoffData, runwaySlope) == 72);
