#pragma once

#include <limits>
#include <string>

// One altitude constraint's crossing judged against what the geometry
// allowed. From where the aircraft stood when the constraint became the
// next one (or VNAV was engaged, or the route last changed), the path law
// can descend at most PATH_CORRECTION_FPM beyond the path's rate, and it
// gets there from the vertical speed it had at the autopilot's own pitch-over
// rate: a descent to the ceiling that asks more than that was not allowed. A
// constraint the geometry allowed counts as missed when it is missed; one it
// did not allow counts only without an alert (DES PATH UNACHIEVABLE, DRAG
// REQUIRED or UNABLE NEXT ALTITUDE) within ALERT_WITHIN_S of the moment it
// stopped being allowed and before the fix, nor where DRAG REQUIRED asked
// for drag before the fix and the crew gave none while it was shown: the
// path law holds the speed within its room over the target and hands the
// rest to the crew. Drag refused excuses no more of a miss than the height
// the crew put the aircraft above the path (the least it was above since
// VNAV was engaged or the route last changed): a path that runs away from
// an aircraft flying it is no crew's doing. A floor above is climbed to at
// what the thrust gives, which the watch does not know: missed, it counts
// unless an alert was shown before the fix.
class ConstraintCrossing {
public:
    static constexpr double PATH_CORRECTION_FPM = 2000;
    static constexpr double ALERT_WITHIN_S = 5;

    // Where the aircraft stood at `now` (s).
    struct Start {
        double now = 0;
        double aboveCeilingFt = 0;   // above the constraint's ceiling; negative below it
        double belowFloorFt = 0;     // below its floor; negative above it
        double distanceNm = 0;       // to its fix along the route
        double groundSpeedKt = 0;
        double verticalSpeedFpm = 0; // negative down
        double nominalFpm = 0;       // the path's rate, negative down
        double pitchOverFpmPerS = 0; // how fast the V/S changes at the pitch-over rate
    };

    // Judged anew from here.
    void reference(const Start& s);
    // An alert shown at `now`.
    void alert(double now);
    // DRAG REQUIRED shown at `now`, the speed brake out or not.
    void dragAsked(double now, bool speedBrakeOut);
    // An engine out at `now`. A climb constraint's prediction, and so
    // UNABLE NEXT ALTITUDE, counts on both engines: a climb missed with one
    // out is the lost engine's, not the law's (its climb has its own figures).
    void engineOut(double now);
    // ft counted as missed when the fix is passed at `altitude` (ft) and
    // `now`, the band low to high, the crew's height above the path
    // `crewAboveFt` (infinite where no path was flown since).
    double missed(double low, double high, double altitude, double now,
                  double crewAboveFt = std::numeric_limits<double>::infinity()) const;

    bool judged() const { return judged_; }
    const Start& start() const { return start_; }  // where it was last judged from
    bool allowed() const { return allowed_; }
    bool climb() const { return climb_; }
    double askedFpm() const { return askedFpm_; }   // the descent asked for once the pitch-over is done
    double limitFpm() const { return limitFpm_; }   // the most the correction allows
    // Where it was judged from and what the geometry allowed, for a report.
    std::string describe() const;
    // s from the moment the geometry stopped allowing the constraint to the
    // first alert after it; negative none.
    double alertAfter() const { return alertAt_ < 0 ? -1 : alertAt_ - since_; }

    // The steady descent (fpm, positive down) that loses `heightFt` within
    // `seconds`, reached from `verticalSpeedFpm` at `rateFpmPerS`; infinite
    // where no steady rate can.
    static double askedDescent(double heightFt, double seconds, double verticalSpeedFpm, double rateFpmPerS);

private:
    Start start_;
    bool judged_ = false;
    bool allowed_ = true;
    bool climb_ = false;
    double askedFpm_ = 0, limitFpm_ = 0;
    double since_ = 0;     // when it was last judged
    double alertAt_ = -1;  // the first alert since then, s
    double dragAskedAt_ = -1;  // DRAG REQUIRED first shown since then, s
    bool dragGiven_ = false;   // the speed brake out while it was shown
    bool engineOut_ = false;   // an engine out since then
};
