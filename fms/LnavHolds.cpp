// LNAV in a hold (HA, HF, HM): the entry (direct, teardrop, parallel), then
// round the racetrack in four phases, 0 inbound, 1 the turn outbound, 2
// outbound, 3 the turn inbound. The racetrack is the hold record's: its
// corners 0 (start of the inbound side), 1 (the fix), 2 and 3 (the outbound
// side) and its two turn centres.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/LnavTick.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"

namespace {

enum HoldPhase : std::int32_t { INBOUND = 0, TURN_OUTBOUND = 1, OUTBOUND = 2, TURN_INBOUND = 3 };
enum HoldEntry : std::int32_t { ENTRY_DIRECT = 0, ENTRY_TEARDROP = 1, ENTRY_PARALLEL = 2 };

constexpr double HOLD_CAPTURE_DISTANCE = 3.0;  // NM
constexpr double GAIN = 0.5;              // steering per NM on the entry path and the sides
// A turn ends with the heading this close to the next side's course
// (degrees) and the aircraft off its arc by more than the distance (NM), or
// once it has swept the angle round its centre (degrees).
constexpr double TURN_END_HEADING = 30.0;
constexpr double TURN_END_OFF_ARC = 0.1;
constexpr double TURN_END_SWEEP = 140.0;
// A side hands over to the turn this close to its end, NM.
constexpr double SIDE_HANDOVER = 0.3;

double steeringFor(double crossTrack) { return clampBetween(-1.0, 1.0, -GAIN * crossTrack); }

}  // namespace

bool LnavTick::hold() {
    l_.interceptWarn = 1;
    aimAt(leg_->wpt, leg_->wpt.ident);
    HoldRecord& h = leg_->holding;
    // A saved flight or a route file may carry any number: out of range is
    // flown as the inbound side, or a direct entry.
    if (h.holdPhase < INBOUND || h.holdPhase > TURN_INBOUND) h.holdPhase = INBOUND;
    if (h.entry < ENTRY_DIRECT || h.entry > ENTRY_PARALLEL) h.entry = ENTRY_DIRECT;

    bool stays = true;
    if (!h.entered && h.entry == ENTRY_DIRECT) {
        h.entered = 1;
        h.holdPhase = TURN_OUTBOUND;
    }
    const bool entering = !h.entered && holdEntry();
    if (!entering) {
        if (h.holdPhase == TURN_OUTBOUND || h.holdPhase == TURN_INBOUND)
            holdTurn();
        else
            stays = holdSide();
    }
    if (stays) l_.captureAllowed = std::fabs(l_.crossTrack) <= HOLD_CAPTURE_DISTANCE;
    return stays;
}

bool LnavTick::holdEntry() {
    HoldRecord& h = leg_->holding;
    // The entry's path is laid as the racetrack is: its straight pieces
    // steered as the sides, its turns as the racetrack's, each handed to the
    // next where the roll between them is centred on their meeting. (Its
    // turn back flown at LNAV's bank until the heading was within 90 degrees
    // of the inbound course, a teardrop rolled out up to 1.5 NM beyond that
    // course, and a parallel entry came back across it onto an intercept
    // the inbound side's steering closed on too slowly to reach it before
    // the fix.)
    const std::vector<PathSegment> pieces = h.entryPieces();
    const std::size_t stage = h.entryFlown;
    if (stage >= pieces.size()) {
        h.entered = 1;
        h.holdPhase = INBOUND;
        return false;
    }
    const PathSegment& piece = pieces[stage];
    const bool last = stage + 1 == pieces.size();
    bool done;
    if (piece.turnDirection == TURN_NONE) {
        const LinePosition p = measureOnLine(piece.startLatitude, piece.startLongitude, piece.endLatitude,
                                             piece.endLongitude, in_.latitude, in_.longitude);
        l_.crossTrack = p.crossTrack;
        l_.alongTrack = p.alongTrack;
        l_.legCourse = normalize360(h.inboundCourse);
        l_.desiredTrackMag = normalize360(h.inboundCourseMag);
        l_.desiredTrack = p.hasLength() ? courseAtFraction(piece.startLatitude, piece.startLongitude,
                                                           piece.endLatitude, piece.endLongitude, p.fraction())
                                        : l_.legCourse;
        l_.steering = steeringFor(l_.crossTrack);
        const double rollIn = last ? 0.0 : turnRollDistance(pieces[stage + 1].radius);
        done = p.fraction() >= 1.0 || p.length - p.alongTrack <= rollIn;
    } else {
        arcSteer(piece.centreLatitude, piece.centreLongitude, piece.radius, piece.turnDirection == TURN_RIGHT);
        // Round the arc from its start, its way: past its end, what is left
        // wraps beyond the whole turn.
        const double bearing = GcNav(piece.centreLatitude, piece.centreLongitude).courseTo(in_.latitude, in_.longitude);
        const double end = piece.startBearing + piece.sweep;
        const double left = normalize360(piece.sweep >= 0.0 ? end - bearing : bearing - end);
        const double sweep = std::fabs(piece.sweep);
        done = left > sweep + (360.0 - sweep) / 2 || rollsOutBefore(piece);
    }
    if (!done) return true;
    l_.segmentChanged = 1;
    h.entryFlown = static_cast<std::uint8_t>(stage + 1);
    if (last) {
        h.entered = 1;
        h.holdPhase = INBOUND;
    }
    return true;
}

void LnavTick::holdTurn() {
    HoldRecord& h = leg_->holding;
    const bool outbound = h.holdPhase == TURN_OUTBOUND;
    const double centreLatitude = outbound ? h.centre1Latitude : h.centre2Latitude;
    const double centreLongitude = outbound ? h.centre1Longitude : h.centre2Longitude;
    const int start = outbound ? 1 : 3;
    const int end = outbound ? 2 : 0;
    const GcNav centre(centreLatitude, centreLongitude);
    const double radius = centre.distanceTo(h.cornerLatitude[end], h.cornerLongitude[end]);
    const int next = outbound ? OUTBOUND : INBOUND;
    // A turn of no size (a hold speed of 0) is behind as soon as it starts.
    if (!(radius > 0.0)) {
        h.holdPhase = next;
        return;
    }
    const bool right = h.rightTurns != 0;
    arcSteer(centreLatitude, centreLongitude, radius, right);

    const double nextCourse = outbound ? h.inboundCourse + 180.0 : h.inboundCourse;
    const bool aligned = std::fabs(headingDelta(float(in_.trueHeading), float(nextCourse))) < TURN_END_HEADING &&
                         std::fabs(l_.crossTrack) > TURN_END_OFF_ARC;
    // Signed, so that a position a little short of the turn's start is not
    // taken for a turn all the way round.
    const double swept = headingDelta(float(centre.courseTo(h.cornerLatitude[start], h.cornerLongitude[start])),
                                      float(centre.courseTo(in_.latitude, in_.longitude)));
    if (aligned || (right ? swept : -swept) > TURN_END_SWEEP) h.holdPhase = next;
}

bool LnavTick::holdSide() {
    HoldRecord& h = leg_->holding;
    const bool inbound = h.holdPhase == INBOUND;
    const int a = inbound ? 0 : 2;
    const int b = inbound ? 1 : 3;
    const LinePosition p = measureOnLine(h.cornerLatitude[a], h.cornerLongitude[a], h.cornerLatitude[b],
                                         h.cornerLongitude[b], in_.latitude, in_.longitude);
    l_.crossTrack = p.crossTrack;
    l_.alongTrack = p.alongTrack;
    l_.legCourse = normalize360(h.inboundCourse + (inbound ? 0.0 : 180.0));
    l_.desiredTrackMag = normalize360(h.inboundCourseMag + (inbound ? 0.0 : 180.0));
    l_.steering = steeringFor(l_.crossTrack);
    // A side of no length (leg time 0) is flown on its course and passed at once.
    const double length = h.legLength;
    const double fraction = length > 0.0 ? p.alongTrack / length : 1.0;
    l_.desiredTrack = p.hasLength() ? courseAtFraction(h.cornerLatitude[a], h.cornerLongitude[a],
                                                       h.cornerLatitude[b], h.cornerLongitude[b], fraction)
                                    : l_.legCourse;
    if (fraction < 1.0 && length - p.alongTrack >= SIDE_HANDOVER) return true;
    if (fraction >= 1.0) l_.segmentChanged = 1;
    if (!inbound) {
        h.holdPhase = TURN_INBOUND;
        return true;
    }
    // At the fix: an HF hold is left after its first inbound side, the
    // others once their exit is armed.
    if (h.exitArmed || leg_->trmLeg.legType == LEG_HF) {
        if (sequenceNow()) return false;
        return true;
    }
    h.holdPhase = TURN_OUTBOUND;
    return true;
}
