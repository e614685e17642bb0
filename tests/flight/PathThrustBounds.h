#pragma once

#include <deque>
#include <string>

#include "tests/flight/Swings.h"

class Aircraft;

// What the autothrottle must hold while VNAV's path law flies one path
// segment (the same next AT constraint and angle, no level or deceleration
// segment in between), watched after every timer call:
// - at most MAX_MODE_CHANGES A/T mode changes within any WINDOW_S seconds
//   (RETARD's own end in ARM belongs to the retard);
// - at most MAX_N1_SWINGS swings of N1_SWING_PCT or more of N1 within any
//   WINDOW_S seconds;
// - the airspeed never more than BELOW_KT under VNAV's target speed, nor,
//   while FMC SPD holds it with thrust, more than ABOVE_KT over it.
class PathThrustBounds {
public:
    static constexpr double WINDOW_S = 60;
    static constexpr int MAX_MODE_CHANGES = 1;
    static constexpr double N1_SWING_PCT = 1;
    static constexpr int MAX_N1_SWINGS = 3;
    static constexpr double BELOW_KT = 20;
    static constexpr double ABOVE_KT = 5;

    // now: simulated seconds; the world's mean N1 (%) and indicated airspeed (kt).
    void measure(const Aircraft& aircraft, double now, double n1, double ias);

    int segments = 0;             // path segments begun
    double seconds = 0;           // measured on them
    int mostModeChanges = 0;      // within any WINDOW_S
    double mostModeChangesTime = -1;
    int mostN1Swings = 0;         // within any WINDOW_S
    double mostN1SwingsTime = -1;
    double slowest = 0;           // kt, the lowest airspeed less the target
    double slowestTime = -1;
    double fastest = 0;           // kt, the highest airspeed less the target in FMC SPD
    double fastestTime = -1;

    // Each figure against its bound, one line each.
    std::string report() const;
    // An empty string when every bound held and at least leastSeconds were
    // measured, else the report.
    std::string failures(double leastSeconds) const;

private:
    bool onSegment_ = false;
    int constraintLeg_ = -1;
    double pathAngle_ = 0;
    int atMode_ = -1;
    double lastTime_ = -1;
    std::deque<double> modeChanges_;
    Swings n1Swings_{N1_SWING_PCT, WINDOW_S};
};
