/*
 * Judges one altitude constraint's crossing: reference fixes from a Start whether the geometry
 * allowed the descent and opens the window that later events must fall in, alert, dragAsked and
 * engineOut record those events only at or after that window's start, and missed turns the
 * altitude over the fix into the feet that count, excusing a miss by the events recorded.
 */
#include "tests/flight/ConstraintCrossing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

double ConstraintCrossing::askedDescent(double heightFt, double seconds, double verticalSpeedFpm,
                                        double rateFpmPerS) {
    const double infinite = std::numeric_limits<double>::infinity();
    // No time left (or none known): any height above the ceiling needs an infinite rate.
    if (!(seconds > 0)) return heightFt > 0 ? infinite : 0.0;
    const double feetMinutes = 60 * heightFt;  // ft x s/min
    // No ramp: the steady rate is the height over the time, e.g. 1000 ft in 60 s gives 60000 / 60
    // = 1000 fpm.
    if (!(rateFpmPerS > 0)) return feetMinutes / seconds;
    // Down positive. Ramped by d to the steady rate, the height lost over
    // the time is u0 T +- (d T - d^2 / 2a): a quadratic in d.
    const double u0 = -verticalSpeedFpm;
    // Feet x s/min beyond what holding u0 for the whole time already loses; its sign picks
    // steepening or shallowing.
    const double steeper = feetMinutes - u0 * seconds;
    const double a = rateFpmPerS, t = seconds;
    const double discriminant = a * a * t * t - 2 * a * std::fabs(steeper);
    // Even the ramp alone overshoots the time: no steady rate fits.
    if (discriminant < 0) return steeper > 0 ? infinite : 0.0;
    // Example: 1000 ft in 60 s from level at 100 fpm/s: steeper 60000, discriminant 24000000, d =
    // 6000 - 4899 = 1101 fpm.
    const double d = a * t - std::sqrt(discriminant);
    return steeper > 0 ? u0 + d : std::max(u0 - d, 0.0);
}

void ConstraintCrossing::reference(const Start& s) {
    // Zero ground speed gives zero seconds, so any height above the ceiling asks an infinite rate.
    const double seconds = s.groundSpeedKt > 0 ? s.distanceNm / s.groundSpeedKt * 3600 : 0.0;
    askedFpm_ = s.aboveCeilingFt > 0
                    ? askedDescent(s.aboveCeilingFt, seconds, s.verticalSpeedFpm, s.pitchOverFpmPerS)
                    : 0.0;
    // nominalFpm is negative down, so a path of -1500 fpm allows up to 3500 fpm.
    limitFpm_ = -s.nominalFpm + PATH_CORRECTION_FPM;
    const bool climb = s.belowFloorFt > 0;
    // A constraint below its floor is a climb and is never counted as allowed.
    const bool allowed = !climb && askedFpm_ <= limitFpm_;
    // Not allowed already, it stopped being allowed back then.
    if (allowed || !judged_ || allowed_ || climb != climb_) {
        since_ = s.now;
        alertAt_ = -1;
        dragAskedAt_ = -1;
        dragGiven_ = false;
        engineOut_ = false;
    }
    allowed_ = allowed;
    climb_ = climb;
    judged_ = true;
    start_ = s;
}

void ConstraintCrossing::alert(double now) {
    if (judged_ && alertAt_ < 0 && now >= since_) alertAt_ = now;
}

void ConstraintCrossing::engineOut(double now) {
    if (judged_ && now >= since_) engineOut_ = true;
}

void ConstraintCrossing::dragAsked(double now, bool speedBrakeOut) {
    if (!judged_ || now < since_) return;
    if (dragAskedAt_ < 0) dragAskedAt_ = now;
    dragGiven_ = dragGiven_ || speedBrakeOut;
}

double ConstraintCrossing::missed(double low, double high, double altitude, double now,
                                  double crewAboveFt) const {
    const double off = std::max({low - altitude, altitude - high, 0.0});
    if (!judged_) return off;
    // A descent's alert must come within ALERT_WITHIN_S of the window's start; a climb's may come
    // any time, but always before the fix.
    const bool announced = alertAt_ >= 0 && (climb_ || alertAt_ - since_ <= ALERT_WITHIN_S) && alertAt_ <= now;
    if (!allowed_ && announced) return 0.0;
    if (climb_ && engineOut_) return 0.0;
    const bool dragRefused = dragAskedAt_ >= 0 && dragAskedAt_ <= now && !dragGiven_;
    // Refused drag excuses at most the crew's height above the path, never a negative amount.
    if (allowed_ && dragRefused) return std::max(off - std::max(crewAboveFt, 0.0), 0.0);
    return off;
}

std::string ConstraintCrossing::describe() const {
    const Start& s = start_;
    const double aboveBand = s.aboveCeilingFt > 0 ? s.aboveCeilingFt : s.belowFloorFt > 0 ? -s.belowFloorFt : 0.0;
    char text[200];
    std::snprintf(text, sizeof text,
                  "from %.0f ft above its band %.1f NM out at %.0f kt and %.0f fpm (%.0f fpm/s): %.0f fpm asked "
                  "of %.0f, ",
                  aboveBand, s.distanceNm, s.groundSpeedKt, s.verticalSpeedFpm, s.pitchOverFpmPerS, askedFpm_,
                  limitFpm_);
    // Copied out before text is reused for the alert delay below.
    std::string judged = text;
    if (!judged_) return "not judged";
    if (climb_)
        return judged + (engineOut_ ? "a climb, an engine out" : alertAt_ < 0 ? "a climb, no alert" : "a climb, alerted");
    if (allowed_) return judged + (dragAskedAt_ >= 0 && !dragGiven_ ? "allowed, drag asked and not given" : "allowed");
    if (alertAt_ < 0) return judged + "not allowed, no alert";
    std::snprintf(text, sizeof text, "not allowed, alert after %.1f s", alertAfter());
    return judged + text;
}
