#pragma once

#include <cstddef>
#include <cstdint>

// Procedure-turn data of a procedure-turn leg. Saved whole ("%s.pcdrTurn").
struct ProcedureTurnRecord {
    double radius = 0.0;  // of the 180-degree turn, NM
    double outboundTime = 0.0;  // minutes, of the outbound distance at the procedure speed
    double outboundDistance = 0.0;  // NM from the fix before the turn
    double courseMag = 0.0;         // previous leg's course, magnetic (display)
    double course = 0.0;            // previous leg's course, true
    std::uint8_t turnLeft = 0;
    std::uint8_t pageFlags[2] = {0, 1};  // kept for the pages
    std::uint8_t padding43[5] = {};
    double speed = 210.0;  // kt
    double extent = 0.0;   // cos(offset angle) x radius + outbound distance + one-minute length
    double oneMinuteLength = 0.0;  // speed / 60, NM
    // 0 the fix, 1 end of the outbound distance, 2 end of the offset leg, 3 end of the turn.
    double pointLatitude[4] = {};
    double pointLongitude[4] = {};
    double centreLatitude = 0.0;
    double centreLongitude = 0.0;
    std::int32_t spare152 = 0;
    std::int32_t spare156 = 0;
    std::int32_t offsetAngle = 45;  // degrees
    std::int32_t spare164 = 0;

    void init() { *this = ProcedureTurnRecord{}; }
    // The turn's points, centre, radius and extent from the fix where it starts.
    void computeGeometry(double latitude, double longitude);

    bool operator==(const ProcedureTurnRecord&) const = default;
};
static_assert(sizeof(ProcedureTurnRecord) == 168, "procedure-turn block size");
static_assert(offsetof(ProcedureTurnRecord, outboundTime) == 8, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, outboundDistance) == 16, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, courseMag) == 24, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, course) == 32, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, turnLeft) == 40, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, pageFlags) == 41, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, speed) == 48, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, extent) == 56, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, oneMinuteLength) == 64, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, pointLatitude) == 72, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, pointLongitude) == 104, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, centreLatitude) == 136, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, centreLongitude) == 144, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, spare152) == 152, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, spare156) == 156, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, offsetAngle) == 160, "procedure-turn block layout");
static_assert(offsetof(ProcedureTurnRecord, spare164) == 164, "procedure-turn block layout");
