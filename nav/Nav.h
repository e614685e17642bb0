#pragma once

// The earth is a sphere on which one nautical mile is one minute of arc.
inline constexpr double NAV_DEG_TO_RAD = 0.017453292519943295;
inline constexpr double NAV_RAD_TO_DEG = 57.29577951308232;
inline constexpr double NAV_NM_PER_RADIAN = 3437.7467707849396;
inline constexpr double NAV_RAD_PER_NM = 0.0002908882086657216;
inline constexpr double NAV_PI = 3.141592653589793;
inline constexpr double NAV_TWO_PI = 6.283185307179586;
inline constexpr double NAV_THREE_PI = 9.42477796076938;
inline constexpr double NAV_QUARTER_PI = 0.785398163397448279;  // Mercator term
inline constexpr double NAV_EPSILON = 1e-15;
inline constexpr double NAV_EPSILON_ROOT = 3.1622776601683794e-08;  // sqrt(1e-15)

// fmod(x + 3 pi, 2 pi) - pi: an angle in radians brought near [-pi, pi).
double normalizeRadians(double x);

// Rounding can carry a sine or cosine a hair beyond 1; the inverse functions
// must not turn that into NaN.
double clampUnit(double x);

// Cross-track and along-track distances (nm) of a point D from the line A-B,
// given the courses A-B and A-D (degrees) and the angular distance A-D.
void crossAndAlongTrack(double courseAB, double courseAD, double angularDistanceAD, double& crossTrack,
                        double& alongTrack);

// A point on the sphere. Stored in radians with the longitude WEST positive;
// every interface takes and gives degrees with east-positive longitudes.
class Nav {
public:
    Nav() = default;
    Nav(double latitudeDeg, double longitudeDeg);
    Nav(const Nav&) = default;
    Nav& operator=(const Nav&) = default;
    virtual ~Nav() = default;

    virtual double latToRad(double degrees) const;
    virtual double lonToRad(double degreesEast) const;  // west-positive radians
    virtual double latToDeg(double radians) const;
    virtual double lonToDeg(double radiansWest) const;  // degrees east
    virtual void setLat(double degrees);
    virtual void setLon(double degreesEast);

    double lat = 0.0;  // radians, north positive
    double lon = 0.0;  // radians, west positive
};
