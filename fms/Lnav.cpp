// LNAV's tick: whether it may run, the end of the route, discontinuities and
// manual legs, the time to go, the sequencing of both plans, and the
// modified plan's following of the aircraft (a PPOS hold, a pending
// direct-to). The legs themselves are in LnavLegs.cpp and LnavHolds.cpp.
#include <algorithm>
#include <cmath>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "fms/LnavTick.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "nav/LegProgress.h"
#include "nav/PathGeometry.h"
#include "systems/Irs.h"

namespace {

// A modified plan that follows the aircraft moves at this interval, ms.
constexpr std::uint32_t FOLLOW_INTERVAL_MS = 5000;
// Beyond this cross-track error a leg is sequenced only under LNAV, NM.
constexpr double SEQUENCING_CROSS_TRACK = 15.0;

double timeToGoAt(double distance, double groundSpeed) {
    // A ground speed of 0 (the GPS in slew, a descent leg's planned speed)
    // leaves the time not computed.
    if (!(groundSpeed > 0.0) || !(distance >= 0.0)) return -1.0;
    return distance / groundSpeed * 3600.0;
}

// A top of descent predicted at a fix lies within this of the fix's distance
// along the plan (the prediction keeps single precision), NM.
constexpr double TOD_AT_FIX = 0.001;

// The descent begins at the active leg's fix, being passed: the predicted
// top of descent lies at or before its end. VNAV raises the descent phase
// for it only after LNAV has sequenced in the same tick.
bool descentBeginsAtOrBefore(const FlightPlan& plan, const PerfData& perf) {
    const double tod = perf.summaries[0].topOfDescent.distance;
    if (!perf.cruisePhase || !(tod > 0.0)) return false;
    return tod <= plan.flownDistance + plan.legs[std::size_t(plan.activeLegIndex)].distance + TOD_AT_FIX;
}

// The legs behind laid again at a sequencing (a fix no longer bypassed, a
// turn flown at another speed) change the distance flown; the T/C and T/D
// ahead, measured from the plan's start, stay where they lie ahead of the
// aircraft until the next prediction places them.
void keepPointsAhead(PerfData& perf, double flownBefore, double flownAfter) {
    const double moved = flownAfter - flownBefore;
    if (moved == 0.0 || !std::isfinite(moved)) return;
    for (PredictionSummary& s : perf.summaries) {
        if (s.topOfClimb.distance > flownBefore) s.topOfClimb.distance = float(s.topOfClimb.distance + moved);
        if (s.topOfDescent.distance > flownBefore) s.topOfDescent.distance = float(s.topOfDescent.distance + moved);
    }
}

// The leg's altitude constraint stays as it was across a sequencing in the
// descent, the fix where it begins included: a constraint at the cruise
// altitude would otherwise read the few feet under it the fix was passed at.
void sequenceKeepingDescentAltitude(FlightPlan& plan, const PerfData& perf) {
    const int passed = plan.activeLegIndex;
    const bool keep = passed >= 0 && passed + 1 < plan.legCount() &&
                      (perf.descentPhase || descentBeginsAtOrBefore(plan, perf));
    const std::int32_t altitude = keep ? plan.legs[passed].vnav.altitude : 0;
    plan.sequenceLeg();
    if (keep) {
        plan.legs[passed].vnav.altitude = altitude;
        // What is gathered of the legs (the path's span from the new active
        // leg reads the passed leg's altitude) is gathered again after this
        // write, whatever reads it next.
        plan.legsChanged();
    }
    // The fix's actual time over is the time of the crossing, not of the next
    // prediction cycle up to a minute later.
    if (passed >= 0 && passed + 1 == plan.activeLegIndex && passed < plan.legCount() &&
        plan.legs[passed].predictedValue < 0.0)
        plan.legs[passed].predictedValue = zuluTimeSeconds(g_aircraft);
}

bool hasActiveLeg(const FlightPlan& plan) {
    return plan.activeLegIndex >= 0 && plan.activeLegIndex < plan.legCount();
}

}  // namespace

LinePosition measureOnLine(double aLatitude, double aLongitude, double bLatitude, double bLongitude,
                           double latitude, double longitude) {
    LinePosition p;
    const GcNav a(aLatitude, aLongitude);
    p.length = a.distanceTo(bLatitude, bLongitude);
    if (p.hasLength()) a.crossTrack(bLatitude, bLongitude, latitude, longitude, p.crossTrack, p.alongTrack);
    return p;
}

double courseAtFraction(double aLatitude, double aLongitude, double bLatitude, double bLongitude, double fraction) {
    // At the end the course from b back to a, reversed: the course from b to
    // itself has no direction.
    if (!(fraction < 1.0)) return normalize360(gcCourse(bLatitude, bLongitude, aLatitude, aLongitude) + 180.0);
    return normalize360(gcCourseAtFraction(aLatitude, aLongitude, bLatitude, bLongitude, std::max(fraction, 0.0)));
}

LnavTick::LnavTick(Fms& fms, const LnavInputs& in)
    : fms_(fms), in_(in), l_(fms.lnavState), plan_(fms.route.actFpl) {}

void LnavTick::run() {
    l_.legAlongTrack = 0.0;
    l_.computed = 1;
    l_.interceptWarn = l_.arcSteering = l_.onDiscontinuity = 0;
    if (!hasActiveLeg(plan_)) {
        endOfRoute();
        return;
    }
    leg_ = &plan_.legs[plan_.activeLegIndex];
    if (in_.lnavEngaged && !fms_.lnavWasEngaged) beginTurnAfterClimbHere();
    fms_.lnavWasEngaged = in_.lnavEngaged;
    const double plannedSpeed = leg_->speed;
    if (!activeLeg()) {
        // The last leg was just sequenced: the end of the route is taken up
        // at once, before the autopilot finds its plan at an end and leaves
        // LNAV without the alert.
        if (!hasActiveLeg(plan_)) endOfRoute();
        // The way already flown on the new leg counts from this tick: read
        // as nothing until the next, the distance flown dropped back by it
        // for one tick (a fix sequenced late, the aircraft past the turn's
        // bisector).
        else l_.legAlongTrack = alongActiveLeg();
        return;
    }
    finishTick(plannedSpeed);
}

bool LnavTick::activeLeg() {
    if (leg_->isDiscontinuity()) {
        discontinuity();
        l_.onDiscontinuity = 1;
        l_.legAlongTrack = alongActiveLeg();
        return true;
    }
    if (leg_->isManualTermination()) {
        manualTermination();
        return true;
    }
    bool stays;
    if (leg_->trmLeg.legType == LEG_AF)
        stays = arcLeg();
    else if (leg_->pathMode == PATH_INTERCEPT)
        stays = interceptLeg();
    else if (leg_->isHold())
        return hold();
    else
        stays = regularLeg();
    if (stays) l_.legAlongTrack = alongActiveLeg();
    return stays;
}

void LnavTick::finishTick(double plannedSpeed) {
    // Timed over the way laid to where the fix is sequenced, the distance
    // the legs' times after it are laid on: on a bypassed leg the straight
    // distance runs to a fix the aircraft never flies to.
    l_.timeToGo =
        timeToGoAt(fms_.pathDistanceToGo(plan_, l_.legAlongTrack), in_.inAir ? in_.gpsGroundSpeed : plannedSpeed);
    fms_.accumulateLegTimes(fms_.route.actFpl);
    fms_.accumulateLegTimes(fms_.route.modFpl);
    fms_.timeFixInfoPlan();
}

double LnavTick::alongActiveLeg() const {
    return plan_.alongPath(plan_.activeLegIndex, in_.latitude, in_.longitude);
}

bool LnavTick::postAndLeave(const char* message) {
    if (!in_.lnavEngaged) return false;
    fms_.postMessage(message, MESSAGE_ALERT);
    pressAutopilotLnav(g_aircraft);
    return true;
}

void LnavTick::endOfRoute() {
    const Waypoint& destination = plan_.dest;
    l_.interceptWarn = 0;
    aimAt(destination, destination.ident);
    finishTick(plan_.defaultSpeed);
    postAndLeave("END OF ROUTE");
}

void LnavTick::discontinuity() {
    l_.interceptWarn = 0;
    const FlightPlanLeg* target = nullptr;
    for (int i = plan_.activeLegIndex + 1; i < plan_.legCount() && !target; ++i)
        if (plan_.legs[i].isRegularLeg()) target = &plan_.legs[i];
    const Waypoint& fix = target ? target->wpt : plan_.dest;
    aimAt(fix, fix.ident);
    postAndLeave("DISCONTINUITY");
}

void LnavTick::manualTermination() {
    // Flown on heading until the pilot acts; never sequenced here.
    l_.interceptWarn = 0;
    l_.distanceToGo = 0.0;
    l_.bearingToWaypoint = 0.0;
    l_.legCourse = l_.desiredTrack = normalize360(leg_->course);
    l_.desiredTrackMag = leg_->magneticCourse();
    l_.steering = l_.alongTrack = l_.crossTrack = l_.legAlongTrack = 0.0;
    l_.ident.clear();
}

bool LnavTick::sequence() {
    if (!in_.inAir) return false;
    if (std::fabs(l_.crossTrack) > SEQUENCING_CROSS_TRACK && !in_.lnavEngaged) return false;
    FlightPlan& act = fms_.route.actFpl;
    FlightPlan& mod = fms_.route.modFpl;
    if (!hasActiveLeg(act)) return false;
    const int active = act.activeLegIndex;
    // The missed approach is entered by the pilot, never by sequencing.
    if (active + 1 < act.legCount() && act.legs[active + 1].trmLeg.procKind == PROC_MISSED_APPROACH) return false;
    if (act.legs[active].isHold()) fms_.showPage(PAGE_RTE_LEGS, 1);
    // matchesFix, not sameFixAs: that one would turn a hold at another fix
    // into a track-to-fix leg of the active plan.
    const int modPassed = mod.activeLegIndex;
    const bool modToo = hasActiveLeg(mod) && mod.legs[modPassed].matchesFix(act.legs[active]);
    if (modToo) sequenceKeepingDescentAltitude(mod, fms_.modPerf);
    sequenceKeepingDescentAltitude(act, fms_.actPerf);
    endClimbLegHere(act, active);
    if (modToo) endClimbLegHere(mod, modPassed);
    const double actBehind = act.flownDistance, modBehind = mod.flownDistance;
    act.relayAfterSequencing();
    if (modToo) mod.relayAfterSequencing();
    keepPointsAhead(fms_.actPerf, actBehind, act.flownDistance);
    if (modToo) keepPointsAhead(fms_.modPerf, modBehind, mod.flownDistance);
    fms_.modPerf.referenceFuel = fms_.actPerf.referenceFuel = fuelOnBoardLb(g_aircraft);
    fms_.nearbyNavdata.retune = true;
    return true;
}

void LnavTick::endClimbLegHere(FlightPlan& plan, int passed) const {
    if (passed < 0 || passed >= plan.legCount()) return;
    FlightPlanLeg& leg = plan.legs[passed];
    if (!leg.endsAtAltitude()) return;
    // Its end was only foreseen, at a planned rate of climb: it ends abeam
    // the aircraft, on its own course, short of that end or beyond it, and
    // the turn to the next fix starts there.
    const Waypoint start = plan.legStartFix(passed);
    const LinePosition p = measureOnLine(start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude,
                                         in_.latitude, in_.longitude);
    if (!p.hasLength()) return;
    if (p.fraction() < 0.0) {
        // Ended before it began (a go-around above its altitude, short of
        // the runway): the leg slides back along its line to end abeam the
        // aircraft, so that the turn after it starts where the aircraft is,
        // not at the runway miles ahead of it.
        const GcNav from(start.latitude, start.longitude);
        const double course = from.courseTo(leg.wpt.latitude, leg.wpt.longitude);
        Waypoint end = leg.wpt, begin = start;
        from.project(course + 180.0, -p.alongTrack, end.latitude, end.longitude);
        GcNav(end.latitude, end.longitude).project(course + 180.0, p.length, begin.latitude, begin.longitude);
        leg.wpt.latitude = end.latitude;
        leg.wpt.longitude = normalize180(end.longitude);
        begin.longitude = normalize180(begin.longitude);
        leg.src = begin;
    } else if (p.fraction() <= 1.0) {
        gcIntermediatePoint(start.latitude, start.longitude, leg.wpt.latitude, leg.wpt.longitude, p.fraction(),
                            leg.wpt.latitude, leg.wpt.longitude);
    } else {
        const GcNav from(start.latitude, start.longitude);
        from.project(from.courseTo(leg.wpt.latitude, leg.wpt.longitude), p.alongTrack, leg.wpt.latitude,
                     leg.wpt.longitude);
        leg.wpt.longitude = normalize180(leg.wpt.longitude);
    }
    plan.recomputeGeometry();
}

void LnavTick::beginTurnAfterClimbHere() {
    FlightPlan& act = fms_.route.actFpl;
    FlightPlan& mod = fms_.route.modFpl;
    const int active = act.activeLegIndex;
    if (&plan_ != &act || active < 1 || !act.legs[active - 1].endsAtAltitude()) return;
    // Its turn passed by, unflown, counts as not begun.
    std::size_t turn = 0;
    while (turn < leg_->path.size() && leg_->path[turn].turnDirection == TURN_NONE) ++turn;
    if (leg_->carriedValue > std::int32_t(turn)) return;
    // Passed before LNAV flew it (a go-around above its altitude), the
    // climb leg's turn was laid where the aircraft was then; flown on
    // straight ahead until LNAV was engaged seconds later, the aircraft met
    // that turn 0.3 NM late and ran 0.35 NM beyond the line after it.
    const bool modToo = hasActiveLeg(mod) && mod.activeLegIndex == active &&
                        mod.legs[active].matchesFix(act.legs[active]) && mod.legs[active - 1].endsAtAltitude();
    endClimbLegHere(act, active - 1);
    if (modToo) endClimbLegHere(mod, active - 1);
}

void Fms::updateLnav() {
    const FlightPlan& plan = route.actFpl;
    if (!powered || plan.org.kind == WAYPOINT_NONE || plan.dest.kind == WAYPOINT_NONE || !fmsPosition.valid) {
        lnavState.reset();
        return;
    }
    LnavInputs in;
    in.latitude = fmsPosition.latitude;
    in.longitude = fmsPosition.longitude;
    if (irsOwn) {
        in.trueTrack = irsOwn->trueTrack;
        in.magneticTrack = irsOwn->magneticTrack;
        in.trueHeading = irsOwn->trueHeading;
        in.irsGroundSpeed = irsOwn->groundSpeed;
        in.variation = irsOwn->magneticVariation;
        in.bank = irsOwn->roll;
    }
    in.gpsGroundSpeed = gpsGroundSpeed(g_aircraft);
    in.altitude = baroAltitude(g_aircraft);
    in.inAir = inFlight;
    in.lnavEngaged = autopilotRollMode(g_aircraft) == ROLL_LNAV;
    in.rollRate = autopilotRollRate(g_aircraft);
    in.rollLag = autopilotRollLag(g_aircraft);
    LnavTick(*this, in).run();
}

void Fms::resyncModifiedPlan() {
    FlightPlan& mod = route.modFpl;
    const FlightPlan& act = route.actFpl;
    if (!hasActiveLeg(mod) || !hasActiveLeg(act)) return;
    const std::int32_t now = g_aircraft ? g_aircraft->getTime() : 0;
    const int active = mod.activeLegIndex;
    FlightPlanLeg& leg = mod.legs[active];

    // A present-position hold rides with the aircraft until EXEC.
    if (leg.isHold() && leg.holding.followsPresentPosition && active > 0) {
        if (elapsedMs(now, leg.holding.directToTime) < FOLLOW_INTERVAL_MS) return;
        for (Waypoint* fix : {&leg.wpt, &mod.legs[active - 1].wpt}) {
            fix->latitude = fmsPosition.latitude;
            fix->longitude = fmsPosition.longitude;
        }
        leg.holding.inboundCourse = irsOwn ? irsOwn->trueTrack : 0.0;
        leg.holding.inboundCourseMag = irsOwn ? irsOwn->magneticTrack : 0.0;
        leg.holding.directToTime = now;
        mod.recomputeGeometry();
        return;
    }

    // A pending direct-to keeps starting at the aircraft until EXEC.
    if (!leg.isDirectLeg() || !route.modPending) return;
    if (samePosition(leg.src, act.legs[act.activeLegIndex].src)) return;
    if (elapsedMs(now, leg.holding.directToTime) < FOLLOW_INTERVAL_MS) return;
    leg.src.latitude = fmsPosition.latitude;
    leg.src.longitude = fmsPosition.longitude;
    std::int32_t feet = 0;
    if (truncateToFeet(baroAltitude(g_aircraft), feet)) leg.src.elevation = feet;
    FlightPlan::startDirectLegNow(leg);
    mod.recomputeGeometry();
}

bool Fms::turnUnderWayChanged(const FlightPlan& next) const {
    const FlightPlan& act = route.actFpl;
    if (!hasActiveLeg(act) || !hasActiveLeg(next)) return false;
    // Only LNAV flies a turn: without it the index only says how far along
    // the path the aircraft has come (past a turn's start laid behind it at
    // the plan's first speed, 10 NM before its fix), and the fix was passed
    // as the crew typed the speed it is flown at.
    if (autopilotRollMode(g_aircraft) != ROLL_LNAV) return false;
    const int a = act.activeLegIndex, n = next.activeLegIndex;
    const FlightPlanLeg& flown = act.legs[a];
    const int piece = flown.carriedValue;
    // In the turn at its end: the fly-by's first half, its last piece.
    if (piece < 0 || piece + 1 != int(flown.path.size()) || flown.path[piece].turnDirection == TURN_NONE)
        return false;
    if (!next.legs[n].matchesFix(flown)) return false;
    // The leg after it is another, or laid another way.
    if (a + 1 >= act.legCount() || n + 1 >= next.legCount()) return true;
    const FlightPlanLeg& was = act.legs[a + 1];
    const FlightPlanLeg& now = next.legs[n + 1];
    return !now.matchesFix(was) || now.path.empty() || was.path.empty() ||
           now.path.front().turnDirection != was.path.front().turnDirection ||
           std::fabs(now.path.front().sweep - was.path.front().sweep) > 1e-6;
}

void Fms::keepLnavProgress(FlightPlan& next) const {
    const FlightPlan& act = route.actFpl;
    if (!hasActiveLeg(act) || !hasActiveLeg(next)) return;
    const FlightPlanLeg& flown = act.legs[act.activeLegIndex];
    FlightPlanLeg& leg = next.legs[next.activeLegIndex];
    // The same leg flown the same way goes on where it is; a new path (a
    // direct-to, an intercept) starts from its beginning.
    const bool sameLeg = leg.matchesFix(flown) && leg.trmLeg.legType == flown.trmLeg.legType &&
                         leg.pathMode == flown.pathMode && leg.src.kind == flown.src.kind &&
                         samePosition(leg.src, flown.src);
    keepLegProgress(leg, sameLeg ? legProgress(flown) : LegProgress());
    if (sameLeg && leg.isHold()) {
        leg.holding.entered = flown.holding.entered;
        leg.holding.entryFlown = flown.holding.entryFlown;
        leg.holding.holdPhase = flown.holding.holdPhase;
        // A direct entry's turn under way is the one laid when it began.
        if (flown.holding.entry == 0 && flown.holding.entered && !flown.holding.entryFlown) {
            leg.holding.entry = 0;
            leg.holding.entryPointALatitude = flown.holding.entryPointALatitude;
            leg.holding.entryPointALongitude = flown.holding.entryPointALongitude;
            leg.holding.entryPointBLatitude = flown.holding.entryPointBLatitude;
            leg.holding.entryPointBLongitude = flown.holding.entryPointBLongitude;
        }
    }
}
