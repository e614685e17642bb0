#pragma once

#include <cstdint>

#include "nav/Waypoint.h"

// A pilot-defined waypoint, or a named point the plan places along the route.
class PilotPoint : public Waypoint {
public:
    PilotPoint() { kind = WAYPOINT_PILOT; }

    void save(FlightFileContext* context, const char* section, const std::string& prefix) const override;
    void load(FlightFileContext* context, const char* section, const std::string& prefix) override;

    // 0 means the point is not, or no longer, a valid pilot-defined waypoint.
    virtual bool isPilotDefined() const { return ppType != 0; }

    std::int32_t ppType = 0;  // how the point was made
};
