#pragma once

#include <cstddef>
#include <cstdint>

#include "nav/Waypoint.h"

// The runway block, saved whole as "%s.rwData".
struct RunwayData {
    float trueHeading;      // degrees
    float magneticHeading;  // degrees, true heading less the runway's variation, in [0, 360)
    std::int32_t length;
    std::int32_t width;

    bool operator==(const RunwayData&) const = default;
};
static_assert(sizeof(RunwayData) == 16, "runway block size");
static_assert(offsetof(RunwayData, magneticHeading) == 4, "runway block layout");
static_assert(offsetof(RunwayData, length) == 8, "runway block layout");
static_assert(offsetof(RunwayData, width) == 12, "runway block layout");

// A runway, identified "RW" and the database's runway ident ("RW27L").
class Runway : public Waypoint {
public:
    Runway() { kind = WAYPOINT_RUNWAY; }

    // Every runway carries the runway kind, the empty one a plan keeps before
    // one is chosen too: only an ident or a database row makes it a runway.
    bool isChosen() const { return !ident.empty() || databaseId != 0; }

    void save(FlightFileContext* context, const char* section, const std::string& prefix) const override;
    void load(FlightFileContext* context, const char* section, const std::string& prefix) override;

    RunwayData rwData{};
};
