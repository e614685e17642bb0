#include "tests/flight/LnavFlightBed.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "module/Aircraft.h"
#include "module/DefaultTurnLaw.h"
#include "module/SystemQueries.h"
#include "nav/PathGeometry.h"
#include "nav/RhumbNav.h"

namespace {

// The turn of the piece of a hold's entry flown now (TURN_NONE for a
// straight one); -1 once the entry is flown.
int entryPieceTurn(const HoldRecord& h) {
    const std::vector<PathSegment> pieces = h.entryPieces();
    return h.entryFlown < pieces.size() ? pieces[h.entryFlown].turnDirection : -1;
}

// Degrees of bank: a stretch is one side's bank beyond the first until it
// falls below the second or reverses; a stretch beyond the third is a turn,
// a smaller one a correction of the turn before it, as is a fall and a rise
// again of the fourth within a turn.
constexpr double STRETCH_BANK = 5.0;
constexpr double STRETCH_ENDED_BANK = 2.0;
constexpr double TURN_BANK = 10.0;
constexpr double CORRECTION_STEP = 4.0;
// A crew's intercept this steep is kept until the capture turn, degrees;
// a shallower one LNAV steepens, turning towards the line first.
constexpr double KEPT_INTERCEPT = 15.0;
// On a line: its bound off it and the track along it within this, degrees.
constexpr double ALONG_LINE = 1.5;
// A track closing on a line by more than this is still on its way to it,
// degrees.
constexpr double STILL_CLOSING = 0.5;
// The side a line is approached from shows in this offset (NM) or, on it,
// in this track error (degrees).
constexpr double SIDE_OFFSET = 0.05;
constexpr double SIDE_TRACK = 2.0;
// LNAV closes on a line off it at an intercept of its own up to this, degrees.
constexpr double OWN_INTERCEPT_DEG = 30.0;
// The path's desired track moving by more than this in a frame is a new
// need (a fix passed, a route changed), degrees.
constexpr double TRACK_JUMP = 5.0;
// LNAV's engagement test beyond this off a leg's line, NM, less the few
// metres the world's great circle and the path's piece may differ by.
constexpr double CAPTURE_TEST_OFF = 3.0 - 0.05;
// LNAV still holds the heading it was engaged on within this, degrees.
constexpr double ENGAGE_HEADING_HELD = 5.0;
// The roll hold that follows LNAV has rolled a small bank out by this many
// seconds after LNAV left.
constexpr double DROP_SETTLE = 10.0;
// A leg's fix is reached when this close to abeam it, NM.
constexpr double ABEAM_FIX = 0.1;
constexpr double FL350 = 34950.0;  // ft, with the altimeter's own play

int signOf(double x, double dead) { return x > dead ? 1 : x < -dead ? -1 : 0; }

// The point NM along laid pieces, and the way's course there (degrees true);
// false beyond their end.
bool pointOnPieces(const std::vector<PathSegment>& path, double along, double& latitude, double& longitude,
                   double& course) {
    for (const PathSegment& piece : path) {
        const double length = segmentLength(piece);
        if (!std::isfinite(length)) return false;
        if (along > length) {
            along -= length;
            continue;
        }
        const double r = std::max(along, 0.0);
        if (piece.turnDirection != TURN_NONE && piece.radius > 0 && piece.sweep != 0) {
            const double share = length > 0 ? r / length : 0;
            const double bearing = piece.startBearing + share * piece.sweep;
            const host::GeoPoint p = host::travel({piece.centreLatitude, piece.centreLongitude}, bearing, piece.radius);
            latitude = p.latitude;
            longitude = p.longitude;
            course = bearing + (piece.sweep > 0 ? 90 : -90);
            return true;
        }
        const host::GeoPoint start{piece.startLatitude, piece.startLongitude}, end{piece.endLatitude, piece.endLongitude};
        const host::GeoPoint p = host::travel(start, host::courseDeg(start, end), r);
        latitude = p.latitude;
        longitude = p.longitude;
        course = r > 0.01 ? host::courseDeg(p, start) + 180 : host::courseDeg(start, end);
        return true;
    }
    return false;
}

// A turn onto a line at a bank limit begun now, from the bank flown (onto
// the line positive): its command rolls towards the limit at the roll rate,
// the bank trails it by the lag, the heading turns with the bank and the
// wind (what the ground's velocity and the air's differ by) carries the
// aircraft, until its track is the line's course.
struct TurnOntoLine {
    double offset = 0;        // NM off the line
    double closing = 0;       // degrees the track closes on it
    double heading = 0;       // degrees the heading points towards it from its course
    double groundSpeed = 0, trueAirspeed = 0;  // kt
    double bank = 0, limit = 0;                // degrees, onto the line positive
    double rollRate = 0, rollLag = 0;          // degrees a second; s

    // NM the turn carries the aircraft beyond the line (0 if none).
    double beyond() const {
        constexpr double STEP = 0.05, LONGEST = 600;  // s
        if (!(trueAirspeed > 0) || !(rollRate > 0) || !(closing > 0)) return 0;
        // Knots in the line's frame: along its course, and towards it.
        const double c = closing * host::kDegToRad;
        double psi = heading * host::kDegToRad;
        const double windAlong = groundSpeed * std::cos(c) - trueAirspeed * std::cos(psi);
        const double windTowards = groundSpeed * std::sin(c) - trueAirspeed * std::sin(psi);
        const double fps = trueAirspeed * host::kFtPerSecPerKnot;
        double off = offset, most = 0;
        for (double t = 0; t < LONGEST; t += STEP) {
            const double commanded = std::min(limit, bank + rollRate * std::max(0.0, t - rollLag));
            const double b = t < rollLag ? bank : commanded;
            psi -= host::kGravity * std::tan(b * host::kDegToRad) / fps * STEP;
            const double along = trueAirspeed * std::cos(psi) + windAlong;
            const double towards = trueAirspeed * std::sin(psi) + windTowards;
            off -= towards * STEP / 3600;
            most = std::max(most, -off);
            if (towards <= 0 && along > 0) break;
        }
        return most;
    }
};

}  // namespace

LnavWatch::LnavWatch(TestBed& bed) : bed_(bed), before_(bed.sim().afterTimer) {
    bed.sim().afterTimer = [this] {
        if (before_) before_();
        see();
    };
}

LnavWatch::~LnavWatch() { bed_.sim().afterTimer = before_; }

bool LnavWatch::onStraight() const {
    Fms& fms = *bed_.aircraft()->fms();
    const FlightPlan& plan = fms.route.actFpl;
    const int index = plan.activeLegIndex;
    if (index < 0 || index >= plan.legCount() || fms.lnavState.arcSteering) return false;
    const FlightPlanLeg& leg = plan.legs[index];
    if (leg.isHold()) {
        const HoldRecord& h = leg.holding;
        if (!h.entered) return entryPieceTurn(h) == TURN_NONE;
        return h.holdPhase == 0 || h.holdPhase == 2;
    }
    if (leg.pathMode == PATH_INTERCEPT) return true;
    if (leg.trmLeg.legType == LEG_AF || leg.isManualTermination()) return false;
    const int piece = leg.carriedValue;
    return piece >= 0 && piece < int(leg.path.size()) && leg.path[std::size_t(piece)].turnDirection == TURN_NONE;
}

bool LnavWatch::dropAccepted() const {
    Fms& fms = *bed_.aircraft()->fms();
    const FlightPlan& plan = fms.route.actFpl;
    const int index = plan.activeLegIndex;
    // The route's end, its last fix sequenced; a discontinuity.
    if (index < 0 || index >= plan.legCount()) return true;
    const FlightPlanLeg& leg = plan.legs[index];
    if (leg.isDiscontinuity()) return true;
    // An intercept heading that no longer meets the leg's line: LNAV still
    // on the heading it was engaged on, more than 3 NM off a route's leg,
    // heading away from its course or no longer abeam it. An intercept leg
    // passed that test at LNAV's engagement: it is captured, or its fix
    // passed first and the next leg's line captured. A turn or a capture
    // begun is flown to its line, whatever a route changed in it reads.
    if (!onEngageHeading_ || leg.pathMode == PATH_INTERCEPT || leg.isHold() || leg.path.empty()) return false;
    const host::FlightState& s = bed_.sim().world().flight.state;
    const Waypoint start = plan.legStartFix(index);
    const host::GeoPoint from{start.latitude, start.longitude}, to{leg.wpt.latitude, leg.wpt.longitude};
    const WorldLinePosition p = worldOnLine(from, to, s.position);
    const double length = host::distanceNm(from, to);
    const double course = host::courseDeg(from, to);
    return std::fabs(p.crossTrack) > CAPTURE_TEST_OFF &&
           (std::fabs(host::wrap180(s.heading - course)) >= 90 || p.alongTrack < 0 || p.alongTrack >= length);
}

bool LnavWatch::fixReached(int index) const {
    const FlightPlan& plan = bed_.aircraft()->fms()->route.actFpl;
    if (index < 0 || index >= plan.legCount()) return true;
    const FlightPlanLeg& leg = plan.legs[index];
    // Legs that end elsewhere than at a fix reached: a hold's exit, an
    // altitude, the crew's (a manual termination, a discontinuity).
    if (leg.isHold() || leg.endsAtAltitude() || leg.isManualTermination() || leg.isDiscontinuity()) return true;
    if (!turnFixAtChange_.empty() && leg.wpt.ident == turnFixAtChange_) return true;
    const host::GeoPoint here = bed_.sim().world().flight.state.position;
    // A bypassed fix, never flown to, may lie far off the way (30 NM, a turn
    // back that did not fit): abeam the end of its leg's share of the way.
    if (index == shareLeg_) {
        const host::GeoPoint end{shareLatitude_, shareLongitude_};
        return host::distanceNm(end, here) * std::cos((host::courseDeg(end, here) - shareCourse_) * host::kDegToRad) >=
               -ABEAM_FIX;
    }
    // In the turn that ends the leg: a fly-by's fix is passed in its turn.
    const int last = int(leg.path.size()) - 1;
    if (leg.pathMode != PATH_INTERCEPT && piece_ >= 0 && piece_ >= last &&
        (piece_ > last || leg.path[std::size_t(last)].turnDirection != TURN_NONE))
        return true;
    // Else abeam the fix or beyond it: an intercept leg's on its rhumb line
    // (from its source far back, whose abeam lies some way from the great
    // circle's well off the line), a route leg's on its great circle.
    if (leg.pathMode == PATH_INTERCEPT) {
        const RhumbNav from(leg.src.latitude, leg.src.longitude);
        double crossTrack = 0, alongTrack = 0;
        from.crossTrack(leg.wpt.latitude, leg.wpt.longitude, here.latitude, here.longitude, crossTrack, alongTrack);
        return alongTrack >= from.distanceTo(leg.wpt.latitude, leg.wpt.longitude) - ABEAM_FIX;
    }
    // On the way laid to the fix as LNAV flew it: the leg's last straight
    // piece, its line or, after an intercept leg's fix, the join or the
    // straight laid to it, whose abeam lies apart from the line's well off it
    // (9.6 NM off, after a capture at 135 degrees begun past the fix before
    // it).
    const host::GeoPoint fix{leg.wpt.latitude, leg.wpt.longitude};
    const Waypoint start = plan.legStartFix(index);
    const host::GeoPoint from = index == wayLeg_ ? host::GeoPoint{wayLatitude_, wayLongitude_}
                                                 : host::GeoPoint{start.latitude, start.longitude};
    const double course = host::courseDeg(fix, from) + 180;
    const double along = host::distanceNm(fix, here) * std::cos((host::courseDeg(fix, here) - course) * host::kDegToRad);
    return along >= -ABEAM_FIX;
}

int LnavWatch::turnOfPiece() const {
    Fms& fms = *bed_.aircraft()->fms();
    const FlightPlan& plan = fms.route.actFpl;
    const int index = plan.activeLegIndex;
    if (index < 0 || index >= plan.legCount()) return 0;
    const FlightPlanLeg& leg = plan.legs[index];
    if (leg.isHold()) {
        const HoldRecord& h = leg.holding;
        const int right = h.rightTurns ? 1 : -1;
        // The entry's turns: a teardrop's back the hold's way, a parallel
        // entry's back the other and onto the inbound course the hold's way.
        if (!h.entered) {
            const int turn = entryPieceTurn(h);
            return turn == TURN_RIGHT ? 1 : turn == TURN_LEFT ? -1 : 0;
        }
        return h.holdPhase == 1 || h.holdPhase == 3 ? right : 0;
    }
    const int piece = leg.carriedValue;
    if (piece < 0 || piece >= int(leg.path.size())) return 0;
    const int turn = leg.path[std::size_t(piece)].turnDirection;
    return turn == TURN_RIGHT ? 1 : turn == TURN_LEFT ? -1 : 0;
}

void LnavWatch::newPiece() {
    Aircraft* a = bed_.aircraft();
    const LnavState& l = a->fms()->lnavState;
    const host::FlightState& s = bed_.sim().world().flight.state;
    const double e = host::wrap180(s.track - l.desiredTrack);
    // The track error the new piece asks for: what the last one still
    // asked and the turn of the path between them, not the whole error (a
    // wrong-way turn across pieces is not forgiven); a fresh start (LNAV
    // engaged, the route changed by the crew) asks for the whole.
    const double turned = std::fabs(host::wrap180(l.desiredTrack - pieceTrack_));
    need_ = restartNeed_ ? std::fabs(e) : std::min(std::fabs(e), need_ + turned);
    restartNeed_ = false;
    // A new piece of the path is a new turn of it: the bank between two
    // turns the same way may dip without a correction of either.
    peak_ = std::fabs(s.bank);
    falling_ = false;
    turnCorrections_ = 0;
    // A line that goes on as the next piece's (a long leg's pieces, a fix
    // on a straight course) is the same line: reached or approached on it.
    const bool sameLine =
        line_ && onStraight() && turned < SIDE_TRACK && std::fabs(l.crossTrack - lineOffset_) < SIDE_OFFSET;
    if (!sameLine) neverReached = std::max(neverReached, approachedOff());
    line_ = onStraight();
    lineOn_ = sameLine && lineOn_;
    if (!sameLine) {
        closest_ = -1;
        lineCrossed_ = false;
    }
    lineNeed_ = 0;
    lineSide_ = 0;
    // The leg after an intercept leg's fix is not held to the bound beyond
    // its line.
    lineExempt_ = line_ && activeLeg_ == exemptLeg_;
    // The route changed in a turn: its first piece after the change.
    const bool relaid = relaidTurn_;
    relaidTurn_ = false;
    if (!line_) {
        expectTurn(turnOfPiece());
        return;
    }
    const double offset = l.crossTrack;
    lineSide_ = std::fabs(offset) > SIDE_OFFSET ? signOf(offset, 0)
                : std::fabs(e) > SIDE_TRACK    ? -signOf(e, 0)
                                               : signOf(s.bank, STRETCH_ENDED_BANK);
    // Degrees the track closes on the line: from its right, a track left of
    // its course.
    const double closing = -lineSide_ * e;
    // Already banked onto the line, the aircraft ends a turn of the path on
    // it (a fly-by's roll out): no capture of its own. Not so a turn the
    // crew laid again while it was flown: its line is captured from where
    // the turn already is, a larger turn's begun inside its lead. The line
    // after an intercept leg's fix has no turn laid onto it: one under way
    // from the fix, passed well off the line, may be too late to end on it.
    const bool turningOnto = !relaid && lineSide_ * s.bank > STRETCH_BANK && closing > SIDE_TRACK;
    if (lineSide_ != 0 && closing > 0 && (!turningOnto || lineExempt_)) {
        // The turn onto the line at LNAV's bank limit, begun now: what it
        // carries the aircraft past the line, rolled in from the bank flown.
        Autopilot* ap = a->autopilot();
        TurnOntoLine t;
        t.offset = std::fabs(offset);
        t.closing = closing;
        t.heading = -lineSide_ * host::wrap180(s.heading - l.desiredTrack);
        t.groundSpeed = s.groundSpeed;
        t.trueAirspeed = s.trueAirspeed;
        t.bank = lineSide_ * s.bank;
        t.limit = ap->lnavBankLimit(indicatedAirspeed(a));
        t.rollRate = std::fabs(ap->rollRateController.maxOutput);
        t.rollLag = std::max(ap->rollRateController.kp > 0 ? 1.0 / ap->rollRateController.kp : 0.0,
                             START_TURN_ROLL_LAG);
        lineNeed_ = t.beyond();
    }
    // The turns onto it: from its right a right turn; begun inside its lead,
    // one turn onto it and through it and the roll out back onto it from
    // the overshoot, not a swing back through the line again; from a
    // shallow intercept off it, towards it first.
    if (lineNeed_ > 0) {
        lateCaptureNeed = std::max(lateCaptureNeed, lineNeed_);
        expectTurn(lineSide_);
        expectTurn(-lineSide_);
    } else if (closing < -SIDE_TRACK || (std::fabs(offset) > onLineBound && !turningOnto)) {
        // Opening from it, or off it at a shallow intercept: back towards it
        // first. After a route changed in a turn, the intercept is the one
        // the old turn's bank leaves once rolled out, not the one it passes
        // through at the EXEC.
        double left = closing;
        if (relaid && lineSide_ * s.bank > 0 && s.trueAirspeed > 0) {
            Autopilot* ap = a->autopilot();
            const double rollRate = std::fabs(ap->rollRateController.maxOutput);
            const double lag = std::max(ap->rollRateController.kp > 0 ? 1.0 / ap->rollRateController.kp : 0.0,
                                        START_TURN_ROLL_LAG);
            const double radius = turnRadiusForBank(std::fabs(s.bank), s.trueAirspeed, 0, nullptr);
            if (rollRate > 0 && radius > 0)
                left -= s.trueAirspeed / 3600 / radius * 180 / M_PI * (std::fabs(s.bank) / rollRate / 2 + lag);
        }
        if (left < KEPT_INTERCEPT) expectTurn(-lineSide_);
        expectTurn(lineSide_);
    }
}

void LnavWatch::expectTurn(int side) {
    if (side == 0) return;
    if (expectedSide_ == -side) ++reversalsAllowed;
    expectedSide_ = side;
}

void LnavWatch::watchBank(double bank) {
    const int side = signOf(bank, STRETCH_BANK);
    const double b = std::fabs(bank);
    // A stretch ends as its bank falls away or reverses: a small one is a
    // correction of the turn before it.
    if (stretchSide_ != 0 && (b < STRETCH_ENDED_BANK || (side != 0 && side != stretchSide_))) {
        if (!stretchIsTurn_) {
            ++turnCorrections_;
            correctionSize = std::max(correctionSize, peak_);
            corrections = std::max(corrections, turnCorrections_);
        }
        stretchSide_ = 0;
    }
    if (stretchSide_ == 0) {
        if (side == 0) return;
        stretchSide_ = side;
        stretchIsTurn_ = false;
        falling_ = false;
        peak_ = b;
    }
    if (!stretchIsTurn_ && b > TURN_BANK) {
        // A turn: against the one before it, a reversal.
        stretchIsTurn_ = true;
        if (turnSide_ == -stretchSide_) ++reversals;
        turnSide_ = stretchSide_;
        turnCorrections_ = 0;
    }
    if (!falling_) {
        peak_ = std::max(peak_, b);
        if (b < peak_ - CORRECTION_STEP) {
            falling_ = true;
            trough_ = b;
        }
        return;
    }
    trough_ = std::min(trough_, b);
    if (b > trough_ + CORRECTION_STEP) {
        // Fallen and risen again: a correction, as large as its fall.
        ++turnCorrections_;
        corrections = std::max(corrections, turnCorrections_);
        correctionSize = std::max(correctionSize, peak_ - trough_);
        falling_ = false;
        peak_ = b;
    }
}

void LnavWatch::see() {
    Aircraft* a = bed_.aircraft();
    Autopilot* ap = a->autopilot();
    Fms& fms = *a->fms();
    const LnavState& l = fms.lnavState;
    const host::FlightState& s = bed_.sim().world().flight.state;
    const FlightPlan& plan = fms.route.actFpl;
    const int mode = ap->rollMode;
    const bool lnav = mode == ROLL_LNAV;

    bool fresh = false, sequencedNow = false;
    if (lnav && lastRollMode_ != ROLL_LNAV) {
        // Engaged (again): the capture starts here, and from any bank.
        if (!engaged) onLineBound = s.altitude >= FL350 ? 0.13 : 0.1;
        engaged = true;
        crewLeft_ = false;
        expectTurn(signOf(s.bank, STRETCH_BANK));
        engageHeading_ = s.heading;
        onEngageHeading_ = true;
        restartNeed_ = true;
        fresh = true;
    }
    if (lnav && std::fabs(host::wrap180(s.heading - engageHeading_)) > ENGAGE_HEADING_HELD) onEngageHeading_ = false;
    if (!lnav && lastRollMode_ == ROLL_LNAV && !crewLeft_ && mode == ROLL_NONE) {
        // Whatever message is posted: only where LNAV has to leave.
        if (!dropAccepted()) {
            ++drops;
            droppedUnasked_ = true;
        }
        droppedAt_ = a->getTime();
        dropped_ = true;
    }
    lastRollMode_ = mode;
    if (lnav) {
        droppedUnasked_ = dropped_ = false;
    } else if (dropped_ && mode == ROLL_NONE && a->getTime() - droppedAt_ > DROP_SETTLE * 1000) {
        // The roll hold after LNAV left of itself: a bank kept is a circle.
        bankedAfterDrop = std::max(bankedAfterDrop, std::fabs(s.bank));
    }
    if (!engaged) return;

    // The route: changed by the crew, or sequenced one leg on.
    std::string signature;
    for (const FlightPlanLeg& leg : plan.legs) {
        signature += leg.wpt.ident;
        signature += char('0' + leg.pathMode);
        // A fix deleted leaves a discontinuity in its place under its ident.
        if (leg.isDiscontinuity()) signature += '|';
    }
    if (signature != planSignature_) {
        // Changed in the turn at the active fix: that fix is reached, and
        // may be sequenced at the EXEC, whatever piece the new path puts
        // the aircraft on for the tick before.
        turnFixAtChange_ = inEndTurn_ ? activeIdent_ : std::string();
        if (!planSignature_.empty()) {
            ++reversalsAllowed;
            // Whatever bank the aircraft has then is the old path's (a turn
            // just rolling in too), not a roll out onto the new line.
            relaidTurn_ = true;
        }
        planSignature_ = signature;
        bypassSequenced_ = false;
        activeLeg_ = plan.activeLegIndex;
        exemptLeg_ = -1;
        restartNeed_ = true;
        fresh = true;
    } else if (plan.activeLegIndex != activeLeg_) {
        // One leg on, its fix reached first.
        if (plan.activeLegIndex != activeLeg_ + 1 || !fixReached(activeLeg_)) ++sequencingFaults;
        // Past a bypassed fix the next leg flies the same way: the aircraft
        // stays as far off it as it was.
        bypassSequenced_ = activeLeg_ == shareLeg_ && plan.activeLegIndex == activeLeg_ + 1;
        bypassOff_ = std::fabs(l.crossTrack);
        sequencedNow = true;
        // An intercept leg ends over its fix with no turn laid before it:
        // the turn onto the next leg's line may carry the aircraft past it.
        const bool afterIntercept = activeLeg_ >= 0 && activeLeg_ < plan.legCount() &&
                                    plan.legs[activeLeg_].pathMode == PATH_INTERCEPT;
        activeLeg_ = plan.activeLegIndex;
        exemptLeg_ = afterIntercept ? activeLeg_ : -1;
        fresh = true;
    }
    int piece = -1, phase = -1, entered = -1, entryFlown = -1;
    wayLeg_ = -1;
    shareLeg_ = -1;
    inEndTurn_ = false;
    if (activeLeg_ >= 0 && activeLeg_ < plan.legCount()) {
        const FlightPlanLeg& leg = plan.legs[activeLeg_];
        FlightPlan::BypassSpan span;
        if (leg.merged && plan.bypassSpan(activeLeg_, span) && pointOnPieces(leg.path, span.to, shareLatitude_,
                                                                             shareLongitude_, shareCourse_))
            shareLeg_ = activeLeg_;
        if (!leg.path.empty() && leg.path.back().turnDirection == TURN_NONE && segmentLength(leg.path.back()) > 0) {
            wayLeg_ = activeLeg_;
            wayLatitude_ = leg.path.back().startLatitude;
            wayLongitude_ = leg.path.back().startLongitude;
        }
        piece = leg.carriedValue;
        const int last = int(leg.path.size()) - 1;
        inEndTurn_ = leg.pathMode != PATH_INTERCEPT && last >= 0 && piece >= last &&
                     (piece > last || leg.path[std::size_t(last)].turnDirection != TURN_NONE);
        activeIdent_ = leg.wpt.ident;
        if (leg.isHold()) {
            phase = leg.holding.holdPhase;
            entered = leg.holding.entered;
            entryFlown = leg.holding.entryFlown;
        }
    }
    if (piece != piece_ || phase != holdPhase_ || entered != holdEntered_ || entryFlown != entryFlown_) {
        piece_ = piece;
        holdPhase_ = phase;
        holdEntered_ = entered;
        entryFlown_ = entryFlown;
        fresh = true;
        if (!sequencedNow) bypassSequenced_ = false;
    }
    // A turn's arc steering coming or going changes the line too.
    const int arc = l.arcSteering;
    if (arc != arc_) {
        arc_ = arc;
        if (line_ != onStraight()) fresh = true;
    }
    const double e = host::wrap180(s.track - l.desiredTrack);
    const double jump = std::fabs(host::wrap180(l.desiredTrack - lastDesiredTrack_));
    lastDesiredTrack_ = l.desiredTrack;
    // The FMS's values of a tick that sequenced a leg or moved to another
    // piece are still the old piece's: the new one is taken up once the
    // module has run again. A timer call with no new simulator tick between
    // runs nothing, and its values are the old piece's still (taken up
    // there, a route changed in a turn read the new line as reached at the
    // EXEC from the old one's cross-track).
    const bool ranSince = a->getTime() != freshAt_;
    if (freshPending_ && !fresh && ranSince && (lnav || droppedUnasked_)) {
        freshPending_ = false;
        newPiece();
    } else if (fresh || (freshPending_ && !ranSince)) {
        // The old piece's values still: the new one's turn is taken from here.
        if (fresh) {
            if (!freshPending_) pieceTrack_ = l.desiredTrack;
            freshAt_ = a->getTime();
        }
        freshPending_ = true;
        return;
    } else if (jump > TRACK_JUMP) {
        need_ = std::min(std::fabs(e), need_ + jump);
    }

    // The track: beyond the path's need, or, off a line, beyond LNAV's own
    // intercept towards it.
    if (lnav || droppedUnasked_) {
        need_ = std::min(need_, std::fabs(e));
        double allowed = need_;
        const bool towards = line_ && std::fabs(l.crossTrack) > onLineBound && signOf(l.crossTrack, 0) == -signOf(e, 0);
        // LNAV's own intercept towards it is needed, and is taken up again
        // as the aircraft turns onto the line.
        if (towards) need_ = std::max(need_, std::min(std::fabs(e), OWN_INTERCEPT_DEG));
        allowed = need_;
        headingBeyond = std::max(headingBeyond, std::fabs(e) - allowed);
    }
    if (!lnav) return;

    // The way moved from under the aircraft (laid again from the bypassed
    // fix, its line 10 NM across).
    if (bypassSequenced_ && std::fabs(l.crossTrack) > bypassOff_ + onLineBound) {
        ++sequencingFaults;
        bypassSequenced_ = false;
    }
    watchBank(s.bank);
    bankOverLimit = std::max(bankOverLimit, std::fabs(s.bank) - ap->lnavBankLimit(indicatedAirspeed(a)));
    // The bank the arc flown asks for at the ground speed of the moment: a
    // turn laid for a slower speed, or for less wind behind, than it is
    // flown with asks for more than LNAV gives, and the aircraft drifts
    // outside it.
    if (l.arcSteering)
        arcBankOverLimit =
            std::max(arcBankOverLimit, std::fabs(l.bankAngle) - ap->lnavBankLimit(indicatedAirspeed(a)));
    if (line_) {
        const double x = l.crossTrack;
        lineOffset_ = x;
        if (lineSide_ != 0 && !lineExempt_) beyondLine = std::max(beyondLine, -lineSide_ * x - lineNeed_);
        // Past the line, it was reached: what is left off it on that side is
        // an overshoot, which the bound beyond the line holds.
        if (lineSide_ != 0 && -lineSide_ * x > 0) lineCrossed_ = true;
        // Moving away from the line, the aircraft is not on it yet, on either
        // side: beyond it, in the overshoot of the turn onto it, which the
        // bound beyond the line holds; short of it, not yet closing (placed
        // at the bound's edge, a wind carrying it out until LNAV's bank
        // takes hold, 0.0001 NM past the bound).
        const bool opening = signOf(x, 0) * e > 0;
        if (!lineOn_ && std::fabs(x) <= onLineBound && std::fabs(e) < ALONG_LINE && !opening) lineOn_ = true;
        if (lineOn_) offLine = std::max(offLine, std::fabs(x));
        // Along the line, wings level, no longer closing on it and not on
        // it: approached, and perhaps never reached. Neither a turn passing
        // through the line's course nor a slow close onto it is.
        if (!lineOn_ && std::fabs(e) < ALONG_LINE && std::fabs(s.bank) < STRETCH_ENDED_BANK &&
            signOf(x, 0) * e > -STILL_CLOSING && (closest_ < 0 || std::fabs(x) < closest_))
            closest_ = std::fabs(x);
    }
}

double LnavWatch::approachedOff() const {
    return line_ && !lineOn_ && !lineExempt_ && !lineCrossed_ ? std::max(0.0, closest_) : 0.0;
}

std::vector<SweepFigure> LnavWatch::figures() const {
    return {
        {"lnavNotEngaged", engaged ? 0.0 : 1.0, 0},
        {"lnavDrops", double(drops), 0},
        {"bankedAfterDropDeg", bankedAfterDrop, DROPPED_BANK_BOUND},
        {"reversalsOver", double(reversals - reversalsAllowed), 0},
        {"turnCorrections", double(corrections), 1},
        {"correctionDeg", correctionSize, CORRECTION_BOUND},
        {"trackBeyondNeedDeg", headingBeyond, HEADING_BOUND},
        {"bankOverLimitDeg", bankOverLimit, BANK_TOLERANCE},
        {"arcBankOverLimitDeg", arcBankOverLimit, ARC_BANK_TOLERANCE},
        {"offLineNm", offLine, onLineBound},
        {"neverReachedNm", std::max(neverReached, approachedOff()), onLineBound},
        {"beyondLineNm", beyondLine, BEYOND_BOUND},
        {"sequencingFaults", double(sequencingFaults), 0},
    };
}

std::string LnavWatch::broken() const {
    std::string text;
    for (const SweepFigure& f : figures())
        if (sweepFigureBroken(f)) {
            char line[160];
            std::snprintf(line, sizeof line, "%s: %.4g (bound %.4g)\n", f.name.c_str(), f.value, f.bound);
            text += line;
        }
    return text;
}

std::string LnavWatch::report(const std::string& law, const std::string& caseName,
                              const std::vector<SweepFigure>& more) const {
    std::vector<SweepFigure> all = figures();
    all.insert(all.end(), more.begin(), more.end());
    return reportSweepCase(law, caseName, all);
}

void traceSweepCase(TestBed& bed, const std::string& caseName) {
    const char* folder = std::getenv("LOGIC_SWEEP_TRACE");
    if (folder == nullptr || *folder == '\0') return;
    std::string file;
    for (char c : caseName) file += std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '-';
    std::string error;
    if (!bed.sim().worldBinding().trace.open(std::string(folder) + "/" + file + ".csv", error))
        ADD_FAILURE() << "the trace of " << caseName << ": " << error;
}
