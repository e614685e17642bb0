#pragma once

#include <cstdint>

#include "variant/TakeoffTables.h"

// What the takeoff speeds are computed from.
struct TakeoffConditions {
    double grossWeight = 0.0;         // lb
    double altitude = 0.0;            // ft, barometric
    double temperature = 15.0;        // °C, the assumed temperature when entered, else the outside one
    double outsideTemperature = 15.0;  // °C, the air data's
    bool packsOff = false;            // both packs without flow
    std::int32_t flaps = 5;
    std::int32_t windDirection = -1;  // degrees, -1 none
    std::int32_t windSpeed = -1;      // kt, -1 none
    double runwayHeading = 0.0;       // degrees
    double runwaySlope = 0.0;         // %, uphill positive
    bool wetRunway = false;
    double runwayLength = 0.0;  // ft
};

struct VSpeeds {
    std::int32_t v1 = 0;  // kt
    std::int32_t vr = 0;
    std::int32_t v2 = 0;
};

// V1, VR and V2 from the build's tables, corrected for the minimum control
// speeds, wind, slope and a wet runway.
VSpeeds takeoffSpeeds(const TakeoffTables& tables, const TakeoffConditions& conditions);

// The five reference bugs of the speed tape (kt), ascending and at least
// 3 kt apart: 80 kt, the V-speeds (in the air with a VREF selected, the
// approach's), and the flap-up speed by gross weight.
struct SpeedBugInputs {
    bool inAir = false;
    std::int32_t vref = 0;  // kt, 0 none
    std::int32_t bugV1 = 0;
    std::int32_t bugVr = 0;
    std::int32_t bugV2 = 0;
    double grossWeight = 0.0;  // lb
};
void computeSpeedBugs(const SpeedBugInputs& in, float bugs[5]);
