#pragma once

#include <cstdint>

#include "variant/AirData.h"

// The takeoff data of one build, read by the FMS's takeoff speeds and trim.
struct TakeoffTables {
    // The takeoff flap settings, in the speed table's order.
    const std::int32_t* flaps;
    int flapCount;
    // Per flap setting TAKEOFF_WEIGHT_ROWS rows, each: flap, weight (t), then
    // per region V1, VR, V2 (kt) and the use-OAT flag.
    const std::int32_t* speedRows;
    int regionCount;
    // Region by altitude index (10 rows) and temperature index (columns).
    const std::uint8_t* regions;
    int regionColumns;
    int temperatureOffset;    // °F where the temperature bands start
    float packsOffMinimumV1;  // kt added to the minimum V1 with both packs off
    VariantTable minimumV1;   // by altitude and temperature
    VariantTable minimumVr;   // likewise; cells null where the build has none
    VariantTable wind;        // V1 correction by headwind and weight
    VariantTable slope;       // by slope and weight
    VariantTable wet;         // by runway length and weight
    VariantTable trim;        // stabiliser trim by centre of gravity and flaps
    float trimHeavyWeight;    // lb above which the trim gains half a unit; 0 never

    int speedRowLength() const { return 2 + 4 * regionCount; }
};

inline constexpr int TAKEOFF_WEIGHT_ROWS = 7;

// The build's thrust ratings: a run of the four-rating list ("23.5K", "22K",
// "20K", "18.5K") from its first.
struct ThrustRatingRun {
    int first;
    int count;
};
