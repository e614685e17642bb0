#pragma once

#include <cstdint>
#include <string>

#include "nav/Waypoint.h"

enum NavaidClass : std::int32_t {
    NAVAID_VOR = 1,
    NAVAID_VORTAC = 2,
    NAVAID_TACAN = 3,
    NAVAID_VORDME = 4,
    NAVAID_NDB = 5,
    NAVAID_NDBDME = 7,
    NAVAID_DME = 9,
};

// A radio navaid. Only its Waypoint part is saved: save and load are the base's.
class Navaid : public Waypoint {
public:
    Navaid() { kind = WAYPOINT_NAVAID; }

    // VOR, VORTAC or VORDME.
    bool hasVor() const;
    // VORTAC, TACAN, VORDME, NDBDME or DME.
    bool hasDme() const;

    std::int32_t navaidClass = NAVAID_VOR;
    std::string usage;     // the database's usage letter; "T" for ILS DMEs listed among navaids
    std::string typeCode;  // class letters and usage letter (" IT" for those ILS DMEs)
    double slavedVariation = 360.0;  // degrees; 360 when the database has none
};
