/*
 * Turns geographic positions into east and north offsets from a fixed reference point with an
 * equirectangular approximation: the longitude difference is scaled by the cosine of the reference
 * latitude. The private routine works in radians of arc; the public ones convert the results to NM
 * and degrees.
 */
#include "nav/FlatEarth.h"

#include <cmath>

FlatEarth::FlatEarth(double referenceLatitude, double referenceLongitude) {
    lat = referenceLatitude * NAV_DEG_TO_RAD;
    lon = referenceLongitude * NAV_DEG_TO_RAD;
}

double FlatEarth::lonToRad(double degreesEast) const { return degreesEast * NAV_DEG_TO_RAD; }

void FlatEarth::offsetRadians(double latitude, double longitude, double& east, double& north) const {
    double dLon = lonToRad(longitude) - lon;
    if (std::isfinite(dLon)) {
        // fmod first cuts huge differences so the loops below run only a few times; NaN or
        // infinity skips all wrapping.
        if (std::fabs(dLon) > 4 * NAV_PI) dLon = std::fmod(dLon, NAV_TWO_PI);
        while (dLon > NAV_PI) dLon -= NAV_TWO_PI;
        while (dLon < -NAV_PI) dLon += NAV_TWO_PI;
    }
    north = latToRad(latitude) - lat;
    // Scaled by the reference latitude's cosine, not the target's, so accuracy falls with distance
    // from the reference.
    east = std::cos(lat) * dLon;
}

void FlatEarth::distanceBearing(double latitude, double longitude, double& east, double& north, double& distance,
                                double& bearing) const {
    offsetRadians(latitude, longitude, east, north);
    if (east != 0 || north != 0) {
        distance = std::sqrt(east * east + north * north);
        // The bearing is measured clockwise from north: due west, with east negative and north 0,
        // gives -90 degrees.
        bearing = std::fmod(std::atan2(east, north), NAV_TWO_PI);
    } else {
        distance = 0;
        bearing = 0;
    }
    // The conversion comes after the zero case, so the reference point itself yields all zeros.
    east *= NAV_NM_PER_RADIAN;
    north *= NAV_NM_PER_RADIAN;
    distance *= NAV_NM_PER_RADIAN;
    bearing *= NAV_RAD_TO_DEG;
}

void FlatEarth::offsetsTo(double latitude, double longitude, double& east, double& north) const {
    offsetRadians(latitude, longitude, east, north);
    east *= NAV_NM_PER_RADIAN;
    north *= NAV_NM_PER_RADIAN;
}
