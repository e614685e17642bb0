#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

// One VNAV path as saved ("ActVnav.Data", "Vnav.Data") and as the autopilot
// and the displays read it.
struct VnavPathRecord {
    std::int32_t targetAltitude = 0;  // ft, level-off altitude
    std::int32_t previousTargetAltitude = 0;
    std::int32_t climbConstraintLeg = 0;
    std::uint8_t padding12[4] = {};
    double climbConstraintDistance = 0.0;  // NM from the active leg's start
    std::uint8_t climbConstraintFound = 0;
    std::uint8_t computed = 0;  // the record passed the computation's preconditions
    std::uint8_t padding26[2] = {};
    std::int32_t phase = 0;  // 1 climbing to the target ... 6 path descent
    std::int32_t previousPhase = 0;
    std::int32_t climbConstraintExcess = 0;  // ft, <= 0
    std::int32_t verticalDeviation = 0;      // ft above the path, -9999..9999
    std::uint8_t padding44[4] = {};
    std::int32_t targetCas = 0;  // kt
    std::uint8_t padding52[4] = {};
    double targetMach = 0.0;
    std::uint8_t reserved64[8] = {};
    std::uint8_t targetIsCas = 0;
    std::uint8_t targetIsMach = 0;
    std::uint8_t padding74[6] = {};
    std::uint8_t todFound = 0;
    std::uint8_t decelerating = 0;  // written by the autopilot: a deceleration segment is flown
    std::uint8_t padding82[6] = {};
    double constraintDistance = 0.0;     // NM
    double requiredPathAngle = 0.0;      // degrees
    double pathAngle = 0.0;              // degrees
    double flightPathAngle = 0.0;        // degrees, negative descending
    double distanceToTod = 0.0;          // NM
    double requiredVerticalSpeed = 0.0;  // ft/min, negative down
    std::uint8_t descentConstraintFound = 0;
    std::uint8_t padding137[7] = {};
    double descentConstraintDistance = 0.0;  // NM from the active leg's start
    std::int32_t descentConstraintLeg = 0;
    std::int32_t descentConstraintExcess = 0;  // ft, >= 0

    bool operator==(const VnavPathRecord&) const = default;
};
static_assert(sizeof(VnavPathRecord) == 160);
static_assert(offsetof(VnavPathRecord, climbConstraintDistance) == 16);
static_assert(offsetof(VnavPathRecord, climbConstraintFound) == 24);
static_assert(offsetof(VnavPathRecord, computed) == 25);
static_assert(offsetof(VnavPathRecord, phase) == 28);
static_assert(offsetof(VnavPathRecord, previousPhase) == 32);
static_assert(offsetof(VnavPathRecord, climbConstraintExcess) == 36);
static_assert(offsetof(VnavPathRecord, verticalDeviation) == 40);
static_assert(offsetof(VnavPathRecord, targetCas) == 48);
static_assert(offsetof(VnavPathRecord, targetMach) == 56);
static_assert(offsetof(VnavPathRecord, reserved64) == 64);
static_assert(offsetof(VnavPathRecord, targetIsCas) == 72);
static_assert(offsetof(VnavPathRecord, targetIsMach) == 73);
static_assert(offsetof(VnavPathRecord, todFound) == 80);
static_assert(offsetof(VnavPathRecord, decelerating) == 81);
static_assert(offsetof(VnavPathRecord, constraintDistance) == 88);
static_assert(offsetof(VnavPathRecord, requiredPathAngle) == 96);
static_assert(offsetof(VnavPathRecord, pathAngle) == 104);
static_assert(offsetof(VnavPathRecord, flightPathAngle) == 112);
static_assert(offsetof(VnavPathRecord, distanceToTod) == 120);
static_assert(offsetof(VnavPathRecord, requiredVerticalSpeed) == 128);
static_assert(offsetof(VnavPathRecord, descentConstraintFound) == 136);
static_assert(offsetof(VnavPathRecord, descentConstraintDistance) == 144);
static_assert(offsetof(VnavPathRecord, descentConstraintLeg) == 152);
static_assert(offsetof(VnavPathRecord, descentConstraintExcess) == 156);

// A vertical deviation not measured (before a path descent's first computation).
inline constexpr std::int32_t VNAV_DEVIATION_UNKNOWN = INT32_MAX;

// The VNAV path of one plan with the name of the top of descent it took over.
struct VnavPath : VnavPathRecord {
    std::string todName;
    // The angle of the line VERT DEV was last measured against, degrees
    // (descending positive); NaN where the path law is to take the next AT
    // constraint's. Not saved: each computation lays it again.
    double deviationAngle = NAN;

    void reset() { *this = VnavPath(); }
};
