#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nav/FlightPlan.h"

// The FMS values the guidance flies by that the FMS does not compute yet, in
// their reset state: the active VNAV path as the guidance names it, the
// active performance, takeoff and approach values, the thrust limits and the
// active plan. The guidance reads and writes them only through
// module/SystemQueries; the LNAV steering values are the FMS's own LnavState.

// The active VNAV path.
struct VnavPathValues {
    std::int32_t targetAltitude = 0;  // ft
    std::uint8_t available = 0;       // the VNAV button may engage
    std::uint8_t valid = 0;
    std::int32_t phase = 0;          // 1 climb .. 6 path descent; 0 none
    std::int32_t previousPhase = 0;  // the phase of the previous FMS update
    std::int32_t targetCas = 0;      // kt
    double targetMach = 0;
    std::uint8_t targetIsCas = 0;
    std::uint8_t levelSegment = 0;
    std::uint8_t decelerating = 0;  // written by the guidance: a deceleration segment is flown
    double pathAngle = 0;           // degrees
    double pathVerticalSpeed = 0;   // fpm
    std::int32_t verticalDeviation = 0;  // ft, positive above the path
};

// The active performance values.
struct PerfGuidanceValues {
    std::int32_t restrictionAltitude = 0;  // ft
    std::int32_t restrictionSpeed = 0;     // kt, 0 none
    std::uint8_t desPageFlag = 0;          // set by the DES page
    std::uint8_t decelSpeedFlag = 0;       // written by the guidance: FMC SPD selected on the descent
};

struct TakeoffValues {
    std::int32_t v1 = 0, vr = 0, v2 = 0;  // kt, 0 not entered
};

struct ApproachRefValues {
    std::int32_t landingFlaps = 0;  // degrees, 0 none
    std::int32_t vref = 0;          // kt, 0 none
};

struct ThrustLimitValues {
    std::int32_t thrustMode = 0;  // 0 none, 1 TO, 2 CLB, 3 CRZ, 4 G/A, 5 CON
    float n1Limit = 95.0f;        // % for the present thrust mode
    std::uint8_t reducedGoAroundThrust = 0;
};

struct FmsGuidanceRecords {
    VnavPathValues vnav;
    PerfGuidanceValues perf;
    TakeoffValues takeoff;
    ApproachRefValues approach;
    ThrustLimitValues thrust;
    FlightPlan activePlan;
    bool activePlanPresent = false;
    int scratchpadNumber = 0;
    int runwayAlignments = 0;  // alignPositionToRunway calls
};
