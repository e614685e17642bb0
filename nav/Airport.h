#pragma once

#include <cstdint>

#include "nav/Waypoint.h"

// An airport. Its primary ID is not saved: save and load are the base's.
class Airport : public Waypoint {
public:
    Airport() { kind = WAYPOINT_AIRPORT; }

    std::int32_t primaryId = 0;  // the database's primary ID of the airport
};
