#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nav/FlightPlan.h"
#include "nav/PilotPoint.h"
#include "nav/Runway.h"
#include "nav/TerminalLegRecord.h"

class Fms;

// Pages of DEPARTURES or ARRIVALS for the longer column of their lists.
inline std::int32_t procedurePageCount(std::size_t lines) { return static_cast<std::int32_t>((lines + 4) / 5); }

// Turns the terminal-leg rows of a procedure into legs of a plan, one row at
// a time, by its path terminator. A departure's rows go into the modified
// plan at the end of its SID legs; an arrival's rows are appended to the
// arrival plan, which then carries the runway leg as well.
class ProcedureLegBuilder {
public:
    enum class Kind { Departure, Arrival };

    ProcedureLegBuilder(Fms& fms, FlightPlan& plan, Kind kind);

    // The database's speed limits of the legs from the active leg on become
    // their speed constraints.
    static void applySpeedLimits(FlightPlan& plan);

    // Where a SID or STAR joins the route, its leg takes over the route's own
    // leg at their common fix; the leg's spare flag remembers that.
    static void markRouteFix(FlightPlanLeg& leg) { leg.spareFlag = 1; }

    // The SID legs ahead go, but not the route's own fix that a SID row took
    // over where the SID joined the route (marked by markRouteFix): it goes
    // back to the route as a direct leg, so that the SID built again joins
    // there again and, with no SID, the route keeps its fix. Airborne, the
    // active leg stays as it is.
    static void removeSidLegs(FlightPlan& plan, bool inFlight);
    // The same for the STAR legs ahead; returns where they stood, as
    // FlightPlan::removeStarLegs does.
    static int removeStarLegs(FlightPlan& plan);

    // Builds rows[i] with its via text; the procedure-building code may change
    // the row (a CF row's distance, a PI row's turn). Returns the index of the
    // next row: a procedure turn swallows the row after it.
    std::size_t buildRow(std::vector<TerminalLegRecord>& rows, std::size_t i, const std::string& via);

    // Arrival plan: a discontinuity of that part, and the runway leg, which
    // the plan gets once at most.
    void appendDiscontinuity(const std::string& via, std::int32_t procKind);
    void appendRunwayLeg(const Runway& runway);
    // A runway extension: a point that far out on the runway's centre line.
    void appendExtensionPoint(const Runway& runway, double distance);

    // Departure: the result of the last insertion of a row, which decides
    // whether a discontinuity closes the SID.
    bool lastInsertion = false;

    // Arrival: the first offered runway (kind 0 when none), the approach's
    // name for the runway leg's via, and the via of final-approach rows for
    // a missed-approach fix.
    Runway arrivalRunway;
    std::string approachName;
    std::string finalApproachVia;
    bool runwayLegAppended = false;

private:
    bool arrival() const { return kind_ == Kind::Arrival; }
    // The legs in first..end - 1 that markRouteFix marked become the
    // route's direct legs to their fixes again.
    static void returnRouteFixes(FlightPlan& plan, int first, int end, std::int32_t procKind);
    // While the plan's recomputation is held off for the build, the geometry
    // is brought up to date before a row that reads it: a procedure turn or
    // hold (the course of the leg before) and a row after a leg whose place
    // the plan computes (a discontinuity, a manual or procedure-turn leg).
    void refreshGeometryFor(const TerminalLegRecord& row, int index);
    // Where the row's legs go, and the fix they start from.
    int insertionIndex() const;
    Waypoint previousFix(int index) const;

    // The row's legs at the index; false when the row is skipped. The leg at
    // the index then receives the row.
    bool buildFix(std::vector<TerminalLegRecord>& rows, std::size_t i, int index, const Waypoint& start);
    bool buildAltitudePoint(const TerminalLegRecord& row, int index, const Waypoint& start);
    bool buildDmePoint(const std::vector<TerminalLegRecord>& rows, std::size_t i, int index, Waypoint start);
    bool buildInterceptPoint(const std::vector<TerminalLegRecord>& rows, std::size_t i, int index,
                             const Waypoint& start);
    bool buildRadialPoint(const TerminalLegRecord& row, int index, const Waypoint& start);
    bool buildDistancePoint(const TerminalLegRecord& row, int index, const Waypoint& start);
    bool buildVectors(int index, const Waypoint& start);
    bool buildHold(const TerminalLegRecord& row, int index);
    bool buildProcedureTurn(TerminalLegRecord& row, int index);
    bool buildDiscontinuity(int index);

    // Inserts a point as a leg at the index (the departure keeps the result);
    // true when it was inserted or moved up from further down.
    bool insertPoint(const Waypoint& point, int index);
    // Whether the leg at the index holds the point: a refused insertion then
    // still gives the row a leg.
    bool holdsAt(int index, const Waypoint& point) const;
    // Both: the row has its leg at the index.
    bool place(const Waypoint& point, int index) { return insertPoint(point, index) || holdsAt(index, point); }
    // The CF row's source point, from which its course is flown.
    void addSourcePoint(std::vector<TerminalLegRecord>& rows, std::size_t i, int index, const Waypoint& previous);
    // A generated point at a position, its variation from there.
    PilotPoint makePoint(const std::string& ident, std::int32_t ppType, double latitude, double longitude) const;
    // The leg at the index takes the row: its data, via, constraints and path angle.
    void receiveRow(const TerminalLegRecord& row, int index, const std::string& via);
    // The row's altitude text as the leg's constraint, when it reads as one.
    void parseRowAltitude(const TerminalLegRecord& row, VnavRecord& vnav) const;
    // An arrival row that repeats the fix of the leg at the index adds no
    // leg; that leg takes its altitude constraint and speed limit where it
    // has none of its own.
    void takeRepeatedFixConstraints(const TerminalLegRecord& row, int index);
    // A course-to-intercept point built for the previous row moves to where
    // that course meets this row's inbound course.
    void completeIntercept(const std::vector<TerminalLegRecord>& rows, std::size_t i, int index);
    // The first three characters of the navaid's ident, "WPT" when there is none.
    std::string navaidPrefix(std::int32_t navaidId) const;
    float variationAt(double latitude, double longitude) const;

    Fms& fms_;
    FlightPlan& plan_;
    Kind kind_;
};
