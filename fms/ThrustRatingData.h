#pragma once

#include "variant/AirData.h"

// The N1 tables (% N1) of one engine rating, the same in every build. Shapes
// and look-ups (x, y): takeoff by pressure altitude and takeoff temperature;
// climb by altitude and static air temperature; go-around by altitude and
// outside temperature; continuous and cruise by static air temperature and
// altitude.
struct ThrustRatingData {
    const char* name;
    VariantTable takeoff;
    VariantTable climb;
    VariantTable goAround;
    VariantTable continuous;
    VariantTable cruise;
};

// "23.5K", "22K", "20K", "18.5K": each build offers a run of them.
inline constexpr int THRUST_RATING_COUNT = 4;
extern const ThrustRatingData THRUST_RATINGS[THRUST_RATING_COUNT];

// The highest assumed temperature (°C) by pressure altitude and OAT.
extern const VariantTable MAX_ASSUMED_TEMPERATURE_TABLE;
