#pragma once

// Units and the geometry of the simulator's world: a sphere of the same size
// as the navigation system's, so that distances the aircraft measures and the
// world's agree.

namespace host {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr double kFeetPerMetre = 3.28084;
constexpr double kFeetPerNm = 6076.11549;
constexpr double kFtPerSecPerKnot = kFeetPerNm / 3600.0;
constexpr double kGravity = 32.174;         // ft/s²
constexpr double kEarthRadiusNm = 3437.7467707849396;

// Angle into [0, 360) and into [-180, 180).
double wrap360(double degrees);
double wrap180(double degrees);

struct GeoPoint {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

// Great-circle distance (nm) and initial true course (degrees) from a to b.
double distanceNm(const GeoPoint& a, const GeoPoint& b);
double courseDeg(const GeoPoint& a, const GeoPoint& b);
// The point reached from p along the great circle of the given initial course.
GeoPoint travel(const GeoPoint& p, double courseDegrees, double nm);

}  // namespace host
