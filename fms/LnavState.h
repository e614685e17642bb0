#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The FMS's lateral steering values of this tick, which the autopilot's LNAV
// law flies, the map draws and the progress page shows. The numbers are the
// 108-byte saved block "Lnav.Data" as they stand (4-byte packing keeps the
// block's size); the active waypoint's identifier is saved apart.
#pragma pack(push, 4)
struct LnavRecord {
    std::uint8_t computed = 0;        // the values were computed this tick
    std::uint8_t interceptWarn = 0;   // a failed capture may post "NOT ON INTERCEPT HEADING"
    std::uint8_t arcSteering = 0;     // on a curved segment: turn rate and bank are valid
    std::uint8_t onDiscontinuity = 0;
    std::uint8_t captureAllowed = 0;  // steering valid
    std::uint8_t padding5[3] = {};
    double alongTrack = 0;       // NM along the present segment
    double crossTrack = 0;       // NM, positive right of the path
    double bankAngle = 0;        // degrees for the curved segment, negative turning left
    double legAlongTrack = 0;    // NM flown along the active leg
    double distanceToGo = -1.0;  // NM to the active waypoint; -1 not computed
    double timeToGo = -1.0;      // s; -1 not computed
    double desiredTrackMag = 0;  // degrees
    double legCourse = 0;        // degrees true
    double bearingToWaypoint = 0;
    double steering = 0;      // the track correction the LNAV law flies
    double desiredTrack = 0;  // degrees true
    double turnRate = 0;      // degrees per second, signed by the turn
    std::int32_t segmentChanged = 0;  // the autopilot clears it and skips steering for the tick
};
#pragma pack(pop)

static_assert(sizeof(LnavRecord) == 108);
static_assert(offsetof(LnavRecord, captureAllowed) == 4);
static_assert(offsetof(LnavRecord, crossTrack) == 16);
static_assert(offsetof(LnavRecord, bankAngle) == 24);
static_assert(offsetof(LnavRecord, legCourse) == 64);
static_assert(offsetof(LnavRecord, steering) == 80);
static_assert(offsetof(LnavRecord, desiredTrack) == 88);
static_assert(offsetof(LnavRecord, turnRate) == 96);
static_assert(offsetof(LnavRecord, segmentChanged) == 104);

struct LnavState : LnavRecord {
    std::string ident;  // the active waypoint; "" for FM and VM legs

    void reset() { *this = LnavState(); }
};
