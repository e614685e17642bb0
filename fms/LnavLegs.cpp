// LNAV on the legs of a path: straight pieces, the curves of fly-by turns
// flown on their chords or steered as arcs, DME arcs (AF) and intercept legs
// flown as rhumb lines; the capture test and the arc steering they share.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/MathUtil.h"
#include "core/Units.h"
#include "fms/Fms.h"
#include "fms/LnavTick.h"
#include "guidance/Autopilot.h"
#include "guidance/LnavCapture.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "nav/PlanServices.h"
#include "nav/RhumbNav.h"

namespace {

// Within this cross-track error any leg may be captured, NM.
constexpr double LEG_CAPTURE_DISTANCE = 3.0;
// Curves of shorter legs are flown as straight pieces, NM.
constexpr double CHORD_LEG_LENGTH = 3.0;
// Arc steering takes over within this cross-track error (NM) and track error (degrees).
constexpr double ARC_STEERING_CROSS_TRACK = 1.0;
constexpr double ARC_STEERING_TRACK_ERROR = 50.0;
// A straight piece that is not the leg's last hands over this close to its
// end to another straight piece, NM; to a turn, by the roll into its bank.
constexpr double STRAIGHT_HANDOVER = 0.4;
// A climb leg without an at-or-above altitude ends this close below its
// altitude, or anywhere above it, ft.
constexpr double ALTITUDE_TOLERANCE = 20.0;
// Steering gains per NM of cross-track error.
constexpr double GAIN_STRAIGHT = 0.25;
constexpr double GAIN_CHORD = 0.5;
// A curve's six chords: 0 from its start to the first arc point, 5 from the
// fifth to its end. On a leg's first segment (the second half of the turn
// onto it) the next segment takes over after the fourth, unless that is the
// leg's straight or the same turn's next half: below.
constexpr int LAST_CHORD = 5;
constexpr int LAST_CHORD_OF_FIRST_SEGMENT = 3;
// A turn that ends on a straight piece is flown on its arc until the roll
// out of its bank, whether the second half of a fly-by turn, the turn a
// direct leg starts with or a whole turn after a fly-over fix or a climb:
// handed to the straight's steering a sixth of the turn early, the track law
// flew that sixth as an intercept of the line from inside it (0.23 NM inside
// after a go-around's 178-degree turn), rolled through the line and
// reversed its bank; a fly-by's second half ran 0.16 NM beyond the next leg
// at 400 kt, a direct leg's turn of 110 degrees at FL220 0.2 NM beyond.
// A turn laid again while flown is flown on its arc when the aircraft is
// this close to it (NM); else as a capture of the next leg's line.
constexpr double RELAID_TURN_ON_ARC = 0.1;
// Nor when short of its start by more than this, degrees round it, nor
// with the track this far from its tangent, degrees.
constexpr double RELAID_TURN_SHORT = 2.0;
constexpr double RELAID_TURN_TRACK = 3.0;
// An intercept leg's fix passed this far off its line (NM), now or as far
// on along the track flown as the arc's law takes to take up the track
// error (the capture still turning onto it): the turn laid over the fix is
// out of the arc law's reach. That time (seconds at the ground speed, kt)
// grows with the speed, as the turn rate of a bank falls: at M.78, 12
// degrees off over the fix carried the aircraft 1 NM outside the arc,
// where at 250 kt 20 degrees were taken up on it.
constexpr double INTERCEPT_PASSED_OFF = 0.5;
constexpr double INTERCEPT_PASSED_SECONDS = 10.0, INTERCEPT_PASSED_SPEED = 300.0;
// Turn rate of a curve: GS in knots, the radius in feet.
constexpr double TURN_RATE_FACTOR = 96.7;

const FlightPlanLeg* activeLegOf(const FlightPlan& plan) {
    const int i = plan.activeLegIndex;
    return i >= 0 && i < plan.legCount() ? &plan.legs[i] : nullptr;
}

double steeringFor(double crossTrack, double gain) { return clampBetween(-1.0, 1.0, -gain * crossTrack); }

// The first turn of a leg's start turn (laid over the fix before it, after
// the roll-in's straight); none without one.
const PathSegment* startTurnOf(const FlightPlanLeg& leg) {
    const std::size_t pieces = std::min(leg.path.size(), std::size_t(std::max(leg.startTurnPieces, 0)));
    for (std::size_t k = 0; k < pieces; ++k)
        if (leg.path[k].turnDirection != TURN_NONE) return leg.path[k].radius > 0.0 ? &leg.path[k] : nullptr;
    return nullptr;
}

// Degrees the track turns, right positive, beyond what it would have turned
// arriving wings level, as the bank flown (degrees, right positive) is rolled
// to a turn's (the same) at the roll rate (degrees a second) after the lag
// (s): a capture turn still rolling out the other way turns on away from the
// turn ahead while it rolls through level.
double turnBeyondLevelArrival(double groundSpeed, double bank, double turnBank, double rollRate, double lag) {
    if (!(rollRate > 0.0) || !(groundSpeed > 0.0) || !std::isfinite(bank)) return 0.0;
    const auto rate = [groundSpeed](double b) {
        const double radius = radiusForBank(groundSpeed, b);
        return radius > 0.0 ? std::copysign(groundSpeed / SECONDS_PER_HOUR / radius * NAV_RAD_TO_DEG, b) : 0.0;
    };
    const double rolled = std::fabs(bank - turnBank) / rollRate, rolledFromLevel = std::fabs(turnBank) / rollRate;
    return rate(bank) * (lag + rolled / 2.0) - rate(turnBank) * (rolled - rolledFromLevel) / 2.0;
}

// The ends of a curve's chord.
void chordEnds(const PathSegment& s, int chord, double& aLatitude, double& aLongitude, double& bLatitude,
               double& bLongitude) {
    aLatitude = chord == 0 ? s.startLatitude : s.arcPoints[chord - 1][0];
    aLongitude = chord == 0 ? s.startLongitude : s.arcPoints[chord - 1][1];
    bLatitude = chord == LAST_CHORD ? s.endLatitude : s.arcPoints[chord][0];
    bLongitude = chord == LAST_CHORD ? s.endLongitude : s.arcPoints[chord][1];
}

}  // namespace

int LnavTick::segmentIndex() {
    // A damaged saved index never reads before the path.
    if (leg_->carriedValue < 0) leg_->carriedValue = 0;
    return leg_->carriedValue;
}

bool LnavTick::isLastPiece() const {
    // Pieces of no length after it (a leg of a multiple of 20 NM ends with
    // one) do not count: the fix is still where this one ends.
    for (std::size_t k = std::size_t(leg_->carriedValue) + 1; k < leg_->path.size(); ++k)
        if (segmentLength(leg_->path[k]) > 0.0) return false;
    return true;
}

bool LnavTick::sequenceNow() {
    if (!sequence()) return false;
    l_.segmentChanged = 1;
    return true;
}

void LnavTick::aimAt(const Waypoint& fix, const std::string& ident) {
    const GcNav here(in_.latitude, in_.longitude);
    l_.distanceToGo = here.distanceTo(fix.latitude, fix.longitude);
    l_.bearingToWaypoint = normalize360(here.courseTo(fix.latitude, fix.longitude));
    l_.ident = ident;
}

void LnavTick::arcSteer(double centreLatitude, double centreLongitude, double radius, bool right) {
    const GcNav centre(centreLatitude, centreLongitude);
    const double distance = centre.distanceTo(in_.latitude, in_.longitude);
    const double track = normalize360(centre.courseTo(in_.latitude, in_.longitude) + (right ? 90.0 : -90.0));
    l_.legCourse = l_.desiredTrack = track;
    l_.desiredTrackMag = normalize360(track - in_.variation);
    l_.crossTrack = right ? radius - distance : distance - radius;
    l_.steering = steeringFor(l_.crossTrack, GAIN_STRAIGHT);
    const double gs = in_.irsGroundSpeed;
    const double bank = bankForTurn(gs, radius);
    l_.bankAngle = right ? -bank : bank;
    const double rate = gs * TURN_RATE_FACTOR / (radius * FEET_PER_NM);
    l_.turnRate = right ? rate : -rate;
    l_.arcSteering = 1;
}

bool LnavTick::allowsCapture() const {
    if (std::fabs(l_.crossTrack) <= LEG_CAPTURE_DISTANCE) return true;
    if (std::fabs(headingDelta(float(in_.trueHeading), float(leg_->course))) >= 90.0f) return false;
    // Beyond 3 NM only the present position's place along the leg counts.
    const Waypoint start = plan_.legStartFix(plan_.activeLegIndex);
    const LinePosition p = measureOnLine(start.latitude, start.longitude, leg_->wpt.latitude, leg_->wpt.longitude,
                                         in_.latitude, in_.longitude);
    return p.hasLength() && p.alongTrack >= 0.0 && p.alongTrack < p.length;
}

bool LnavTick::regularLeg() {
    l_.interceptWarn = leg_->trmLeg.legType != LEG_PI;
    const int index = segmentIndex();
    if (leg_->path.empty() || index >= int(leg_->path.size())) {
        sequenceNow();
        return false;
    }
    if (fms_.turnLaidAgain) {
        fms_.turnLaidAgain = false;
        if (turnPassedBy()) return false;
    }

    // The active waypoint: the first leg from here on that is not bypassed.
    const FlightPlanLeg* target = nullptr;
    for (int i = plan_.activeLegIndex; i < plan_.legCount() && !target; ++i)
        if (!plan_.legs[i].merged) target = &plan_.legs[i];
    const Waypoint& waypoint = target ? target->wpt : plan_.dest;
    aimAt(leg_->wpt, target && target->isManualTermination() ? std::string() : waypoint.ident);

    PathSegment& segment = leg_->path[index];
    // Whether a turn is flown as chords goes by how far apart the fixes are,
    // not by a bypassed leg's stretch of the way.
    if (segment.turnDirection != TURN_NONE && plan_.fixToFixDistance(plan_.activeLegIndex) >= CHORD_LEG_LENGTH)
        curvedSegment(segment);
    else
        straightSegment(segment);

    l_.captureAllowed = leg_->trmLeg.legType == LEG_PI || allowsCapture();

    bool done;
    if (leg_->endsAtAltitude()) {
        // A climb is over once its altitude is reached or lies below, whatever
        // kind the data gives it: begun above an "at" altitude (a go-around
        // above the missed approach's first altitude) the leg was flown on
        // for good, never within its window. An "at or above" altitude is
        // reached at it, any other within the window below it.
        const double altitude = leg_->vnav.altitude;
        done = leg_->vnav.altitudeType == ALTITUDE_AT_OR_ABOVE ? in_.altitude >= altitude
                                                               : in_.altitude > altitude - ALTITUDE_TOLERANCE;
    } else if (!leg_->merged) {
        done = leg_->carriedValue >= int(leg_->path.size());
    } else if (FlightPlan::BypassSpan span; plan_.bypassSpan(plan_.activeLegIndex, span)) {
        // A bypassed fix is passed abeam on the way laid, where the distances
        // flown pass it.
        done = plan_.passedAbeam(plan_.activeLegIndex, in_.latitude, in_.longitude);
    } else {
        // A bypassed fix is passed abeam, on the way to the next fix flown.
        const Waypoint start = plan_.legStartFix(plan_.activeLegIndex);
        const LinePosition here =
            measureOnLine(start.latitude, start.longitude, waypoint.latitude, waypoint.longitude, in_.latitude,
                          in_.longitude);
        const LinePosition fix = measureOnLine(start.latitude, start.longitude, waypoint.latitude,
                                               waypoint.longitude, leg_->wpt.latitude, leg_->wpt.longitude);
        done = here.alongTrack >= fix.alongTrack;
    }
    return !(done && sequenceNow());
}

void LnavTick::curvedSegment(PathSegment& segment) {
    const LinePosition whole = measureOnLine(segment.startLatitude, segment.startLongitude, segment.endLatitude,
                                             segment.endLongitude, in_.latitude, in_.longitude);
    bool advance = whole.fraction() >= 1.0;

    const int chord = std::clamp(segment.spare, 0, LAST_CHORD);
    double aLat, aLon, bLat, bLon;
    chordEnds(segment, chord, aLat, aLon, bLat, bLon);
    const LinePosition p = measureOnLine(aLat, aLon, bLat, bLon, in_.latitude, in_.longitude);
    l_.crossTrack = p.crossTrack;
    l_.alongTrack = p.alongTrack;
    l_.legCourse = normalize360(leg_->course);
    l_.desiredTrackMag = leg_->magneticCourse();
    l_.desiredTrack = p.hasLength() ? courseAtFraction(aLat, aLon, bLat, bLon, p.fraction()) : l_.legCourse;
    // Off a curve steered on its chords, its course is the curve's where the
    // aircraft stands round its centre. The chord's own course stepped a
    // chord's worth at each chord's end: far off, a track held at an
    // intercept to it rolled out and in again at each (a 160 degree turn
    // back to a route changed in a turn paused twice, at 3 degrees of bank).
    if (p.hasLength() && segment.radius > 0.0 && std::isfinite(segment.sweep)) {
        const GcNav centre(segment.centreLatitude, segment.centreLongitude);
        // Counted from the chord's place in the sweep: a curve may sweep more
        // than half round.
        const double share = segment.sweep * (chord + std::clamp(p.fraction(), 0.0, 1.0)) / (LAST_CHORD + 1);
        const double round =
            share + normalize180(centre.courseTo(in_.latitude, in_.longitude) - segment.startBearing - share);
        const double turned = std::clamp(round, std::min(0.0, segment.sweep), std::max(0.0, segment.sweep));
        l_.desiredTrack = normalize360(segment.startBearing + turned +
                                       (segment.turnDirection == TURN_RIGHT ? 90.0 : -90.0));
    }
    l_.steering = steeringFor(l_.crossTrack, GAIN_CHORD);
    if (p.fraction() >= 1.0) {
        segment.spare = chord + 1;
        l_.segmentChanged = 1;
        // A turn laid in halves is flown round to the first half's end: handed
        // on early, the second half's first chord lay 53 degrees round the
        // turn ahead, and its chord steering banked to twice the arc's bank
        // inside it.
        const bool handedOnEarly =
            leg_->carriedValue == 0 && !endsOnStraight() && lastPieceOfTurn(leg_->path, 0) == 0;
        const int last = handedOnEarly ? LAST_CHORD_OF_FIRST_SEGMENT : LAST_CHORD;
        if (segment.spare > last) advance = true;
    }
    if (!advance && endsOnStraight() && rollsOutBefore(segment)) advance = true;
    if (advance) {
        ++leg_->carriedValue;
        l_.segmentChanged = 1;
    }

    const double trackError = std::fabs(headingDelta(float(in_.trueTrack), float(l_.desiredTrack)));
    // A curve of no radius has no centre to steer round.
    if (std::fabs(l_.crossTrack) < ARC_STEERING_CROSS_TRACK && trackError < ARC_STEERING_TRACK_ERROR &&
        segment.radius > 0.0)
        arcSteer(segment.centreLatitude, segment.centreLongitude, segment.radius,
                 segment.turnDirection == TURN_RIGHT);
}

void LnavTick::straightSegment(PathSegment& segment) {
    const LinePosition p = measureOnLine(segment.startLatitude, segment.startLongitude, segment.endLatitude,
                                         segment.endLongitude, in_.latitude, in_.longitude);
    l_.crossTrack = p.crossTrack;
    l_.alongTrack = p.alongTrack;
    l_.legCourse = normalize360(leg_->course);
    l_.desiredTrackMag = leg_->magneticCourse();
    l_.steering = steeringFor(l_.crossTrack, GAIN_STRAIGHT);
    // A piece of no length (a leg of a multiple of 20 NM ends with one) is
    // flown on the leg's course and passed at once.
    l_.desiredTrack = p.hasLength() ? courseAtFraction(segment.startLatitude, segment.startLongitude,
                                                       segment.endLatitude, segment.endLongitude, p.fraction())
                                    : l_.legCourse;
    // A climb leg's end only foresees where its altitude is reached: the
    // leg is flown on along its line until it is.
    const bool toAltitude = leg_->endsAtAltitude() && isLastPiece();
    if ((p.fraction() >= 1.0 && !toAltitude) || (!isLastPiece() && p.length - p.alongTrack <= straightHandover())) {
        ++leg_->carriedValue;
        l_.segmentChanged = 1;
    }
}

bool LnavTick::endsOnStraight() const {
    const std::size_t next = std::size_t(leg_->carriedValue) + 1;
    return next < leg_->path.size() && leg_->path[next].turnDirection == TURN_NONE;
}

bool LnavTick::rollsOutBefore(const PathSegment& curve) const {
    if (!(curve.radius > 0.0) || in_.rollRate <= 0.0) return false;
    // The roll out of the curve's bank, centred on its end, as the roll into
    // a turn is centred on its start: the bank trails its command out of the
    // turn as it does into it.
    const double gs = in_.irsGroundSpeed;
    const double rollOut = rollInDistance(gs, bankForTurn(gs, curve.radius), in_.rollRate,
                                          std::max(in_.rollLag, START_TURN_ROLL_LAG));
    const double bearing = GcNav(curve.centreLatitude, curve.centreLongitude).courseTo(in_.latitude, in_.longitude);
    const double end = curve.startBearing + curve.sweep;
    const double left = normalize360(curve.sweep >= 0.0 ? end - bearing : bearing - end);
    return left * NAV_PI / 180.0 * curve.radius <= rollOut;
}

double LnavTick::turnRollDistance(double radius) const {
    if (!(radius > 0.0) || in_.rollRate <= 0.0) return 0.0;
    const double gs = in_.irsGroundSpeed;
    return rollInDistance(gs, bankForTurn(gs, radius), in_.rollRate, std::max(in_.rollLag, START_TURN_ROLL_LAG));
}

double LnavTick::straightHandover() const {
    const std::size_t next = std::size_t(leg_->carriedValue) + 1;
    if (next >= leg_->path.size() || in_.rollRate <= 0.0) return STRAIGHT_HANDOVER;
    const PathSegment& turn = leg_->path[next];
    // A turn flown as chords is steered only once it is reached.
    if (turn.turnDirection == TURN_NONE || turn.radius <= 0.0 ||
        plan_.fixToFixDistance(plan_.activeLegIndex) < CHORD_LEG_LENGTH)
        return STRAIGHT_HANDOVER;
    // The arc's bank is commanded at once where it takes over, and reached at
    // the autopilot's roll rate, the bank trailing the command from wings
    // level by the lag a leg's roll-in piece is laid for: begun that lag and
    // half the roll early, the roll is centred on the arc's start, as near
    // the arc as a rolling aircraft flies. (Begun with the roll loop's half
    // second alone, a fly-by turn's heading trailed its arc's by a degree,
    // 0.07 NM outside it at 400 kt.)
    const double gs = in_.irsGroundSpeed;
    return rollInDistance(gs, bankForTurn(gs, turn.radius), in_.rollRate,
                          std::max(in_.rollLag, START_TURN_ROLL_LAG));
}

bool LnavTick::arcLeg() {
    l_.interceptWarn = 1;
    const int index = segmentIndex();
    if (leg_->path.empty() || index >= int(leg_->path.size())) {
        sequenceNow();
        return false;
    }
    aimAt(leg_->wpt, leg_->wpt.ident);
    PathSegment& segment = leg_->path[index];
    const bool right = segment.turnDirection == TURN_RIGHT;
    const GcNav centre(segment.centreLatitude, segment.centreLongitude);
    const double distance = centre.distanceTo(in_.latitude, in_.longitude);
    const double track = normalize360(centre.courseTo(in_.latitude, in_.longitude) + (right ? 90.0 : -90.0));
    l_.legCourse = l_.desiredTrack = track;
    l_.desiredTrackMag = normalize360(track - in_.variation);
    l_.crossTrack = right ? segment.radius - distance : distance - segment.radius;
    l_.steering = steeringFor(l_.crossTrack, GAIN_STRAIGHT);

    // Progress on the six chords, measured, not steered.
    const int chord = std::clamp(segment.spare, 0, LAST_CHORD);
    double aLat, aLon, bLat, bLon;
    chordEnds(segment, chord, aLat, aLon, bLat, bLon);
    const LinePosition p = measureOnLine(aLat, aLon, bLat, bLon, in_.latitude, in_.longitude);
    l_.alongTrack = p.alongTrack;
    const bool chordDone = p.fraction() >= 1.0;
    if (chordDone) {
        segment.spare = chord + 1;
        // After the sixth chord: there is no seventh to measure.
        if (segment.spare > LAST_CHORD) ++leg_->carriedValue;
    }
    // An arc of no radius (distance 0) has no turn to steer.
    if (std::fabs(l_.crossTrack) < ARC_STEERING_CROSS_TRACK && segment.radius > 0.0)
        arcSteer(segment.centreLatitude, segment.centreLongitude, segment.radius, right);
    else if (chordDone)
        l_.segmentChanged = 1;

    l_.captureAllowed = allowsCapture();
    if (leg_->carriedValue >= int(leg_->path.size()) && sequenceNow()) return false;
    return true;
}

bool LnavTick::interceptLeg() {
    const Waypoint& fix = leg_->wpt;
    const Waypoint& source = leg_->src;
    const RhumbNav here(in_.latitude, in_.longitude);
    l_.distanceToGo = here.distanceTo(fix.latitude, fix.longitude);
    l_.bearingToWaypoint = normalize360(here.courseTo(fix.latitude, fix.longitude));
    l_.ident = fix.ident;
    double crossTrack = 0.0, alongTrack = 0.0;
    const RhumbNav from(source.latitude, source.longitude);
    from.crossTrack(fix.latitude, fix.longitude, in_.latitude, in_.longitude, crossTrack, alongTrack);
    // Off the line itself: measured from a start 2000 NM back, the spherical
    // cross-track read a mile off a northbound line at 47 N as 1.16 NM, and
    // the capture turn onto it began late.
    crossTrack = RhumbNav(fix.latitude, fix.longitude).offsetFromLine(leg_->course, in_.latitude, in_.longitude);
    l_.crossTrack = crossTrack;
    l_.alongTrack = alongTrack;
    l_.legCourse = l_.desiredTrack = normalize360(leg_->course);
    l_.desiredTrackMag = leg_->magneticCourse();
    l_.steering = steeringFor(crossTrack, GAIN_STRAIGHT);

    // Beyond 3 NM the heading must meet the course line before the fix: it
    // closes on the line (a heading away from it never meets it) at an angle
    // under 90 degrees.
    const double angle = headingDelta(float(leg_->course), float(in_.trueHeading));
    const double closing = crossTrack > 0.0 ? -angle : angle;
    l_.captureAllowed = std::fabs(crossTrack) <= LEG_CAPTURE_DISTANCE ||
                        (closing > 0.0 && closing < 90.0 &&
                         std::fabs(crossTrack) / std::sin(closing * NAV_DEG_TO_RAD) < l_.distanceToGo);

    if (alongTrack >= from.distanceTo(fix.latitude, fix.longitude) && sequenceNow()) {
        // Passed abeam its fix off its line or still turning onto it (a
        // capture begun too near the fix to end on the line), the next leg's
        // turn laid over the fix lies out of reach: entered 20 degrees off
        // its course at M.78, its arc was crossed and left 1 NM beyond, and
        // turned back to on its chords; entered 0.8 NM outside at FL220, it
        // was flown there, in and out of the arc's steering. LNAV goes on
        // onto its line.
        // The track error counts what the bank under way still turns: a
        // capture turn rolling out over the fix, 0.38 NM off at FL220, went
        // on 15 degrees away from the turn laid there as it rolled through
        // level, and the arc's law was left to chase it, in and out of its
        // steering.
        const double gs = std::isfinite(in_.irsGroundSpeed) ? std::max(0.0, double(in_.irsGroundSpeed)) : 0.0;
        const FlightPlanLeg* next = activeLegOf(fms_.route.actFpl);
        const PathSegment* turn = next ? startTurnOf(*next) : nullptr;
        const double turnBank =
            turn ? std::copysign(bankForTurn(gs, turn->radius), turn->turnDirection == TURN_RIGHT ? 1.0 : -1.0) : 0.0;
        const double lag = std::max(in_.rollLag, START_TURN_ROLL_LAG);
        const double beyond = turn ? turnBeyondLevelArrival(gs, -in_.bank, turnBank, in_.rollRate, lag) : 0.0;
        const double offCourse = (headingDelta(float(in_.trueTrack), float(leg_->course)) - beyond) * NAV_DEG_TO_RAD;
        const double seconds = INTERCEPT_PASSED_SECONDS * gs / INTERCEPT_PASSED_SPEED;
        const double across = std::isfinite(offCourse) ? std::fabs(std::sin(offCourse)) : 0.0;
        const double drift = gs * across * seconds / SECONDS_PER_HOUR;
        // Where the capture of the next leg's line cannot end on it before
        // its end, or the turn laid after the fix is one to a straight into
        // the next fix, the turn is laid from the aircraft to a straight into
        // that line's end: captured at FL370 in 60 kt, the line after FIROM
        // was crossed 30 degrees off and the turn back still flown at GAMUR,
        // where the route ended and the roll hold kept its bank.
        const bool passedOff = std::fabs(crossTrack) + drift > INTERCEPT_PASSED_OFF;
        FlightPlan& mod = fms_.route.modFpl;
        FlightPlan& act = fms_.route.actFpl;
        const bool modToo = activeLegOf(mod) && activeLegOf(act) && activeLegOf(mod)->matchesFix(*activeLegOf(act));
        const double trackAfterRoll = normalize360(in_.trueTrack + beyond);
        // The capture judged as the autopilot's law will fly it.
        Autopilot* autopilot = fms_.autopilot;
        const FlightPlan::CaptureRun captureRun = [&](double lineOff, double lineAlong, double lineCourse,
                                                      double within) {
            if (!autopilot) return std::numeric_limits<double>::quiet_NaN();
            // Not yet steering, beyond 3 NM off and short of its start the
            // leg does not take LNAV up (allowsCapture): the crew's LNAV is
            // refused there, and LNAV engaged holds its heading until the
            // capture turn is due, which a heading away from the line never
            // brings. (Judged captured, a capture at 135 degrees passed
            // abeam FIROM 8 NM off in HDG SEL left no path LNAV would engage
            // on; one at 180 kt crabbing 10 degrees in a crosswind held 019
            // for 50 minutes.)
            const bool steering = in_.lnavEngaged && autopilot->lnavCaptured;
            if (!steering && std::fabs(lineOff) > LEG_CAPTURE_DISTANCE && lineAlong < 0.0)
                return std::numeric_limits<double>::infinity();
            LnavState line = l_;
            line.crossTrack = lineOff;
            line.desiredTrack = lineCourse;
            line.steering = steeringFor(lineOff, GAIN_STRAIGHT);
            const double gain = std::fabs(autopilot->lnavController.kp);
            const StraightSteering straight{gain * GAIN_STRAIGHT,
                                            std::min(gain, std::fabs(autopilot->lnavController.maxOutput))};
            // The wind the inertial reference measures, against the line.
            double windFrom = 0.0, windSpeed = 0.0;
            LineWind wind;
            if (planServices().presentWind(windFrom, windSpeed) && std::isfinite(windFrom) &&
                std::isfinite(windSpeed)) {
                const double towards = (windFrom + 180.0 - lineCourse) * NAV_DEG_TO_RAD;
                wind = {windSpeed * std::cos(towards), windSpeed * std::sin(towards)};
            }
            return captureRunAlong(autopilot->lineCaptureFor(line), straight, within, wind);
        };
        const auto layLate = [&](FlightPlan& plan) {
            return plan.layLateTurnToFix(in_.latitude, in_.longitude, in_.trueTrack, trackAfterRoll, gs, passedOff,
                                         captureRun);
        };
        if (layLate(act)) {
            if (modToo && !layLate(mod) && passedOff) passStartTurn(mod);
        } else if (passedOff) {
            passStartTurn(act);
            if (modToo) passStartTurn(mod);
        }
        return false;
    }
    return true;
}

bool LnavTick::turnPassedBy() {
    // The turn laid again, its arc away from the aircraft already turning
    // (a smaller turn begins later, a larger one earlier): no arc steering
    // would bring it back onto it. The fix is passed here and the turn under
    // way flown on as LNAV's capture of the next leg's line.
    const PathSegment& turn = leg_->path.back();
    if (turn.turnDirection == TURN_NONE || !(turn.radius > 0.0)) return false;
    const GcNav centre(turn.centreLatitude, turn.centreLongitude);
    const double off = centre.distanceTo(in_.latitude, in_.longitude);
    // Round the arc from its start, the turn's way: short of it, negative.
    const double swept = headingDelta(float(turn.startBearing), float(centre.courseTo(in_.latitude, in_.longitude)));
    const double along = turn.sweep >= 0.0 ? swept : -swept;
    // The arc's tangent there, the way it turns.
    const double tangent = normalize360(centre.courseTo(in_.latitude, in_.longitude) + (turn.sweep >= 0.0 ? 90.0 : -90.0));
    const bool onArc = std::fabs(off - turn.radius) < RELAID_TURN_ON_ARC && along > -RELAID_TURN_SHORT &&
                       std::fabs(headingDelta(float(in_.trueTrack), float(tangent))) < RELAID_TURN_TRACK &&
                       leg_->carriedValue + 1 == int(leg_->path.size());
    if (onArc || !sequenceNow()) return false;
    passStartTurn(fms_.route.actFpl);
    FlightPlan& mod = fms_.route.modFpl;
    const FlightPlan& act = fms_.route.actFpl;
    if (activeLegOf(mod) && activeLegOf(act) && activeLegOf(mod)->matchesFix(*activeLegOf(act))) passStartTurn(mod);
    return true;
}

void LnavTick::passStartTurn(FlightPlan& plan) const {
    if (!activeLegOf(plan)) return;
    FlightPlanLeg& leg = plan.legs[plan.activeLegIndex];
    if (leg.isHold() || leg.pathMode == PATH_INTERCEPT || leg.trmLeg.legType == LEG_AF) return;
    // A start turn that joins the leg's line by a turn the other way is
    // passed by whole: its intercept is laid from where the turn over the
    // fix ends, not from where the aircraft is.
    std::size_t first = std::size_t(std::max(leg.carriedValue, 0));
    const std::size_t turnEnd = std::size_t(std::max(leg.startTurnPieces, 0));
    if (turnEnd <= leg.path.size() && turnEnd > first) {
        int side = 0;
        for (std::size_t k = first; k < turnEnd; ++k) {
            const int turn = leg.path[k].turnDirection;
            if (turn == TURN_NONE) continue;
            if (side != 0 && turn != side) {
                first = turnEnd;
                break;
            }
            side = turn;
        }
    }
    for (std::size_t k = first; k < leg.path.size(); ++k)
        if (leg.path[k].turnDirection == TURN_NONE && segmentLength(leg.path[k]) > 0.0) {
            leg.carriedValue = int(k);
            return;
        }
}
