#include "tests/flight/PathDescentBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"

namespace {

// The path law flies: VNAV on the path, not held level at a step's top of
// descent nor slowing down for a speed restriction.
bool pathLawFlies(const Aircraft& aircraft) {
    const Autopilot* ap = aircraft.autopilot();
    const Fms* fms = aircraft.fms();
    if (!ap || !fms || ap->pitchMode != PITCH_VNAV) return false;
    const VnavPath& f = fms->actVnav;
    return f.phase == VNAV_PATH && !f.todFound && !f.decelerating;
}

}  // namespace

void PathDescentBounds::measure(const Aircraft& aircraft, double now, double altitude, double verticalSpeed,
                                double pitch) {
    const double frameSeconds = lastTime_ < 0 ? 0 : now - lastTime_;
    lastTime_ = now;
    if (!pathLawFlies(aircraft)) return;
    if (start < 0) {
        start = now;
        anchor_ = extreme_ = pitch;
        extremeTime_ = now;
    }
    if (now - start > WINDOW_S || altitude <= FLOOR_FT) return;
    seconds += frameSeconds;

    if (verticalSpeed < steepest) {
        steepest = verticalSpeed;
        steepestTime = now;
    }

    // Turning points with SWING_DEG of hysteresis: the pitch must come back
    // that far from its extreme before the extreme counts as one.
    if (direction_ == 0 && pitch != anchor_) {
        direction_ = pitch > anchor_ ? 1 : -1;
        extreme_ = pitch;
        extremeTime_ = now;
    } else if (direction_ != 0) {
        if ((pitch - extreme_) * direction_ > 0) {
            extreme_ = pitch;
            extremeTime_ = now;
        } else if ((extreme_ - pitch) * direction_ >= SWING_DEG) {
            turningPoint(extremeTime_, extreme_);
            direction_ = -direction_;
            extreme_ = pitch;
            extremeTime_ = now;
        }
    }
    while (!swingEnds_.empty() && swingEnds_.front() < now - SWING_WINDOW_S) swingEnds_.pop_front();
    // The swing under way counts as soon as it is one.
    const int swings = int(swingEnds_.size()) + (std::fabs(extreme_ - anchor_) >= SWING_DEG ? 1 : 0);
    if (swings > mostSwings) {
        mostSwings = swings;
        mostSwingsTime = now;
    }

    const double deviation = std::fabs(double(aircraft.fms()->actVnav.verticalDeviation));
    if (now - start < SETTLE_S) {
        pitchOverDeviation = std::max(pitchOverDeviation, deviation);
    } else {
        settledSeconds += frameSeconds;
        if (deviation > worstDeviation || worstDeviationTime < 0) {
            worstDeviation = deviation;
            worstDeviationTime = now;
        }
    }
}

void PathDescentBounds::turningPoint(double time, double value) {
    if (std::fabs(value - anchor_) >= SWING_DEG) swingEnds_.push_back(time);
    anchor_ = value;
}

std::string PathDescentBounds::report() const {
    if (start < 0) return "path descent                never flown\n";
    char buffer[600];
    std::snprintf(buffer, sizeof buffer,
                  "path descent from %.1f s, %.0f s above %.0f ft measured:\n"
                  "  steepest vertical speed   %.0f fpm at %.1f s (bound %.0f)\n"
                  "  pitch swings of %.1f deg  %d within %.0f s, at %.1f s (bound %d)\n"
                  "  VERT DEV in the pitch-over %.0f ft, once settled %.0f ft at %.1f s over %.0f s (bound %.0f)\n",
                  start, seconds, FLOOR_FT, steepest, steepestTime, STEEPEST_FPM, SWING_DEG, mostSwings,
                  SWING_WINDOW_S, mostSwingsTime, MAX_SWINGS, pitchOverDeviation, worstDeviation, worstDeviationTime, settledSeconds,
                  DEVIATION_FT);
    return buffer;
}

std::string PathDescentBounds::failures(double leastSettledSeconds) const {
    const bool held = start >= 0 && settledSeconds >= leastSettledSeconds && steepest >= STEEPEST_FPM &&
                      mostSwings <= MAX_SWINGS && worstDeviation <= DEVIATION_FT;
    return held ? "" : report();
}
