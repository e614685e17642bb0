#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Interpolator2D.h"
#include "variant/TakeoffTables.h"

// Thrust modes.
enum ThrustMode : std::int32_t {
    THRUST_MODE_NONE = 0,
    THRUST_MODE_TO = 1,
    THRUST_MODE_CLB = 2,
    THRUST_MODE_CRZ = 3,
    THRUST_MODE_GA = 4,
    THRUST_MODE_CON = 5,
};

// The thrust-rating model's numbers as saved ("n1Limit", the first 52 bytes).
struct ThrustLimitsRecord {
    std::int32_t mode = THRUST_MODE_TO;
    float n1Limit1 = 95.0f;  // % N1, the selected (reduced) limit
    float n1Limit2 = 95.0f;  // % N1, the full limit of the mode
    std::uint8_t autoMode = 1;
    std::uint8_t goAroundReduced = 0;
    std::uint8_t padding14[2] = {};
    double assumedTemperature = 15.0;  // °C
    double oat = 15.0;                 // °C, for takeoff
    std::uint8_t assumedTemperatureEntered = 0;
    std::uint8_t assumedTemperatureFahrenheit = 0;
    std::uint8_t oatEntered = 0;
    std::uint8_t oatFahrenheit = 0;
    std::int32_t baseRating = 0;   // the engine's own rating in the build's list
    std::int32_t ratingCount = 0;  // 1 to 3 once a rating is selected
    std::int32_t takeoffDerate = 0;  // 0 TO, 1 TO-1, 2 TO-2
    std::int32_t climbDerate = 0;    // 0 CLB, 1 CLB-1, 2 CLB-2

    bool operator==(const ThrustLimitsRecord&) const = default;
};
static_assert(offsetof(ThrustLimitsRecord, n1Limit1) == 4);
static_assert(offsetof(ThrustLimitsRecord, n1Limit2) == 8);
static_assert(offsetof(ThrustLimitsRecord, autoMode) == 12);
static_assert(offsetof(ThrustLimitsRecord, goAroundReduced) == 13);
static_assert(offsetof(ThrustLimitsRecord, assumedTemperature) == 16);
static_assert(offsetof(ThrustLimitsRecord, oat) == 24);
static_assert(offsetof(ThrustLimitsRecord, assumedTemperatureEntered) == 32);
static_assert(offsetof(ThrustLimitsRecord, oatFahrenheit) == 35);
static_assert(offsetof(ThrustLimitsRecord, baseRating) == 36);
static_assert(offsetof(ThrustLimitsRecord, ratingCount) == 40);
static_assert(offsetof(ThrustLimitsRecord, takeoffDerate) == 44);
static_assert(offsetof(ThrustLimitsRecord, climbDerate) == 48);

inline constexpr std::size_t THRUST_LIMITS_SAVED_SIZE = 52;
static_assert(offsetof(ThrustLimitsRecord, climbDerate) + sizeof(std::int32_t) == THRUST_LIMITS_SAVED_SIZE);

// What the thrust modes and N1 limits are computed from, read from the
// neighbours once per computation.
struct ThrustInputs {
    double altitude = 0.0;              // ft, barometric
    double staticAirTemperature = 15.0;  // °C
    double outsideTemperature = 15.0;    // °C, the air data's
    bool bleedsOff = false;      // neither engine bleed switch on
    bool packsHigh = false;      // both packs at high flow, with a bleed on
    bool engineAntiIce = false;  // either engine anti-ice light lit
    bool wingAntiIce = false;    // the wing anti-ice switch on and its valve open
    bool onGround = true;
    std::uint32_t sinceLiftOffMs = 0;  // module clock since the last lift-off
    std::int32_t pitchMode = 0;        // the autopilot's
    bool goAroundClimb = false;        // the autopilot flies a go-around's climb, on one engine in LVL CHG too
    bool engineOut = false;            // airborne with an engine not burning
    double groundSpeed = 0.0;          // kt, GPS
    float radioAltitude = 0.0f;        // ft
    bool radioAltimeterPowered = false;  // either indicator
    float mcpAltitude = 0.0f;            // ft
    float verticalSpeed = 0.0f;          // ft/min, the FMS's IRS
    bool gearUp = false;
    std::int32_t thrustReductionAltitude = 1500;  // ft above the runway

    bool airborneFor(std::uint32_t seconds) const { return !onGround && sinceLiftOffMs >= seconds * 1000u; }
};

// A mode's two N1 limits (% N1): the full one and the selected (reduced) one.
struct N1Limits {
    float full = 0.0f;
    float selected = 0.0f;
};

// The engine's thrust ratings, the current thrust mode and its N1 limits.
class ThrustLimits : public ThrustLimitsRecord {
public:
    // Binds the maximum assumed temperature table; the rating tables wait
    // for a rating.
    ThrustLimits();

    // The preference's engine type picks the ratings offered (of the build's,
    // or of the run given) and binds the engine rating's tables.
    void selectEngineRating(std::int32_t engineType);
    void selectEngineRating(std::int32_t engineType, const ThrustRatingRun& run);
    // TO, TO-1, TO-2: the takeoff table of the rating that many below the
    // engine's, the last one at most.
    void selectTakeoffRating(std::int32_t derate);
    // CLB, CLB-1, CLB-2.
    void selectClimbRating(std::int32_t derate);

    // The limits of each mode, corrections for the bleed and anti-ice state included.
    N1Limits takeoffN1(const ThrustInputs& in) const;
    N1Limits climbN1(const ThrustInputs& in) const;
    N1Limits continuousN1(const ThrustInputs& in) const;
    N1Limits cruiseN1(const ThrustInputs& in) const;
    N1Limits goAroundN1(const ThrustInputs& in) const;

    // The automatic mode changes of one frame; true when the CLB page is to
    // be shown (the takeoff has become a climb).
    bool updateMode(const ThrustInputs& in);
    // n1Limit2 (full) and n1Limit1 (selected) of the present mode; in TO the
    // climb derate that a reduced takeoff brings, and the change to CLB at
    // the thrust reduction altitude.
    void updateLimits(const ThrustInputs& in);

    // The five-character label of the mode.
    const char* modeLabel() const;

    std::string ratingNames[3];
    Interpolator2D maxAssumedTemperatureTable;
    Interpolator2D takeoffDerateTable;
    Interpolator2D takeoffTable;
    Interpolator2D climbTable;
    Interpolator2D goAroundTable;
    Interpolator2D continuousTable;
    Interpolator2D cruiseTable;
    // The build's ratings, known once a rating is selected.
    ThrustRatingRun ratingRun{0, 0};
};
