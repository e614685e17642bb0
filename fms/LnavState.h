#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The lateral guidance values as saved ("Lnav.Data", the first 108 bytes) and
// as the autopilot reads them.
struct LnavRecord {
    std::uint8_t computed = 0;         // computed this tick
    std::uint8_t interceptWarn = 0;    // a failed capture may warn
    std::uint8_t arcSteering = 0;      // turnRate and bankAngle are valid
    std::uint8_t onDiscontinuity = 0;  // the active leg is a discontinuity
    std::uint8_t captureAllowed = 0;
    std::uint8_t padding[3] = {};
    double alongTrack = 0.0;       // NM along the current path segment
    double crossTrack = 0.0;       // NM off the current path segment
    double bankAngle = 0.0;        // degrees on a curved segment
    double legAlongTrack = 0.0;    // NM flown along the active leg
    double distanceToGo = -1.0;    // NM to the active waypoint, -1 when not computed
    double timeToGo = -1.0;        // s, -1 when not computed
    double desiredTrackMag = 0.0;  // degrees
    double legCourse = 0.0;        // degrees true
    double bearingToWaypoint = 0.0;
    double steering = 0.0;      // -1..1
    double desiredTrack = 0.0;  // degrees true
    double turnRate = 0.0;      // degrees per second
    std::int32_t segmentChanged = 0;  // the autopilot clears it and skips steering for that tick

    bool operator==(const LnavRecord&) const = default;
};
static_assert(offsetof(LnavRecord, captureAllowed) == 4);
static_assert(offsetof(LnavRecord, alongTrack) == 8);
static_assert(offsetof(LnavRecord, crossTrack) == 16);
static_assert(offsetof(LnavRecord, bankAngle) == 24);
static_assert(offsetof(LnavRecord, legAlongTrack) == 32);
static_assert(offsetof(LnavRecord, distanceToGo) == 40);
static_assert(offsetof(LnavRecord, timeToGo) == 48);
static_assert(offsetof(LnavRecord, desiredTrackMag) == 56);
static_assert(offsetof(LnavRecord, legCourse) == 64);
static_assert(offsetof(LnavRecord, bearingToWaypoint) == 72);
static_assert(offsetof(LnavRecord, steering) == 80);
static_assert(offsetof(LnavRecord, desiredTrack) == 88);
static_assert(offsetof(LnavRecord, turnRate) == 96);
static_assert(offsetof(LnavRecord, segmentChanged) == 104);

// Bytes of the record that are saved: the trailing alignment is not.
inline constexpr std::size_t LNAV_SAVED_SIZE = 108;
static_assert(offsetof(LnavRecord, segmentChanged) + sizeof(std::int32_t) == LNAV_SAVED_SIZE);

// LNAV's output for the autopilot and the displays, with the active
// waypoint's identifier ("" for FM and VM legs).
struct LnavState : LnavRecord {
    std::string ident;

    void reset() { *this = LnavState(); }
};
