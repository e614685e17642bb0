/*
 * Measures, once per simulator timer call, how far the navigation strays from the world, and
 * writes the worst of each measure against its bound. The call operator runs the checks in a fixed
 * order: the FMS position against the world's, LNAV cross-track and distance to the path, then the
 * descent, thrust, top-of-descent and vertical measures. The LNAV checks take the distance to the
 * path from distanceFromSegment, through nearestSegment. lastTime_, lastWorld_ and
 * positionSettled_ carry state from one call to the next, so calls must follow the simulated time
 * in order.
 */
#include "tests/flight/FlightBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/MathUtil.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "nav/GcNav.h"

double distanceFromSegment(const PathSegment& s, double latitude, double longitude) {
    // This distance to the nearer end is the fallback whenever the point is not abeam the segment,
    // and it caps the abeam distance.
    const double toEnds = std::min(gcDistance(s.startLatitude, s.startLongitude, latitude, longitude),
                                   gcDistance(s.endLatitude, s.endLongitude, latitude, longitude));
    if (s.turnDirection == 0) {
        double across = 0, along = 0;
        gcCrossTrack(s.startLatitude, s.startLongitude, s.endLatitude, s.endLongitude, latitude, longitude, across,
                     along);
        const double length = gcDistance(s.startLatitude, s.startLongitude, s.endLatitude, s.endLongitude);
        // A point behind the start (along < 0) or past the end (along > length) takes the end
        // distance instead of the cross-track.
        return along >= 0 && along <= length ? std::min(toEnds, std::fabs(across)) : toEnds;
    }
    // The angle swept from the arc's start to the point's radial, in the
    // arc's own direction: abeam the arc while it lies within the sweep.
    const GcNav centre(s.centreLatitude, s.centreLongitude);
    const double radial = centre.courseTo(latitude, longitude);
    // The sweep is measured in the arc's own direction. For a right arc with startBearing 0 and
    // sweep 90, radial 45 gives 45, which is abeam. Radial 315 gives 315, which is beyond the arc.
    // For a left arc starting at 090, radial 45 gives 90 - 45 = 45.
    const double swept = normalize360(s.sweep >= 0 ? radial - s.startBearing : s.startBearing - radial);
    if (swept > std::fabs(s.sweep)) return toEnds;
    return std::min(toEnds, std::fabs(centre.distanceTo(latitude, longitude) - s.radius));
}

NearestSegment nearestSegment(const FlightPlan& plan, int first, int last, double latitude, double longitude) {
    NearestSegment nearest;
    // The range is clamped to the plan's legs, so callers may pass active - 1 or active + 1 at
    // either end of the plan.
    for (int i = std::max(first, 0); i <= std::min(last, plan.legCount() - 1); ++i) {
        const FlightPlanLeg& leg = plan.legs[std::size_t(i)];
        for (std::size_t k = 0; k < leg.path.size(); ++k) {
            const double d = distanceFromSegment(leg.path[k], latitude, longitude);
            // The comparison is strict, so on a tie the earlier leg and segment are kept. A result
            // still at -1 means no segment was seen.
            if (nearest.distance < 0 || d < nearest.distance) nearest = {&leg, k, d};
        }
    }
    return nearest;
}

namespace {

void keepWorst(FlightBounds::Worst& worst, double value, double time, const std::string& where, double seconds) {
    // Time is added on every call, even when the value is no worse. seconds is therefore the time
    // spent measured, not the time spent at the worst value.
    worst.seconds += seconds;
    // The first measurement (time -1) is always taken, even a value of 0. A later equal value
    // keeps the earlier time and place.
    if (worst.time >= 0 && value <= worst.value) return;
    worst.value = value;
    worst.time = time;
    worst.where = where;
}

// A turn flown by at a fix: the arc that ends a leg or begins the next, as
// opposed to a DME arc's, a hold's or a procedure turn's curves.
bool isFlyByTurn(const FlightPlanLeg& leg, std::size_t segment) {
    if (leg.path[segment].turnDirection == 0) return false;
    if (leg.trmLeg.legType == LEG_AF || leg.trmLeg.legType == LEG_PI || leg.isHold()) return false;
    // Only a curved segment that ends or begins the leg counts. A curve in the middle of a leg
    // does not.
    return segment == 0 || segment + 1 == leg.path.size();
}

}  // namespace

std::string FlightBounds::operator()(host::Simulator& sim) {
    const double now = sim.simTime();
    // The first call counts 0 seconds, because no frame has been timed yet.
    const double frameSeconds = lastTime_ < 0 ? 0 : now - lastTime_;
    const host::GeoPoint world = sim.world().flight.state.position;
    // Where a scenario stands the aircraft before an IRS is in NAV is its
    // setting up; a jump after that is flown by no one.
    if (fmsPosition.valid && lastTime_ >= 0 && host::distanceNm(lastWorld_, world) > JUMP_NM) {
        ++jumps;
        positionSettled_ = false;
    }
    lastTime_ = now;
    lastWorld_ = world;
    if (fmsPosition.valid) {
        const double off = gcDistance(fmsPosition.latitude, fmsPosition.longitude, world.latitude, world.longitude);
        // Once the FMS comes within 0.2 NM again, the bound is watched again, including on that
        // frame.
        if (off <= POSITION_NM) positionSettled_ = true;
        if (positionSettled_) keepWorst(position, off, now, "", frameSeconds);
    }
    measureLnav(sim, frameSeconds);
    const host::FlightState& state = sim.world().flight.state;
    descent.measure(aircraft_, now, state.altitude, state.verticalSpeed, state.pitch);
    const host::Engines& engines = sim.world().engines;
    // The thrust measure takes the mean N1 of the first two engines.
    thrust.measure(aircraft_, now, (engines.engine[0].n1 + engines.engine[1].n1) / 2,
                   sim.world().indicatedAirspeed());
    topOfDescent.measure(aircraft_, now);
    vertical.measure(sim);
    return "";
}

void FlightBounds::measureLnav(host::Simulator& sim, double frameSeconds) {
    const Autopilot* ap = aircraft_.autopilot();
    const Fms* fms = aircraft_.fms();
    if (!ap || !fms || ap->rollMode != ROLL_LNAV || !ap->lnavCaptured) return;
    const LnavState& lnav = fms->lnavState;
    const FlightPlan& plan = fms->route.actFpl;
    const int active = plan.activeLegIndex;
    if (!lnav.computed || active < 0 || active >= plan.legCount()) return;
    const FlightPlanLeg& leg = plan.legs[std::size_t(active)];
    // FM and VM legs are flown on heading: they have no path to be off.
    if (leg.isManualTermination() || leg.path.empty()) return;
    const double now = sim.simTime();
    const std::string where = lnav.ident.empty() ? leg.wpt.ident : lnav.ident;

    // The turn at a fix lies half on the leg before it, half on the one after.
    const host::GeoPoint& here = sim.world().flight.state.position;
    // The active leg's path is not empty, so at least one segment is found. nearest.leg is never
    // null on the next line.
    const NearestSegment nearest = nearestSegment(plan, active - 1, active + 1, here.latitude, here.longitude);
    const bool curved = nearest.leg->path[nearest.index].turnDirection != 0;
    // The nearest segment, not the active one, decides the category. A turn handed on early is
    // still judged against the turn bound.
    keepWorst(curved ? turn : straight, std::fabs(lnav.crossTrack), now, where, frameSeconds);

    const Waypoint from = plan.legStartFix(active);
    // The FROM fix is tested only when the leg has one.
    const bool near = isFlyByTurn(*nearest.leg, nearest.index) ||
                      gcDistance(leg.wpt.latitude, leg.wpt.longitude, here.latitude, here.longitude) <= NEAR_FIX_NM ||
                      (from.kind != WAYPOINT_NONE &&
                       gcDistance(from.latitude, from.longitude, here.latitude, here.longitude) <= NEAR_FIX_NM);
    // This measure is the world's distance to the nearest path segment, not LNAV's cross-track.
    if (near) keepWorst(nearFix, nearest.distance, now, where, frameSeconds);
}

std::string FlightBounds::report() const {
    std::string text;
    const auto line = [&](const char* name, const Worst& w, double bound) {
        char buffer[200];
        if (w.time < 0)
            std::snprintf(buffer, sizeof buffer, "%-26s never measured (bound %.2f NM)\n", name, bound);
        else
            std::snprintf(buffer, sizeof buffer, "%-26s worst %.3f NM at %.1f s%s%s over %.0f s (bound %.2f NM)\n",
                          name, w.value, w.time, w.where.empty() ? "" : " towards ", w.where.c_str(), w.seconds,
                          bound);
        text += buffer;
    };
    line("FMS position from world", position, POSITION_NM);
    line("LNAV straight cross-track", straight, STRAIGHT_NM);
    line("LNAV turn cross-track", turn, TURN_NM);
    line("near a fix, off the path", nearFix, NEAR_FIX_PATH_NM);
    text += descent.report();
    text += thrust.report();
    text += topOfDescent.report();
    text += vertical.report();
    if (jumps > 0) text += "the scenario set the aircraft elsewhere " + std::to_string(jumps) + " time(s)\n";
    return text;
}
