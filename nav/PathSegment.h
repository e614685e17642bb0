#pragma once

#include <cstdint>

// One piece of a leg's computed path: straight (turn direction 0) or an arc.
struct PathSegment {
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    double endLatitude = 0.0;
    double endLongitude = 0.0;
    double centreLatitude = 0.0;  // of an arc
    double centreLongitude = 0.0;
    double arcPoints[5][2] = {};  // latitude, longitude at 1/6 to 5/6 of the sweep
    std::int32_t turnDirection = 0;  // 0 straight, 1 left, 2 right
    double startBearing = 0.0;  // degrees from the centre to the start
    double sweep = 0.0;         // degrees, negative for left turns
    double radius = 0.0;        // NM
    std::int32_t spare = 0;

    void clearTurn() {
        turnDirection = 0;
        startBearing = 0.0;
        sweep = 0.0;
        radius = 0.0;
        spare = 0;
    }
};
