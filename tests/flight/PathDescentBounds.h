#pragma once

#include <cmath>
#include <string>

#include "tests/flight/Swings.h"

class Aircraft;
class FlightPlan;
struct VnavPath;

// The path law flies: VNAV on the path, not held level at a step's top of
// descent nor slowing down for a speed restriction.
bool pathLawFlies(const Aircraft& aircraft);
// The path angle of the plan's next AT constraint, degrees; 0 when none is left.
double nextConstraintAngle(const FlightPlan& plan);
// The angle of the line VERT DEV is measured against, as the path law flies
// it: that line's own where VNAV gives it, else the next AT constraint's.
double deviationLineAngle(const Aircraft& aircraft);
// Path angles this close (degrees) are one path's, recomputed by the predictions.
constexpr double SAME_PATH_ANGLE_DEG = 0.05;
// The path law's nominal rate along a path angle (degrees), fpm: the ground
// speed along it, never shallower than 1000 fpm down.
double nominalPathRate(const Aircraft& aircraft, double angle);
// VNAV's target speed as an airspeed at the altitude (ft), kt.
double vnavTargetCas(const VnavPath& path, double altitude);

// IAS over VNAV's target, kt, fed every timer call. A step down of the
// target (the cruise's speed to the descent's at the top of descent, 296 to
// 291 kt in the CDU flight) finds the aircraft at the target it flew until
// then: that step is not VNAV's to have let the speed run over, and is left
// out until the aircraft has slowed through it, for at most settleSeconds
// after the step: a speed never brought down to the new target counts.
// Speed beyond the old target, or gained again once slowed, counts. NaN
// without a target.
class SpeedOverTarget {
public:
    explicit SpeedOverTarget(double settleSeconds) : settleSeconds_(settleSeconds) {}
    double measure(double now, double ias, double target);

private:
    double settleSeconds_;
    double last_ = NAN;      // the target at the last call, kt
    double allowance_ = 0;   // kt of its steps down not yet slowed through
    double stepTime_ = 0;    // s, the last step down
};

// What VNAV's path descent must hold, watched after every timer call while
// the path law flies (VNAV, phase 6, neither a level nor a deceleration
// segment) above the floor, over the whole descent: each change of phase or
// of the path (its top of descent, a constraint passed, a leg sequenced, a
// new target altitude or angle) flown like its top of descent:
// - the vertical speed never steeper than STEEPEST_SHARE times the path's
//   nominal rate (the ground speed along the next constraint's angle, never
//   shallower than 1000 fpm down, as the path law flies it);
// - at most MAX_SWINGS swings of the pitch within any SWING_WINDOW_S seconds,
//   a swing being a move of SWING_DEG or more between two turning points (the
//   pitch-over and one overshoot of the path back);
// - IAS at most OVER_TARGET_KT over VNAV's target speed unless DRAG REQUIRED
//   is shown, a step down of the target counted from the speed it stepped
//   from until the aircraft has slowed through it, for SETTLE_S at most;
// - SETTLE_S seconds after each such change, VERT DEV within DEVIATION_FT.
class PathDescentBounds {
public:
    static constexpr double FLOOR_FT = 11000;
    static constexpr double STEEPEST_SHARE = 1.4;
    static constexpr double SHALLOWEST_NOMINAL_FPM = -1000;
    static constexpr double SWING_DEG = 0.5;
    static constexpr double SWING_WINDOW_S = 60;
    static constexpr int MAX_SWINGS = 2;
    static constexpr double OVER_TARGET_KT = 5;
    static constexpr double SETTLE_S = 60;
    static constexpr double DEVIATION_FT = 150;

    // Watched above this altitude, ft: below the speed restriction's zone
    // (the DES page's 240/10000) VERT DEV is measured against the zone.
    explicit PathDescentBounds(double floor = FLOOR_FT) : floor_(floor) {}

    // now: simulated seconds; the world's vertical speed (fpm) and pitch
    // (degrees, nose up positive).
    void measure(const Aircraft& aircraft, double now, double altitude, double verticalSpeed, double pitch);

    double start = -1;          // when the path law first flew, s; -1 never
    double seconds = 0;         // measured
    double steepest = 0;        // fpm
    double steepestShare = 0;   // of the nominal rate, the largest
    double steepestTime = -1;   // when the largest share was seen
    int mostSwings = 0;         // within any SWING_WINDOW_S
    double mostSwingsTime = -1; // when the last of them ended
    double mostOver = -1e9;     // kt over the target speed without DRAG REQUIRED, the most
    double mostOverTime = -1;
    double pitchOverDeviation = 0;  // ft, the largest |VERT DEV| in the first SETTLE_S
    double worstDeviation = 0;  // ft, the largest |VERT DEV| once settled after a change
    double worstDeviationTime = -1;
    double settledSeconds = 0;  // measured once settled
    int changes = 0;            // changes of phase or path watched, the top of descent first

    // Each figure against its bound, one line each.
    std::string report() const;
    // An empty string when every bound held and the descent was watched long
    // enough (least seconds settled), else the report.
    std::string failures(double leastSettledSeconds) const;

private:
    // A new phase, leg, target altitude or angle of the path: the settling starts again.
    bool changed(const Aircraft& aircraft);

    double floor_;
    double lastTime_ = -1;
    double changeTime_ = -1;
    bool flying_ = false;      // the path law flew at the last call
    int leg_ = -1, target_ = 0;
    SpeedOverTarget overTarget_{SETTLE_S};
    double angle_ = 0;
    Swings pitchSwings_{SWING_DEG, SWING_WINDOW_S};
};
