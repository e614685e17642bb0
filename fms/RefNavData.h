#pragma once

#include "nav/Airport.h"
#include "nav/Ils.h"
#include "nav/Navaid.h"
#include "nav/Runway.h"
#include "nav/Waypoint.h"

// What REF NAV DATA shows: the item looked up, and the airport, ILS, navaid
// or runway behind it.
struct RefNavData {
    Waypoint waypoint;
    Airport airport;
    Ils ils;
    Navaid navaid;
    Runway runway;

    void reset() { *this = RefNavData(); }
};
