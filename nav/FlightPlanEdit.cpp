#include <algorithm>
#include <cmath>

#include "nav/FlightPlan.h"
#include "nav/GcNav.h"
#include "nav/PathGeometry.h"
#include "nav/PlanServices.h"
#include "nav/RhumbNav.h"

namespace {

// Runway lengths are in feet.
constexpr double FEET_TO_NM = 0.305 / 1852.0;
// An intercept leg's source point lies this far behind its fix, NM.
constexpr double INTERCEPT_SOURCE_DISTANCE = 2000.0;

// A point of the plan's own making at a position, with the barometric
// altitude as its elevation.
Waypoint planPoint(const char* ident, double latitude, double longitude) {
    PlanServices& services = planServices();
    Waypoint point;
    point.kind = WAYPOINT_FIX;
    point.ident = ident;
    point.latitude = latitude;
    point.longitude = longitude;
    std::int32_t feet = 0;
    if (truncateToFeet(services.baroAltitude(), feet)) point.elevation = feet;
    point.magneticVariation = services.magneticVariation(static_cast<float>(latitude), static_cast<float>(longitude));
    return point;
}

void makeDirect(FlightPlanLeg& leg, const Waypoint& ppos) {
    leg.src = ppos;
    leg.pathMode = PATH_DIRECT;
    leg.trmLeg.legType = LEG_TF;
    FlightPlan::startDirectLegNow(leg);
}

// The leg becomes an intercept of its fix on its course, flown as a rhumb line
// from a point far behind.
void makeIntercept(FlightPlanLeg& leg, double latitude, double longitude) {
    RhumbNav fix(leg.wpt.latitude, leg.wpt.longitude);
    double iLat, iLon;
    fix.project(leg.course + 180.0, INTERCEPT_SOURCE_DISTANCE, iLat, iLon);
    leg.src = planPoint("INTC", iLat, iLon);
    leg.pathMode = PATH_INTERCEPT;
    leg.trmLeg.legType = LEG_TF;
    leg.distance = fix.distanceTo(latitude, longitude);
}

}  // namespace

void FlightPlan::startDirectLegNow(FlightPlanLeg& leg) {
    PlanServices& services = planServices();
    leg.holding.directToTime = services.time();
    // Its turn is laid from this track whenever the plan is laid again, for
    // this speed: the aircraft flies it from here, at the speed it is brought
    // to now, not at the one planned for the leg (on the ground it has none).
    leg.holding.directToTrack = static_cast<float>(services.trueTrack());
    leg.holding.directToTrackKept = 1;
    const double bank = services.inFlight() ? services.bank() : 0.0;
    leg.holding.directToBank =
        std::isfinite(bank) ? static_cast<std::int8_t>(std::lround(std::clamp(bank, -90.0, 90.0))) : 0;
    double trueAirspeed = 0.0, bankLimit = 0.0;
    const bool flown = services.inFlight() && services.turnFlownNow(services.baroAltitude(), trueAirspeed, bankLimit);
    // Below the minimum manoeuvre speed the autothrottle holds the aircraft
    // above it in the turn's bank, as in a hold's turns: made in a hold at
    // 150 kt, the turn was laid for 169 kt true and flown at 185, past
    // LNAV's bank, and fell 0.3 NM outside its arc.
    if (flown) trueAirspeed = std::max(trueAirspeed, services.turnSpeedFloor(bankLimit, services.baroAltitude()));
    leg.holding.keepDirectToSpeed(flown ? trueAirspeed : 0.0);
}

void FlightPlan::setOrigin(const Waypoint& waypoint) {
    org = waypoint;
    recomputeGeometry();
}

void FlightPlan::setOriginRunway(const Runway& runway) {
    orgRwy = runway;
    Waypoint farEnd = runway;
    GcNav(runway.latitude, runway.longitude)
        .project(runway.rwData.trueHeading, runway.rwData.length * FEET_TO_NM, farEnd.latitude, farEnd.longitude);
    setOrigin(farEnd);
}

void FlightPlan::setDestination(const Waypoint& waypoint) {
    dest = waypoint;
    recomputeGeometry();
}

void FlightPlan::setDestinationRunway(const Runway& runway) {
    destRwy = runway;
    setDestination(static_cast<const Waypoint&>(runway));
}

void FlightPlan::setDestinationIls(const Ils& ils) { destIls = ils; }

void FlightPlan::clear() {
    legs.clear();
    geometryList.clear();
    routeRows.clear();
    name.clear();
    flownDistance = 0.0;
    defaultSpeed = 250;
    destinationFuel = 0.0f;
    plannedDestinationFuel = 0.0f;
    activeLegIndex = 0;
    // A new route starts as a new plan does: no runways or ILS of the old one.
    orgRwy = Runway();
    destRwy = Runway();
    destIls = Ils();
    destinationLegIndex = 0;
    descentStartIndex = 0;
    nextActiveOffset = -1;
    totalDistance = 0.0;
    timeToGo = 0.0;
    fuelBurned = 0.0f;
    destinationFound = false;
    descentStartFound = false;
    setOrigin(Waypoint());
    setDestination(Waypoint());
}

void FlightPlan::eraseLegs(int first, int last) {
    first = std::clamp(first, 0, legCount());
    last = std::clamp(last, first, legCount());
    legs.erase(legs.begin() + first, legs.begin() + last);
    // Legs already flown that go leave the active leg the one being flown.
    if (first < activeLegIndex) activeLegIndex -= std::min(last, activeLegIndex) - first;
}

void FlightPlan::cleanUpAndRecompute() {
    normalizeDiscontinuities();
    flyDirectLegsFromTheFixBefore();
    recomputeGeometry();
}

void FlightPlan::flyDirectLegsFromTheFixBefore() {
    // A direct leg runs from where the aircraft stood when it was made only
    // while nothing stands before it. A fix inserted ahead of it with the
    // discontinuity after that fix closed left it laid from that point, now
    // behind the aircraft: the path ran from the new fix back to it.
    for (int i = std::max(activeLegIndex + 1, 1); i < legCount(); ++i) {
        FlightPlanLeg& leg = legs[std::size_t(i)];
        if (leg.pathMode != PATH_DIRECT || leg.src.kind == WAYPOINT_NONE || !legs[std::size_t(i) - 1].isRegularLeg())
            continue;
        leg.src = Waypoint();
        leg.pathMode = PATH_NORMAL;
        leg.holding.directToTrackKept = 0;
    }
}

bool FlightPlan::insertDiscontinuity(int index, bool recompute) {
    if (index < 0 || index > legCount()) return false;
    FlightPlanLeg leg;
    leg.trmLeg.legType = LEG_DS;
    if (index < legCount()) leg.trmLeg.procKind = legs[index].trmLeg.procKind;
    else if (!legs.empty()) leg.trmLeg.procKind = legs.back().trmLeg.procKind;
    legs.insert(legs.begin() + index, std::move(leg));
    if (index < activeLegIndex) ++activeLegIndex;
    if (recompute) recomputeGeometry();
    return true;
}

bool FlightPlan::insertFix(const Waypoint& waypoint, int index, bool discontinuityAfter) {
    int count = legCount();
    if (index < 0 || index > count) return false;
    FlightPlanLeg leg;
    leg.wpt = waypoint;
    if (count > 0) {
        // The fix further down moves up instead of standing twice.
        for (int i = index + 1; i < count; ++i) {
            if (legs[i].sameFixAs(leg)) {
                eraseLegs(index, i);
                cleanUpAndRecompute();
                return true;
            }
        }
        if (index == 0 && legs[0].sameFixAs(leg)) return false;
        if (index > 0 && index < count && (legs[index].sameFixAs(leg) || legs[index - 1].sameFixAs(leg)))
            return false;
    }
    insertNewLeg(std::move(leg), index, discontinuityAfter);
    return true;
}

void FlightPlan::insertNewLeg(FlightPlanLeg leg, int index, bool discontinuityAfter) {
    const int count = legCount();
    if (count > 0) {
        if (index == 0) {
            if (legs[0].trmLeg.procKind == PROC_SID) leg.trmLeg.procKind = PROC_SID;
        } else {
            std::int32_t before = legs[index - 1].trmLeg.procKind;
            if (before == PROC_STAR || before == PROC_FINAL_APPROACH) leg.trmLeg.procKind = before;
        }
    }
    legs.insert(legs.begin() + index, std::move(leg));
    if (discontinuityAfter && index < count) insertDiscontinuity(index + 1, false);
    cleanUpAndRecompute();
}

bool FlightPlan::insertAtActiveLeg(const Waypoint& waypoint) {
    if (insertFix(waypoint, activeLegIndex, true)) return true;
    // The fix just flown is refused as a fix beside its own: flown to again,
    // it is a new leg all the same. The clean-up then drops the one flown.
    const int index = activeLegIndex;
    if (index <= 0 || index > legCount() || !legs[index - 1].isRegularLeg()) return false;
    FlightPlanLeg leg;
    leg.wpt = waypoint;
    if (!legs[index - 1].sameFixAs(leg) || (index < legCount() && legs[index].sameFixAs(leg))) return false;
    insertNewLeg(std::move(leg), index, true);
    return true;
}

bool FlightPlan::insertViaLegs(int index, const std::string& via, const std::vector<Waypoint>& waypoints) {
    if (index < 0 || index > legCount()) return false;
    std::int32_t kind = index < legCount() ? legs[index].trmLeg.procKind : PROC_ENROUTE;
    std::vector<FlightPlanLeg> added;
    added.reserve(waypoints.size() + 1);
    for (const Waypoint& waypoint : waypoints) {
        FlightPlanLeg leg;
        leg.wpt = waypoint;
        leg.setVia(via);
        leg.trmLeg.procKind = kind;
        added.push_back(std::move(leg));
    }
    FlightPlanLeg end;
    end.trmLeg.legType = LEG_DS;
    added.push_back(std::move(end));
    legs.insert(legs.begin() + index, added.begin(), added.end());
    cleanUpAndRecompute();
    return true;
}

bool FlightPlan::insertHoldAt(int index) {
    if (index < 0 || index >= legCount()) return false;
    PlanServices& services = planServices();
    FlightPlanLeg hold = legs[index];
    // The hold starts at its fix: it keeps no source point, path mode or
    // pseudo-waypoints of the leg it was copied from.
    hold.src = Waypoint();
    hold.pathMode = PATH_NORMAL;
    hold.pseudoWaypoints.clear();
    hold.trmLeg.legType = LEG_HM;
    hold.distance = 0.0;
    hold.holding.init();
    hold.holding.inboundCourse = services.trueTrack();
    hold.holding.inboundCourseMag = services.magneticTrack();
    hold.holding.legTime = hold.vnav.altitude > 13999 ? 1.5 : 1.0;
    hold.holding.timed = 1;
    hold.holding.legLength = hold.holding.legTime * hold.holding.speed / 60.0;
    legs.insert(legs.begin() + index + 1, std::move(hold));
    cleanUpAndRecompute();
    return true;
}

bool FlightPlan::deleteLeg(int index) {
    if (index < 0 || index >= legCount()) return false;
    int count = legCount();
    // The fix of a hold goes first; the hold then stands at the index.
    if (index + 1 < legCount() && legs[index + 1].isHold()) legs.erase(legs.begin() + index);
    if (index + 1 < legCount() && legs[index + 1].isDiscontinuity()) {
        legs.erase(legs.begin() + index);
    } else if (index != activeLegIndex && index != count - 1 && !legs[index].isDiscontinuity()) {
        FlightPlanLeg& leg = legs[index];
        leg.wpt.kind = WAYPOINT_NONE;
        leg.wpt.databaseId = 0;
        leg.setDiscontinuity(true);
    } else {
        legs.erase(legs.begin() + index);
    }
    cleanUpAndRecompute();
    return true;
}

namespace {

// Of two legs to one fix the later stays; no constraint the procedures give
// the fix is lost with the one that goes. It keeps the altitude constraint
// of the one that goes when it has none of its own (a STAR's fix met by a
// missed approach's direct leg), and the lower of the two speeds: a STAR's
// 210 kt at the fix where an approach transition begins without one was
// dropped, and the aircraft crossed it 30 kt fast.
void keepConstraints(const FlightPlanLeg& gone, FlightPlanLeg& kept) {
    if (gone.isDiscontinuity() || kept.isHold()) return;
    if (!kept.vnav.altitudeValid && gone.vnav.altitudeValid) {
        kept.vnav.altitude = gone.vnav.altitude;
        kept.vnav.secondAltitude = gone.vnav.secondAltitude;
        kept.vnav.altitudeType = gone.vnav.altitudeType;
        kept.vnav.altitudePhase = gone.vnav.altitudePhase;
        kept.vnav.altitudeValid = 1;
    }
    const bool goneSpeed = gone.vnav.speedValid && gone.vnav.speed > 0;
    const bool keptSpeed = kept.vnav.speedValid && kept.vnav.speed > 0;
    if (goneSpeed && (!keptSpeed || gone.vnav.speed < kept.vnav.speed)) {
        kept.vnav.speed = gone.vnav.speed;
        kept.vnav.mach = gone.vnav.mach;
        kept.vnav.speedValid = 1;
    }
}

}  // namespace

void FlightPlan::normalizeDiscontinuities() {
    if (recomputationSuspended || procedureBuilding) return;
    for (int i = 0; i + 1 < legCount(); ++i) {
        if (legs[i].sameFixAs(legs[i + 1])) {
            keepConstraints(legs[i], legs[i + 1]);
            eraseLegs(i, i + 1);
            break;
        }
    }
    for (int i = 0; i + 2 < legCount(); ++i) {
        if (samePosition(legs[i].wpt, legs[i + 2].wpt) && !legs[i + 1].isRegularLeg()) {
            keepConstraints(legs[i], legs[i + 2]);
            eraseLegs(i, i + 2);
            break;
        }
    }
    if (!legs.empty() && legs.back().isDiscontinuity()) deleteLeg(legCount() - 1);
}

bool FlightPlan::directTo(const Waypoint& waypoint) {
    if (legs.empty()) return false;
    PlanServices& services = planServices();
    double lat, lon;
    services.presentPosition(lat, lon);
    Waypoint ppos = planPoint("PPOS", lat, lon);
    int start = firstActive();
    for (int i = start; i < legCount(); ++i) {
        if (!(legs[i].wpt == waypoint)) continue;
        if (!legs[i].isRegularLeg()) return false;
        eraseLegs(start, i);
        makeDirect(legs[start], ppos);
        cleanUpAndRecompute();
        return true;
    }
    if (!insertAtActiveLeg(waypoint)) return false;
    if (activeLegIndex < 0 || activeLegIndex >= legCount() || !legs[activeLegIndex].isRegularLeg()) return false;
    makeDirect(legs[activeLegIndex], ppos);
    recomputeGeometry();
    return true;
}

bool FlightPlan::interceptTo(const Waypoint& waypoint, bool& found) {
    found = false;
    double lat, lon;
    planServices().presentPosition(lat, lon);
    int start = firstActive();
    int at = -1;
    for (int i = start; i < legCount() && at < 0; ++i)
        if (legs[i].wpt == waypoint) at = i;

    if (at < 0) {
        if (!insertAtActiveLeg(waypoint)) return false;
        if (activeLegIndex < 0 || activeLegIndex >= legCount() || !legs[activeLegIndex].isRegularLeg()) return false;
        FlightPlanLeg& leg = legs[activeLegIndex];
        leg.course = rhumbCourse(lat, lon, leg.wpt.latitude, leg.wpt.longitude);
        makeIntercept(leg, lat, lon);
        recomputeGeometry();
        return true;
    }
    if (!legs[at].isRegularLeg()) return false;
    double refLat = lat, refLon = lon;
    if (at > start && legs[at - 1].isRegularLeg()) {
        refLat = legs[at - 1].wpt.latitude;
        refLon = legs[at - 1].wpt.longitude;
    }
    eraseLegs(start, at);
    FlightPlanLeg& leg = legs[start];
    leg.course = rhumbCourse(refLat, refLon, leg.wpt.latitude, leg.wpt.longitude);
    makeIntercept(leg, lat, lon);
    found = true;
    cleanUpAndRecompute();
    return true;
}

void FlightPlan::interceptCourse(double course) {
    if (activeLegIndex < 0 || activeLegIndex >= legCount()) return;
    double lat, lon;
    planServices().presentPosition(lat, lon);
    FlightPlanLeg& leg = legs[activeLegIndex];
    leg.course = course;
    makeIntercept(leg, lat, lon);
    cleanUpAndRecompute();
}

int FlightPlan::approachSearchStart() const {
    // Airborne the leg being flown is never removed, also when it is the last.
    int start = firstActive();
    if (planServices().inFlight()) ++start;
    return start;
}

bool FlightPlan::isApproachPartLeg(const FlightPlanLeg& leg) const {
    // An empty airport ident matches nothing: without it every en-route fix
    // would count as part of the approach.
    return leg.trmLeg.procKind > PROC_SID || leg.wpt == dest || leg.wpt.kind == WAYPOINT_RUNWAY ||
           leg.viaText == "MISSED APPRCH" || (!dest.aptIdent.empty() && leg.wpt.aptIdent == dest.aptIdent);
}

void FlightPlan::removeSidLegs() {
    int e = endOfSidIndex();
    int n = activeLegIndex;
    if (!planServices().inFlight()) {
        if (n < e) eraseLegs(n, e);
        recomputeGeometry();
        return;
    }
    if (e == n + 1) {
        recomputeGeometry();
        return;
    }
    if (e > n + 1) eraseLegs(n + 1, e);
    // With every leg flown the discontinuity closes the plan.
    int at = std::clamp(n + 1, 0, legCount());
    insertDiscontinuity(at, false);
    legs[at].trmLeg.procKind = PROC_SID;
    recomputeGeometry();
}

int FlightPlan::removeApproachLegs() {
    int first = -1, last = -1;
    for (int i = approachSearchStart(); i < legCount(); ++i) {
        if (!isApproachPartLeg(legs[i])) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) return legCount();
    eraseLegs(first, last + 1);
    recomputeGeometry();
    return first;
}

int FlightPlan::removeStarLegs() {
    int first = -1, last = -1;
    for (int i = approachSearchStart(); i < legCount(); ++i) {
        if (legs[i].trmLeg.procKind == PROC_STAR) {
            if (first < 0) first = i;
            last = i;
        } else if (first < 0 && isApproachPartLeg(legs[i])) {
            // No STAR before the approach: the STAR goes in before it. An
            // approach's own leg stays, with the rest of its approach; the
            // route's own runway or destination goes, for the arrival to end
            // on it again.
            const std::int32_t part = legs[i].trmLeg.procKind;
            if (part >= PROC_FINAL_APPROACH || legs[i].viaText == "MISSED APPRCH") return i;
            eraseLegs(i, i + 1);
            recomputeGeometry();
            return i;
        }
    }
    if (first < 0) return legCount();
    eraseLegs(first, last + 1);
    recomputeGeometry();
    return first;
}

void FlightPlan::joinSidToRoute() {
    normalizeDiscontinuities();
    if (legCount() >= 3) {
        for (int i = std::max(activeLegIndex + 2, 2); i < legCount(); ++i) {
            if (!legs[i - 1].isDiscontinuity()) continue;
            if (legs[i - 2].sameFixAs(legs[i]) && legs[i - 2].trmLeg.procKind == PROC_SID &&
                legs[i].trmLeg.procKind != PROC_SID) {
                eraseLegs(i - 1, i + 1);
                break;
            }
        }
    }
    if (!legs.empty() && legs.back().isDiscontinuity() && legs.back().trmLeg.procKind == PROC_SID) legs.pop_back();
}

bool FlightPlan::keepActiveLegBeforeSameFix(int builtEnd) {
    const int a = activeLegIndex;
    if (!planServices().inFlight() || a < 0 || !legs[a].isRegularLeg()) return false;
    auto approachLeg = [](const FlightPlanLeg& leg) {
        return leg.trmLeg.procKind == PROC_FINAL_APPROACH || leg.trmLeg.procKind == PROC_APPROACH_TRANSITION;
    };
    bool approachBuilt = false;
    for (int i = a + 1; i < std::min(builtEnd, legCount()); ++i) approachBuilt = approachBuilt || approachLeg(legs[i]);
    // Once more after each join: the approach may meet the STAR just joined
    // at the same fix.
    bool joined = false;
    for (;;) {
        if (a + 1 >= legCount()) return joined;
        // The same fix next, or after one leg that is no leg of its own (a
        // discontinuity): the two cases the clean-up would settle by dropping
        // the first, the leg flown.
        int same = -1;
        if (legs[a].matchesFix(legs[a + 1])) same = a + 1;
        else if (a + 2 < legCount() && !legs[a + 1].isRegularLeg() && samePosition(legs[a].wpt, legs[a + 2].wpt))
            same = a + 2;
        // Further into the procedure just built (a STAR built again, its
        // transition, an approach transition from the fix flown to): its legs
        // before the fix are behind the aircraft. Its runway and missed
        // approach are not where the route meets it.
        for (int i = a + 1; same < 0 && i < std::min(builtEnd, legCount()); ++i) {
            const FlightPlanLeg& leg = legs[i];
            if (leg.wpt.kind == WAYPOINT_RUNWAY || leg.trmLeg.procKind == PROC_MISSED_APPROACH) break;
            if (leg.isRegularLeg() && legs[a].matchesFix(leg)) same = i;
        }
        if (same < 0 || !legs[same].isRegularLeg()) return joined;
        // The leg flown keeps its path from where the aircraft is; it now
        // belongs to the procedure, with the procedure's constraints at the
        // fix (a hold keeps its own altitude and speed). An approach leg
        // flown to a STAR's last fix stays the approach's where that approach
        // stands (a STAR built alone), as the route keeps the approach's leg
        // where the two meet.
        FlightPlanLeg& flown = legs[a];
        const FlightPlanLeg& built = legs[same];
        if (!(built.trmLeg.procKind == PROC_STAR && approachLeg(flown) && !approachBuilt)) {
            flown.trmLeg.procKind = built.trmLeg.procKind;
            flown.viaText = built.viaText;
            if (!flown.isHold()) flown.vnav = built.vnav;
        }
        eraseLegs(a + 1, same + 1);
        builtEnd -= same - a;
        joined = true;
    }
}

void FlightPlan::joinRouteToArrival() {
    normalizeDiscontinuities();
    if (legCount() < 3) return;
    for (int i = std::max(activeLegIndex + 1, 1); i + 1 < legCount(); ++i) {
        if (!legs[i].isDiscontinuity()) continue;
        std::int32_t arrival = legs[i + 1].trmLeg.procKind;
        if (legs[i - 1].sameFixAs(legs[i + 1]) && legs[i - 1].trmLeg.procKind == PROC_ENROUTE &&
            (arrival == PROC_STAR || arrival == PROC_FINAL_APPROACH || arrival == PROC_APPROACH_TRANSITION)) {
            eraseLegs(i - 1, i + 1);
            break;
        }
    }
}
