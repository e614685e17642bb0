#include <algorithm>
#include <cmath>
#include <limits>

#include "core/MathUtil.h"
#include "core/Units.h"
#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "nav/PlanServices.h"
#include "nav/RhumbNav.h"

namespace {

bool endsPath(const FlightPlanLeg& leg) { return leg.isDiscontinuity() || leg.isManualTermination(); }

std::int32_t rightOrLeft(double angle) { return angle >= 0 ? TURN_RIGHT : TURN_LEFT; }

// A path piece ending within this of a fix ends there, NM.
constexpr double SAME_END = 0.01;
// Banks closer than this are the same (the turn law's and LNAV's limit of
// the same degrees), degrees.
constexpr double SAME_BANK = 0.01;
// A course-to-fix leg whose course line passes this close to the fix before
// it (NM) is turned onto at that fix, and the turn's vertex, where the line
// the aircraft arrives on meets that course line, lies no farther from the
// fix than this (NM; else the fix is the vertex).
constexpr double ON_COURSE_LINE = 0.1;
constexpr double COURSE_LINE_VERTEX = 1.0;
// Bank (degrees) a turn widened to LNAV's own limit keeps in hand for the
// arc's corrections: laid at the limit, the roll-in's error was never taken
// back (0.09 NM beyond a 90 degree turn at 150 kt).
constexpr double LNAV_BANK_IN_HAND = 2.0;
// The intercept (degrees) at which the path after a fix where the route
// turns back joins the next leg's line.
constexpr double REVERSAL_JOIN_ANGLE = 45.0;
// Legs whose courses differ by less than this (degrees) do not turn back.
constexpr double CLEARLY_NO_REVERSAL = 120.0;
// A leg's first piece this close to the course from the leg's start to its
// fix (degrees) is its straight part; a roll-in run before a start turn keeps
// the course flown, at least the least turn laid (5 degrees) off it. (The
// end turn's arc moves its start a few hundredths of a NM off a long leg's
// line, and its first piece read 0.08 degrees off: the end turn was taken
// for a start turn.)
constexpr double STRAIGHT_PART_COURSE = 1.0;
// A direct leg made banked the other way more than this (degrees) begins
// with the turn it was made in, rolled level, of no more than this sweep.
constexpr double AWAY_BANK = 3.0;
constexpr double MAX_AWAY_SWEEP = 45.0;

// A turn's radius as LNAV can fly it: where at the fastest ground speed of
// the turn it asks for more bank than LNAV's limit, widened to that limit
// less a little in hand for the arc's corrections (the anticipation with
// it); else as laid. No limit to tell, no change.
double radiusWithinLnavBank(double radius, double fastestGroundSpeed, double bankLimit, double* anticipation) {
    if (!(bankLimit > LNAV_BANK_IN_HAND) || !(radius > 0.0)) return radius;
    const double bank = bankForTurn(fastestGroundSpeed, radius);
    if (!(bank > bankLimit + SAME_BANK)) return radius;
    const double laid = bankLimit - LNAV_BANK_IN_HAND;
    const double wider = std::tan(bank * NAV_PI / 180.0) / std::tan(laid * NAV_PI / 180.0);
    if (anticipation) *anticipation *= wider;
    return radius * wider;
}

double strongestTailwind(double inbound, double theta, double windFrom, double windSpeed);

// The wind a turn on a leg is laid in: the one entered for the leg (RTE
// DATA), else the one the inertial reference measures now; false for none.
bool windForTurn(const FlightPlanLeg& leg, double& windFrom, double& windSpeed) {
    windFrom = leg.windDirection;
    windSpeed = leg.windSpeed;
    if (!(leg.windDirection >= 0 && leg.windSpeed > 0) && !planServices().presentWind(windFrom, windSpeed))
        windSpeed = 0;
    return windSpeed > 0;
}

// A fly-by turn joins two legs and both ask for it: the end of the first
// lays it, the start of the second takes its second half from here. Held
// only within one geometry pass of one plan, which changes nothing but
// paths until it fails.
struct FlyByTurnLaid {
    const FlightPlan* plan = nullptr;  // the plan whose pass records; none outside a pass
    bool held = false;
    int entry = 0;  // the entry whose end it is
    bool fitted = false;
    double anticipation = 0.0;
    bool hasPieces = false;
    PathSegment secondHalf;
    // Whether the route turns back at each entry's fix, once its start turn
    // is laid (-1 not yet known): asked several times an entry.
    std::vector<signed char> turnsBack;
};
thread_local FlyByTurnLaid flyByTurnLaidLast;

// For the length of one pass.
struct FlyByTurnRecording {
    explicit FlyByTurnRecording(const FlightPlan& plan) {
        flyByTurnLaidLast = FlyByTurnLaid();
        flyByTurnLaidLast.plan = &plan;
    }
    ~FlyByTurnRecording() { flyByTurnLaidLast = FlyByTurnLaid(); }
    FlyByTurnRecording(const FlyByTurnRecording&) = delete;
    FlyByTurnRecording& operator=(const FlyByTurnRecording&) = delete;
};

// The turns the aircraft flies on the active leg, as laid, held through one
// recomputation of one plan: the leg's start turn (its pieces up to the line
// it leads to, and, where that turn is the second half of a fly-by turn, the
// first half the leg behind ends with), and the fly-by turn at its fix once
// LNAV rolls into it (its first half and the next leg's pieces up to that
// leg's line), with the ends of the legs they were laid for.
struct TurnsFlown {
    const FlightPlan* plan = nullptr;
    int leg = -1;
    double fromLatitude = 0.0, fromLongitude = 0.0, toLatitude = 0.0, toLongitude = 0.0;
    std::vector<PathSegment> startPieces;
    bool previousEndHeld = false;
    PathSegment previousEndPiece;
    bool endHeld = false;
    PathSegment endPiece;
    double nextLatitude = 0.0, nextLongitude = 0.0;
    std::vector<PathSegment> nextPieces;
};
thread_local TurnsFlown turnsFlown;

// The two halves of one fly-by turn: pieces of one arc.
bool halvesOfOneTurn(const PathSegment& first, const PathSegment& second) {
    return first.turnDirection != TURN_NONE && first.turnDirection == second.turnDirection &&
           first.radius == second.radius && first.centreLatitude == second.centreLatitude &&
           first.centreLongitude == second.centreLongitude;
}

}  // namespace

void FlightPlan::holdTurnsFlown(const FlightPlan* flown) const {
    TurnsFlown& held = turnsFlown;
    held = TurnsFlown();
    if (!flown || !planServices().inFlight()) return;
    const int active = flown->activeLegIndex;
    if (active < 0 || active >= flown->legCount()) return;
    const FlightPlanLeg& leg = flown->legs[std::size_t(active)];
    const std::size_t pieces = std::size_t(std::max(leg.startTurnPieces, 0));
    const bool startHeld = leg.startTurnLaidNow && pieces > 0 && pieces <= leg.path.size();
    // The fly-by turn at the fix, once LNAV flies its first half (without
    // LNAV the index only says how far the aircraft has come: placed 6 NM
    // before a 150 degree turn, a turn laid for the plan's first speed was
    // held and flown at another, 1.3 NM off the line after it).
    const int piece = planServices().lnavEngaged() ? leg.carriedValue : -1;
    const FlightPlanLeg* next = nullptr;
    for (int k = active + 1; k < flown->legCount() && !next; ++k)
        if (!flown->legs[std::size_t(k)].merged) next = &flown->legs[std::size_t(k)];
    const bool endHeld = !leg.merged && piece >= leg.startTurnPieces && piece + 1 == int(leg.path.size()) &&
                         next && next->src.kind == WAYPOINT_NONE && next->startTurnPieces > 0 &&
                         std::size_t(next->startTurnPieces) <= next->path.size() &&
                         halvesOfOneTurn(leg.path.back(), next->path.front());
    if (!startHeld && !endHeld) return;
    held.plan = this;
    held.leg = active;
    held.fromLatitude = leg.laidFromLatitude;
    held.fromLongitude = leg.laidFromLongitude;
    held.toLatitude = leg.laidToLatitude;
    held.toLongitude = leg.laidToLongitude;
    if (startHeld) held.startPieces.assign(leg.path.begin(), leg.path.begin() + std::ptrdiff_t(pieces));
    // The fly-by turn at the fix just sequenced is still being flown: its
    // half behind is held with the half ahead, or laid again alone (for the
    // speed of a leg now behind) its centre left the one the aircraft turns
    // about, and the way round the turn, measured over both halves, gave way
    // to the straight measure: 4.8 NM along the route in one tick.
    if (startHeld && active > 0 && leg.src.kind == WAYPOINT_NONE) {
        const FlightPlanLeg& previous = flown->legs[std::size_t(active) - 1];
        if (!previous.merged && previous.isRegularLeg() && !previous.path.empty() &&
            halvesOfOneTurn(previous.path.back(), leg.path.front())) {
            held.previousEndHeld = true;
            held.previousEndPiece = previous.path.back();
        }
    }
    if (endHeld) {
        held.endHeld = true;
        held.endPiece = leg.path.back();
        held.nextLatitude = next->wpt.latitude;
        held.nextLongitude = next->wpt.longitude;
        held.nextPieces.assign(next->path.begin(), next->path.begin() + next->startTurnPieces);
    }
}

bool FlightPlan::turnsHeld() const { return turnsFlown.plan == this; }

bool FlightPlan::heldLegUnchanged(int entry) const {
    const TurnsFlown& held = turnsFlown;
    if (held.plan != this || held.leg != activeLegIndex || entry < 0 || entry >= entryCount() ||
        geometryList[entry] != activeLegIndex)
        return false;
    // A leg the crew changed since (its fix, where it starts) is laid anew.
    const FlightPlanLeg& leg = entryLeg(entry);
    double latitude = 0.0, longitude = 0.0;
    entryStart(entry, latitude, longitude);
    return latitude == held.fromLatitude && longitude == held.fromLongitude && leg.wpt.latitude == held.toLatitude &&
           leg.wpt.longitude == held.toLongitude;
}

bool FlightPlan::heldEndTurnUnchanged(int entry) const {
    const TurnsFlown& held = turnsFlown;
    if (!held.endHeld || !heldLegUnchanged(entry) || entry + 1 >= entryCount()) return false;
    const FlightPlanLeg& next = entryLeg(entry + 1);
    return next.src.kind == WAYPOINT_NONE && !next.isDiscontinuity() && next.wpt.latitude == held.nextLatitude &&
           next.wpt.longitude == held.nextLongitude;
}

bool FlightPlan::keepStartTurnFlown(int entry, double& anticipation) {
    const TurnsFlown& held = turnsFlown;
    const std::vector<PathSegment>* pieces = nullptr;
    if (heldLegUnchanged(entry) && !held.startPieces.empty())
        pieces = &held.startPieces;
    else if (heldEndTurnUnchanged(entry - 1))
        pieces = &held.nextPieces;
    if (!pieces) return false;
    FlightPlanLeg& leg = entryLeg(entry);
    double latitude = 0.0, longitude = 0.0;
    entryStart(entry, latitude, longitude);
    leg.path.insert(leg.path.end(), pieces->begin(), pieces->end());
    const PathSegment& last = pieces->back();
    anticipation = std::max(gcDistance(latitude, longitude, leg.wpt.latitude, leg.wpt.longitude) -
                                gcDistance(last.endLatitude, last.endLongitude, leg.wpt.latitude, leg.wpt.longitude),
                            0.0);
    return true;
}

bool FlightPlan::keepEndTurnFlown(int entry, double& anticipation) {
    const TurnsFlown& held = turnsFlown;
    const PathSegment* kept = nullptr;
    if (heldEndTurnUnchanged(entry))
        kept = &held.endPiece;
    else if (held.previousEndHeld && entry + 1 < entryCount() && heldLegUnchanged(entry + 1) &&
             entryLeg(entry + 1).src.kind == WAYPOINT_NONE && !held.startPieces.empty())
        kept = &held.previousEndPiece;
    if (!kept) return false;
    const PathSegment& first = *kept;
    FlightPlanLeg& leg = entryLeg(entry);
    double latitude = 0.0, longitude = 0.0;
    entryStart(entry, latitude, longitude);
    leg.path.push_back(first);
    anticipation = std::max(gcDistance(latitude, longitude, leg.wpt.latitude, leg.wpt.longitude) -
                                gcDistance(latitude, longitude, first.startLatitude, first.startLongitude),
                            0.0);
    return true;
}

bool FlightPlan::layLateTurnToFix(double latitude, double longitude, double track, double trackAfterRoll,
                                  double groundSpeed, bool passedOff, const CaptureRun& captureRun) {
    if (activeLegIndex < 0 || activeLegIndex >= legCount() || !std::isfinite(latitude) ||
        !std::isfinite(longitude) || !std::isfinite(track) || !std::isfinite(trackAfterRoll) ||
        !(groundSpeed > 0.0) || !std::isfinite(groundSpeed))
        return false;
    FlightPlanLeg& leg = legs[std::size_t(activeLegIndex)];
    if (!leg.isRegularLeg() || leg.merged || leg.isDirectLeg()) return false;
    // The turn laid onto the leg from the fix gives the radius and the way
    // round; the straight part after the start turn is the line captured.
    const std::size_t turnEnd = std::min(std::size_t(std::max(leg.startTurnPieces, 0)), leg.path.size());
    const PathSegment* laidTurn = nullptr;
    for (std::size_t k = 0; k < turnEnd && !laidTurn; ++k)
        if (leg.path[k].turnDirection != TURN_NONE && leg.path[k].radius > 0.0) laidTurn = &leg.path[k];
    std::size_t first = turnEnd;
    while (first < leg.path.size() && (leg.path[first].turnDirection != TURN_NONE || !(segmentLength(leg.path[first]) > 0.0)))
        ++first;
    if (!laidTurn || first >= leg.path.size()) return false;
    std::size_t last = first;
    while (last + 1 < leg.path.size() && leg.path[last + 1].turnDirection == TURN_NONE) ++last;
    const PathSegment& from = leg.path[first];
    const PathSegment& to = leg.path[last];
    const bool right = laidTurn->turnDirection == TURN_RIGHT;
    const double side = right ? 1.0 : -1.0;
    const double lineCourse = gcCourse(from.startLatitude, from.startLongitude, to.endLatitude, to.endLongitude);
    // Laid again from the aircraft, the turn sweeps other headings than from
    // the fix, round from its track to the line and on by a join's
    // intercept: at the speed flown now, in the wind most behind on them, it
    // asks for no more bank than LNAV gives. Laid for the headings from the
    // fix, a 240 degree turn from the aircraft at M.78 with 30 kt behind in
    // it asked for 30.3 degrees and drifted 0.74 NM outside its arc.
    double radius = laidTurn->radius;
    {
        PlanServices& services = planServices();
        const double airspeed = services.presentTrueAirspeed();
        double windFrom = 0.0, windSpeed = 0.0;
        const double sweep =
            turnAngle(trackAfterRoll, lineCourse, laidTurn->turnDirection) + side * REVERSAL_JOIN_ANGLE;
        const double behind =
            windForTurn(leg, windFrom, windSpeed) ? strongestTailwind(trackAfterRoll, sweep, windFrom, windSpeed) : 0.0;
        if (airspeed > 0.0)
            radius = radiusWithinLnavBank(radius, airspeed + behind,
                                          services.lnavBankLimitNow(airspeed, services.baroAltitude()), nullptr);
    }
    const double lineLength = gcDistance(from.startLatitude, from.startLongitude, to.endLatitude, to.endLongitude);

    const auto layFrom = [&](std::vector<PathSegment>&& pieces, std::size_t turnPieces) {
        const PathSegment& end = pieces.back();
        const double endLatitude = end.endLatitude, endLongitude = end.endLongitude;
        appendGcSegments(endLatitude, endLongitude, to.endLatitude, to.endLongitude, GC_SEGMENT_LENGTH, pieces);
        pieces.insert(pieces.end(), leg.path.begin() + std::ptrdiff_t(last + 1), leg.path.end());
        leg.path = std::move(pieces);
        leg.startTurnPieces = std::int32_t(turnPieces);
        leg.startTurnLaidNow = true;
        leg.carriedValue = 0;
        return true;
    };
    if (!passedOff) {
        // Passed on its line, the aircraft flies the turn laid: laid again
        // from it where that turn is one way round to a straight into the
        // fix off the leg's line (no join fitted), which the track flown
        // over the fix moves: entered 9 degrees off at FL370, it was flown
        // outside its circle, past the straight, and onto it again by a turn
        // still flown at the route's end.
        bool join = false;
        for (std::size_t k = 0; k < turnEnd; ++k)
            join = join ||
                   (leg.path[k].turnDirection != TURN_NONE && leg.path[k].turnDirection != laidTurn->turnDirection);
        if (join) {
            // And where it is a turn and a join, laid from the fix wings
            // level on the course captured: laid again from the aircraft, on
            // the track it will have once its bank is rolled to the turn's.
            // A capture still rolling out the other way over the fix (2 NM
            // before FIROM at M.78) began the turn 2 NM late, and the join
            // laid to end 0.6 NM before GAMUR, the route's end, was still
            // flown there. Where that join does not end before the line's
            // end with room to roll out, the turn to a straight into it.
            int entry = -1;
            for (int e = 1; e < entryCount() && entry < 0; ++e)
                if (geometryList[std::size_t(e)] == activeLegIndex) entry = e;
            const JoinStart start{latitude, longitude, trackAfterRoll};
            std::vector<PathSegment> pieces;
            if (entry > 0 && followsInterceptFix(entry) &&
                layReversalJoin(entry, radius, groundSpeed, true, &pieces, &start)) {
                const std::size_t turnPieces = pieces.size();
                return layFrom(std::move(pieces), turnPieces);
            }
            // Where the join from the aircraft has no room but the one laid
            // from the fix still ends with room to roll out, that one is
            // flown: at M.78 in 30 kt of wind a capture 3 NM off joined
            // FIROM-GAMUR 1.5 NM before GAMUR on the laid join, and the turn
            // to a straight into GAMUR reached it 21 degrees off the course.
            if (entry > 0 && followsInterceptFix(entry) &&
                layReversalJoin(entry, radius, groundSpeed, true, nullptr, nullptr))
                return false;
        } else {
            const Waypoint legStart = legStartFix(activeLegIndex);
            double beside = 0.0, along = 0.0;
            gcCrossTrack(legStart.latitude, legStart.longitude, leg.wpt.latitude, leg.wpt.longitude,
                         from.startLatitude, from.startLongitude, beside, along);
            if (!(std::fabs(beside) > SAME_END)) return false;
        }
    }
    double rollRate = 0.0, rollLag = 0.0;
    planServices().autopilotRoll(rollRate, rollLag);
    const double rollOut =
        rollInDistance(groundSpeed, bankForTurn(groundSpeed, radius), rollRate, std::max(rollLag, START_TURN_ROLL_LAG));
    // The capture of the line LNAV flies from here, rolled out: where it
    // ends on the line before the line's end with room to roll out (the
    // law's own, flown ahead, came out 0.2 NM short of a turn still flown
    // at the route's end), the line is captured as it stands. (Judged by a circle of the laid turn's radius and a 45 degree
    // join, a capture at M.78 still rolling out the other way over FIROM
    // was left to capture FIROM-GAMUR; flown at the capture law's own bank
    // and intercept it was still turning onto it at GAMUR, the route's end,
    // and the roll hold kept its bank.)
    if (passedOff && captureRun) {
        double startOff = 0.0, startAlong = 0.0;
        gcCrossTrack(from.startLatitude, from.startLongitude, to.endLatitude, to.endLongitude, latitude, longitude,
                     startOff, startAlong);
        const double run = captureRun(startOff, startAlong, lineCourse, lineLength - startAlong);
        if (!(startAlong + run + rollOut > lineLength)) return false;
    }

    // Else a turn from the aircraft and a straight to the line's end, long
    // enough to roll out on: after the least run ahead on the track flown
    // that leaves the end outside the turn's circle by that much.
    // Banked the other way, from where the bank has rolled through level
    // and half into the turn's: laid from the aircraft's track, a turn at
    // FL220 rolled through from 30 degrees the other way was flown outside
    // its circle at LNAV's limit. The straight there is a line LNAV steers,
    // rolling the bank out onto it, so the turn goes on from its course:
    // laid from the track the roll-through would have turned to, 12 degrees
    // beyond it at M.78, the arc was entered turned that far ahead of it and
    // flown 0.44 NM inside, onto the straight to the line's end still
    // capturing it there.
    double fromLatitude = latitude, fromLongitude = longitude;
    const double bankNow = planServices().bank();
    if (passedOff && rollRate > 0.0 && std::isfinite(bankNow) && bankNow * side < 0.0) {
        const double seconds = std::max(rollLag, START_TURN_ROLL_LAG) +
                               (std::fabs(bankNow) + bankForTurn(groundSpeed, radius) / 2.0) / rollRate;
        GcNav(latitude, longitude)
            .project(track + normalize180(trackAfterRoll - track) / 2.0, groundSpeed * seconds / SECONDS_PER_HOUR,
                     fromLatitude, fromLongitude);
        track = normalize360(GcNav(fromLatitude, fromLongitude).courseTo(latitude, longitude) + 180.0);
    }
    const GcNav here(fromLatitude, fromLongitude);
    const auto startAfter = [&](double run, double& sLat, double& sLon, double& cLat, double& cLon) {
        here.project(track, run, sLat, sLon);
        GcNav(sLat, sLon).project(track + side * 90.0, radius, cLat, cLon);
        const double d = gcDistance(cLat, cLon, to.endLatitude, to.endLongitude);
        return d > radius && std::sqrt(d * d - radius * radius) >= rollOut;
    };
    double sLat = 0.0, sLon = 0.0, cLat = 0.0, cLon = 0.0;
    double run = 0.0;
    if (!startAfter(0.0, sLat, sLon, cLat, cLon)) {
        double low = 0.0, high = 2.0 * radius + rollOut;
        if (!startAfter(high, sLat, sLon, cLat, cLon)) return false;
        for (int k = 0; k < 30; ++k) {
            const double mid = (low + high) / 2.0;
            (startAfter(mid, sLat, sLon, cLat, cLon) ? high : low) = mid;
        }
        run = high;
        startAfter(run, sLat, sLon, cLat, cLon);
    }
    std::vector<PathSegment> pieces;
    if (run > SAME_END || fromLatitude != latitude || fromLongitude != longitude)
        pieces.push_back(straightSegment(latitude, longitude, sLat, sLon));
    PathSegment arc;
    arc.turnDirection = right ? TURN_RIGHT : TURN_LEFT;
    arc.radius = radius;
    arc.startLatitude = sLat;
    arc.startLongitude = sLon;
    arc.centreLatitude = cLat;
    arc.centreLongitude = cLon;
    const GcNav turnCentre(cLat, cLon);
    const double fromCentre = turnCentre.distanceTo(to.endLatitude, to.endLongitude);
    const double off = std::asin(radius / fromCentre) * NAV_RAD_TO_DEG;
    const double onward = turnCentre.courseTo(to.endLatitude, to.endLongitude) + (right ? off : -off);
    const double theta = turnAngle(track, onward, arc.turnDirection);
    turnCentre.project(track + theta + (right ? -90.0 : 90.0), radius, arc.endLatitude, arc.endLongitude);
    placeArcEnds(arc, std::fabs(theta) > 180.0);
    if (std::fabs(theta) > 180.0) {
        appendArc(pieces, arc, true, true);
    } else {
        // Whole, its ends as the arc points put them: the straight after it starts there.
        buildArcPoints(arc, false);
        pieces.push_back(arc);
    }
    const std::size_t turnPieces = pieces.size();
    return layFrom(std::move(pieces), turnPieces);
}

bool FlightPlan::turnsOntoCourseLine(int entry) const {
    if (entry < 1 || entry >= entryCount()) return false;
    const FlightPlanLeg& leg = entryLeg(entry);
    if (leg.trmLeg.legType != LEG_CF || leg.src.kind == WAYPOINT_NONE || leg.pathMode != PATH_NORMAL) return false;
    const FlightPlanLeg& previous = entryLeg(entry - 1);
    if (!previous.isRegularLeg()) return false;
    const Waypoint& from = leg.src;
    const Waypoint& to = leg.wpt;
    double crossTrack = 0.0, alongTrack = 0.0;
    gcCrossTrack(from.latitude, from.longitude, to.latitude, to.longitude, previous.wpt.latitude,
                 previous.wpt.longitude, crossTrack, alongTrack);
    return std::fabs(crossTrack) <= ON_COURSE_LINE &&
           alongTrack < gcDistance(from.latitude, from.longitude, to.latitude, to.longitude);
}

void FlightPlan::entryStart(int entry, double& latitude, double& longitude) const {
    const FlightPlanLeg& leg = entryLeg(entry);
    const Waypoint& start = leg.src.kind != WAYPOINT_NONE ? leg.src : entry == 0 ? org : entryLeg(entry - 1).wpt;
    latitude = start.latitude;
    longitude = start.longitude;
}

namespace {

// Straight pieces of at most maximumLength along a line of length d, the
// fraction growing by repeated addition; pointAt(f) is the point at f.
template <typename PointAt>
void appendPieces(double startLatitude, double startLongitude, double endLatitude, double endLongitude, double d,
                  double maximumLength, std::vector<PathSegment>& list, PointAt pointAt) {
    if (d <= maximumLength) {
        list.push_back(straightSegment(startLatitude, startLongitude, endLatitude, endLongitude));
        return;
    }
    double step = maximumLength / d;
    // Each piece starts where the one before ended: the same fraction.
    bool joined = false;
    for (double f = 0.0; f <= 1.0; f += step) {
        PathSegment segment;
        if (joined) {
            segment.startLatitude = list.back().endLatitude;
            segment.startLongitude = list.back().endLongitude;
        } else {
            pointAt(f, segment.startLatitude, segment.startLongitude);
        }
        const double end = std::min(f + step, 1.0);
        pointAt(end, segment.endLatitude, segment.endLongitude);
        joined = end == f + step;
        list.push_back(segment);
    }
}

}  // namespace

void FlightPlan::appendGcSegments(double startLatitude, double startLongitude, double endLatitude,
                                  double endLongitude, double maximumLength, std::vector<PathSegment>& list) {
    GcNav start(startLatitude, startLongitude);
    const GcLine line(start, endLatitude, endLongitude);
    appendPieces(startLatitude, startLongitude, endLatitude, endLongitude, start.distanceTo(endLatitude, endLongitude),
                 maximumLength, list, [&](double f, double& lat, double& lon) { line.pointAt(f, lat, lon); });
}

void FlightPlan::appendRhumbSegments(double startLatitude, double startLongitude, double endLatitude,
                                     double endLongitude, double maximumLength, std::vector<PathSegment>& list) {
    RhumbNav start(startLatitude, startLongitude);
    double d = start.distanceTo(endLatitude, endLongitude);
    double course = start.courseTo(endLatitude, endLongitude);
    appendPieces(startLatitude, startLongitude, endLatitude, endLongitude, d, maximumLength, list,
                 [&](double f, double& lat, double& lon) { start.project(course, d * f, lat, lon); });
}

double FlightPlan::inboundCourse(int entry) const {
    int count = entryCount();
    if (entry >= count) return count > 0 ? entryLeg(count - 1).course : 0.0;
    const FlightPlanLeg& leg = entryLeg(entry);
    // A climb leg that ended before its start was moved back along its own
    // line: it is no turn from the track flown now.
    if (leg.src.kind != WAYPOINT_NONE && leg.endsAtAltitude())
        return gcCourse(leg.src.latitude, leg.src.longitude, leg.wpt.latitude, leg.wpt.longitude);
    if (leg.src.kind != WAYPOINT_NONE) {
        // A direct leg turns from the track it was made on, not from the one
        // flown when its path is laid again.
        const HoldRecord& made = leg.holding;
        if (leg.pathMode == PATH_DIRECT && made.directToTrackKept && std::isfinite(made.directToTrack))
            return made.directToTrack;
        return planServices().trueTrack();
    }
    if (entry == 0) {
        if (org.kind == WAYPOINT_RUNWAY) return orgRwy.rwData.trueHeading;
        // A first leg already flown is not turned onto again from the track
        // flown now: laid so, its turn might not fit and take the path of the
        // leg being flown back to the origin. Nor one flown in the air, where
        // the aircraft is not at the origin: laid again from the track of a
        // turn at the leg's end, the leg's line moved under the aircraft
        // flying that turn, and a fly-by of 150 degrees became a fix flown
        // over half way round.
        if (geometryList[0] < activeLegIndex || planServices().inFlight())
            return gcCourse(org.latitude, org.longitude, leg.wpt.latitude, leg.wpt.longitude);
        return planServices().trueTrack();
    }
    const FlightPlanLeg& previous = entryLeg(entry - 1);
    const Waypoint* from = previous.src.kind != WAYPOINT_NONE ? &previous.src : &previous.wpt;
    if (entry > 1 && !previous.isRegularLeg()) {
        from = nullptr;
        for (int k = entry - 2; k >= 0 && !from; --k)
            if (entryLeg(k).isRegularLeg()) from = &entryLeg(k).wpt;
        // Nothing regular before: the aircraft arrives on its own track.
        if (!from) return planServices().trueTrack();
    }
    return gcCourse(from->latitude, from->longitude, leg.wpt.latitude, leg.wpt.longitude);
}

namespace {

// The wind's part along a course (kt, negative against it), blowing from a
// direction.
double tailwindOn(double course, double windFrom, double windSpeed) {
    return windSpeed * std::cos((course - (windFrom + 180.0)) * NAV_PI / 180.0);
}

// The largest tailwind (kt; negative when there is none) met on any heading
// of a turn from the inbound course through theta degrees, in a wind blowing
// from a direction.
double strongestTailwind(double inbound, double theta, double windFrom, double windSpeed) {
    const double downwind = windFrom + 180.0;
    const double intoTurn = theta >= 0 ? downwind - inbound : inbound - downwind;
    if (normalize360(intoTurn) <= std::fabs(theta)) return windSpeed;
    return std::max(tailwindOn(inbound, windFrom, windSpeed), tailwindOn(inbound + theta, windFrom, windSpeed));
}

// The course a leg's path arrives on at a point: that of its last straight
// piece, if it ends there; else the leg's own. A direct leg's straight part
// runs from its start turn's end, not from where the direct-to began. An
// intercept leg's rhumb line keeps its course to the end.
double arrivalCourse(const FlightPlanLeg& leg, const Waypoint& at) {
    if (leg.pathMode == PATH_INTERCEPT) return leg.course;
    for (auto piece = leg.path.rbegin(); piece != leg.path.rend(); ++piece) {
        // Pieces of no length end a leg of a multiple of 20 NM.
        if (segmentLength(*piece) <= 0.0) continue;
        if (piece->turnDirection != TURN_NONE ||
            gcDistance(piece->endLatitude, piece->endLongitude, at.latitude, at.longitude) > SAME_END)
            break;
        return gcCourseAtFraction(piece->startLatitude, piece->startLongitude, piece->endLatitude,
                                  piece->endLongitude, 0.999);
    }
    return leg.course;
}

// Where a leg's straight part begins, when its path starts with a turn that
// leaves it off the line from the leg's start to its fix: that turn's end,
// after the run straight ahead while the aircraft rolls in. A direct leg's
// turn, a fly-over fix's and the one after a climb just flown are such. False
// when the leg has no start turn, or it ends on that line (a fly-by turn's
// second half). The turn is laid before the rest of the path, which may
// follow it or not yet.
bool straightPartStart(const FlightPlanLeg& leg, double fromLatitude, double fromLongitude, double& latitude,
                       double& longitude) {
    if (leg.pathLaidByOwnRules() || leg.path.empty()) return false;
    const Waypoint& fix = leg.wpt;
    std::size_t turn = 0;
    if (leg.path[0].turnDirection == TURN_NONE) {
        // The roll-in keeps the course flown, off the line to the fix; on
        // that line the straight part itself starts here.
        const PathSegment& run = leg.path[0];
        const double runCourse = gcCourse(run.startLatitude, run.startLongitude, run.endLatitude, run.endLongitude);
        const double toFix = gcCourse(fromLatitude, fromLongitude, fix.latitude, fix.longitude);
        if (std::fabs(normalize180(runCourse - toFix)) < STRAIGHT_PART_COURSE) return false;
        turn = 1;
    }
    if (turn >= leg.path.size() || leg.path[turn].turnDirection == TURN_NONE) return false;
    const PathSegment& startOfTurn = leg.path[0];
    if (gcDistance(startOfTurn.startLatitude, startOfTurn.startLongitude, fromLatitude, fromLongitude) > SAME_END)
        return false;
    const std::size_t last = lastPieceOfTurn(leg.path, turn);
    const PathSegment& arc = leg.path[last];
    // A turn back after a fix joins the leg's line by a turn of its own the
    // other way: the straight part runs on that line.
    if (last + 2 < leg.path.size() && leg.path[last + 1].turnDirection == TURN_NONE &&
        leg.path[last + 2].turnDirection != TURN_NONE && leg.path[last + 2].turnDirection != arc.turnDirection) {
        const PathSegment& join = leg.path[last + 2];
        double crossTrack = 0.0, alongTrack = 0.0;
        gcCrossTrack(fromLatitude, fromLongitude, fix.latitude, fix.longitude, join.endLatitude, join.endLongitude,
                     crossTrack, alongTrack);
        if (std::fabs(crossTrack) <= SAME_END) return false;
    }
    // A turn ending at the fix leaves no straight part to lay a turn on.
    if (gcDistance(arc.endLatitude, arc.endLongitude, fix.latitude, fix.longitude) <= SAME_END) return false;
    double crossTrack = 0.0, alongTrack = 0.0;
    gcCrossTrack(fromLatitude, fromLongitude, fix.latitude, fix.longitude, arc.endLatitude, arc.endLongitude,
                 crossTrack, alongTrack);
    if (std::fabs(crossTrack) <= SAME_END) return false;
    latitude = arc.endLatitude;
    longitude = arc.endLongitude;
    return true;
}

}  // namespace

bool FlightPlan::reversalLine(int entry, ReversalLine& line) const {
    const FlightPlanLeg& previous = entryLeg(entry - 1);
    if (!lineAfterReversal(entry - 1, line.from, line.to)) return false;
    line.outbound = gcCourse(line.from.latitude, line.from.longitude, line.to.latitude, line.to.longitude);
    line.inbound = arrivalCourse(previous, previous.wpt);
    line.theta = turnAngle(line.inbound, line.outbound, entryLeg(entry).trmLeg.turnDirection);
    line.side = line.theta >= 0 ? 1.0 : -1.0;
    // A line beside the fix on about the course arrived on is joined
    // towards the side it lies on.
    if (std::fabs(line.theta) <= MIN_TURN_ANGLE) {
        double crossTrack = 0.0, alongTrack = 0.0;
        gcCrossTrack(line.from.latitude, line.from.longitude, line.to.latitude, line.to.longitude,
                     previous.wpt.latitude, previous.wpt.longitude, crossTrack, alongTrack);
        if (std::fabs(crossTrack) > SAME_END) line.side = crossTrack < 0.0 ? 1.0 : -1.0;
    }
    return true;
}

bool FlightPlan::lineAfterReversal(int entry, Waypoint& from, Waypoint& to) const {
    const FlightPlanLeg& leg = entryLeg(entry);
    const FlightPlanLeg& next = entryLeg(entry + 1);
    to = next.wpt;
    from = leg.wpt;
    if (next.src.kind == WAYPOINT_NONE) return true;
    if (next.trmLeg.legType != LEG_CF || next.pathMode != PATH_NORMAL) return false;
    // A course line that passes near the fix, ahead of it: the route turns
    // back onto that line there.
    double crossTrack = 0.0, alongTrack = 0.0;
    gcCrossTrack(next.src.latitude, next.src.longitude, to.latitude, to.longitude, from.latitude, from.longitude,
                 crossTrack, alongTrack);
    if (!(std::fabs(crossTrack) <= COURSE_LINE_VERTEX) ||
        !(alongTrack < gcDistance(next.src.latitude, next.src.longitude, to.latitude, to.longitude)))
        return false;
    from = next.src;
    return true;
}

bool FlightPlan::turnsBackAtFix(int entry) const {
    if (entry < 0 || entry + 1 >= entryCount()) return false;
    std::vector<signed char>& known = flyByTurnLaidLast.turnsBack;
    const bool inPass = flyByTurnLaidLast.plan == this;
    if (inPass && known.size() != std::size_t(entryCount())) known.assign(std::size_t(entryCount()), -1);
    if (inPass && known[std::size_t(entry)] >= 0) return known[std::size_t(entry)] != 0;
    const bool back = turnsBackAtFixNow(entry);
    // Known once the entry's own start turn is laid, which it depends on.
    if (inPass && !entryLeg(entry).path.empty()) known[std::size_t(entry)] = back ? 1 : 0;
    return back;
}

bool FlightPlan::turnsBackAtFixNow(int entry) const {
    const FlightPlanLeg& leg = entryLeg(entry);
    const FlightPlanLeg& next = entryLeg(entry + 1);
    // An intercept leg ends over its fix, the turn after it its own; a
    // fly-over fix has its own turn after it, but before a course-to-fix
    // leg, which is flown on its own course from the fix with no turn laid:
    // a reversal there is left to LNAV's capture of the course line from over
    // the fix, 0.3 NM beyond it after 180 degrees in 30 kt of wind.
    if (!leg.isRegularLeg() || leg.pathLaidByOwnRules() || leg.endsAtAltitude() ||
        (leg.trmLeg.flyOver != 0 && next.trmLeg.legType != LEG_CF))
        return false;
    if (!next.isRegularLeg() || next.trmLeg.legType == LEG_AF || next.isHold() || next.trmLeg.legType == LEG_PI)
        return false;
    // A leg flown on its own line (no direct leg, nor after a fix flown over
    // or a climb) whose course differs from the next one's by far less than
    // a reversal does not end in one: its line bends by a few degrees at most.
    const bool direct = leg.isDirectLeg();
    const bool ownLine = !direct && next.src.kind == WAYPOINT_NONE &&
                         (entry == 0 || (!entryLeg(entry - 1).isFlyOver() && !entryLeg(entry - 1).endsAtAltitude() &&
                                         !turnsBackAtFix(entry - 1)));
    if (ownLine && std::fabs(turnAngle(leg.course, next.course, next.trmLeg.turnDirection)) < CLEARLY_NO_REVERSAL)
        return false;
    Waypoint from, to;
    if (!lineAfterReversal(entry, from, to)) return false;
    const Waypoint& fix = leg.wpt;
    double aLat, aLon;
    entryStart(entry, aLat, aLon);
    straightPartStart(leg, aLat, aLon, aLat, aLon);
    if (gcDistance(aLat, aLon, fix.latitude, fix.longitude) <= SAME_END ||
        gcDistance(from.latitude, from.longitude, to.latitude, to.longitude) <= SAME_END)
        return false;
    const double inbound = gcCourseAtFraction(aLat, aLon, fix.latitude, fix.longitude, 0.999);
    const double outbound = gcCourse(from.latitude, from.longitude, to.latitude, to.longitude);
    const double theta = std::fabs(turnAngle(inbound, outbound, next.trmLeg.turnDirection));
    // A procedure's turn the long way round, past half round, is its own
    // fly-by; a direct leg's fix is flown over whatever the turn.
    return theta > MAX_FLY_BY_TURN && (direct || theta <= 180.0);
}

TurnSpeed FlightPlan::turnSpeedAt(int entry, bool flownNow) const {
    if (flownNow) return TurnSpeed::NOW;
    // The active leg's turns and the next one's are flown at the speed the
    // aircraft flies or is brought to: laid for the plan's 250 kt (427 kt
    // true at FL350) and flown at M.78 (450), a fly-by's arc asked for more
    // bank than LNAV gives. Further ahead the plan's speed is the best guess.
    const bool soon = geometryList[entry] == activeLegIndex || (entry > 0 && geometryList[entry - 1] == activeLegIndex);
    return soon ? TurnSpeed::SOON : TurnSpeed::PLANNED;
}

double FlightPlan::layTurn(const FlightPlanLeg& leg, double inbound, double theta, double& anticipation,
                           double* groundSpeed, TurnSpeed laidFor, double flownAt, TurnLaidFor* laid) const {
    PlanServices& services = planServices();
    // A leg the plan has no altitude for is flown at the present one.
    double altitude = leg.vnav.altitude > 0 ? double(leg.vnav.altitude) : services.baroAltitude();
    // The radius needs the speed over the ground. With complete performance
    // data the predictions planned the leg's speed as a true airspeed;
    // without, it is the plan's indicated speed (or the leg's Mach).
    double speed = leg.speed;
    if (!services.perfDataComplete()) speed = services.trueAirspeed(leg.speed, leg.vnav.mach, altitude);
    // A hold is left at the speed it is flown at, which its racetrack is
    // laid for (a true airspeed), not at the leg's planned speed.
    const bool leftHold = leg.isHold() && leg.holding.speed > 0.0 && std::isfinite(leg.holding.speed);
    if (leftHold) speed = leg.holding.speed;
    if (laidFor == TurnSpeed::SOON && !leftHold) {
        const double soon = services.turnSpeedAhead(altitude);
        if (soon > 0.0) speed = soon;
    }
    bool flownNow = laidFor == TurnSpeed::NOW;
    // A turn flown now is flown at the present altitude: the true airspeed
    // of the speed the aircraft is brought to is that there, not at the
    // leg's planned altitude (with the predictions, the cruise's).
    // Every turn keeps a little of LNAV's bank in hand for the arc's
    // corrections: laid at the limit, the turn after a go-around's climb leg,
    // flown climbing 1,800 ft at the go-around's speed, drew its true
    // airspeed past what the turn was laid for and ran 0.17 NM beyond the
    // line after it at the limit's bank.
    double flownSpeed = flownAt, bankLimit = 0.0;
    if (flownNow && flownAt > 0.0) {
        bankLimit = services.lnavBankLimitNow(flownAt, services.baroAltitude());
        flownNow = bankLimit > 0.0;
    } else {
        flownNow = flownNow && services.turnFlownNow(services.baroAltitude(), flownSpeed, bankLimit);
    }
    if (flownNow) {
        // Its bank limit too is the present altitude's: laid at the climb's
        // planned altitude (FL220 and more) until the fix before it was passed
        // and at the altitude flown from then on, the turn after a fly-over fix
        // was laid again half way round 0.15 NM tighter.
        speed = flownSpeed;
        altitude = services.baroAltitude();
    } else {
        // A turn laid ahead is flown on LNAV's arc at the speed laid for, or
        // at the one the aircraft is brought to if slower: below a speed the
        // arc's law holds less bank than the turn law's.
        bankLimit = services.lnavArcBankLimit(speed, altitude);
    }
    // The wind entered for the leg (RTE DATA), else the one measured now, at
    // its most behind in the turn: the bank must suffice there too.
    double windFrom = 0.0, windSpeed = 0.0;
    windForTurn(leg, windFrom, windSpeed);
    // The roll into the turn is flown on the inbound course, at the ground
    // speed there: laid for the strongest tailwind of the whole turn, a
    // direct-to at FL350 with the wind across began its turn early, ended
    // the roll 1 degree inside and drifted 0.45 NM outside the arc.
    if (groundSpeed) *groundSpeed = speed + (windSpeed > 0 ? tailwindOn(inbound, windFrom, windSpeed) : 0.0);
    // A turn flown now, or one reached soon at a speed the A/T or the pitch
    // holds, is flown at least as fast as the aircraft flies now, and at the
    // altitude it holds where the plan's is lower: laid at FL150 for 300 kt,
    // 372 kt true, a turn was flown at FL220 at 412 kt and asked for 30.4
    // degrees of bank against LNAV's 30. (Under VNAV the plan's speed holds,
    // its decelerations with it.) The radius stays the turn law's; only the
    // bank it leaves LNAV is checked at the fastest.
    double fastest = speed;
    if (!leftHold && laidFor != TurnSpeed::PLANNED) {
        const double held = laidFor == TurnSpeed::SOON ? services.turnSpeedAhead(services.baroAltitude()) : 0.0;
        if (laidFor == TurnSpeed::NOW || held > 0.0)
            fastest = std::max({fastest, held, services.presentTrueAirspeed()});
    }
    double behind = 0.0;
    if (windSpeed > 0) {
        behind = strongestTailwind(inbound, theta, windFrom, windSpeed);
        speed += behind;
        fastest += behind;
    }
    double radius = services.turnRadiusForHeadingChange(theta, speed, &anticipation, altitude);
    // A turn flown now goes on while the aircraft climbs and speeds up to
    // its target: a turn direct to a fix, given in a go-around's climb, was
    // flown climbing 3,400 to 4,900 ft and speeding up to 183 kt, and asked
    // 27.3 degrees of bank against LNAV's 24.5. Its bank is checked at the
    // true airspeed reached within the turn's time, as laid.
    if (laidFor == TurnSpeed::NOW && speed > 0.0 && radius > 0.0) {
        const double seconds = std::fabs(theta) * RADIANS_PER_DEGREE * radius / speed * SECONDS_PER_HOUR;
        const double ahead = services.turnFlownFastest(seconds);
        if (ahead > 0.0) fastest = std::max(fastest, ahead + behind);
    }
    if (laid) {
        laid->speed = speed;
        laid->highestBank = std::max(bankLimit - LNAV_BANK_IN_HAND, 0.0);
    }
    // The turn law's bank may be more than LNAV gives: the turn is widened to
    // the bank it gets.
    radius = radiusWithinLnavBank(radius, fastest, bankLimit, &anticipation);
    return radius;
}

double FlightPlan::layHoldTurns(int n, double& bank, double& groundSpeed) const {
    PlanServices& services = planServices();
    const FlightPlanLeg& leg = legs[n];
    const double altitude = leg.vnav.altitude > 0 ? double(leg.vnav.altitude) : services.baroAltitude();
    // The speed the hold will be flown at, not the fix's constraint: laid for
    // 150 kt and flown at 180, a parallel entry's hold ran 0.47 NM outside
    // its inbound side. The plan's own where the aircraft cannot tell.
    const double flown = services.holdSpeedFlown(*this, n, altitude);
    const double holdSpeed = flown > 0.0 ? flown : leg.holding.speed;
    double speed = holdSpeed;
    // The racetrack's 25 degrees where LNAV's arc law gives them and a little
    // in hand for its corrections; else less. Laid at 25 degrees they were
    // flown at LNAV's 24.5 below its speed, or 20 with the flaps at 15: the
    // aircraft trailed the turn and ran 0.3 NM beyond the side after it.
    bank = HOLD_TURN_BANK;
    const double limit = services.lnavArcBankLimit(speed, altitude);
    if (limit > LNAV_BANK_IN_HAND) bank = std::min(bank, limit - LNAV_BANK_IN_HAND);
    // Below the minimum manoeuvre speed the autothrottle holds the aircraft
    // above it, the more so in the turn's bank: laid for 150 kt clean, the
    // turns were flown at up to 187 kt true against the 172 laid, and the
    // parallel entry's turn back ran 0.17 NM beyond the inbound course.
    speed = std::max(speed, services.turnSpeedFloor(bank, altitude));
    // Each turn goes half round, the two of them all round: somewhere the
    // whole wind is behind.
    double windFrom = 0.0, windSpeed = 0.0;
    if (leg.windDirection >= 0 && leg.windSpeed > 0)
        windSpeed = leg.windSpeed;
    else if (!services.presentWind(windFrom, windSpeed) || !(windSpeed > 0.0))
        windSpeed = 0.0;
    groundSpeed = speed + windSpeed;
    return holdSpeed;
}

bool FlightPlan::computeTurn(int e, int f, double& anticipation, std::vector<PathSegment>& pieces) {
    anticipation = 0.0;
    pieces.clear();
    const FlightPlanLeg& leg = entryLeg(e);
    const FlightPlanLeg& next = entryLeg(f);
    const Waypoint& fix = leg.wpt;
    const Waypoint& nextFix = next.wpt;
    double aLat, aLon;
    // The leg arrives at its fix on its straight part, which may not lie on
    // the line from the leg's start.
    entryStart(e, aLat, aLon);
    straightPartStart(leg, aLat, aLon, aLat, aLon);
    // A hold is left from its inbound side.
    if (leg.isHold()) {
        aLat = leg.holding.cornerLatitude[0];
        aLon = leg.holding.cornerLongitude[0];
    }

    // The turn's vertex is the fix; onto a course-to-fix leg's course line,
    // where the leg arrives meets that line, so that the turn ends on it.
    double vLat = fix.latitude, vLon = fix.longitude;
    if (turnsOntoCourseLine(f)) {
        double lat = 0.0, lon = 0.0;
        if (gcIntersection(aLat, aLon, gcCourse(aLat, aLon, fix.latitude, fix.longitude), nextFix.latitude,
                           nextFix.longitude, gcCourse(nextFix.latitude, nextFix.longitude, next.src.latitude,
                                                       next.src.longitude),
                           lat, lon) &&
            gcDistance(lat, lon, fix.latitude, fix.longitude) <= COURSE_LINE_VERTEX) {
            vLat = lat;
            vLon = lon;
        }
    }
    double inbound = gcCourseAtFraction(aLat, aLon, vLat, vLon, 0.999);
    double outbound = gcCourse(vLat, vLon, nextFix.latitude, nextFix.longitude);
    double dIn = gcDistance(aLat, aLon, vLat, vLon);
    double straightOut = gcDistance(vLat, vLon, nextFix.latitude, nextFix.longitude);
    double dOut = straightOut;
    if (next.trmLeg.legType == LEG_AF) {
        // Onto a DME arc: the arc's tangent at the fix.
        double cLat = next.trmLeg.navaidLatitude, cLon = next.trmLeg.navaidLongitude;
        bool right = next.trmLeg.turnDirection == TURN_RIGHT;
        double startRadial = gcCourse(cLat, cLon, fix.latitude, fix.longitude);
        double endRadial = gcCourse(cLat, cLon, nextFix.latitude, nextFix.longitude);
        outbound = startRadial + (right ? 90.0 : -90.0);
        // The length of the arc is the angle it sweeps, not its end radial.
        double swept = normalize360(right ? endRadial - startRadial : startRadial - endRadial);
        dOut = swept * NAV_PI / 180.0 * next.trmLeg.navaidDistance;
    }
    double theta = turnAngle(inbound, outbound, next.trmLeg.turnDirection);
    if (std::fabs(theta) <= MIN_TURN_ANGLE) return true;

    double radius = layTurn(leg, inbound, theta, anticipation, nullptr, turnSpeedAt(e, false));
    if (dIn < anticipation || dOut < anticipation) return false;
    if (anticipation == 0.0) return true;

    PathSegment arc;
    arc.turnDirection = rightOrLeft(theta);
    arc.radius = radius;
    gcIntermediatePoint(aLat, aLon, vLat, vLon, (dIn - anticipation) / dIn, arc.startLatitude, arc.startLongitude);
    gcIntermediatePoint(vLat, vLon, nextFix.latitude, nextFix.longitude, anticipation / straightOut, arc.endLatitude,
                        arc.endLongitude);
    double side = arc.turnDirection == TURN_RIGHT ? 90.0 : -90.0;
    // The radials square to each leg where the arc meets it, not to the
    // legs' courses at the fix: a great circle's course turns along it, and
    // from the ends of a 150 degree turn at M.78, 32 NM from the fix, radials
    // square to the courses there met 0.26 NM off both legs, the arc beside
    // its lines. (A DME arc's tangent at the fix stays the outbound course.)
    const double startCourse = gcCourse(arc.startLatitude, arc.startLongitude, vLat, vLon);
    const double endCourse =
        next.trmLeg.legType == LEG_AF
            ? outbound
            : gcCourse(arc.endLatitude, arc.endLongitude, nextFix.latitude, nextFix.longitude);
    // Radials that never meet ahead, or meet only far across the earth (turns
    // beyond 180 degrees): the centre lies abeam the turn's start.
    if (!gcIntersection(arc.startLatitude, arc.startLongitude, startCourse + side, arc.endLatitude,
                        arc.endLongitude, endCourse + side, arc.centreLatitude, arc.centreLongitude) ||
        gcDistance(arc.startLatitude, arc.startLongitude, arc.centreLatitude, arc.centreLongitude) > 2 * radius) {
        GcNav(arc.startLatitude, arc.startLongitude)
            .project(startCourse + side, radius, arc.centreLatitude, arc.centreLongitude);
    }
    placeArcEnds(arc, std::fabs(theta) > 180.0);

    // One piece per entry, split on the radial through each entry's fix.
    GcNav centre(arc.centreLatitude, arc.centreLongitude);
    for (int k = e; k <= f; ++k) {
        PathSegment piece = arc;
        if (k > e) {
            piece.startLatitude = pieces.back().endLatitude;
            piece.startLongitude = pieces.back().endLongitude;
        }
        if (k < f) {
            const Waypoint& through = entryLeg(k).wpt;
            centre.project(centre.courseTo(through.latitude, through.longitude), radius, piece.endLatitude,
                           piece.endLongitude);
        }
        buildArcPoints(piece, std::fabs(theta) >= 180.0);
        pieces.push_back(piece);
    }
    return true;
}

bool FlightPlan::addEndTurn(int entry, double& anticipation, const EndTurnLaid* laidOnThisPath) {
    anticipation = 0.0;
    if (entry + 1 >= entryCount()) return true;
    if (entryLeg(entry).isDiscontinuity() || entryLeg(entry + 1).isDiscontinuity()) return false;
    // Once LNAV rolls into it, the fly-by turn at the active fix stays as
    // laid, and so the line it leads to (the next leg keeps its half): laid
    // again for each new prediction, the arc moved under the aircraft
    // flying it.
    if (keepEndTurnFlown(entry, anticipation)) return true;
    std::vector<PathSegment> laidNow;
    bool fitted = false;
    if (laidOnThisPath) {
        anticipation = laidOnThisPath->anticipation;
        fitted = laidOnThisPath->fitted;
    } else {
        fitted = computeTurn(entry, entry + 1, anticipation, laidNow);
    }
    const std::vector<PathSegment>& pieces = laidOnThisPath ? laidOnThisPath->pieces : laidNow;
    FlyByTurnLaid& laid = flyByTurnLaidLast;
    if (laid.plan == this) {
        laid.held = true;
        laid.entry = entry;
        laid.fitted = fitted;
        laid.anticipation = anticipation;
        laid.hasPieces = !pieces.empty();
        if (!pieces.empty()) laid.secondHalf = pieces.back();
    }
    if (!fitted) return false;
    if (!pieces.empty()) entryLeg(entry).path.push_back(pieces.front());
    return true;
}

bool FlightPlan::addStartTurn(int entry, bool startFlyOver, double& anticipation, bool joinAllowed) {
    anticipation = 0.0;
    // Once the aircraft flies it, the turn the leg begins with stays as
    // laid, and so the line it leads to: laid again for each new prediction,
    // a direct leg's turn already flown moved its line under the aircraft,
    // which then banked in steps a minute apart, 0.7 NM off it; the turn
    // after an intercept leg's fix moved the line beyond it 1.1 NM across the
    // aircraft capturing that line; the one after a climb, laid again for a
    // new speed target or flap setting, went round a centre the aircraft was
    // not turning about.
    if (keepStartTurnFlown(entry, anticipation)) return true;
    if (!startFlyOver && entry > 0) {
        // The second half of the fly-by turn the previous entry began.
        const FlyByTurnLaid& laid = flyByTurnLaidLast;
        if (laid.plan == this && laid.held && laid.entry == entry - 1) {
            anticipation = laid.anticipation;
            if (!laid.fitted) return false;
            if (laid.hasPieces) entryLeg(entry).path.push_back(laid.secondHalf);
            return true;
        }
        std::vector<PathSegment> pieces;
        if (!computeTurn(entry - 1, entry, anticipation, pieces)) return false;
        if (!pieces.empty()) entryLeg(entry).path.push_back(pieces.back());
        return true;
    }

    FlightPlanLeg& leg = entryLeg(entry);
    const FlightPlanLeg& previous = entryLeg(entry > 0 ? entry - 1 : 0);
    const Waypoint& turnPoint = leg.src.kind != WAYPOINT_NONE ? leg.src : entry == 0 ? org : previous.wpt;
    const Waypoint& fix = leg.wpt;
    double legCourse = gcCourse(turnPoint.latitude, turnPoint.longitude, fix.latitude, fix.longitude);
    // After a fix where the route turns back, a leg with a line of its own
    // (a course-to-fix leg's course line too) is joined on that line; a
    // direct-to-fix leg flies from the turn straight to its fix. Made active
    // without the aircraft flying to that fix (the leg after it chosen, the
    // aircraft placed beyond it), it has no join to fly: LNAV takes it onto
    // the line from where it is.
    if (entry > 0 && !leg.isDirectLeg() &&
        leg.trmLeg.legType != LEG_DF && turnsBackAtFix(entry - 1)) {
        if (addReversalJoin(entry, anticipation)) return true;
        if (geometryList[entry] == activeLegIndex || beyondActiveFix(entry - 1)) return true;
    }
    // The turn over an intercept leg's fix onto the next leg's course leaves
    // the aircraft beside its line by what the turn's radius took across,
    // with a slant to the fix to bring it back (63 degrees at 250 kt: 1.1 NM
    // off, the line met only at its fix, 12 degrees off it): it goes on past
    // that course and joins the line as after a reversal, where the leg has
    // room.
    if (joinAllowed && followsInterceptFix(entry) && !leg.isDirectLeg() && leg.trmLeg.legType != LEG_DF &&
        addReversalJoin(entry, anticipation, true))
        return true;

    // A hold left over its fix onto a course line beside that fix (an
    // approach's first fix off its final course): the line is joined by a
    // turn towards it and one back onto it, as after an intercept leg's fix.
    // Left to LNAV's capture from over the fix, the line 0.26 NM beside it
    // had no way laid to it: laid again as the capture turned, it began with
    // a turn for the track of that moment, behind the aircraft.
    if (joinAllowed && entry > 0 && previous.isHold() && leg.trmLeg.legType == LEG_CF &&
        leg.src.kind != WAYPOINT_NONE && leg.pathMode == PATH_NORMAL && addReversalJoin(entry, anticipation, true))
        return true;

    double inbound = inboundCourse(entry);
    if (entry > 0 && leg.src.kind == WAYPOINT_NONE && !previous.isHold())
        inbound = arrivalCourse(previous, turnPoint);
    bool ownCourse;
    if (previous.trmLeg.legType == LEG_PI) {
        ownCourse = true;
    } else if (previous.isHold()) {
        ownCourse = entry > 2 && endsPath(entryLeg(entry - 3));
    } else {
        ownCourse = leg.trmLeg.legType == LEG_CF || (entry > 1 && endsPath(entryLeg(entry - 2)));
    }
    if (ownCourse) inbound = legCourse;

    double theta = turnAngle(inbound, legCourse, leg.trmLeg.turnDirection);
    double distance = gcDistance(turnPoint.latitude, turnPoint.longitude, fix.latitude, fix.longitude);
    if (std::fabs(theta) <= MIN_TURN_ANGLE) return true;
    // A climb leg just ended where the aircraft reached its altitude: the
    // turn after it begins now, where the aircraft is.
    const std::int32_t endedBy = previous.trmLeg.legType;
    const bool byAltitude = previous.endsAtAltitude();
    // A direct leg starts where the aircraft is, its wings level, as does
    // that turn: it starts where the roll into its bank is half done,
    // straight ahead on the present track. The aircraft passes a fly-over
    // fix wings level too, and the turn after it starts so as well.
    const bool direct = leg.isDirectLeg();
    const bool afterDirectFix = entry > 0 && !direct && turnsBackAtFix(entry - 1);
    const bool overFix = entry > 0 && !direct && (previous.trmLeg.flyOver != 0 || afterDirectFix) &&
                         previous.isRegularLeg() && !byAltitude && endedBy != LEG_AF && endedBy != LEG_PI &&
                         !previous.isHold();
    // These turns are flown from where the aircraft is, at the speed it is
    // brought to, whatever the leg's planned speed (with the predictions, a
    // speed of the cruise): a direct leg's for the one of when it was made,
    // as its track; the one after a climb leg once the climb has ended; the
    // one after a fly-over fix once the aircraft flies to that fix or has
    // passed it. Made on the ground, a direct leg keeps the planned speed.
    const bool active = geometryList[entry] == activeLegIndex;
    const bool nextOrNow = active || (entry > 0 && geometryList[entry - 1] == activeLegIndex);
    const double directSpeed = direct ? leg.holding.keptDirectToSpeed() : 0.0;
    const bool afterClimb = entry > 0 && active && byAltitude;
    const bool flownNow = afterClimb || (overFix && nextOrNow) ||
                          (direct && (directSpeed > 0.0 || planServices().inFlight()));
    double groundSpeed = 0.0;
    TurnLaidFor laidFor;
    double radius = layTurn(previous, inbound, theta, anticipation, &groundSpeed, turnSpeedAt(entry, flownNow),
                            directSpeed, &laidFor);
    // An intercept leg's fix is reached from a capture flown now. The turn
    // after it, laid for the cruise planned (at FL150, 368 kt where M.78 at
    // FL350 flew 450), was out of the arc law's reach, and was laid again
    // each time the predictions moved: the line after it 0.55 NM away. It
    // is laid for the speed flown where that needs the wider turn; a slower
    // aircraft keeps the planned turn's bank in hand for the corrections of
    // an arc entered from the capture's turn.
    if (followsInterceptFix(entry) && nextOrNow && !flownNow) {
        double anticipationNow = 0.0, groundSpeedNow = 0.0;
        TurnLaidFor laidForNow;
        const double now =
            layTurn(previous, inbound, theta, anticipationNow, &groundSpeedNow, TurnSpeed::NOW, 0.0, &laidForNow);
        if (now > radius) {
            radius = now;
            anticipation = anticipationNow;
            groundSpeed = groundSpeedNow;
            laidFor = laidForNow;
        }
    }
    // No join fitted after an intercept leg's fix (above), and the turn law's
    // bank, reduced high up, leaves the leg's fix inside the turn's circle:
    // no line from the turn reaches it, and the aircraft reached it 40
    // degrees off its leg, still turning, where the route ended. The turn is
    // laid with LNAV's own bank, where that leaves a straight to the fix long
    // enough to roll out on, and ends on that straight. Not the least such
    // bank: its straight leaves the circle near the fix, after the turn went
    // on round past the leg's course (58 degrees off it at M.82, against 23
    // at LNAV's bank).
    bool tightened = false;
    if (followsInterceptFix(entry) && !direct && !flownNow && !overFix && radius > 0.0) {
        const double toRight = theta >= 0 ? 90.0 : -90.0;
        double rollRate = 0.0, rollLag = 0.0;
        planServices().autopilotRoll(rollRate, rollLag);
        rollLag = std::max(rollLag, START_TURN_ROLL_LAG);
        const auto rollsOutBefore = [&](double r) {
            double cLat = 0.0, cLon = 0.0;
            GcNav(turnPoint.latitude, turnPoint.longitude).project(inbound + toRight, r, cLat, cLon);
            const double d = gcDistance(cLat, cLon, fix.latitude, fix.longitude);
            return d > r && std::sqrt(d * d - r * r) > rollInDistance(groundSpeed, bankForTurn(groundSpeed, r),
                                                                     rollRate, rollLag);
        };
        const double tightest = radiusForBank(laidFor.speed, laidFor.highestBank);
        if (tightest > 0.0 && tightest < radius && !rollsOutBefore(radius) && rollsOutBefore(tightest)) {
            anticipation *= tightest / radius;
            radius = tightest;
            tightened = true;
        }
    }
    double rollIn = 0.0;
    // A direct leg made banked the other way: the turn it was made in goes on
    // while the aircraft rolls level (degrees of it, at this radius, NM).
    double awaySweep = 0.0, awayRadius = 0.0;
    if ((direct || flownNow || overFix) && anticipation > 0.0) {
        double rollRate = 0.0, rollLag = 0.0;
        planServices().autopilotRoll(rollRate, rollLag);
        // The roll loop's own lag: the bank trails a ramping command by it.
        const double loopLag = std::max(rollLag, 0.0);
        rollLag = std::max(rollLag, START_TURN_ROLL_LAG);
        // A direct leg made in a turn starts from the bank it was made in.
        const double madeIn = direct ? double(leg.holding.directToBank) * (theta >= 0 ? 1.0 : -1.0) : 0.0;
        const double bank = bankForTurn(groundSpeed, radius);
        rollIn = rollInDistanceFrom(groundSpeed, bank, madeIn, rollRate, rollLag);
        if (madeIn < -AWAY_BANK && rollRate > 0.0) {
            // Laid as a run straight ahead, the turn the other way began off
            // the aircraft's track: 0.1 NM at FL220, flown with corrections
            // of up to 17 degrees of bank. The bank goes on turning the
            // aircraft as it rolls level: held until the roll begins (the
            // lag into a turn less the roll loop's own), then as half of it
            // held. The wings come level the other half of that roll later,
            // and the roll on into the turn is centred half of its own
            // further, trailing its command by the roll loop's lag: that run
            // is laid straight ahead. Laid for the roll level alone, the away
            // turn at M.78 from 20 degrees fell 2 degrees short and the turn
            // back began 0.35 NM early: the aircraft came onto the arc
            // 6 degrees behind it, drifted 0.7 NM outside it in 30 kt of
            // wind and ran 0.19 NM beyond the line to the fix.
            awayRadius = radiusForBank(groundSpeed, -madeIn);
            const double seconds = std::max(rollLag - loopLag, 0.0) - madeIn / rollRate / 2.0;
            awaySweep = awayRadius > 0.0 ? groundSpeed * seconds / SECONDS_PER_HOUR / awayRadius * NAV_RAD_TO_DEG
                                         : 0.0;
            awaySweep = std::min(awaySweep, MAX_AWAY_SWEEP);
            rollIn = rollInDistance(groundSpeed, bank - madeIn, rollRate, loopLag);
        }
        // Made at the turn's bank or more, the turn starts at once; its run
        // ahead is kept, however short: begun with its turn, the path's
        // first arc read as the second half of a fly-by turn, handed on after
        // its fourth chord (10 degrees of bank taken and given back at M.78).
        if (direct && rollRate > 0.0) rollIn = std::max(rollIn, SAME_END);
    }
    // A leg too short for the roll keeps the turn from the fix itself rather
    // than losing a fix of the plan.
    if (overFix && distance < anticipation + rollIn) rollIn = 0.0;
    // A direct leg's turn, and the one after the fix where the route turns
    // back from a direct leg, is measured by where it really ends, below:
    // the anticipation of a fly-by turn of its angle (for a fix behind, more
    // than the way to it) does not say whether it fits.
    const bool fitsWhereItEnds = direct || afterDirectFix;
    if (!fitsWhereItEnds && distance < anticipation + rollIn) return false;
    if (anticipation == 0.0) return true;

    PathSegment arc;
    arc.turnDirection = rightOrLeft(theta);
    arc.radius = radius;
    arc.startLatitude = turnPoint.latitude;
    arc.startLongitude = turnPoint.longitude;
    if (awaySweep > 0.0) {
        // On round the way it was turning, to where the wings are level.
        PathSegment away;
        away.turnDirection = arc.turnDirection == TURN_RIGHT ? TURN_LEFT : TURN_RIGHT;
        away.radius = awayRadius;
        away.startLatitude = turnPoint.latitude;
        away.startLongitude = turnPoint.longitude;
        const double awaySide = away.turnDirection == TURN_RIGHT ? 1.0 : -1.0;
        const GcNav start(turnPoint.latitude, turnPoint.longitude);
        start.project(inbound + awaySide * 90.0, awayRadius, away.centreLatitude, away.centreLongitude);
        const double level = normalize360(inbound + awaySide * awaySweep);
        GcNav(away.centreLatitude, away.centreLongitude)
            .project(level - awaySide * 90.0, awayRadius, away.endLatitude, away.endLongitude);
        buildArcPoints(away, false);
        leg.path.push_back(away);
        arc.startLatitude = away.endLatitude;
        arc.startLongitude = away.endLongitude;
        inbound = level;
    }
    if (rollIn > 0.0) {
        const double fromLatitude = arc.startLatitude, fromLongitude = arc.startLongitude;
        GcNav(fromLatitude, fromLongitude).project(inbound, rollIn, arc.startLatitude, arc.startLongitude);
        leg.path.push_back(straightSegment(fromLatitude, fromLongitude, arc.startLatitude, arc.startLongitude));
        inbound = normalize360(gcCourse(arc.startLatitude, arc.startLongitude, fromLatitude, fromLongitude) + 180.0);
        anticipation += rollIn;
    }
    bool right = arc.turnDirection == TURN_RIGHT;
    const auto placeCentre = [&](bool toRight, double& latitude, double& longitude) {
        GcNav(arc.startLatitude, arc.startLongitude)
            .project(inbound + (toRight ? 90.0 : -90.0), radius, latitude, longitude);
    };
    placeCentre(right, arc.centreLatitude, arc.centreLongitude);
    if (direct && gcDistance(arc.centreLatitude, arc.centreLongitude, fix.latitude, fix.longitude) <= radius) {
        // A fix within the turn's circle is never reached turning that way:
        // the aircraft goes the other way round to it.
        double otherLatitude, otherLongitude;
        placeCentre(!right, otherLatitude, otherLongitude);
        if (gcDistance(otherLatitude, otherLongitude, fix.latitude, fix.longitude) > radius) {
            right = !right;
            arc.turnDirection = right ? TURN_RIGHT : TURN_LEFT;
            arc.centreLatitude = otherLatitude;
            arc.centreLongitude = otherLongitude;
        }
    }
    // A direct leg's turn, and a fly-over fix's, ends on the course that
    // leads on to the fix: the straight part leaves the arc as the aircraft
    // does, without a corner.
    const GcNav centre(arc.centreLatitude, arc.centreLongitude);
    const double fromCentre = centre.distanceTo(fix.latitude, fix.longitude);
    const bool tangent = (direct || overFix || tightened) && fromCentre > radius;
    if (tangent) {
        const double off = std::asin(radius / fromCentre) * NAV_RAD_TO_DEG;
        const double onward = centre.courseTo(fix.latitude, fix.longitude) + (right ? off : -off);
        theta = turnAngle(inbound, onward, arc.turnDirection);
    }
    GcNav(arc.centreLatitude, arc.centreLongitude)
        .project(inbound + theta + (right ? -90.0 : 90.0), radius, arc.endLatitude, arc.endLongitude);
    placeArcEnds(arc, std::fabs(theta) > 180.0);
    appendArc(leg.path, arc, direct && std::fabs(theta) > 180.0, std::fabs(theta) >= 180.0);
    if ((fitsWhereItEnds || tightened) && tangent) {
        // What the turn takes off the way to the fix: the straight part after
        // it has room for the turn at the fix exactly when the leg fits.
        anticipation = distance - gcDistance(arc.endLatitude, arc.endLongitude, fix.latitude, fix.longitude);
    } else if (fitsWhereItEnds) {
        return distance >= anticipation;
    }
    return true;
}

bool FlightPlan::followsInterceptFix(int entry) const {
    if (entry < 1 || entry >= entryCount()) return false;
    const FlightPlanLeg& previous = entryLeg(entry - 1);
    return previous.pathMode == PATH_INTERCEPT && previous.src.kind != WAYPOINT_NONE;
}

bool FlightPlan::beyondActiveFix(int entry) const {
    if (geometryList[entry] != activeLegIndex) return false;
    // Placed there, or the leg made active behind the aircraft.
    double latitude = 0.0, longitude = 0.0;
    planServices().presentPosition(latitude, longitude);
    return alongLeg(activeLegIndex, latitude, longitude) >= entryLeg(entry).distance;
}

bool FlightPlan::addReversalJoin(int entry, double& anticipation, bool afterIntercept) {
    anticipation = 0.0;
    FlightPlanLeg& leg = entryLeg(entry);
    const FlightPlanLeg& previous = entryLeg(entry - 1);
    ReversalLine line;
    if (!reversalLine(entry, line)) return false;
    const Waypoint& to = line.to;
    const double inbound = line.inbound, theta = line.theta, side = line.side;
    // On past the line's course by the join's intercept, the same way round.
    const double swept = theta + side * REVERSAL_JOIN_ANGLE;
    // Flown from wings level over the fix, as after a fly-over fix; laid for
    // the speed of now once the aircraft flies to the fix or beyond.
    const bool nextOrNow = geometryList[entry] == activeLegIndex || geometryList[entry - 1] == activeLegIndex;
    double groundSpeed = 0.0, unused = 0.0;
    TurnLaidFor laidFor;
    double radius = layTurn(previous, inbound, swept, unused, &groundSpeed, turnSpeedAt(entry, nextOrNow), 0.0, &laidFor);
    if (!(radius > 0.0)) return false;
    // Kept as last laid while the aircraft flew to the fix (in that leg's
    // hold block, which it has no other use for): laid again for each new
    // speed once begun, the path would move round the aircraft flying it.
    // A hold's block is its own; the join after it is kept once begun, as
    // any start turn.
    HoldRecord& kept = entryLeg(entry - 1).holding;
    const bool ownBlock = previous.isHold();
    const bool keeping = !ownBlock && geometryList[entry - 1] == activeLegIndex;
    if (keeping && beyondActiveFix(entry - 1)) {
        kept.radius = kept.speed = 0.0;
        return false;
    }
    const bool fromKept = !ownBlock && !keeping && geometryList[entry] == activeLegIndex;
    if (fromKept) {
        if (!(std::isfinite(kept.radius) && std::isfinite(kept.speed) && kept.radius > 0.0 && kept.speed > 0.0))
            return false;
        radius = kept.radius;
        groundSpeed = kept.speed;
    }
    bool fits = layReversalJoin(entry, radius, groundSpeed, afterIntercept, nullptr);
    // After an intercept leg's fix the turn law's bank, reduced high up, may
    // lay the turn so wide that the next fix lies inside it (63 degrees at
    // M.80 at FL350: 9 NM round, the fix 14.5 NM on), and the aircraft
    // reached that fix 40 degrees off its leg, still turning. The turn is
    // laid with the least bank, up to LNAV's own, whose join ends before it.
    const double laidBank = bankForTurn(laidFor.speed, radius);
    if (!fits && afterIntercept && !fromKept && laidFor.highestBank > laidBank + SAME_BANK) {
        const auto radiusAt = [&](double bank) { return radiusForBank(laidFor.speed, bank); };
        if (layReversalJoin(entry, radiusAt(laidFor.highestBank), groundSpeed, afterIntercept, nullptr)) {
            double low = laidBank, high = laidFor.highestBank;
            for (int k = 0; k < 30; ++k) {
                const double mid = (low + high) / 2.0;
                (layReversalJoin(entry, radiusAt(mid), groundSpeed, afterIntercept, nullptr) ? high : low) = mid;
            }
            radius = radiusAt(high);
            fits = true;
        }
    }
    if (keeping) {
        kept.radius = radius;
        kept.speed = groundSpeed;
    }
    std::vector<PathSegment> pieces;
    if (!fits || !layReversalJoin(entry, radius, groundSpeed, afterIntercept, &pieces)) return false;
    leg.path.insert(leg.path.end(), pieces.begin(), pieces.end());
    // What the join takes off the way to the fix, from the leg's start.
    const PathSegment& join = pieces.back();
    double startLat, startLon;
    entryStart(entry, startLat, startLon);
    anticipation = gcDistance(startLat, startLon, to.latitude, to.longitude) -
                   gcDistance(join.endLatitude, join.endLongitude, to.latitude, to.longitude);
    return true;
}

bool FlightPlan::layReversalJoin(int entry, double radius, double groundSpeed, bool afterIntercept,
                                 std::vector<PathSegment>* laid, const JoinStart* start) const {
    ReversalLine line;
    if (!reversalLine(entry, line)) return false;
    Waypoint fix = entryLeg(entry - 1).wpt;
    if (start) {
        // From where the aircraft is, the turn the same way round.
        fix.latitude = start->latitude;
        fix.longitude = start->longitude;
        line.inbound = start->course;
        line.theta = turnAngle(start->course, line.outbound, line.side > 0.0 ? TURN_RIGHT : TURN_LEFT);
        line.side = line.theta >= 0 ? 1.0 : -1.0;
    }
    const Waypoint &from = line.from, &to = line.to;
    const double inbound = line.inbound, outbound = line.outbound, theta = line.theta, side = line.side;
    double intercept = REVERSAL_JOIN_ANGLE;
    double swept = theta + side * intercept;
    double rollRate = 0.0, rollLag = 0.0;
    planServices().autopilotRoll(rollRate, rollLag);
    const double bank = bankForTurn(groundSpeed, radius);
    const double rollIn = rollInDistance(groundSpeed, bank, rollRate, std::max(rollLag, START_TURN_ROLL_LAG));

    std::vector<PathSegment> pieces;
    PathSegment arc;
    arc.turnDirection = side > 0.0 ? TURN_RIGHT : TURN_LEFT;
    arc.radius = radius;
    GcNav(fix.latitude, fix.longitude).project(inbound, rollIn, arc.startLatitude, arc.startLongitude);
    if (rollIn > 0.0)
        pieces.push_back(straightSegment(fix.latitude, fix.longitude, arc.startLatitude, arc.startLongitude));
    const double turnCourse =
        rollIn > 0.0
            ? normalize360(gcCourse(arc.startLatitude, arc.startLongitude, fix.latitude, fix.longitude) + 180.0)
            : inbound;
    GcNav(arc.startLatitude, arc.startLongitude)
        .project(turnCourse + side * 90.0, radius, arc.centreLatitude, arc.centreLongitude);
    const GcNav centre(arc.centreLatitude, arc.centreLongitude);
    if (afterIntercept) {
        // The turn onto the line's course leaves the aircraft beside it, on
        // the turn's outer side: the join's two turns, of its intercept each
        // way, and the rolls between them take that offset up. A turn of less
        // than the reversal's leaves less offset: the intercept is shallower.
        double parallelLat = 0.0, parallelLon = 0.0, beside = 0.0, along = 0.0;
        centre.project(turnCourse + theta - side * 90.0, radius, parallelLat, parallelLon);
        gcCrossTrack(from.latitude, from.longitude, to.latitude, to.longitude, parallelLat, parallelLon, beside, along);
        const double offset = -side * beside - SAME_END;
        const auto takenUp = [&](double angle) {
            const double a = angle * NAV_PI / 180.0;
            return 2.0 * (radius * (1.0 - std::cos(a)) + rollIn * std::sin(a));
        };
        if (!(takenUp(intercept) <= offset)) {
            double low = 0.0, high = intercept;
            for (int k = 0; k < 30; ++k) {
                const double mid = (low + high) / 2.0;
                (takenUp(mid) <= offset ? low : high) = mid;
            }
            intercept = low;
        }
        if (intercept < MIN_TURN_ANGLE) return false;
        swept = theta + side * intercept;
    }
    centre.project(turnCourse + swept - side * 90.0, radius, arc.endLatitude, arc.endLongitude);
    placeArcEnds(arc, std::fabs(swept) > 180.0);
    // The join needs the line ahead on the side the intercept closes.
    const double interceptCourse = normalize360(outbound + side * intercept);
    double crossTrack = 0.0, alongTrack = 0.0;
    gcCrossTrack(from.latitude, from.longitude, to.latitude, to.longitude, arc.endLatitude, arc.endLongitude,
                 crossTrack, alongTrack);
    if (!(crossTrack * side < 0.0)) return false;
    double vLat = 0.0, vLon = 0.0;
    if (!gcIntersection(arc.endLatitude, arc.endLongitude, interceptCourse, to.latitude, to.longitude,
                        gcCourse(to.latitude, to.longitude, from.latitude, from.longitude), vLat, vLon))
        return false;
    const double toVertex = gcDistance(arc.endLatitude, arc.endLongitude, vLat, vLon);
    // The join is a fly-by turn of the intercept's angle the other way (as
    // the great circles meet at the vertex), with room for the roll from one
    // bank to the other before it.
    const double meeting = std::fabs(normalize180(gcCourse(vLat, vLon, to.latitude, to.longitude) -
                                                  gcCourse(vLat, vLon, arc.endLatitude, arc.endLongitude) - 180.0));
    const double lead = radius * std::tan(meeting / 2.0 * NAV_PI / 180.0);
    const double vertexToFix = gcDistance(vLat, vLon, to.latitude, to.longitude);
    if (!(toVertex > lead + 2.0 * rollIn) || toVertex > 2.0 * (std::fabs(crossTrack) + radius) ||
        !(vertexToFix > lead + rollIn) ||
        std::fabs(normalize180(gcCourse(vLat, vLon, to.latitude, to.longitude) - outbound)) > 90.0)
        return false;
    if (!laid) return true;
    appendArc(pieces, arc, std::fabs(swept) > 180.0, false);
    PathSegment join;
    join.turnDirection = side > 0.0 ? TURN_LEFT : TURN_RIGHT;
    join.radius = radius;
    gcIntermediatePoint(arc.endLatitude, arc.endLongitude, vLat, vLon, (toVertex - lead) / toVertex,
                        join.startLatitude, join.startLongitude);
    gcIntermediatePoint(vLat, vLon, to.latitude, to.longitude, lead / vertexToFix, join.endLatitude,
                        join.endLongitude);
    // The centre abeam the join's end, which lies on the line.
    GcNav(join.endLatitude, join.endLongitude)
        .project(gcCourse(join.endLatitude, join.endLongitude, to.latitude, to.longitude) - side * 90.0, radius,
                 join.centreLatitude, join.centreLongitude);
    pieces.push_back(straightSegment(arc.endLatitude, arc.endLongitude, join.startLatitude, join.startLongitude));
    buildArcPoints(join, false);
    pieces.push_back(join);
    *laid = std::move(pieces);
    return true;
}

bool FlightPlan::buildLegPath(int entry, bool startFlyOver, bool endFlyOver) {
    FlightPlanLeg& leg = entryLeg(entry);
    leg.startTurnPieces = 0;
    leg.startTurnLaidNow = false;
    int previousEntry = entry > 0 ? entry - 1 : 0;
    const FlightPlanLeg& previous = entryLeg(previousEntry);
    // Nothing is drawn after a discontinuity, an FM or a VM leg.
    if (endsPath(previous) || leg.isDiscontinuity()) return true;
    if (leg.pathMode == PATH_INTERCEPT) {
        buildRhumbPath(entry);
        return true;
    }
    if (leg.isHold()) {
        buildHoldPath(entry);
        if (!endFlyOver) addHoldExitTurn(entry);
        return true;
    }
    if (leg.trmLeg.legType == LEG_PI) {
        buildProcedureTurnPath(entry);
        return true;
    }

    double aLat, aLon;
    entryStart(entry, aLat, aLon);
    const Waypoint& fix = leg.wpt;
    double distance = gcDistance(aLat, aLon, fix.latitude, fix.longitude);
    if (distance == 0.0) return true;

    bool arcLeg = leg.trmLeg.legType == LEG_AF;
    double s1 = 0.0, s2 = 0.0;
    bool startFitted = true;
    if (previous.trmLeg.legType != LEG_AF || !arcLeg) startFitted = addStartTurn(entry, startFlyOver, s1);
    // Where the leg's fix turns too, the join after an intercept leg's fix
    // must leave room for that turn; else the turn alone is laid.
    // The turn at the fix, laid on the join as kept, is the one laid below.
    EndTurnLaid endTried;
    const EndTurnLaid* endLaid = nullptr;
    if (startFitted && followsInterceptFix(entry) && !endFlyOver && !turnsBackAtFix(entry) &&
        entry + 1 < entryCount() && leg.path.size() > 0) {
        endTried.fitted = computeTurn(entry, entry + 1, endTried.anticipation, endTried.pieces);
        if (!endTried.fitted || distance < s1 + endTried.anticipation) {
            leg.path.clear();
            startFitted = addStartTurn(entry, startFlyOver, s1, false);
        } else {
            endLaid = &endTried;
        }
    }
    std::size_t startPieces = leg.path.size();
    leg.startTurnPieces = std::int32_t(startPieces);
    leg.startTurnLaidNow = planServices().inFlight() &&
                           (geometryList[entry] == activeLegIndex || (entry > 0 && geometryList[entry - 1] == activeLegIndex));
    leg.laidFromLatitude = aLat;
    leg.laidFromLongitude = aLon;
    leg.laidToLatitude = fix.latitude;
    leg.laidToLongitude = fix.longitude;
    double fromLat = startPieces ? leg.path.back().endLatitude : aLat;
    double fromLon = startPieces ? leg.path.back().endLongitude : aLon;

    // Where the route turns back at a direct leg's fix, the aircraft flies
    // over it and turns after it, as at a fly-over fix.
    if (!endFlyOver && turnsBackAtFix(entry)) endFlyOver = true;
    bool endFitted = endFlyOver ? true : addEndTurn(entry, s2, endLaid);
    bool endPiece = leg.path.size() > startPieces;
    double toLat = endPiece ? leg.path[startPieces].startLatitude : fix.latitude;
    double toLon = endPiece ? leg.path[startPieces].startLongitude : fix.longitude;

    if (distance < s1 + s2 || !startFitted || !endFitted) {
        resolveConflict(entry, startFitted, endFitted);
        return false;
    }

    if (arcLeg) {
        PathSegment arc;
        arc.centreLatitude = leg.trmLeg.navaidLatitude;
        arc.centreLongitude = leg.trmLeg.navaidLongitude;
        arc.radius = leg.trmLeg.navaidDistance;
        arc.turnDirection = leg.trmLeg.turnDirection == TURN_RIGHT ? TURN_RIGHT : TURN_LEFT;
        arc.startLatitude = fromLat;
        arc.startLongitude = fromLon;
        arc.endLatitude = toLat;
        arc.endLongitude = toLon;
        const Waypoint& previousStart = entry >= 2 ? entryLeg(entry - 2).wpt : org;
        double tangent = gcCourse(arc.centreLatitude, arc.centreLongitude, aLat, aLon) +
                         (arc.turnDirection == TURN_RIGHT ? 90.0 : -90.0);
        double arrival = gcCourseAtFraction(previousStart.latitude, previousStart.longitude, aLat, aLon, 0.999);
        buildArcPoints(arc, std::fabs(turnAngle(arrival, tangent, leg.trmLeg.turnDirection)) > 180.0);
        leg.path.assign(1, arc);

        // The leg before runs straight onto the arc's start.
        FlightPlanLeg& before = entryLeg(previousEntry);
        if (entry > 0 && before.trmLeg.legType != LEG_AF) {
            std::vector<PathSegment> lead;
            if (!before.path.empty()) {
                lead.push_back(before.path.front());
                appendGcSegments(lead.front().endLatitude, lead.front().endLongitude, arc.startLatitude,
                                 arc.startLongitude, GC_SEGMENT_LENGTH, lead);
                before.path = std::move(lead);
            } else if (!previousStart.ident.empty()) {
                appendGcSegments(previousStart.latitude, previousStart.longitude, arc.startLatitude,
                                 arc.startLongitude, GC_SEGMENT_LENGTH, before.path);
            }
        }
        return true;
    }

    if (distance > s1 + s2) {
        std::vector<PathSegment> straight;
        appendGcSegments(fromLat, fromLon, toLat, toLon, GC_SEGMENT_LENGTH, straight);
        leg.path.insert(leg.path.begin() + static_cast<std::ptrdiff_t>(startPieces), straight.begin(), straight.end());
    }
    return true;
}

void FlightPlan::markMerged(FlightPlanLeg& leg) {
    leg.merged = true;
    leg.path.clear();
}

void FlightPlan::postDiscontinuityMessage(const FlightPlanLeg& named, int position) {
    if (!scratch && named.isRegularLeg() && position >= activeLegIndex)
        planServices().postMessage("DISCO INSRTD AFTR " + named.wpt.ident, PLAN_MESSAGE_ALERT);
}

void FlightPlan::resolveConflict(int entry, bool startFitted, bool endFitted) {
    int legIndex = geometryList[entry];
    int previousIndex = geometryList[entry > 0 ? entry - 1 : 0];
    // Copies: the searches below may move the legs.
    const FlightPlanLeg previous = legs[previousIndex];
    const FlightPlanLeg leg = legs[legIndex];
    // A direct leg starts where the aircraft is and its start turn is laid
    // where it really ends: what does not fit is the turn at its fix, and
    // the fix the crew went direct to stays, a discontinuity after it.
    bool direct = leg.isDirectLeg();
    // A direct leg's fix the route turns back at is flown over, and kept.
    const bool previousFlownOver = previous.isFlyOver() || (entry > 0 && turnsBackAtFix(entry - 1));

    if (previous.isFlyOver() && leg.isFlyOver()) {
        if (legCount() < 2 || !resolveBothFlyOver(previous, leg)) markMerged(legs[legIndex]);
    } else if (previousFlownOver || leg.isManualTermination() || direct) {
        if (leg.isFlyOver()) {
            markMerged(legs[previousIndex]);
        } else {
            markMerged(legs[legIndex]);
            if (leg.isManualTermination()) {
                bracketManualTermination(previous, leg);
            } else if (direct && !breakDirectTo(previous, leg) && legIndex + 1 < legCount() &&
                       !legs[legIndex + 1].isDiscontinuity()) {
                // The direct leg the plan starts with has no leg before it
                // to find it by.
                insertDiscontinuity(legIndex + 1, false);
                clearLegMarks();
                postDiscontinuityMessage(leg, legIndex + 1);
            }
        }
    } else if (startFitted && !endFitted) {
        markMerged(legs[legIndex]);
    } else {
        markMerged(legs[previousIndex]);
    }
}

bool FlightPlan::resolveBothFlyOver(const FlightPlanLeg& p, const FlightPlanLeg& l) {
    for (int k = 0; k + 1 < legCount(); ++k) {
        if (!legs[k].matchesFix(p) || !legs[k + 1].matchesFix(l)) continue;
        if (samePosition(p.wpt, l.wpt)) {
            legs.erase(legs.begin() + k);
        } else {
            insertDiscontinuity(k + 1, false);
            postDiscontinuityMessage(p, k + 1);
        }
        clearLegMarks();
        return true;
    }
    return false;
}

bool FlightPlan::bracketManualTermination(const FlightPlanLeg& p, const FlightPlanLeg& l) {
    for (int k = 0; k + 1 < legCount(); ++k) {
        if (!legs[k].matchesFix(p) || !legs[k + 1].matchesFix(l) || !legs[k + 1].isManualTermination()) continue;
        // A pair already bracketed is left as it is, so that a later pair of
        // the same fixes gets its own discontinuities.
        bool after = k + 2 < legCount() && legs[k + 2].isDiscontinuity();
        bool before = k > 0 && legs[k - 1].isDiscontinuity();
        if (after && before) continue;
        if (!after) insertDiscontinuity(k + 2, false);
        if (!before) insertDiscontinuity(k, false);
        clearLegMarks();
        postDiscontinuityMessage(p, k);
        return true;
    }
    return false;
}

bool FlightPlan::breakDirectTo(const FlightPlanLeg& p, const FlightPlanLeg& l) {
    for (int k = 2; k <= legCount(); ++k) {
        if (!legs[k - 2].matchesFix(p) || !legs[k - 1].matchesFix(l) || legs[k - 1].src.kind == WAYPOINT_NONE)
            continue;
        if (k < legCount() && legs[k].isDiscontinuity()) continue;
        insertDiscontinuity(k, false);
        clearLegMarks();
        postDiscontinuityMessage(l, k);
        return true;
    }
    return false;
}

void FlightPlan::buildRhumbPath(int entry) {
    FlightPlanLeg& leg = entryLeg(entry);
    leg.path.clear();
    appendRhumbSegments(leg.src.latitude, leg.src.longitude, leg.wpt.latitude, leg.wpt.longitude,
                        RHUMB_SEGMENT_LENGTH, leg.path);
}

namespace {

PathSegment arcAbout(double centreLatitude, double centreLongitude, double startLatitude, double startLongitude,
                     double endLatitude, double endLongitude, std::int32_t direction) {
    PathSegment arc = straightSegment(startLatitude, startLongitude, endLatitude, endLongitude);
    arc.centreLatitude = centreLatitude;
    arc.centreLongitude = centreLongitude;
    arc.turnDirection = direction;
    arc.radius = gcDistance(centreLatitude, centreLongitude, endLatitude, endLongitude);
    buildArcPoints(arc, true);
    return arc;
}

}  // namespace

void FlightPlan::buildHoldPath(int entry) {
    FlightPlanLeg& leg = entryLeg(entry);
    // The entry is the one for the course the aircraft arrives on, that of
    // the path just laid to the fix: a turn before the fix may leave its
    // straight part well off the line from the leg's start (the one flown).
    if (entry > 0 && geometryList[entry] != activeLegIndex) {
        const FlightPlanLeg& previous = entryLeg(entry - 1);
        if (previous.isRegularLeg()) {
            const double arrival = arrivalCourse(previous, leg.wpt);
            leg.holding.placeEntry(leg.wpt.latitude, leg.wpt.longitude, leg.holding.entryFor(arrival), arrival);
        }
    }
    const HoldRecord& h = leg.holding;
    std::int32_t direction = h.rightTurns ? TURN_RIGHT : TURN_LEFT;
    leg.path.clear();
    leg.path.push_back(arcAbout(h.centre1Latitude, h.centre1Longitude, h.cornerLatitude[1], h.cornerLongitude[1],
                                h.cornerLatitude[2], h.cornerLongitude[2], direction));
    leg.path.push_back(
        straightSegment(h.cornerLatitude[2], h.cornerLongitude[2], h.cornerLatitude[3], h.cornerLongitude[3]));
    leg.path.push_back(arcAbout(h.centre2Latitude, h.centre2Longitude, h.cornerLatitude[3], h.cornerLongitude[3],
                                h.cornerLatitude[0], h.cornerLongitude[0], direction));
    leg.path.push_back(
        straightSegment(h.cornerLatitude[0], h.cornerLongitude[0], h.cornerLatitude[1], h.cornerLongitude[1]));
}

void FlightPlan::addHoldExitTurn(int entry) {
    FlightPlanLeg& leg = entryLeg(entry);
    if (leg.path.size() != HOLD_RACETRACK_PIECES) return;
    const std::size_t inbound = HOLD_RACETRACK_PIECES - 1;
    double anticipation = 0.0;
    if (!addEndTurn(entry, anticipation) || leg.path.size() == HOLD_RACETRACK_PIECES) {
        // Not laid: the leg after it starts over the fix, on its own.
        flyByTurnLaidLast.held = false;
        return;
    }
    // The inbound side ends where the turn begins.
    leg.path[inbound].endLatitude = leg.path.back().startLatitude;
    leg.path[inbound].endLongitude = leg.path.back().startLongitude;
}

void FlightPlan::buildProcedureTurnPath(int entry) {
    FlightPlanLeg& leg = entryLeg(entry);
    const ProcedureTurnRecord& t = leg.pcdrTurn;
    leg.path.clear();
    leg.path.push_back(
        straightSegment(t.pointLatitude[0], t.pointLongitude[0], t.pointLatitude[1], t.pointLongitude[1]));
    leg.path.push_back(
        straightSegment(t.pointLatitude[1], t.pointLongitude[1], t.pointLatitude[2], t.pointLongitude[2]));
    leg.path.push_back(arcAbout(t.centreLatitude, t.centreLongitude, t.pointLatitude[2], t.pointLongitude[2],
                                t.pointLatitude[3], t.pointLongitude[3], t.turnLeft ? TURN_LEFT : TURN_RIGHT));
}

bool FlightPlan::geometryPass() {
    const FlyByTurnRecording recording(*this);
    geometryList.clear();
    for (int n = 0; n < legCount(); ++n) {
        legs[n].path.clear();
        if (!legs[n].merged) geometryList.push_back(n);
    }

    int count = entryCount();
    bool startFlyOver = true;
    for (int i = 0; i < count; ++i) {
        const FlightPlanLeg& leg = entryLeg(i);
        if (leg.isDiscontinuity()) {
            startFlyOver = true;
            continue;
        }
        if ((i > 1 && entryLeg(i - 2).isDiscontinuity()) ||
            (leg.src.kind != WAYPOINT_NONE && !turnsOntoCourseLine(i)) ||
            (i > 0 && entryLeg(i - 1).trmLeg.legType == LEG_PI))
            startFlyOver = true;

        // A hold whose exit is armed is left by a fly-by turn onto the next
        // leg, laid as any other: left over its fix, the exit turn began
        // only there, at 30 degrees of bank, and ran 1.7 NM beyond the next
        // leg at FL330.
        bool flyBy = leg.trmLeg.flyOver == 0 && leg.trmLeg.legType != LEG_AF &&
                     (!leg.isHold() || leg.holding.exitArmed) &&
                     !(leg.src.kind != WAYPOINT_NONE && leg.pathMode == PATH_INTERCEPT) && i + 1 < count &&
                     !leg.isManualTermination() && !(i > 0 && entryLeg(i - 1).isManualTermination());
        if (flyBy) {
            const FlightPlanLeg& next = entryLeg(i + 1);
            flyBy = !next.isDiscontinuity() && !next.isHold() && next.isRegularLeg() &&
                    (next.src.kind == WAYPOINT_NONE || turnsOntoCourseLine(i + 1)) && next.trmLeg.legType != LEG_PI;
        }
        bool endFlyOver = !flyBy;
        if (!buildLegPath(i, startFlyOver, endFlyOver)) return false;
        // Its exit turn not laid (it does not fit), the hold is left over its fix.
        if (leg.isHold()) endFlyOver = leg.holdExitTurn() < 0;
        startFlyOver = endFlyOver || turnsBackAtFix(i);
    }

    // Three merged legs in a row: the route is broken after the second.
    for (int j = 0; j + 2 < legCount(); ++j) {
        if (!legs[j].merged || !legs[j + 1].merged || !legs[j + 2].merged) continue;
        clearLegMarks();
        insertDiscontinuity(j + 2, false);
        if (!scratch && j + 2 >= activeLegIndex)
            planServices().postMessage("DISCO INSRTD AFTR " + legs[j + 1].wpt.ident, PLAN_MESSAGE_ALERT);
        return false;
    }
    return true;
}
