#include "nav/Nav.h"

#include <cmath>

double normalizeRadians(double x) { return std::fmod(x + NAV_THREE_PI, NAV_TWO_PI) - NAV_PI; }

Nav::Nav(double latitudeDeg, double longitudeDeg)
    : lat(latitudeDeg * NAV_DEG_TO_RAD), lon(longitudeDeg * -NAV_DEG_TO_RAD) {}

double Nav::latToRad(double degrees) const { return degrees * NAV_DEG_TO_RAD; }
double Nav::lonToRad(double degreesEast) const { return degreesEast * -NAV_DEG_TO_RAD; }
double Nav::latToDeg(double radians) const { return radians * NAV_RAD_TO_DEG; }
double Nav::lonToDeg(double radiansWest) const { return radiansWest * -NAV_RAD_TO_DEG; }
void Nav::setLat(double degrees) { lat = latToRad(degrees); }
void Nav::setLon(double degreesEast) { lon = lonToRad(degreesEast); }
