#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sim/SimTypes.h"

// What a waypoint is; the class that carries it is named beside each code.
enum WaypointKind : std::int32_t {
    WAYPOINT_NONE = 0,     // empty waypoint (Waypoint)
    WAYPOINT_AIRPORT = 1,  // Airport
    WAYPOINT_ILS = 2,      // Ils
    WAYPOINT_NAVAID = 3,   // Navaid
    WAYPOINT_FIX = 4,      // database fix, and the plan's "PPOS" and "INTC" (Waypoint)
    WAYPOINT_PILOT = 5,    // PilotPoint
    WAYPOINT_RUNWAY = 6,   // Runway
};

// The numeric fields of a waypoint as saved ("%s.data"), little-endian.
struct WaypointBlock {
    double latitude = 0.0;           // degrees, north positive
    double longitude = 0.0;          // degrees, east positive
    std::int32_t databaseId = 0;     // row ID in its navigation-database table; 0 when not from the database
    std::int32_t elevation = 0;      // feet
    std::int32_t frequency = 0;      // the database's frequency value
    std::int32_t kind = WAYPOINT_NONE;
    double distance = 0.0;           // NM, scratch value of the identifier search
    double magneticVariation = 0.0;  // degrees, east positive: magnetic = true - variation

    bool operator==(const WaypointBlock&) const = default;
};
static_assert(sizeof(WaypointBlock) == 48, "waypoint block size");
static_assert(offsetof(WaypointBlock, longitude) == 8, "waypoint block layout");
static_assert(offsetof(WaypointBlock, databaseId) == 16, "waypoint block layout");
static_assert(offsetof(WaypointBlock, elevation) == 20, "waypoint block layout");
static_assert(offsetof(WaypointBlock, frequency) == 24, "waypoint block layout");
static_assert(offsetof(WaypointBlock, kind) == 28, "waypoint block layout");
static_assert(offsetof(WaypointBlock, distance) == 32, "waypoint block layout");
static_assert(offsetof(WaypointBlock, magneticVariation) == 40, "waypoint block layout");

// A navigation fix of any kind, held by value. Subclasses add their own data
// after these fields; a subclass copied into a plain Waypoint keeps its kind.
class Waypoint : public WaypointBlock {
public:
    Waypoint() = default;
    Waypoint(const Waypoint&) = default;
    Waypoint& operator=(const Waypoint&) = default;
    virtual ~Waypoint() = default;

    // Same kind (not 0), same ident and same database ID; position is not compared.
    friend bool operator==(const Waypoint& a, const Waypoint& b) {
        return a.kind != WAYPOINT_NONE && a.kind == b.kind && a.ident == b.ident && a.databaseId == b.databaseId;
    }

    // The ident without its first two characters ("RW27L" -> "27L"); empty for
    // idents of two characters or fewer.
    std::string identAfterPrefix() const;

    // Keys "<prefix>.data", ".ident", ".aptIdent", ".channel", ".strType".
    virtual void save(FlightFileContext* context, const char* section, const std::string& prefix) const;
    virtual void load(FlightFileContext* context, const char* section, const std::string& prefix);

    std::string ident;
    std::string aptIdent;  // airport an ILS or runway belongs to; an airport's own code
    std::string channel;
    std::string strType;   // type label for display
};

// Exactly equal latitudes and longitudes.
bool samePosition(const Waypoint& a, const Waypoint& b);
