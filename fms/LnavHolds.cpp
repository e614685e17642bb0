// LNAV in a hold (HA, HF, HM): the entry (direct, teardrop, parallel), then
// round the racetrack in four phases, 0 inbound, 1 the turn outbound, 2
// outbound, 3 the turn inbound. The racetrack is the hold record's: its
// corners 0 (start of the inbound side), 1 (the fix), 2 and 3 (the outbound
// side) and its two turn centres. A hold whose exit is armed is left by the
// fly-by turn its path lays after the inbound side: its first half is flown
// as the hold's path piece, the second as the next leg's.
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
        // Its first turn outbound begins on the track the aircraft arrives
        // on, which the plan's course into the fix need not be (a hold made
        // where the aircraft is, a wind LNAV drifted in).
        if (in_.irsGroundSpeed > 0.0)
            h.placeEntry(leg_->wpt.latitude, leg_->wpt.longitude, ENTRY_DIRECT, in_.trueTrack);
        h.entered = 1;
        h.holdPhase = TURN_OUTBOUND;
    }
    // Round the racetrack the path's index counts nothing: only the exit
    // turn, begun from the inbound side, is a piece of it flown.
    if (!h.entered || h.holdPhase != INBOUND) leg_->carriedValue = 0;
    const int exitTurn = leg_->holdExitTurn();
    if (exitTurn >= 0 && h.entered && h.holdPhase == INBOUND && leg_->carriedValue >= exitTurn) {
        stays = holdExit();
    } else if (h.entered || !holdEntry()) {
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

bool LnavTick::holdExit() {
    if (fms_.turnLaidAgain) {
        fms_.turnLaidAgain = false;
        if (turnPassedBy()) return false;
    }
    const int index = segmentIndex();
    if (index < int(leg_->path.size())) curvedSegment(leg_->path[std::size_t(index)]);
    return !(leg_->carriedValue >= int(leg_->path.size()) && sequenceNow());
}

void LnavTick::holdTurn() {
    HoldRecord& h = leg_->holding;
    const bool outbound = h.holdPhase == TURN_OUTBOUND;
    const int next = outbound ? OUTBOUND : INBOUND;
    const bool right = h.rightTurns != 0;
    // A direct entry's first turn outbound is its own, begun on the track
    // the aircraft arrived on; every other turn is the racetrack's, half
    // round from the corner it starts at.
    const bool entryTurn = outbound && h.entry == ENTRY_DIRECT && !h.entryFlown;
    PathSegment turn;
    if (entryTurn) {
        turn = h.directEntryTurn();
    } else {
        turn.centreLatitude = outbound ? h.centre1Latitude : h.centre2Latitude;
        turn.centreLongitude = outbound ? h.centre1Longitude : h.centre2Longitude;
        const GcNav centre(turn.centreLatitude, turn.centreLongitude);
        const int start = outbound ? 1 : 3;
        const int end = outbound ? 2 : 0;
        turn.radius = centre.distanceTo(h.cornerLatitude[end], h.cornerLongitude[end]);
        turn.startBearing = centre.courseTo(h.cornerLatitude[start], h.cornerLongitude[start]);
        turn.sweep = right ? 180.0 : -180.0;
    }
    // A turn of no size (a hold speed of 0) is behind as soon as it starts.
    if (!(turn.radius > 0.0)) {
        h.holdPhase = next;
        if (entryTurn) h.entryFlown = 1;
        return;
    }
    arcSteer(turn.centreLatitude, turn.centreLongitude, turn.radius, right);

    // It ends where its roll out is centred on its end, as the entry's turns
    // do, or once past its end: the side's law takes it over with the bank
    // coming off. (Handed over 30 degrees before the end, the side's law
    // rolled the bank up to 30 degrees where the turn flew 23 to 26, and the
    // inbound side was joined 0.18 NM inside.)
    const double bearing = GcNav(turn.centreLatitude, turn.centreLongitude).courseTo(in_.latitude, in_.longitude);
    const double endBearing = turn.startBearing + turn.sweep;
    const double left = normalize360(right ? endBearing - bearing : bearing - endBearing);
    // Beyond its end what is left wraps to nearly the whole circle; a
    // position a little short of its start is not taken for that.
    const double sweep = std::fabs(turn.sweep);
    const bool pastEnd = left > sweep + (360.0 - sweep) / 2;
    if (pastEnd || rollsOutBefore(turn)) {
        h.holdPhase = next;
        if (entryTurn) h.entryFlown = 1;
    }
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
    // With its exit armed, the inbound side hands over to the exit turn as a
    // leg's straight part does to the fly-by turn at its end.
    const int exitTurn = leg_->holdExitTurn();
    if (inbound && h.exitArmed && exitTurn >= 0) {
        const PathSegment& turn = leg_->path[std::size_t(exitTurn)];
        const LinePosition start = measureOnLine(h.cornerLatitude[a], h.cornerLongitude[a], h.cornerLatitude[b],
                                                 h.cornerLongitude[b], turn.startLatitude, turn.startLongitude);
        if (start.alongTrack - p.alongTrack > turnRollDistance(turn.radius)) return true;
        leg_->carriedValue = exitTurn;
        l_.segmentChanged = 1;
        return true;
    }
    // The turn after the side is rolled into as a leg's turn is, the roll
    // centred on its start.
    const double radius = GcNav(inbound ? h.centre1Latitude : h.centre2Latitude,
                                inbound ? h.centre1Longitude : h.centre2Longitude)
                              .distanceTo(h.cornerLatitude[b], h.cornerLongitude[b]);
    if (fraction < 1.0 && length - p.alongTrack > turnRollDistance(radius)) return true;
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
    // A new speed is taken up here, where the turn outbound starts whatever
    // its radius; the turn is the racetrack's from here on, a direct entry's
    // own behind (in a flight saved before it was kept, not yet marked so).
    if (h.entry == ENTRY_DIRECT) h.entryFlown = 1;
    plan_.relayHold(plan_.activeLegIndex);
    h.holdPhase = TURN_OUTBOUND;
    return true;
}
