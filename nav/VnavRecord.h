#pragma once

#include <cstddef>
#include <cstdint>

enum AltitudeType : std::int32_t {
    ALTITUDE_NONE = 0,
    ALTITUDE_AT = 1,
    ALTITUDE_AT_OR_ABOVE = 2,  // shown with "A"
    ALTITUDE_AT_OR_BELOW = 3,  // shown with "B"
    ALTITUDE_WINDOW = 4,
};

// Flight phase of an altitude; 0 and 3 are "other".
enum AltitudePhase : std::int32_t {
    ALTITUDE_PHASE_OTHER = 0,
    ALTITUDE_PHASE_CLIMB = 1,  // caps the altitudes of the legs before it
    ALTITUDE_PHASE_DESCENT = 2,
};

// Speed and altitude constraints of a leg's fix; saved whole ("%s.vnav").
struct VnavRecord {
    std::int32_t speed = 0;  // kt CAS; 0 none
    float mach = 0.0f;       // 0 none
    float pathAngle = 0.0f;  // degrees; the plan's default while angleEntered is clear
    std::int32_t altitude = 0;  // feet: constraint, lower window limit, or the altitude the fix was passed at
    std::int32_t secondAltitude = 0;     // upper window limit, feet
    std::int32_t predictedAltitude = 0;  // below 1 when not computed
    std::int32_t spare24 = 0;
    std::int32_t altitudeType = ALTITUDE_NONE;  // the constraint's kind
    // The altitude part is a constraint the pilot or a procedure gave; the
    // pages show an altitude without it only with complete performance data.
    std::uint8_t altitudeValid = 0;
    std::uint8_t speedValid = 0;    // the same for the speed part
    std::uint8_t angleEntered = 0;  // pathAngle came with the leg (glide path): kept and shown
    std::uint8_t spareByte = 0;
    // The pass of the last prediction run that laid this leg (1 climb, 2
    // descent); kept across runs, so the descent walk passes over climb
    // legs' constraints. Not the constraint's source (altitudePhase).
    std::int32_t predictedPhase = ALTITUDE_PHASE_OTHER;
    // Where the constraint came from: a departure row gives the climb, an
    // arrival or approach row the descent.
    std::int32_t altitudePhase = ALTITUDE_PHASE_OTHER;
    std::int32_t spare44 = 0;
    double speedValue = 0.0;

    // Every field 0, the spares included, so saved bytes never carry leftovers.
    void init() { *this = VnavRecord{}; }

    bool operator==(const VnavRecord&) const = default;
};
static_assert(sizeof(VnavRecord) == 56, "VNAV block size");
static_assert(offsetof(VnavRecord, mach) == 4, "VNAV block layout");
static_assert(offsetof(VnavRecord, pathAngle) == 8, "VNAV block layout");
static_assert(offsetof(VnavRecord, altitude) == 12, "VNAV block layout");
static_assert(offsetof(VnavRecord, secondAltitude) == 16, "VNAV block layout");
static_assert(offsetof(VnavRecord, predictedAltitude) == 20, "VNAV block layout");
static_assert(offsetof(VnavRecord, spare24) == 24, "VNAV block layout");
static_assert(offsetof(VnavRecord, altitudeType) == 28, "VNAV block layout");
static_assert(offsetof(VnavRecord, altitudeValid) == 32, "VNAV block layout");
static_assert(offsetof(VnavRecord, speedValid) == 33, "VNAV block layout");
static_assert(offsetof(VnavRecord, angleEntered) == 34, "VNAV block layout");
static_assert(offsetof(VnavRecord, spareByte) == 35, "VNAV block layout");
static_assert(offsetof(VnavRecord, predictedPhase) == 36, "VNAV block layout");
static_assert(offsetof(VnavRecord, altitudePhase) == 40, "VNAV block layout");
static_assert(offsetof(VnavRecord, spare44) == 44, "VNAV block layout");
static_assert(offsetof(VnavRecord, speedValue) == 48, "VNAV block layout");
