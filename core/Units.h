#pragma once

// Unit conversions the module's code shares. The float ones serve the
// single-precision integrations, whose results a wider constant would change.
inline constexpr double RADIANS_PER_DEGREE = 3.14159265358979323846 / 180.0;
inline constexpr double FEET_PER_METRE = 3.28084;
inline constexpr double FEET_PER_NM = 1852.0 * FEET_PER_METRE;
inline constexpr double KG_PER_LB = 0.453592;
inline constexpr double SECONDS_PER_MINUTE = 60.0;
inline constexpr double SECONDS_PER_HOUR = 3600.0;

// A speed in knots as feet a minute, the knot taken as 1/1.944 m/s: the
// horizontal speed the vertical laws and VNAV set a climb or descent rate
// against.
inline constexpr double knotsToFeetPerMinute(double knots) {
    return knots / 1.944 * FEET_PER_METRE * SECONDS_PER_MINUTE;
}

inline constexpr float RADIANS_PER_DEGREE_F = 0.017453292519943295f;
inline constexpr float FEET_PER_METRE_F = 3.28084f;
inline constexpr float FEET_PER_NM_F = 6079.3965f;
inline constexpr float KG_PER_LB_F = 0.453592f;
