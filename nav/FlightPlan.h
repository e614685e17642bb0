#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nav/FlightPlanLeg.h"
#include "nav/Ils.h"
#include "nav/RouteRow.h"
#include "nav/Runway.h"
#include "nav/Waypoint.h"

// Altitude returned by the constraint queries when there is none, feet.
inline constexpr std::int32_t NO_ALTITUDE_CONSTRAINT = 100000;

// A saved plan holds at most this many legs; a larger count in a damaged
// saved flight is cut to it.
inline constexpr std::int32_t MAX_SAVED_LEGS = 10000;

// The plan's own numbers as saved ("%s.data"). The first eight bytes carry
// nothing and are never read back; they stay zero.
struct FlightPlanBlock {
    std::uint32_t reserved = 0;
    std::uint32_t padding = 0;
    std::int32_t defaultSpeed = 250;  // kt
    std::int32_t activeLegIndex = 0;
    std::int32_t destinationLegIndex = 0;
    std::int32_t descentStartIndex = 0;
    double totalDistance = 0.0;  // NM, first leg to destination
    double flownDistance = 0.0;  // NM, legs sequenced so far
    double timeToGo = 0.0;       // seconds, active leg to destination leg
    float spare48 = 0.0f;
    float spare52 = 0.0f;
    float fuelBurned = 0.0f;        // on the legs sequenced so far
    float defaultPathAngle = 3.0f;  // degrees
    std::uint8_t changed = 0;
    std::uint8_t destinationFound = 0;
    std::uint8_t descentStartFound = 0;
    std::uint8_t recomputationSuspended = 0;  // batch loading
    std::int32_t nextActiveOffset = -1;
};
static_assert(sizeof(FlightPlanBlock) == 72, "plan block size");
static_assert(offsetof(FlightPlanBlock, defaultSpeed) == 8, "plan block layout");
static_assert(offsetof(FlightPlanBlock, activeLegIndex) == 12, "plan block layout");
static_assert(offsetof(FlightPlanBlock, destinationLegIndex) == 16, "plan block layout");
static_assert(offsetof(FlightPlanBlock, descentStartIndex) == 20, "plan block layout");
static_assert(offsetof(FlightPlanBlock, totalDistance) == 24, "plan block layout");
static_assert(offsetof(FlightPlanBlock, flownDistance) == 32, "plan block layout");
static_assert(offsetof(FlightPlanBlock, timeToGo) == 40, "plan block layout");
static_assert(offsetof(FlightPlanBlock, spare48) == 48, "plan block layout");
static_assert(offsetof(FlightPlanBlock, spare52) == 52, "plan block layout");
static_assert(offsetof(FlightPlanBlock, fuelBurned) == 56, "plan block layout");
static_assert(offsetof(FlightPlanBlock, defaultPathAngle) == 60, "plan block layout");
static_assert(offsetof(FlightPlanBlock, changed) == 64, "plan block layout");
static_assert(offsetof(FlightPlanBlock, destinationFound) == 65, "plan block layout");
static_assert(offsetof(FlightPlanBlock, descentStartFound) == 66, "plan block layout");
static_assert(offsetof(FlightPlanBlock, recomputationSuspended) == 67, "plan block layout");
static_assert(offsetof(FlightPlanBlock, nextActiveOffset) == 68, "plan block layout");

// One route: origin, destination, their runways, the destination ILS, a name
// and the legs in flight order, with the active leg and the totals.
class FlightPlan : public FlightPlanBlock {
public:
    FlightPlan() = default;
    FlightPlan(const FlightPlan&) = default;
    FlightPlan& operator=(const FlightPlan&) = default;
    virtual ~FlightPlan() = default;

    int legCount() const { return static_cast<int>(legs.size()); }
    // False when there are no legs.
    bool lastLeg(FlightPlanLeg& leg) const;
    // The fix leg n starts from; an empty waypoint for an index outside the legs.
    Waypoint legStartFix(int n) const;
    // Index of the first regular leg at or after active + offset, or -1; the
    // offset found from the active leg is kept in nextActiveOffset.
    int findNextActiveLeg(int offset);
    bool containsFixAhead(const Waypoint& waypoint) const;
    bool usesPilotPointName(const std::string& ident) const;

    void findDestinationIndex();
    void recomputeTotals();
    // The active leg has been passed. inFlight is the FMS's in-flight flag and
    // baroAltitude the present barometric altitude, feet.
    void sequenceLeg(bool inFlight, double baroAltitude);
    void buildRouteRows();

    // Altitudes in feet; NO_ALTITUDE_CONSTRAINT means none.
    void propagateAltitudeConstraints();
    std::int32_t nextAltitudeConstraint(int index) const;
    std::int32_t previousAltitudeConstraint(int index) const;
    int nextAtConstraintLeg() const;
    int nextRelevantConstraintLeg(double baroAltitude) const;
    // phase 1 is the climb, any other value the descent.
    bool findLegAtDistance(double from, double to, double& distance, int& index, int phase) const;
    void findDescentStartLeg();
    void clearLegMarks();
    int endOfSidIndex() const;

    // Keys "<prefix>.data", ".org", ".dest", ".orgRwy", ".destRwy", ".destIls",
    // ".name", ".legs.count" and each leg under "<prefix>.legs.<n>". Loading
    // does not recompute: the caller recomputes before paths or rows are used.
    void save(FlightFileContext* context, const char* section, const std::string& prefix) const;
    void load(FlightFileContext* context, const char* section, const std::string& prefix);

    Waypoint org;
    Waypoint dest;
    Runway orgRwy;
    Runway destRwy;
    Ils destIls;
    std::string name;
    std::vector<FlightPlanLeg> legs;
    // The legs that are not merged, as indices into legs, so that a copy of the
    // plan refers to its own legs.
    std::vector<std::int32_t> geometryList;
    std::vector<RouteRow> routeRows;

private:
    int firstActive() const { return activeLegIndex > 0 ? activeLegIndex : 0; }
};
