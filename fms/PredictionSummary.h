#pragma once

#include <cstddef>

#include "nav/TfdRecord.h"

// The summary of one prediction run; zero where not set.
struct PredictionSummary {
    TfdRecord topOfClimb;
    TfdRecord topOfDescent;
    float tripFuel = 0.0f;  // lb used to the destination
    float unused36 = 0.0f;
    float destinationFuel = 0.0f;  // lb left at the destination
    float topOfClimbAltitude = 0.0f;  // ft
    float topOfDescentAltitude = 0.0f;
    float unused52[4] = {};
    float landingWeight = 0.0f;  // lb

    bool operator==(const PredictionSummary&) const = default;
};
static_assert(sizeof(PredictionSummary) == 72);
static_assert(offsetof(PredictionSummary, topOfDescent) == 16);
static_assert(offsetof(PredictionSummary, tripFuel) == 32);
static_assert(offsetof(PredictionSummary, destinationFuel) == 40);
static_assert(offsetof(PredictionSummary, topOfClimbAltitude) == 44);
static_assert(offsetof(PredictionSummary, topOfDescentAltitude) == 48);
static_assert(offsetof(PredictionSummary, landingWeight) == 68);
