#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "nav/LegType.h"

// The section of the plan a leg belongs to.
enum ProcedureKind : std::int32_t {
    PROC_ENROUTE = 0,
    PROC_STAR = 1,
    PROC_SID = 2,
    PROC_FINAL_APPROACH = 3,  // up to and including the missed-approach point
    PROC_APPROACH_TRANSITION = 4,
    PROC_MISSED_APPROACH = 5,
};

enum TurnDirection : std::int32_t {
    TURN_NONE = 0,
    TURN_LEFT = 1,
    TURN_RIGHT = 2,
};

// One row of a terminal procedure as the database gives it: the portion saved as
// the raw block "%s.trmLeg.data" (its first 92 bytes).
struct TerminalLegData {
    std::int32_t procKind = PROC_ENROUTE;
    std::int32_t turnDirection = TURN_NONE;
    std::int32_t legType = LEG_TF;
    std::uint8_t spareByte = 0;
    std::uint8_t flyOver = 0;
    std::uint8_t padding14[2] = {};
    std::int32_t spare16 = 0;
    std::int32_t fixId = 0;
    double fixLatitude = 0.0;
    double fixLongitude = 0.0;
    std::int32_t navaidId = 0;
    std::uint8_t padding44[4] = {};
    double navaidLatitude = 0.0;   // centre of a DME arc
    double navaidLongitude = 0.0;
    float navaidBearing = 0.0f;
    float navaidDistance = 0.0f;   // radius of a DME arc, NM
    float course = 0.0f;           // degrees magnetic
    float legDistance = 0.0f;      // NM
    float verticalAngle = 0.0f;
    std::int32_t speedLimit = 0;
    std::int32_t spare88 = 0;
    std::uint8_t padding92[4] = {};  // not saved

    bool operator==(const TerminalLegData&) const = default;
};
inline constexpr std::uint32_t TERMINAL_LEG_BLOCK_SIZE = 92;
static_assert(sizeof(TerminalLegData) == 96, "terminal-leg record size");
static_assert(offsetof(TerminalLegData, turnDirection) == 4, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, legType) == 8, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, spareByte) == 12, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, flyOver) == 13, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, spare16) == 16, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, fixId) == 20, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, fixLatitude) == 24, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, fixLongitude) == 32, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, navaidId) == 40, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, navaidLatitude) == 48, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, navaidLongitude) == 56, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, navaidBearing) == 64, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, navaidDistance) == 68, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, course) == 72, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, legDistance) == 76, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, verticalAngle) == 80, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, speedLimit) == 84, "terminal-leg block layout");
static_assert(offsetof(TerminalLegData, spare88) == 88, "terminal-leg block layout");

// The terminal-procedure data of a leg, with the database's altitude text,
// which is saved apart ("%s.trmLeg.alt").
struct TerminalLegRecord : TerminalLegData {
    std::string altitudeText;
};
