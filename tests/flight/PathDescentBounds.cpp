/*
 * Watches VNAV's path descent, frame by frame, against fixed bounds. The free helpers read the
 * autopilot and FMS: whether the path law flies, the next AT constraint's angle, the nominal rate
 * along it and VNAV's target airspeed. SpeedOverTarget turns IAS into knots over that target,
 * leaving out a step down of the target until the aircraft has slowed through it.
 * PathDescentBounds::measure is fed once per timer call, in rising time, and keeps running
 * extremes in public fields; report formats them, and failures returns that report only when a
 * bound broke or too little settled time was seen.
 */
#include "tests/flight/PathDescentBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Units.h"
#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"
#include "tests/support/FmsSetup.h"

bool pathLawFlies(const Aircraft& aircraft) {
    const Autopilot* ap = aircraft.autopilot();
    const Fms* fms = aircraft.fms();
    // A missing autopilot or FMS, or any pitch mode but VNAV, counts as the path law not flying.
    if (!ap || !fms || ap->pitchMode != PITCH_VNAV) return false;
    const VnavPath& f = fms->actVnav;
    return f.phase == VNAV_PATH && !f.todFound && !f.decelerating;
}

double nextConstraintAngle(const FlightPlan& plan) {
    const int l = plan.nextAtConstraintLeg();
    // An index outside the plan's legs, such as a negative one, gives 0 degrees.
    return l >= 0 && l < plan.legCount() ? plan.legs[std::size_t(l)].vnav.pathAngle : 0.0;
}

double deviationLineAngle(const Aircraft& aircraft) {
    const Fms& fms = *aircraft.fms();
    const double angle = fms.actVnav.deviationAngle;
    // A NaN or infinite angle from VNAV falls back to the next AT constraint's angle.
    return std::isfinite(angle) ? angle : nextConstraintAngle(fms.route.actFpl);
}

double nominalPathRate(const Aircraft& aircraft, double angle) {
    const double feetPerMinute = knotsToFeetPerMinute(gpsGroundSpeed(&aircraft));
    // Both terms are negative going down, so min keeps the steeper. At 20000 fpm of ground speed
    // along 3 degrees the rate is about -1048 fpm and is kept; at 15000 fpm it is about -786, so
    // -1000 is returned.
    return std::min(-feetPerMinute * std::tan(angle * M_PI / 180), PathDescentBounds::SHALLOWEST_NOMINAL_FPM);
}

double vnavTargetCas(const VnavPath& path, double altitude) {
    return path.targetIsCas ? double(path.targetCas) : casFromMach(path.targetMach, altitude);
}

double SpeedOverTarget::measure(double now, double ias, double target) {
    // Without a target or IAS the step memory is dropped, so the next finite target starts fresh.
    if (!std::isfinite(target) || !std::isfinite(ias)) {
        allowance_ = 0;
        last_ = NAN;
        return NAN;
    }
    if (std::isfinite(last_) && target < last_) {
        // The excused part is capped at the old target: last 296, target 291, IAS 296 gives 5 kt
        // and a result of 0.
        allowance_ = std::max(allowance_, std::min(ias, last_) - target);
        stepTime_ = now;
    }
    // Once the settle time has passed since the last step down, any speed still over the target
    // counts.
    if (now - stepTime_ >= settleSeconds_) allowance_ = 0;
    // The allowance only shrinks as IAS falls: at 293 kt it becomes 2, and a climb back to 295
    // then counts 2 kt.
    allowance_ = std::clamp(ias - target, 0.0, allowance_);
    last_ = target;
    return ias - target - allowance_;
}

bool PathDescentBounds::changed(const Aircraft& aircraft) {
    const Fms& fms = *aircraft.fms();
    const FlightPlan& plan = fms.route.actFpl;
    const double angle = nextConstraintAngle(plan);
    // The first call after the path law stopped flying counts as a change, so settling restarts.
    const bool different = !flying_ || plan.activeLegIndex != leg_ || fms.actVnav.targetAltitude != target_ ||
                           std::fabs(angle - angle_) > SAME_PATH_ANGLE_DEG;
    leg_ = plan.activeLegIndex;
    target_ = fms.actVnav.targetAltitude;
    // Compared with the previous call's angle, not the one at the last change.
    angle_ = angle;
    return different;
}

void PathDescentBounds::measure(const Aircraft& aircraft, double now, double altitude, double verticalSpeed,
                                double pitch) {
    // The first call adds no time.
    const double frameSeconds = lastTime_ < 0 ? 0 : now - lastTime_;
    lastTime_ = now;
    const double ias = double(indicatedAirspeed(&aircraft));
    const double target = aircraft.fms() ? vnavTargetCas(aircraft.fms()->actVnav, altitude) : NAN;
    // Fed before the flying check, so its step memory follows the target even while not watched.
    const double over = overTarget_.measure(now, ias, target);
    const bool flies = pathLawFlies(aircraft) && altitude > floor_;
    if (!flies) {
        flying_ = false;
        return;
    }
    if (start < 0) start = now;
    if (changed(aircraft)) {
        changeTime_ = now;
        ++changes;
    }
    flying_ = true;
    seconds += frameSeconds;

    const Fms& fms = *aircraft.fms();
    // Both rates are negative in a descent: -2000 fpm against -1500 gives a share of 1.33.
    const double share = verticalSpeed / nominalPathRate(aircraft, nextConstraintAngle(fms.route.actFpl));
    steepest = std::min(steepest, verticalSpeed);
    if (share > steepestShare) {
        steepestShare = share;
        steepestTime = now;
    }

    pitchSwings_.add(now, pitch);
    const int swings = pitchSwings_.count(now);
    if (swings > mostSwings) {
        mostSwings = swings;
        mostSwingsTime = now;
    }

    const VnavPath& f = fms.actVnav;
    if (!messageShown(fms, "DRAG REQUIRED") && over > mostOver) {
        mostOver = over;
        mostOverTime = now;
    }

    const double deviation = std::fabs(double(f.verticalDeviation));
    if (now - start < SETTLE_S) pitchOverDeviation = std::max(pitchOverDeviation, deviation);
    if (now - changeTime_ >= SETTLE_S) {
        settledSeconds += frameSeconds;
        // The negative time lets the first settled sample in even at 0 ft.
        if (deviation > worstDeviation || worstDeviationTime < 0) {
            worstDeviation = deviation;
            worstDeviationTime = now;
        }
    }
}

std::string PathDescentBounds::report() const {
    if (start < 0) return "path descent                never flown\n";
    char buffer[900];
    std::snprintf(buffer, sizeof buffer,
                  "path descent from %.1f s, %.0f s above %.0f ft measured, %d changes of phase or path:\n"
                  "  steepest vertical speed   %.0f fpm, %.2f of the nominal rate at %.1f s (bound %.2f)\n"
                  "  pitch swings of %.1f deg  %d within %.0f s, at %.1f s (bound %d)\n"
                  "  IAS over the target       %.1f kt without DRAG REQUIRED at %.1f s (bound %.0f)\n"
                  "  VERT DEV in the pitch-over %.0f ft, once settled %.0f ft at %.1f s over %.0f s (bound %.0f)\n",
                  start, seconds, floor_, changes, steepest, steepestShare, steepestTime, STEEPEST_SHARE, SWING_DEG,
                  mostSwings, SWING_WINDOW_S, mostSwingsTime, MAX_SWINGS, mostOver, mostOverTime, OVER_TARGET_KT,
                  pitchOverDeviation, worstDeviation, worstDeviationTime, settledSeconds, DEVIATION_FT);
    return buffer;
}

std::string PathDescentBounds::failures(double leastSettledSeconds) const {
    const bool held = start >= 0 && settledSeconds >= leastSettledSeconds && steepestShare <= STEEPEST_SHARE &&
                      mostSwings <= MAX_SWINGS && mostOver <= OVER_TARGET_KT && worstDeviation <= DEVIATION_FT;
    // An empty string means every bound held.
    return held ? "" : report();
}
