#pragma once

// One tick of LNAV over the FMS's plans (fms/Lnav.cpp, LnavLegs.cpp,
// LnavHolds.cpp): where the aircraft stands on the active leg of actFpl, the
// sequencing of both plans, and the values of LnavState.
//
// The leg state lives in the legs of actFpl, in fields the plan saves:
//   FlightPlanLeg::carriedValue    the index of the path segment being flown
//   PathSegment::spare             a curve's chord index (0 to 5)
//   FlightPlanLeg::merged          the bypass mark: no path of its own
//   FlightPlanLeg::pathMode        the direct (1) or intercept (2) mark
//   HoldRecord::directToTime       the time stamp of a direct-to or PPOS hold
//   HoldRecord::entered, entryFlown, holdPhase, exitArmed
//                                  the hold's progress round its racetrack

#include <string>

#include "nav/FlightPlan.h"
#include "nav/PathSegment.h"

class Fms;
struct LnavState;

// What LNAV reads of the aircraft this tick.
struct LnavInputs {
    double latitude = 0.0;  // degrees, the FMS present position
    double longitude = 0.0;
    // The FMS's own IRS (0 while absent): degrees true unless said, kt.
    double trueTrack = 0.0;
    double magneticTrack = 0.0;
    double trueHeading = 0.0;
    double irsGroundSpeed = 0.0;
    double rollRate = 0.0;  // degrees a second, the autopilot's fastest roll (0 without one)
    double rollLag = 0.0;   // seconds the bank trails the roll command while rolling
    double bank = 0.0;      // degrees, the IRS's, left wing down positive
    double variation = 0.0;  // east positive
    double gpsGroundSpeed = 0.0;
    double altitude = 0.0;  // ft, the air data's
    bool inAir = false;
    bool lnavEngaged = false;  // the autopilot's roll mode is LNAV
};

// The present position against the great circle from a to b, NM: cross-track
// positive to the right, along-track negative behind a.
struct LinePosition {
    double crossTrack = 0.0;
    double alongTrack = 0.0;
    double length = 0.0;

    // A line of no length is passed as soon as it is reached.
    bool hasLength() const { return length > 0.0; }
    double fraction() const { return hasLength() ? alongTrack / length : 1.0; }
};
LinePosition measureOnLine(double aLatitude, double aLongitude, double bLatitude, double bLongitude,
                           double latitude, double longitude);
// The great circle's course (true, [0, 360)) at a fraction of the way from a
// to b, held within the line.
double courseAtFraction(double aLatitude, double aLongitude, double bLatitude, double bLongitude, double fraction);

class LnavTick {
public:
    LnavTick(Fms& fms, const LnavInputs& in);

    // Steps 2 to 5 of the tick; the caller has checked that LNAV may run.
    void run();

    // Step 10: sequences both plans when the rules allow; true when done.
    bool sequence();

private:
    // ---- fms/Lnav.cpp ----
    // Step 4 by the active leg's kind; false when the tick ends with it.
    bool activeLeg();
    void endOfRoute();
    void discontinuity();
    void manualTermination();
    // Step 1.5: the time to go at the ground speed, and the leg times.
    void finishTick(double plannedSpeed);
    // Along-track distance of the present position on the great circle from
    // the active leg's start to its fix (0 on a line of no length).
    double alongActiveLeg() const;
    bool postAndLeave(const char* message);
    // An altitude leg just passed ends where the aircraft is: the plan's
    // paths are laid again from there.
    void endClimbLegHere(FlightPlan& plan, int passed) const;
    // LNAV engaged after the climb leg before the active leg was passed, the
    // turn after it not yet flown: that leg ends here instead.
    void beginTurnAfterClimbHere();
    // The active leg is flown from its first straight piece on: the turn it
    // starts with, laid over the fix just passed, is passed by.
    void passStartTurn(FlightPlan& plan) const;
    // EXEC laid the turn at the active leg's end again while it was flown:
    // off its new arc, the fix is passed and the next leg's line captured.
    // True when the leg was sequenced.
    bool turnPassedBy();

    // ---- fms/LnavLegs.cpp ----
    // Each returns false when the tick ends with it (the leg was sequenced).
    bool regularLeg();
    void curvedSegment(PathSegment& segment);
    void straightSegment(PathSegment& segment);
    // How far before its end a straight piece hands over to the next piece, NM.
    double straightHandover() const;
    // How far (NM) the roll into the bank of a turn of the radius (NM) is
    // begun before the turn, centred on its start; 0 without a roll rate.
    double turnRollDistance(double radius) const;
    // The curve flown is followed by a straight piece of the leg: a whole
    // turn the leg starts with, or the second half of a fly-by turn (the
    // leg's first segment).
    bool endsOnStraight() const;
    // What is left of the curve is no more than the roll out of its bank.
    bool rollsOutBefore(const PathSegment& curve) const;
    bool arcLeg();
    bool interceptLeg();
    // Step 11 on a curve of positive radius.
    void arcSteer(double centreLatitude, double centreLongitude, double radius, bool right);
    bool allowsCapture() const;
    // Distance and bearing to a fix, the identifier of the active waypoint.
    void aimAt(const Waypoint& fix, const std::string& ident);
    // The segment index the leg keeps, held at 0 or above.
    int segmentIndex();
    bool sequenceNow();
    // No piece of the leg's path with a length follows the one flown.
    bool isLastPiece() const;

    // ---- fms/LnavHolds.cpp ----
    bool hold();
    // False when there is no entry left to fly: the hold is entered.
    bool holdEntry();
    void holdTurn();
    // The first half of the exit turn, after the inbound side; false once
    // the hold is sequenced at its end.
    bool holdExit();
    bool holdSide();

    Fms& fms_;
    const LnavInputs& in_;
    LnavState& l_;
    FlightPlan& plan_;
    FlightPlanLeg* leg_ = nullptr;  // the active leg of actFpl
};
