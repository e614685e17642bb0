#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "nav/PathSegment.h"

// A hold's turns are laid for this bank (degrees), or for less where LNAV
// gives less.
inline constexpr double HOLD_TURN_BANK = 25.0;
// The pieces of a hold's racetrack as its leg's path lays them: its two
// turns and two sides.
inline constexpr std::size_t HOLD_RACETRACK_PIECES = 4;
// The speed RTE HOLD offers as its best (CAS, kt).
inline constexpr double HOLD_BEST_SPEED = 230.0;

// Hold data of a hold leg: inputs first, then the racetrack the hold geometry
// computes. Saved whole ("%s.holding").
struct HoldRecord {
    double radius = 0.0;     // turn radius, NM
    double legTime = 1.0;    // minutes
    double legLength = 0.0;  // NM; from time and speed when timed
    double speed = 0.0;      // kt
    double secondSpeed = 230.0;
    double inboundCourseMag = 0.0;  // degrees, for display
    double inboundCourse = 0.0;     // degrees true
    std::uint8_t rightTurns = 1;
    std::uint8_t exitArmed = 0;      // LNAV leaves the hold at the fix
    std::uint8_t courseEntered = 0;  // the inbound course was entered on RTE HOLD
    std::uint8_t timed = 1;          // legTime rules, else legLength
    std::uint8_t radialGiven = 0;    // the course came as a radial (QUAD/RADIAL)
    std::uint8_t legEntered = 0;     // leg time or leg distance entered
    std::uint8_t directionEntered = 0;
    std::uint8_t entered = 0;        // the hold has been entered
    std::uint8_t entryFlown = 0;     // the entry path is behind
    std::uint8_t followsPresentPosition = 0;  // a PPOS hold: its fix moves with the aircraft until EXEC
    // The leg's speed is the hold's own, entered on RTE HOLD (or given by the
    // procedure): else the hold is flown at its best speed, whatever the fix's
    // constraint the leg was copied with. 0 in flights saved before it was kept.
    std::uint8_t speedEntered = 0;
    std::uint8_t padding67 = 0;
    std::int32_t entry = 0;  // 0 direct, 1 teardrop, 2 parallel
    // Racetrack corners: 0 start of the inbound leg, 1 the fix, 2 abeam the fix,
    // 3 abeam the inbound start.
    double cornerLatitude[4] = {};
    double cornerLongitude[4] = {};
    double entryPointALatitude = 0.0;
    double entryPointBLatitude = 0.0;
    double entryPointALongitude = 0.0;
    double entryPointBLongitude = 0.0;
    double centre1Latitude = 0.0;  // turn after the fix
    double centre1Longitude = 0.0;
    double centre2Latitude = 0.0;  // turn after the outbound leg
    double centre2Longitude = 0.0;
    std::int32_t holdPhase = 0;     // 0 to 3, LNAV's progress round the racetrack
    std::int32_t directToTime = 0;  // module time (ms) of the direct-to or PPOS hold that made this leg
    // A direct leg's start turn is laid from the track flown when the leg was
    // made, every time its path is laid again (a saved flight loaded, an
    // EXEC). Flights saved before it was kept hold 0 in both: the present
    // track is taken then.
    float directToTrack = 0.0f;           // degrees true
    std::uint8_t directToTrackKept = 0;   // directToTrack holds that track
    // The bank (degrees, right positive) the aircraft was in then: its start
    // turn is laid from that bank, not from wings level. 0 in flights saved
    // before it was kept.
    std::int8_t directToBank = 0;
    // And for the true airspeed the aircraft was brought to then (kt). 0
    // (flights saved before it was kept, no air data then): the one it is
    // brought to when the path is laid.
    std::uint16_t directToSpeed = 0;

    void init() { *this = HoldRecord{}; }
    // The true airspeed (kt) a direct leg's start turn is laid for: as kept,
    // 0 when none is, or what the block holds cannot be one.
    double keptDirectToSpeed() const;
    void keepDirectToSpeed(double trueAirspeed);
    // The racetrack at the fix and the entry for a given arrival course
    // (true), its turns laid for a bank (degrees) at a speed over the ground
    // (kt; 0 for the hold speed).
    void computeGeometry(double fixLatitude, double fixLongitude, double arrivalCourse,
                         double turnBank = HOLD_TURN_BANK, double turnSpeed = 0.0);
    // The racetrack and the entry again at the fix, for the turn radius and
    // the speed they were laid for (a timed side's length from that speed).
    void layRacetrack(double fixLatitude, double fixLongitude, double arrivalCourse);
    // The entry for an arrival course (true): 0 direct, 1 teardrop, 2 parallel.
    std::int32_t entryFor(double arrivalCourse) const;
    // That entry and its path's ends at the fix, for the turn radius laid
    // and the arrival course (true): a direct entry's path is its first
    // turn outbound (directEntryTurn).
    void placeEntry(double fixLatitude, double fixLongitude, std::int32_t kind, double arrivalCourse);
    // The entry's whole path, laid from the record: the entry path (point A
    // to point B), then the turn back at the racetrack's radius, onto the
    // inbound course after a teardrop; after a parallel entry onto an
    // intercept of it, the intercept and the turn onto it. Empty for a
    // direct entry.
    std::vector<PathSegment> entryPieces() const;
    // A direct entry's first turn outbound: from the fix (entry point A),
    // tangent there to the arrival course, the hold's way round onto the
    // outbound side at its course (entry point B). Radius 0 for a hold laid
    // with none.
    PathSegment directEntryTurn() const;

    bool operator==(const HoldRecord&) const = default;
};
static_assert(sizeof(HoldRecord) == 216, "hold block size");
static_assert(offsetof(HoldRecord, legTime) == 8, "hold block layout");
static_assert(offsetof(HoldRecord, legLength) == 16, "hold block layout");
static_assert(offsetof(HoldRecord, speed) == 24, "hold block layout");
static_assert(offsetof(HoldRecord, secondSpeed) == 32, "hold block layout");
static_assert(offsetof(HoldRecord, inboundCourseMag) == 40, "hold block layout");
static_assert(offsetof(HoldRecord, inboundCourse) == 48, "hold block layout");
static_assert(offsetof(HoldRecord, rightTurns) == 56, "hold block layout");
static_assert(offsetof(HoldRecord, exitArmed) == 57, "hold block layout");
static_assert(offsetof(HoldRecord, courseEntered) == 58, "hold block layout");
static_assert(offsetof(HoldRecord, timed) == 59, "hold block layout");
static_assert(offsetof(HoldRecord, radialGiven) == 60, "hold block layout");
static_assert(offsetof(HoldRecord, legEntered) == 61, "hold block layout");
static_assert(offsetof(HoldRecord, directionEntered) == 62, "hold block layout");
static_assert(offsetof(HoldRecord, entered) == 63, "hold block layout");
static_assert(offsetof(HoldRecord, entryFlown) == 64, "hold block layout");
static_assert(offsetof(HoldRecord, followsPresentPosition) == 65, "hold block layout");
static_assert(offsetof(HoldRecord, speedEntered) == 66, "hold block layout");
static_assert(offsetof(HoldRecord, entry) == 68, "hold block layout");
static_assert(offsetof(HoldRecord, cornerLatitude) == 72, "hold block layout");
static_assert(offsetof(HoldRecord, cornerLongitude) == 104, "hold block layout");
static_assert(offsetof(HoldRecord, entryPointALatitude) == 136, "hold block layout");
static_assert(offsetof(HoldRecord, entryPointBLatitude) == 144, "hold block layout");
static_assert(offsetof(HoldRecord, entryPointALongitude) == 152, "hold block layout");
static_assert(offsetof(HoldRecord, entryPointBLongitude) == 160, "hold block layout");
static_assert(offsetof(HoldRecord, centre1Latitude) == 168, "hold block layout");
static_assert(offsetof(HoldRecord, centre1Longitude) == 176, "hold block layout");
static_assert(offsetof(HoldRecord, centre2Latitude) == 184, "hold block layout");
static_assert(offsetof(HoldRecord, centre2Longitude) == 192, "hold block layout");
static_assert(offsetof(HoldRecord, holdPhase) == 200, "hold block layout");
static_assert(offsetof(HoldRecord, directToTime) == 204, "hold block layout");
static_assert(offsetof(HoldRecord, directToTrack) == 208, "hold block layout");
static_assert(offsetof(HoldRecord, directToTrackKept) == 212, "hold block layout");
static_assert(offsetof(HoldRecord, directToSpeed) == 214, "hold block layout");
