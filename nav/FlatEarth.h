#pragma once

#include "nav/Nav.h"

// A local flat projection around a reference point, for map symbols. Unlike
// the other Nav classes it keeps its longitude EAST positive.
class FlatEarth : public Nav {
public:
    FlatEarth(double referenceLatitude, double referenceLongitude);

    double lonToRad(double degreesEast) const override;

    // East and north offsets and distance in NM, bearing in degrees (-180, 180];
    // all 0 for the reference point itself.
    void distanceBearing(double latitude, double longitude, double& east, double& north, double& distance,
                         double& bearing) const;
    void offsetsTo(double latitude, double longitude, double& east, double& north) const;

private:
    // Offsets in radians of arc.
    void offsetRadians(double latitude, double longitude, double& east, double& north) const;
};
