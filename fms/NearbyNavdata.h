#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nav/Airport.h"
#include "nav/Navaid.h"
#include "nav/Waypoint.h"

// The navigation data around the aircraft, and the NAV receivers' tuning memory.
struct NearbyNavdata {
    bool loaded = false;  // the lists have been filled once
    bool retune = false;  // choose the tuned navaids anew at the next tick
    std::int32_t lastTuneTime = 0;  // module clock, ms
    std::vector<Waypoint> waypoints;  // fixes within 80 NM
    std::vector<Airport> airports;    // within 360 NM
    std::vector<Navaid> navaids;      // within 360 NM, with their distance
    double queryLat = 0.0;  // degrees, where the lists were queried
    double queryLon = 0.0;
    std::int32_t lastTuneSides = 0;
    std::int32_t nav1Freq = 0;  // BCD
    std::int32_t nav2Freq = 0;
    std::string nav1Ident;
    std::string nav2Ident;
    bool nav1Auto = false;
    bool nav2Auto = false;
    bool nav1Manual = false;
    bool nav2Manual = false;
};
