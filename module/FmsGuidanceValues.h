#pragma once

#include <cmath>
#include <cstdint>

// The FMS's records as the guidance and the PFD read them: the active VNAV
// path, the active performance values and the approach values, copied from
// the FMS's own records (VnavPath, PerfData, ApproachRef).

// The active VNAV path as the guidance reads it.
struct VnavPathValues {
    std::int32_t targetAltitude = 0;  // ft
    std::uint8_t available = 0;       // the VNAV button may engage
    std::uint8_t valid = 0;  // the path was computed this tick
    std::int32_t phase = 0;          // 1 climb .. 6 path descent; 0 none
    std::int32_t previousPhase = 0;  // the phase of the previous FMS update
    std::int32_t targetCas = 0;      // kt
    double targetMach = 0;
    std::uint8_t targetIsCas = 0;
    std::uint8_t targetIsMach = 0;
    std::uint8_t levelSegment = 0;  // a top of descent was taken over: level at its altitude
    std::uint8_t decelerating = 0;  // written by the guidance: a deceleration segment is flown
    double pathAngle = 0;           // degrees
    double pathVerticalSpeed = 0;   // fpm
    std::int32_t verticalDeviation = 0;  // ft, positive above the path
    double deviationAngle = NAN;         // degrees, the line VERT DEV is measured against; NaN none
};

// The active performance values.
struct PerfGuidanceValues {
    std::int32_t restrictionAltitude = 0;  // ft
    std::int32_t restrictionSpeed = 0;     // kt, 0 none
    std::uint8_t desPageFlag = 0;          // set by the DES page
    std::uint8_t decelSpeedFlag = 0;       // written by the guidance: FMC SPD selected on the descent
};

struct ApproachRefValues {
    std::int32_t landingFlaps = 0;  // degrees, 0 none
    std::int32_t vref = 0;          // kt, 0 none
};
