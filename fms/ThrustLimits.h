#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Interpolator2D.h"

// Thrust modes.
enum ThrustMode : std::int32_t {
    THRUST_MODE_NONE = 0,
    THRUST_MODE_TO = 1,
    THRUST_MODE_CLB = 2,
    THRUST_MODE_CRZ = 3,
    THRUST_MODE_GA = 4,
    THRUST_MODE_CON = 5,
};

// The thrust-rating model's numbers as saved ("n1Limit", the first 52 bytes).
struct ThrustLimitsRecord {
    std::int32_t mode = THRUST_MODE_TO;
    float n1Limit1 = 95.0f;  // % N1, the selected (reduced) limit
    float n1Limit2 = 95.0f;  // % N1, the full limit of the mode
    std::uint8_t autoMode = 1;
    std::uint8_t goAroundReduced = 0;
    std::uint8_t padding14[2] = {};
    double assumedTemperature = 15.0;  // °C
    double oat = 15.0;                 // °C, for takeoff
    std::uint8_t assumedTemperatureEntered = 0;
    std::uint8_t assumedTemperatureFahrenheit = 0;
    std::uint8_t oatEntered = 0;
    std::uint8_t oatFahrenheit = 0;
    std::int32_t baseRating = 0;   // the engine's own rating in the build's list
    std::int32_t ratingCount = 0;  // 1 to 3 once a rating is selected
    std::int32_t takeoffDerate = 0;  // 0 TO, 1 TO-1, 2 TO-2
    std::int32_t climbDerate = 0;    // 0 CLB, 1 CLB-1, 2 CLB-2

    bool operator==(const ThrustLimitsRecord&) const = default;
};
static_assert(offsetof(ThrustLimitsRecord, n1Limit1) == 4);
static_assert(offsetof(ThrustLimitsRecord, n1Limit2) == 8);
static_assert(offsetof(ThrustLimitsRecord, autoMode) == 12);
static_assert(offsetof(ThrustLimitsRecord, goAroundReduced) == 13);
static_assert(offsetof(ThrustLimitsRecord, assumedTemperature) == 16);
static_assert(offsetof(ThrustLimitsRecord, oat) == 24);
static_assert(offsetof(ThrustLimitsRecord, assumedTemperatureEntered) == 32);
static_assert(offsetof(ThrustLimitsRecord, oatFahrenheit) == 35);
static_assert(offsetof(ThrustLimitsRecord, baseRating) == 36);
static_assert(offsetof(ThrustLimitsRecord, ratingCount) == 40);
static_assert(offsetof(ThrustLimitsRecord, takeoffDerate) == 44);
static_assert(offsetof(ThrustLimitsRecord, climbDerate) == 48);

inline constexpr std::size_t THRUST_LIMITS_SAVED_SIZE = 52;
static_assert(offsetof(ThrustLimitsRecord, climbDerate) + sizeof(std::int32_t) == THRUST_LIMITS_SAVED_SIZE);

// The engine's thrust ratings, the current thrust mode and its N1 limits.
class ThrustLimits : public ThrustLimitsRecord {
public:
    ThrustLimits() = default;

    // The preference's engine type picks the ratings offered and binds their tables.
    void selectEngineRating(std::int32_t engineType);

    // The five-character label of the mode.
    const char* modeLabel() const;

    std::string ratingNames[3];
    Interpolator2D maxAssumedTemperatureTable;
    Interpolator2D takeoffDerateTable;
    Interpolator2D takeoffTable;
    Interpolator2D climbTable;
    Interpolator2D goAroundTable;
    Interpolator2D continuousTable;
    Interpolator2D cruiseTable;
};
