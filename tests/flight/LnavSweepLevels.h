#pragma once

// The levels and winds the LNAV sweeps fly each case at: 150-250 kt below
// 10,000 ft, 280-320 kt at FL220-FL250 and M.74-.78 at FL290-FL370, calm
// and with 30 kt across the way in.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/MathUtil.h"
#include "host/world/Earth.h"
#include "tests/flight/TurnsFlightBed.h"

struct SweepLevel {
    const char* name;
    TurnsFlightLevel level;
    double trueKnots;  // about, for placing the aircraft and laying the route out
};
inline const SweepLevel SWEEP_LEVELS[] = {
    {"180 kt 5000 ft", {5000, 180, 0, 0, 0}, 195},
    {"250 kt 8000 ft", {8000, 250, 0, 0, 0}, 283},
    {"300 kt FL220", {22000, 300, 0, 0, 0}, 410},
    {"M.78 FL350", {35000, 270, 0.78, 0, 0}, 450},
};
// The wind across the way in (degrees from its course): none, from its
// left, from its right.
inline const double SWEEP_WINDS[] = {0, -90, 90};

// The level with 30 kt across a course that way.
inline TurnsFlightLevel withWindAcross(TurnsFlightLevel level, double course, double across) {
    if (across != 0) {
        level.windFrom = normalize360(course + across);
        level.windKnots = 30;
    }
    return level;
}
// The heading (degrees true) that holds a course at a true airspeed in the
// level's wind.
inline double headingOnCourse(double course, const TurnsFlightLevel& level, double trueKnots) {
    const double across = level.windKnots * std::sin((course - level.windFrom) * M_PI / 180.0);
    return normalize360(course - std::asin(std::clamp(across / trueKnots, -1.0, 1.0)) * 180.0 / M_PI);
}
inline std::string windAcrossName(double across) {
    return across == 0 ? "calm" : across < 0 ? "30 kt from the left" : "30 kt from the right";
}

// The heading whose track is the course in the level's wind: where a case
// places the aircraft on a line, flying it as it would have been.
inline double crabbedHeading(double course, const TurnsFlightLevel& level, double trueKnots) {
    const double across = level.windKnots * std::sin((level.windFrom - course) * host::kDegToRad);
    return normalize360(course + std::asin(std::clamp(across / trueKnots, -1.0, 1.0)) / host::kDegToRad);
}
