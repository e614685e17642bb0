#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nav/HoldRecord.h"
#include "nav/LegType.h"
#include "nav/PathSegment.h"
#include "nav/PilotPoint.h"
#include "nav/ProcedureTurnRecord.h"
#include "nav/TerminalLegRecord.h"
#include "nav/TfdRecord.h"
#include "nav/VnavRecord.h"
#include "nav/Waypoint.h"

enum PathMode : std::int32_t {
    PATH_NORMAL = 0,
    PATH_DIRECT = 1,     // direct-to from the present position (source fix "PPOS")
    PATH_INTERCEPT = 2,  // rhumb-line course from the source fix "INTC"
};

// The leg's own numbers as saved ("%s.data"). The first eight bytes carry
// nothing and are never read back; they stay zero.
struct FlightPlanLegBlock {
    std::uint32_t reserved = 0;
    std::uint32_t padding = 0;
    double distance = 0.0;      // NM; bypassed legs: their stretch of the way laid
    double arrivalTime = -1.0;  // seconds; -1 none. As saved or last given: read FlightPlan::arrivalTime
    double course = 0.0;        // degrees true, (-180, 180]
    double speed = 250.0;       // planned speed, kt
    double time = 0.0;          // seconds
    double predictedValue = -1.0;
    float fuelBurned = 0.0f;
    std::uint8_t discontinuity = 0;
    std::uint8_t merged = 0;  // no path of its own: its path is the next leg's
    std::uint8_t spareFlag = 0;
    std::uint8_t cruiseFlag = 0;
    std::int32_t carriedValue = 0;
    std::int32_t pathMode = PATH_NORMAL;
    std::int32_t windDirection = -1;  // degrees; -1 none
    std::int32_t windSpeed = -1;      // kt; -1 none

    bool operator==(const FlightPlanLegBlock&) const = default;
};
static_assert(sizeof(FlightPlanLegBlock) == 80, "leg block size");
static_assert(offsetof(FlightPlanLegBlock, distance) == 8, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, arrivalTime) == 16, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, course) == 24, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, speed) == 32, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, time) == 40, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, predictedValue) == 48, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, fuelBurned) == 56, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, discontinuity) == 60, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, merged) == 61, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, spareFlag) == 62, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, cruiseFlag) == 63, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, carriedValue) == 64, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, pathMode) == 68, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, windDirection) == 72, "leg block layout");
static_assert(offsetof(FlightPlanLegBlock, windSpeed) == 76, "leg block layout");

// One leg of a flight plan: the path from the previous leg's fix (or its own
// source fix) to its fix, with its constraints, procedure data and path.
class FlightPlanLeg : public FlightPlanLegBlock {
public:
    FlightPlanLeg();
    FlightPlanLeg(const FlightPlanLeg&) = default;
    FlightPlanLeg& operator=(const FlightPlanLeg&) = default;
    virtual ~FlightPlanLeg() = default;

    bool isDiscontinuity() const { return discontinuity || trmLeg.legType == LEG_DS; }
    bool isHold() const { return trmLeg.legType >= LEG_HA && trmLeg.legType <= LEG_HM; }
    bool isManualTermination() const { return trmLeg.legType == LEG_FM || trmLeg.legType == LEG_VM; }
    bool isHeadingLeg() const { return trmLeg.legType >= LEG_VA && trmLeg.legType <= LEG_VR; }
    // A climb to an altitude (CA, FA, VA): it ends where the altitude is
    // reached, which its fix only foresees.
    bool endsAtAltitude() const {
        return trmLeg.legType == LEG_CA || trmLeg.legType == LEG_FA || trmLeg.legType == LEG_VA;
    }
    // A hold's speed, CAS kt: the one entered for it on RTE HOLD, else the
    // page's best speed; not the constraint of the fix it was copied from.
    double holdSpeed() const;
    // Made by DIRECT TO: flown from where it was made (its start, src) to its fix.
    bool isDirectLeg() const { return pathMode == PATH_DIRECT && src.kind != WAYPOINT_NONE; }
    // Not a discontinuity, has a fix, and not FM or VM.
    bool isRegularLeg() const;
    bool isFlyOver() const;
    // A hold, procedure turn, DME arc or intercept leg: its path is laid by
    // rules of its own, without the start turn of the other legs.
    bool pathLaidByOwnRules() const;
    // The piece of the turn a leg starts with from wings level, after the
    // run straight ahead while the aircraft rolls in and before its straight
    // part (a direct leg's, the one after a fly-over fix or a climb just
    // flown); -1 when it starts otherwise.
    int wingsLevelStartTurn() const;
    // The piece is a turn entered from a straight piece of the leg: rolled
    // into from wings level (a fly-by turn's first half after the straight
    // part, or the turn a leg starts with after its run straight ahead).
    bool turnAfterStraight(int piece) const;
    // A hold's path is its racetrack (the turn outbound, the outbound side,
    // the turn inbound, the inbound side); once its exit is armed, the first
    // half of the fly-by turn onto the next leg follows, the inbound side
    // ending where it begins. That turn's piece, or -1 where none is laid.
    int holdExitTurn() const;
    // Not a discontinuity, has a fix, and the ident does not begin with "(".
    bool hasNamedFix() const;
    bool hasAltitudeConstraint() const;
    double magneticCourse() const;

    // True also clears the constraints and makes the leg type a discontinuity.
    void setDiscontinuity(bool flag);

    std::string via() const { return viaText; }
    void setVia(const std::string& text) { viaText = text; }
    Waypoint srcFix() const { return src; }
    void setSrcFix(const Waypoint& fix) { src = fix; }

    // Whether the two legs end at the same fix, for finding duplicates. A hold
    // whose fix differs from this (non-hold) leg's becomes a track-to-fix leg.
    bool sameFixAs(FlightPlanLeg& other) const;
    // The same test, changing neither leg.
    bool matchesFix(const FlightPlanLeg& other) const;

    // Keys "<prefix>.data", ".vnav", ".via", ".wpt", ".src", ".holding",
    // ".pcdrTurn", ".trmLeg.data", ".trmLeg.alt", ".tfd". Loading leaves the
    // path and the pseudo-waypoints alone.
    void save(FlightFileContext* context, const char* section, const std::string& prefix) const;
    void load(FlightFileContext* context, const char* section, const std::string& prefix);

    VnavRecord vnav;
    std::string viaText;  // airway or procedure label
    Waypoint wpt;         // the leg's fix
    Waypoint src;         // own source fix ("PPOS", "INTC"); kind 0 when none
    HoldRecord holding;
    ProcedureTurnRecord pcdrTurn;
    TerminalLegRecord trmLeg;
    TfdRecord tfd;
    std::vector<PathSegment> path;
    std::vector<PilotPoint> pseudoWaypoints;
    // The path's first pieces that are its start turn, as last laid; whether
    // they were laid in flight for the aircraft flying this leg or the one
    // before it; and from where to where the leg ran then.
    std::int32_t startTurnPieces = 0;
    bool startTurnLaidNow = false;
    double laidFromLatitude = 0.0, laidFromLongitude = 0.0, laidToLatitude = 0.0, laidToLongitude = 0.0;
    // Sequenced while bypassed: the way flown past its fix stays the next
    // leg's, laid from the fix before it.
    bool passedBypassed = false;
};
