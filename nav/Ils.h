/*
 * An ILS localizer as a waypoint: its category, localizer course and DME flag are saved and loaded
 * after the waypoint's own keys.
 */
#pragma once

#include <cstdint>

#include "nav/Waypoint.h"

// An ILS localizer.
class Ils : public Waypoint {
public:
    Ils() { kind = WAYPOINT_ILS; }

    void save(FlightFileContext* context, const char* section, const std::string& prefix) const override;
    void load(FlightFileContext* context, const char* section, const std::string& prefix) override;

    std::int32_t category = 0;
    double crs = 0.0;  // localizer course, degrees
    bool hasDme = false;
};
