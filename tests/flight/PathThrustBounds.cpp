/*
 * Folds each timer frame into worst-case autothrottle figures while the path law flies. measure
 * notices a new segment, counts A/T mode changes and N1 swings over a sliding window, and tracks
 * the extremes of speed error. report formats these figures and failures checks them against the
 * bounds.
 */
#include "tests/flight/PathThrustBounds.h"

#include <cmath>
#include <cstdio>

#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "tests/flight/PathDescentBounds.h"

void PathThrustBounds::measure(const Aircraft& aircraft, double now, double n1, double ias) {
    // The first call measures no time, since there is no earlier frame.
    const double frameSeconds = lastTime_ < 0 ? 0 : now - lastTime_;
    lastTime_ = now;
    const Autopilot* ap = aircraft.autopilot();
    const int previousAtMode = atMode_;
    // This is updated before the early return, so previousAtMode is always the last frame's mode,
    // or -1 without an autopilot.
    atMode_ = ap ? ap->atMode : -1;
    if (!pathLawFlies(aircraft)) {
        onSegment_ = false;
        return;
    }
    const Fms& fms = *aircraft.fms();
    const FlightPlan& plan = fms.route.actFpl;
    const int leg = plan.nextAtConstraintLeg();
    const double angle = nextConstraintAngle(plan);
    // A new segment starts when the watch was off, the next AT constraint leg changes, or the
    // angle moves by more than SAME_PATH_ANGLE_DEG. Its first frame adds no seconds and counts no
    // mode change.
    if (!onSegment_ || leg != constraintLeg_ || std::fabs(angle - pathAngle_) > SAME_PATH_ANGLE_DEG) {
        // A segment's watch starts with the mode the change of phase gave.
        onSegment_ = true;
        constraintLeg_ = leg;
        pathAngle_ = angle;
        ++segments;
        modeChanges_.clear();
        n1Swings_.restart();
    } else {
        seconds += frameSeconds;
        // RETARD followed by ARM is skipped, so a retard counts as one change.
        if (atMode_ != previousAtMode && !(previousAtMode == AT_RETARD && atMode_ == AT_ARM))
            modeChanges_.push_back(now);
    }

    while (!modeChanges_.empty() && modeChanges_.front() < now - WINDOW_S) modeChanges_.pop_front();
    if (int(modeChanges_.size()) > mostModeChanges) {
        mostModeChanges = int(modeChanges_.size());
        mostModeChangesTime = now;
    }
    n1Swings_.add(now, n1);
    const int swings = n1Swings_.count(now);
    if (swings > mostN1Swings) {
        mostN1Swings = swings;
        mostN1SwingsTime = now;
    }

    // over is negative when slow: 230 kt against a 250 kt target gives -20, exactly the BELOW_KT
    // bound.
    const double over = ias - vnavTargetCas(fms.actVnav, ap->altitude);
    // The time check makes the first frame's value stick whatever its sign.
    if (over < slowest || slowestTime < 0) {
        slowest = over;
        slowestTime = now;
    }
    if (ap->atMode == AT_FMC_SPD && (over > fastest || fastestTime < 0)) {
        fastest = over;
        fastestTime = now;
    }
}

std::string PathThrustBounds::report() const {
    if (segments == 0) return "thrust on the path          never flown\n";
    char buffer[600];
    std::snprintf(buffer, sizeof buffer,
                  "thrust on the path, %d segment(s), %.0f s measured:\n"
                  "  A/T mode changes          %d within %.0f s, at %.1f s (bound %d)\n"
                  "  N1 swings of %.0f %%        %d within %.0f s, at %.1f s (bound %d)\n"
                  "  IAS less the target       %+.1f kt at %.1f s (bound -%.0f), in FMC SPD %+.1f kt at %.1f s "
                  "(bound +%.0f)\n",
                  segments, seconds, mostModeChanges, WINDOW_S, mostModeChangesTime, MAX_MODE_CHANGES, N1_SWING_PCT,
                  mostN1Swings, WINDOW_S, mostN1SwingsTime, MAX_N1_SWINGS, slowest, slowestTime, BELOW_KT, fastest,
                  fastestTime, ABOVE_KT);
    return buffer;
}

std::string PathThrustBounds::failures(double leastSeconds) const {
    // Every figure and the measured time must hold; any miss returns the whole report.
    const bool held = seconds >= leastSeconds && mostModeChanges <= MAX_MODE_CHANGES &&
                      mostN1Swings <= MAX_N1_SWINGS && slowest >= -BELOW_KT && fastest <= ABOVE_KT;
    return held ? "" : report();
}
