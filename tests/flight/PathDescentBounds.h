#pragma once

#include <deque>
#include <string>

class Aircraft;

// What VNAV's path descent must hold from its top of descent, watched after
// every timer call: for the first WINDOW_S seconds of the path law's flight
// (VNAV, phase 6, neither a level nor a deceleration segment) above FLOOR_FT,
// - the vertical speed never steeper than STEEPEST_FPM;
// - at most MAX_SWINGS swings of the pitch within any SWING_WINDOW_S seconds,
//   a swing being a move of SWING_DEG or more between two turning points (the
//   pitch-over and one overshoot of the path back);
// - once SETTLE_S seconds have passed, VERT DEV within DEVIATION_FT.
class PathDescentBounds {
public:
    static constexpr double WINDOW_S = 240;
    static constexpr double FLOOR_FT = 11000;
    static constexpr double STEEPEST_FPM = -2800;
    static constexpr double SWING_DEG = 0.5;
    static constexpr double SWING_WINDOW_S = 60;
    static constexpr int MAX_SWINGS = 2;
    static constexpr double SETTLE_S = 60;
    static constexpr double DEVIATION_FT = 150;

    // now: simulated seconds; the world's vertical speed (fpm) and pitch
    // (degrees, nose up positive).
    void measure(const Aircraft& aircraft, double now, double altitude, double verticalSpeed, double pitch);

    double start = -1;          // when the path law first flew, s; -1 never
    double seconds = 0;         // measured within the window
    double steepest = 0;        // fpm
    double steepestTime = -1;
    int mostSwings = 0;         // within any SWING_WINDOW_S
    double mostSwingsTime = -1; // when the last of them ended
    double pitchOverDeviation = 0;  // ft, the largest |VERT DEV| before it settled
    double worstDeviation = 0;  // ft, the largest |VERT DEV| once settled
    double worstDeviationTime = -1;
    double settledSeconds = 0;  // measured once settled

    // Each figure against its bound, one line each.
    std::string report() const;
    // An empty string when every bound held and the descent was watched long
    // enough (least seconds settled), else the report.
    std::string failures(double leastSettledSeconds) const;

private:
    void turningPoint(double time, double value);

    double lastTime_ = -1;
    double anchor_ = 0;        // the pitch at the last turning point
    double extreme_ = 0;       // the furthest the pitch went since, in direction_
    double extremeTime_ = 0;
    int direction_ = 0;        // +1 rising, -1 falling, 0 not yet known
    std::deque<double> swingEnds_;
};
