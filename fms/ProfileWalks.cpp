// The vertical profile laid over the legs: the climb walk finds where the
// climb reaches an altitude, the descent walk how far before the destination
// the descent must leave it, and three passes fill each leg's prediction
// between them: the climb up to T/C, the cruise to T/D, the descent after.
//
// What they keep in a leg (no record grows): altitude 1 `vnav.altitude` (the
// walks write it on legs without an altitude constraint, which get kind 1 AT;
// "has an altitude constraint" is `vnav.altitudeValid`), `vnav.predictedAltitude`,
// the pass that laid the leg `vnav.predictedPhase` (1 climb, 2 descent; kept
// across runs), the predicted speed and Mach of legs without a speed
// constraint `vnav.speed`/`vnav.mach`, the speed-constraint (deceleration)
// distance `vnav.speedValue`, the path angle `vnav.pathAngle`, the true
// airspeed `speed`, and the figures `tfd`.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/MathUtil.h"
#include "core/PathAngle.h"
#include "core/RestrictionSlowdown.h"
#include "core/Units.h"
#include "fms/Fms.h"
#include "fms/FmsPerf.h"
#include "fms/FmsStatics.h"
#include "module/Aircraft.h"
#include "module/ModuleGlobals.h"
#include "module/SystemQueries.h"
#include "nav/GcNav.h"
#include "systems/Adc.h"

namespace {

// A computed path angle stays below these (degrees); the lower one where
// the path ends 1000 ft or lower.
constexpr float MAX_PATH_ANGLE = 7.0f;
constexpr float MAX_LOW_PATH_ANGLE = 6.0f;
constexpr float LOW_PATH_ALTITUDE = 1000.0f;
// A fix this close to the runway is crossed at the takeoff climb's speed.
constexpr float TAKEOFF_HEIGHT = 3000.0f;    // ft above the origin
constexpr float TAKEOFF_DISTANCE = 10.0f;    // NM from the start of the plan
// Slowing down takes 0.1 NM a knot; to a leg's speed constraint with a
// margin of half as much again.
constexpr float RESTRICTION_DECEL_PER_KT = 0.1f;
constexpr float CONSTRAINT_DECEL_PER_KT = 0.15f;
// A short final: the path from 1000 ft above the leg's end over 5 NM.
constexpr float SHORT_FINAL_DISTANCE = 10.0f;  // NM from the destination
constexpr float SHORT_FINAL_HEIGHT = 1000.0f;
constexpr float SHORT_FINAL_PATH = 5.0f;
// A constraint this far below the target ends the descent's segment whole.
constexpr float TARGET_MARGIN = 50.0f;  // ft
// Pseudo waypoints: a level stretch before a descent longer than this, at an
// altitude that differs from the cruise altitude by this much, gets "T/D-";
// the restriction point marks where a descent comes down through the zone's
// top: VNAV's path is anchored there, and the autopilot's deceleration for
// the restriction begins there.
constexpr float LEVEL_BEFORE_DESCENT = 0.2f;  // NM
constexpr float CRUISE_ALTITUDE_MARGIN = 50.0f;
// A leg's end counts as the destination within this (NM).
constexpr float DESTINATION_MARGIN = 0.1f;
// Two altitudes this close (ft) are the same level.
constexpr float LEVEL_TOLERANCE = 1.0f;

float truncateFeet(float altitude) { return std::isfinite(altitude) ? std::trunc(altitude) : 0.0f; }

// A computed path angle between the preference's minimum and the maximum
// for the lower altitude of the path.
float clampPathAngle(float angle, float lowerAltitude) {
    const float top = lowerAltitude <= LOW_PATH_ALTITUDE ? MAX_LOW_PATH_ANGLE : MAX_PATH_ANGLE;
    return clampFloat(vnavMinPathAngle, top, finiteOr(angle, vnavMinPathAngle));
}

bool isAtOrBelow(const VnavRecord& v) { return v.altitudeType == ALTITUDE_AT_OR_BELOW; }

// A constraint the descent lays its path from: any of the descent's own,
// and the others where the climb did not lay the leg. A fix climbed to keeps
// the climb's mark from the last run whose climb reached it, for the rest of
// the flight; the fix of the leg holding T/C is reached in the cruise.
bool countsForDescent(const VnavRecord& v) {
    return v.altitudePhase == ALTITUDE_PHASE_DESCENT || v.predictedPhase != ALTITUDE_PHASE_CLIMB;
}

// A constraint the climb honours: not one of the descent, which T/C comes
// before (the climb would otherwise come down to it and, at a fix that ends
// the descent, never reach the altitude it walks to). A go-around makes the
// missed approach the departure: its own altitudes, built with the arrival's
// phase, are the ones the climb now goes up to.
bool holdsTheClimb(const FlightPlanLeg& leg) {
    const VnavRecord& v = leg.vnav;
    const bool departuresOwn = leg.trmLeg.procKind == PROC_SID && !leg.trmLeg.altitudeText.empty();
    return v.altitudeValid && (v.altitudePhase != ALTITUDE_PHASE_DESCENT || departuresOwn);
}

bool hasSpeedConstraint(const VnavRecord& v) { return v.speedValid && v.speed > 0; }

// The speed a schedule asks for: its CAS, or the CAS of its Mach where that
// is lower (or the CAS is 0).
float scheduleSpeed(std::int32_t cas, float mach, float altitude) {
    const float machCas = mach > 0.0f ? float(casFromMach(mach, altitude)) : 0.0f;
    if (cas <= 0) return machCas;
    return machCas > 0.0f && machCas < float(cas) ? machCas : float(cas);
}

}  // namespace

int FmsPerf::profileLegCount(const FlightPlan& plan) {
    if (plan.legs.empty()) return 0;
    const int last = plan.descentStartFound ? plan.descentStartIndex : plan.destinationLegIndex;
    return std::clamp(last + 1, 0, plan.legCount());
}

float FmsPerf::flownPart(const FlightPlan& plan, int legCount) {
    const int i = plan.activeLegIndex;
    if (i < 0 || i >= legCount || !fmsPosition.valid) return 0.0f;
    const FlightPlanLeg& leg = plan.legs[i];
    if (!leg.isRegularLeg() || leg.isHold()) return 0.0f;
    return float(clampBetween(0.0, std::max(leg.distance, 0.0),
                              plan.alongPath(i, fmsPosition.latitude, fmsPosition.longitude)));
}

float FmsPerf::walkWeight(bool useModified) const {
    return fuelOnBoardLb(g_aircraft) + float(perfData(useModified).zeroFuelWeight);
}

float FmsPerf::restrictionDeceleration(bool useModified) {
    const PerfData& data = perfData(useModified);
    if (data.descentRestrictionSpeed <= 0) return 0.0f;
    const float altitude = float(data.descentRestrictionAltitude);
    std::int32_t cas = 0;
    float mach = 0.0f;
    fms->descentSpeedSchedule(altitude, useModified, cas, mach);
    const float excess = scheduleSpeed(cas, mach, altitude) - float(data.descentRestrictionSpeed);
    return excess > 0.0f ? excess * RESTRICTION_DECEL_PER_KT : 0.0f;
}

FmsPerf::Slowdown FmsPerf::restrictionSlowdown(bool useModified) {
    const float level = restrictionDeceleration(useModified);
    if (!(level > 0.0f)) return {};
    const PerfData& data = perfData(useModified);
    const float restriction = float(data.descentRestrictionAltitude);
    const float top = restriction + float(RESTRICTION_ZONE_FT);
    const float middle = restriction + float(RESTRICTION_ZONE_FT) / 2;
    std::int32_t cas = 0;
    float mach = 0.0f;
    fms->descentSpeedSchedule(restriction, useModified, cas, mach);
    const float faster = groundSpeed(scheduleSpeed(cas, mach, restriction), middle, 0.0f, 0.0f, 0.0f, data);
    const float slower = groundSpeed(float(data.descentRestrictionSpeed), middle, 0.0f, 0.0f, 0.0f, data);
    const double speed = 0.5 * (double(faster) + double(slower));
    Slowdown s;
    s.length = float(slowdownLength(level, kineticHeight(faster, slower), top, restriction, speed));
    s.drop = float(slowdownDrop(s.length, top, restriction, speed));
    s.speed = float(speed);
    return s;
}

// ---- The climb ------------------------------------------------------------

// One climb over the legs: the walk to a target altitude, or the pass that
// fills the legs up to the top of climb.
struct FmsPerf::ClimbRun {
    bool pass = false;
    float target = 0.0f;  // the walk's T; the cruise altitude in the pass
    float limit = std::numeric_limits<float>::infinity();  // the pass: the T/C distance
    float weight = 0.0f;
    float reached = 0.0f;  // the altitude reached
};

float FmsPerf::walkClimb(ClimbRun& run, bool useModified) {
    FlightPlan& plan = fms->plan(useModified);
    const PerfData& data = perfData(useModified);
    const int n = profileLegCount(plan);
    const float e = float(plan.org.elevation);
    const float cruise = float(data.cruiseAltitude);
    const float total = float(plan.totalDistance);
    const float target = run.target;
    float& weight = run.weight;
    float h = e;
    run.reached = h;
    // Past T/C the climb is over: it ends where it starts.
    if (data.cruisePhase) {
        run.reached = cruise;
        return 0.0f;
    }
    const float flown = flownPart(plan, n);
    float s = 0.0f;  // NM walked; every climb gets it as its distance before
    for (int i = 0; i < n; ++i) {
        if (run.pass && !(s < run.limit)) {
            // The fixes ahead past T/C are no longer climbed to: T/C moved
            // back (a lower cruise altitude) left them marked by a run whose
            // climb reached them. Those behind the aircraft were flown so.
            for (int k = std::max(i, plan.activeLegIndex); k < n; ++k)
                if (plan.legs[k].vnav.predictedPhase == ALTITUDE_PHASE_CLIMB)
                    plan.legs[k].vnav.predictedPhase = ALTITUDE_PHASE_OTHER;
            break;
        }
        FlightPlanLeg& leg = plan.legs[i];
        VnavRecord& v = leg.vnav;
        const float course = float(leg.course);
        const float length = float(leg.distance);
        const bool endsBeforeTopOfClimb = run.pass && s + length <= run.limit;
        float rest = run.pass ? std::min(length, run.limit - s) : length;  // still to walk on this leg
        const float stretch = rest;
        float walked = 0.0f;  // NM of this leg's rest that the climb covered
        // A leg behind the aircraft is flown: the walk lays its altitudes,
        // but its fuel is gone from the tanks already.
        const bool behind = i < plan.activeLegIndex;
        // A segment flown: its fuel lightens the aircraft; the pass keeps its
        // figures in the leg.
        auto fly = [&](const TfdRecord& segment) {
            if (run.pass) leg.tfd.add(segment);
            if (!behind) weight -= segment.fuelUsed;
        };

        float speed = 0.0f, mach = 0.0f;
        if (run.pass) {
            std::int32_t cas = 0;
            fms->climbSpeedSchedule(h, useModified, cas, mach);
            speed = hasSpeedConstraint(v) ? float(v.speed) : float(cas);
        }

        // The climb goes on from where the aircraft is: on the active leg once
        // it has left the start of the plan, whatever the legs behind gave.
        if (i == plan.activeLegIndex && (flown > 0.0f || i > 0)) {
            const float g = std::min(flown, rest);
            if (run.pass) {
                leg.tfd.fuelUsed += std::max(0.0f, float(data.referenceFuel) - fuelOnBoardLb(g_aircraft));
                leg.tfd.distance += g;
            }
            rest -= g;
            s += g;
            h = std::min(cruise, float(baroAltitude(g_aircraft)));
        }

        if (holdsTheClimb(leg)) {
            const float a = float(v.altitude);
            if (!run.pass && i == 0 && target <= h) {
                run.reached = h;
                return 0.0f;
            }
            if (h < a) {
                // Up to the constraint, then on past it or level at it.
                const TfdRecord up = predictClimb(h, std::min(target, a), weight, course, s, e, useModified, i);
                if (rest > up.distance) {
                    fly(up);
                    walked = up.distance;
                    if (target > a) {
                        const float after = rest - up.distance;
                        TfdRecord on;
                        if (v.altitudeType == ALTITUDE_AT_OR_ABOVE || v.altitudeType == ALTITUDE_WINDOW) {
                            float r = a;
                            on = predictClimbOverDistance(a, r, weight, course, after, s + up.distance, e,
                                                          useModified, i);
                            v.predictedAltitude = truncateToInt32(r);
                        } else {
                            on = predictCruise(a, weight, course, after, useModified, i);
                            v.predictedAltitude = truncateToInt32(a);
                        }
                        fly(on);
                        walked = rest;
                    }
                } else {
                    float r = h;
                    fly(predictClimbOverDistance(h, r, weight, course, rest, s, e, useModified, i));
                    v.predictedAltitude = truncateToInt32(r);
                    walked = rest;
                }
            } else {
                // Down to the constraint at the plan's descent angle.
                const float angle = plan.defaultPathAngle;
                const TfdRecord down = predictDescent(h, a, angle, course, total - s, useModified, i, true);
                if (rest < down.distance) {
                    float r = h;
                    fly(predictDescentOverDistance(h, r, angle, course, rest, total - s, useModified, i, true));
                    v.predictedAltitude = truncateToInt32(r);
                } else {
                    fly(down);
                    fly(predictCruise(a, weight, course, rest - down.distance, useModified, i));
                    v.predictedAltitude = truncateToInt32(a);
                }
                walked = rest;
            }
            h = a;
        } else {
            // Climbing towards the cruise altitude, held below the next climb
            // constraint: up to it and level there. A descent constraint
            // passed on the way up holds nothing.
            if (!run.pass && !v.altitudeValid) v.altitudeType = ALTITUDE_AT;
            const float cap = std::min(cruise, float(plan.nextAltitudeConstraint(i)));
            // Towards the cruise altitude the climb is followed no further
            // than the leg's end: shorter, it is the whole climb; cut there,
            // it is the climb over the leg.
            const bool towardsCruise = cap == cruise && rest > 0.0f && h < cap;
            float cut = h;
            const TfdRecord up = towardsCruise
                                     ? predictClimbOverDistance(h, cut, weight, course, rest, s, e, useModified, i)
                                     : predictClimb(h, cap, weight, course, s, e, useModified, i);
            TfdRecord segment;
            float end = cap;
            if (up.distance >= rest) {
                end = h;
                if (towardsCruise) {
                    end = cut;
                    segment = up;
                } else {
                    segment = predictClimbOverDistance(h, end, weight, course, rest, s, e, useModified, i);
                }
                walked = rest;
            } else {
                segment = up;
                walked = up.distance;
            }
            float a;
            if (!run.pass && target < end) {
                // The target lies on this leg.
                segment = predictClimb(h, target, weight, course, s, e, useModified, i);
                walked = segment.distance;
                a = target;
                fly(segment);
            } else {
                fly(segment);
                if (walked < rest && end < cruise) {
                    fly(predictCruise(end, weight, course, rest - walked, useModified, i));
                    walked = rest;
                }
                a = run.pass ? std::floor(end + 0.5f) : truncateFeet(end);
            }
            // A descent constraint keeps its altitude and the crossing the
            // descent laid.
            if (!v.altitudeValid) {
                if (!run.pass || endsBeforeTopOfClimb) v.altitude = truncateToInt32(a);
                v.predictedAltitude = v.altitude;
            }
            h = std::min(a, cruise);
        }

        if (run.pass) {
            // Flown whole, however far the climb over it would have gone.
            if (behind) leg.tfd.distance = stretch;
            // The speed shown is the speed at the fix: held to the takeoff
            // climb's only where the fix itself lies low and near the runway
            // (a leg from 1000 ft to 5000 ft is crossed well past it).
            const float height = std::max(h - e, radioAltitude(g_aircraft));
            if (height < TAKEOFF_HEIGHT && s + rest < TAKEOFF_DISTANCE)
                speed = std::min(speed, fms->takeoffClimbSpeed());
            if (data.climbRestrictionSpeed != 0 && float(data.climbRestrictionAltitude) > h)
                speed = std::min(speed, float(data.climbRestrictionSpeed));
            if (!hasSpeedConstraint(v) && endsBeforeTopOfClimb) {
                if (v.speed < 1) v.speed = truncateToInt32(speed);
                if (!(v.mach > 0.0f)) v.mach = mach;
            }
            // A fix past T/C is reached level, in the cruise: not climbed to,
            // whatever an earlier run found while T/C still lay beyond it.
            v.predictedPhase = endsBeforeTopOfClimb ? ALTITUDE_PHASE_CLIMB : ALTITUDE_PHASE_OTHER;
            s += rest;
            continue;
        }

        // The walk: a leg it goes past counts whole. The legs behind the
        // aircraft are flown: the climb cannot end on them.
        const bool higherNext = i + 1 < n && holdsTheClimb(plan.legs[i + 1]) &&
                                plan.legs[i + 1].vnav.altitude > v.altitude;
        if (h >= target && i >= plan.activeLegIndex) {
            run.reached = h;
            if (!higherNext) return s + walked;
        }
        s += rest;
    }
    if (!run.pass && h < target) run.reached = h;
    return s;
}

float FmsPerf::climbDistanceToAltitude(float target, bool useModified, float& reachedAltitude) {
    if (!fms) return 0.0f;
    ClimbRun run;
    run.target = target;
    run.weight = walkWeight(useModified);
    const float d = walkClimb(run, useModified);
    reachedAltitude = run.reached;
    return d;
}

void FmsPerf::predictClimbLegs(float cruiseAltitude, float topOfClimb, float& weight, bool useModified) {
    if (!fms) return;
    ClimbRun run;
    run.pass = true;
    run.target = cruiseAltitude;
    run.limit = topOfClimb;
    run.weight = weight;
    walkClimb(run, useModified);
    weight = run.weight;
}

// ---- The descent ----------------------------------------------------------

float FmsPerf::descentDistanceFromAltitude(float target, bool useModified, float& altitudeAtTopOfDescent) {
    if (!fms) return 0.0f;
    FlightPlan& plan = fms->plan(useModified);
    const PerfData& data = perfData(useModified);
    const int n = profileLegCount(plan);
    const float destination = float(plan.dest.elevation);
    const float defaultAngle = plan.defaultPathAngle;
    float h = destination;
    altitudeAtTopOfDescent = float(plan.org.elevation);
    if (n == 0) {
        altitudeAtTopOfDescent = h;
        return float(plan.totalDistance);
    }
    float weight = walkWeight(useModified);
    float deceleration = restrictionDeceleration(useModified);  // NM of level flight still to place
    const float restriction = float(data.descentRestrictionAltitude);
    // The slowdown from the zone's top, laid where the path crosses the top
    // on its way below the restriction, as the autopilot flies it; the level
    // stretch at the restriction where it does not fit.
    const Slowdown slow = restrictionSlowdown(useModified);
    const float zoneTop = restriction + float(RESTRICTION_ZONE_FT);
    const float slowdownEnd = zoneTop - slow.drop;
    bool slowdownLeft = slow.length > 0.0f;
    slowdownWalkLeg = -1;
    float d = 0.0f;  // NM from T/D to the destination
    float u = 0.0f;  // NM walked back from the destination

    FlightPlanLeg& last = plan.legs[n - 1];
    if (last.vnav.altitudeValid) {
        h = float(last.vnav.altitude);
    } else {
        last.vnav.altitude = truncateToInt32(destination);
        last.vnav.altitudeType = ALTITUDE_AT;
    }
    last.vnav.predictedAltitude = truncateToInt32(h);
    if (!last.vnav.angleEntered) last.vnav.pathAngle = defaultAngle;
    // The stretch from the last fix to a destination no leg ends at lies in
    // the plan's total distance, from which T/D is measured: the descent
    // holds it too.
    if (!plan.destinationFound && !plan.descentStartFound) {
        const float stretch =
            float(gcDistance(last.wpt.latitude, last.wpt.longitude, plan.dest.latitude, plan.dest.longitude));
        if (!last.vnav.altitudeValid) {
            h = truncateFeet(std::min(target, altitudeChangeAtAngle(destination, stretch, last.vnav.pathAngle)));
            last.vnav.altitude = last.vnav.predictedAltitude = truncateToInt32(h);
            if (h >= target) {
                // T/D lies beyond the last fix.
                altitudeAtTopOfDescent = h;
                return std::min(stretch, distanceForAltitudeChange(target, destination, last.vnav.pathAngle));
            }
        }
        d += stretch;
        u += stretch;
    }

    bool ended = false;
    for (int i = n - 2; i >= 0 && !ended; --i) {
        FlightPlanLeg& leg = plan.legs[i];
        VnavRecord& v = leg.vnav;
        FlightPlanLeg& next = plan.legs[i + 1];
        VnavRecord& sv = next.vnav;
        float m = float(next.distance);
        // The path at the next fix: an at-or-below one is crossed where the
        // path from below laid it, not at its ceiling. Laid to the ceiling,
        // the leg's angle put its line (which ends at the crossing) 1,300 ft
        // under the constraint before it, and VERT DEV stepped so as the
        // aircraft passed that fix.
        const float nextAltitude =
            isAtOrBelow(sv) && sv.predictedAltitude > 0 ? float(sv.predictedAltitude) : float(sv.altitude);
        // The descent constraint just passed still lays the active leg's path,
        // from the altitude it was passed at: laid from the plan's angle
        // instead, the path stepped away from the aircraft at the fix, and
        // where it rose above the fix a level stretch followed it.
        const bool justPassed = i == plan.activeLegIndex - 1 && v.altitudePhase == ALTITUDE_PHASE_DESCENT;
        if (v.altitudeValid && (i >= plan.activeLegIndex || justPassed) && countsForDescent(v)) {
            // A constraint of the descent: the path is laid from it.
            const float x = float(v.altitude);
            v.predictedAltitude = v.altitude;
            if (nextAltitude < x) {
                // The leg's path without the slowdown, where it holds it:
                // the stretches above and below it meet as one line at the
                // leg's angle, which crosses the zone's top.
                const auto laidAngle = [&](float low, float over) {
                    if (sv.angleEntered) return sv.pathAngle;
                    const float fitted = clampPathAngle(flightPathAngle(low, x, over), nextAltitude);
                    return isAtOrBelow(v) ? std::min(fitted, defaultAngle) : fitted;
                };
                float low = nextAltitude, over = m;
                float angle = laidAngle(low, over);
                // Only a ceiling's crossing is free to come down for it: laid
                // between a floor and the fix after it, the leg steepened to
                // 6.9 degrees.
                if (slowdownLeft && isAtOrBelow(v) && nextAltitude < restriction && x >= zoneTop &&
                    slow.length < m && slowdownEnd > nextAltitude) {
                    const float slowedAngle = laidAngle(nextAltitude + slow.drop, m - slow.length);
                    if (altitudeChangeAtAngle(nextAltitude + slow.drop, m - slow.length, slowedAngle) >= zoneTop) {
                        low = nextAltitude + slow.drop;
                        over = m - slow.length;
                        angle = slowedAngle;
                        slowdownLeft = false;
                        slowdownWalkLeg = i + 1;
                        deceleration = 0.0f;
                    }
                }
                sv.pathAngle = angle;
                if (isAtOrBelow(v)) {
                    // On a shallower path the fix is crossed below its limit.
                    const float crossing = std::min(x, altitudeChangeAtAngle(low, over, angle));
                    v.predictedAltitude = truncateToInt32(crossing);
                    weight -= predictDescent(crossing, nextAltitude, angle, float(next.course),
                                             float(plan.totalDistance) - (u + m), useModified, i + 1, false)
                                  .fuelUsed;
                }
            } else {
                // The path climbs after the constraint: flown for the weight only.
                float reached = x;
                weight -= predictClimbOverDistance(x, reached, weight, float(next.course), m,
                                                   float(plan.totalDistance) - (u + m), float(plan.org.elevation),
                                                   useModified, i + 1)
                              .fuelUsed;
            }
            d += m;
            h = isAtOrBelow(v) ? float(v.predictedAltitude) : x;
        } else {
            const float previous = float(plan.previousAltitudeConstraint(i));
            if (!v.altitudeValid) v.altitudeType = ALTITUDE_AT;
            if (!sv.angleEntered) {
                const bool shortFinal = u < SHORT_FINAL_DISTANCE && m <= u && !plan.descentStartFound &&
                                        plan.destinationFound;
                sv.pathAngle = shortFinal ? flightPathAngle(nextAltitude + SHORT_FINAL_HEIGHT, nextAltitude,
                                                            SHORT_FINAL_PATH)
                                          : defaultAngle;
            }
            const float bottom = isAtOrBelow(sv) ? float(sv.predictedAltitude) : nextAltitude;
            float a = altitudeChangeAtAngle(bottom, m, sv.pathAngle);  // the path at this leg's fix
            const float underSlowdown =
                bottom < slowdownEnd ? distanceForAltitudeChange(slowdownEnd, bottom, sv.pathAngle) : 0.0f;
            const bool slowsHere = slowdownLeft && bottom < restriction && underSlowdown + slow.length <= m &&
                                   std::min(target, previous) >= zoneTop;
            if (slowsHere) {
                a = altitudeChangeAtAngle(zoneTop, m - underSlowdown - slow.length, sv.pathAngle);
                slowdownLeft = false;
                slowdownWalkLeg = i + 1;
                deceleration = 0.0f;
            }
            // Level at the restriction to slow down, on the segment that
            // crosses it: the descent starts further back. A path that ends
            // above the restriction (a first descent leg higher up) never
            // slows down for it.
            if (restriction <= a && bottom <= restriction && deceleration > 0.0f) {
                const float t = std::min(deceleration, m);
                deceleration -= t;
                u += t;
                d += t;
                m -= t;
                a = altitudeChangeAtAngle(bottom, m, sv.pathAngle);
            }
            if (target >= a) {
                d += m;
                h = std::min(a, previous);
                if (i + 1 == plan.activeLegIndex && float(v.altitude) < h) h = float(v.altitude);
            } else {
                // T/D lies in this segment.
                const float top = std::min(target, previous);
                const float below = slowsHere ? underSlowdown + slow.length +
                                                    distanceForAltitudeChange(top, zoneTop, sv.pathAngle)
                                              : distanceForAltitudeChange(top, bottom, sv.pathAngle);
                d += target - TARGET_MARGIN > previous ? m : std::min(m, below);
                h = top;
            }
            if (!v.altitudeValid) v.altitude = truncateToInt32(h);
            v.predictedAltitude = v.altitude;
        }
        u += m;
        if (h >= target) {
            altitudeAtTopOfDescent = h;
            ended = !(i > 0 && sv.altitudeValid && h < float(plan.legs[i - 1].vnav.altitude));
        }
    }

    const float tangent = std::tan(defaultAngle * RADIANS_PER_DEGREE_F);
    if (!ended) {
        // Back past the first leg's fix towards the origin.
        const FlightPlanLeg& first = plan.legs[0];
        const float length = float(first.distance);
        const float fromFirst = std::fabs(target - float(first.vnav.altitude)) / tangent / FEET_PER_NM_F;
        d += std::min(length, finiteOr(fromFirst, length));
        altitudeAtTopOfDescent = std::min(target, altitudeChangeAtAngle(float(first.vnav.altitude), length, defaultAngle));
    }
    if (plan.descentStartFound && plan.descentStartIndex < plan.destinationLegIndex) {
        const int lastLeg = std::min(plan.destinationLegIndex, plan.legCount() - 1);
        for (int i = plan.descentStartIndex + 1; i <= lastLeg; ++i) d += float(plan.legs[i].distance);
        if (!plan.destinationFound) {
            const Waypoint& fix = plan.legs.back().wpt;
            d += float(gcDistance(fix.latitude, fix.longitude, plan.dest.latitude, plan.dest.longitude));
        }
    }
    return d;
}

// ---- The passes after the climb ---------------------------------------------

void FmsPerf::predictCruiseLegs(float cruiseAltitude, float topOfClimb, float topOfDescent, float& weight,
                                bool useModified, float startAltitude) {
    if (!fms) return;
    FlightPlan& plan = fms->plan(useModified);
    const PerfData& data = perfData(useModified);
    const int n = profileLegCount(plan);
    const float e = float(plan.org.elevation);
    const float total = float(plan.totalDistance);
    const float flown = flownPart(plan, n);
    const bool stepping = data.stepInPrediction && data.stepAltitude >= 0;
    bool stepped = false;
    float c = cruiseAltitude;
    float h = startAltitude;
    float s0 = 0.0f;  // NM at the start of the leg
    for (int i = 0; i < n; ++i) {
        FlightPlanLeg& leg = plan.legs[i];
        VnavRecord& v = leg.vnav;
        const float course = float(leg.course);
        const float legStart = s0;
        const float legEnd = s0 + float(leg.distance);
        s0 = legEnd;
        if (legEnd <= topOfClimb) continue;
        if (legStart >= topOfDescent) break;
        float from = std::max(legStart, topOfClimb);
        const float to = std::min(legEnd, topOfDescent);
        const bool endsInCruise = !(topOfDescent < legEnd) &&
                                  !(i == plan.legCount() - 1 && std::fabs(topOfDescent - total) < DESTINATION_MARGIN);
        auto fly = [&](const TfdRecord& segment) {
            leg.tfd.add(segment);
            weight -= segment.fuelUsed;
        };

        if (i == plan.activeLegIndex && flown > 0.0f) {
            // Flown already, from T/C on; the fuel it took counts once, with
            // the climb pass when the leg began in the climb. Past T/C too:
            // the fuel counted from is that at the last fix, and what has
            // been burned since is gone whatever the cruise would have taken.
            const float g = std::clamp(legStart + flown - from, 0.0f, to - from);
            leg.tfd.distance += g;
            if (legStart >= topOfClimb)
                leg.tfd.fuelUsed += std::max(0.0f, float(data.referenceFuel) - fuelOnBoardLb(g_aircraft));
            from += g;
            if (!data.cruisePhase) h = std::min(c, float(baroAltitude(g_aircraft)));
        }
        if (data.cruisePhase) h = c;

        std::int32_t cas = 0;
        float mach = 0.0f;
        fms->cruiseSpeedSchedule(h, useModified, i, cas, mach);
        float speed = float(cas);
        if (hasSpeedConstraint(v) && endsInCruise) {
            speed = float(v.speed);
            mach = 0.0f;
        }

        // Towards an altitude over this stretch, then level there.
        auto descendTo = [&](float low, float angle, float part) {
            const TfdRecord down = predictDescent(h, low, angle, course, total - from, useModified, i, true);
            if (down.distance < part) {
                fly(down);
                fly(predictCruise(low, weight, course, part - down.distance, useModified, i));
                h = low;
            } else {
                float r = h;
                fly(predictDescentOverDistance(h, r, angle, course, part, total - from, useModified, i, true));
                h = r;
            }
        };
        auto climbTo = [&](float high, float part) {
            const TfdRecord up = predictClimb(h, high, weight, course, from, e, useModified, i);
            if (up.distance < part) {
                fly(up);
                fly(predictCruise(high, weight, course, part - up.distance, useModified, i));
                h = high;
            } else {
                float r = h;
                fly(predictClimbOverDistance(h, r, weight, course, part, from, e, useModified, i));
                h = r;
            }
        };

        bool counts = false;
        for (;;) {
            // The step climb cuts this stretch at its point; the rest of the
            // cruise is flown at the step altitude.
            const bool stepHere = stepping && !stepped && data.stepPoint >= from && data.stepPoint < to;
            const float cut = stepHere ? float(data.stepPoint) : to;
            const float part = cut - from;
            const float a = float(v.altitude);
            counts = v.altitudeValid && c > a && (v.altitudeType != ALTITUDE_WINDOW || c > float(v.secondAltitude));
            if (!counts && !v.altitudeValid) v.altitudeType = ALTITUDE_AT;
            if (part <= 0.0f) {
            } else if (counts && h > a && endsInCruise) {
                // On the leg that holds T/D the aircraft stays level until
                // T/D: the descent pass lays the way down, along the angle
                // the descent walk left in the leg.
                float angle = v.pathAngle;
                if (!v.angleEntered) v.pathAngle = angle = clampPathAngle(flightPathAngle(h, a, part), a);
                descendTo(a, angle, part);
            } else if (counts && h < a) {
                climbTo(a, part);
            } else if (!counts && h > c + LEVEL_TOLERANCE) {
                descendTo(std::min(c, float(plan.previousAltitudeConstraint(i))),
                          v.angleEntered ? v.pathAngle : plan.defaultPathAngle, part);
            } else if (!counts && h < c - LEVEL_TOLERANCE) {
                climbTo(std::min(c, float(plan.nextAltitudeConstraint(i))), part);
            } else {
                if (!counts) h = c;
                fly(predictCruise(h, weight, course, part, useModified, i));
            }
            from = cut;
            if (!stepHere) break;
            stepped = true;
            c = float(data.stepAltitude);
        }

        if (endsInCruise) {
            if (!counts && !v.altitudeValid) v.altitude = truncateToInt32(h);
            v.predictedAltitude = v.altitude;
            if (!hasSpeedConstraint(v)) {
                if (v.speed < 1) v.speed = truncateToInt32(speed);
                if (!(v.mach > 0.0f)) v.mach = mach;
            }
        }
        if (counts) h = float(v.altitude);
    }
}

void FmsPerf::predictDescentLegs(float topOfDescent, float& weight, bool useModified, float startAltitude) {
    if (!fms) return;
    FlightPlan& plan = fms->plan(useModified);
    PerfData& data = fms->perfData(useModified);
    data.vnavSpeedLimit = 0;
    const int n = profileLegCount(plan);
    const float total = float(plan.totalDistance);
    const float cruise = float(data.cruiseAltitude);
    const bool approach = plan.descentStartFound;
    const float restriction = float(data.descentRestrictionAltitude);
    const float restrictionSpeed = float(data.descentRestrictionSpeed);
    const bool decelerates = restrictionDeceleration(useModified) > 0.0f;
    float deceleration = restrictionDeceleration(useModified);
    slowdownLeg[useModified ? 1 : 0] = -1;
    const float zoneTop = restriction + float(RESTRICTION_ZONE_FT);
    const bool marksZone = restrictionSpeed > 0.0f && decelerates;
    const Slowdown slow = restrictionSlowdown(useModified);
    const float slowdownEnd = zoneTop - slow.drop;
    std::int32_t previousConstraint = 0;  // kt, the last speed constraint met
    const float flown = flownPart(plan, n);
    float h = startAltitude;
    float s0 = 0.0f;
    for (int i = 0; i < n; ++i) {
        FlightPlanLeg& leg = plan.legs[i];
        VnavRecord& v = leg.vnav;
        const float course = float(leg.course);
        const float length = float(leg.distance);
        const float legStart = s0;
        const float legEnd = s0 + length;
        s0 = legEnd;
        if (legEnd <= topOfDescent) continue;
        const float from = std::max(legStart, topOfDescent);
        const float part = legEnd - from;
        auto fly = [&](const TfdRecord& segment) {
            leg.tfd.add(segment);
            weight -= segment.fuelUsed;
        };

        std::int32_t cas = 0;
        float mach = 0.0f;
        fms->descentSpeedSchedule(h, useModified, cas, mach);
        float speed = scheduleSpeed(cas, mach, h);
        if (restrictionSpeed > 0.0f && restriction >= float(v.altitude)) speed = std::min(speed, restrictionSpeed);

        const TfdRecord before = leg.tfd;  // what the cruise pass laid in the leg
        // Along the path the descent walk laid: level at h where the leg is
        // longer than its descent, slowing at the restriction on the way down.
        const float bottom = isAtOrBelow(v) && v.altitudeValid ? float(v.predictedAltitude) : float(v.altitude);
        const float angle = v.pathAngle > 0.0f ? v.pathAngle : plan.defaultPathAngle;
        // The slowdown from the zone's top, as the descent walk laid it.
        TfdRecord slowdownAbove, slowdownPiece, slowdownBelow;
        bool slowsFromTop = slow.length > 0.0f && deceleration > 0.0f && i == slowdownWalkLeg &&
                            bottom < restriction && h >= zoneTop && slowdownEnd > bottom;
        if (slowsFromTop) {
            const float toDestination = total - from;
            slowdownAbove = predictDescent(h, zoneTop, angle, course, toDestination, useModified, i, false);
            slowdownPiece = predictDescent(zoneTop, slowdownEnd, flightPathAngle(zoneTop, slowdownEnd, slow.length),
                                           course, toDestination - slowdownAbove.distance, useModified, i, false);
            slowdownBelow = predictDescent(slowdownEnd, bottom, angle, course,
                                           toDestination - slowdownAbove.distance - slow.length, useModified, i,
                                           false);
            // The walk laid the three within the leg; the integration's
            // steps may take a little more than the angle's line.
            slowsFromTop = slowdownAbove.distance + slow.length < part;
        }
        if (slowsFromTop) {
            const float levelFirst = std::max(0.0f, part - slowdownAbove.distance - slow.length - slowdownBelow.distance);
            deceleration = 0.0f;
            slowdownLeg[useModified ? 1 : 0] = i;
            if (levelFirst > 0.0f) fly(predictCruise(h, weight, course, levelFirst, useModified, i));
            if (levelFirst > LEVEL_BEFORE_DESCENT && std::fabs(h - cruise) >= CRUISE_ALTITUDE_MARGIN) {
                std::string name = fms->parser.formatAltitude(truncateToInt32(h));
                name.erase(0, name.find_first_not_of(' '));
                plan.makePointAtDistance(from + levelFirst, "T/D-" + name);
            }
            if (marksZone && h > zoneTop) plan.makePointAtDistance(from + levelFirst + slowdownAbove.distance, "");
            fly(slowdownAbove);
            fly(slowdownPiece);
            fly(slowdownBelow);
        } else if (bottom < h - LEVEL_TOLERANCE) {
            const bool slows = deceleration > 0.0f && bottom < restriction && restriction <= h;
            const float middle = slows ? restriction : bottom;
            const float toDestination = total - from;
            const TfdRecord upper = predictDescent(h, middle, angle, course, toDestination, useModified, i, false);
            TfdRecord lower;
            if (slows)
                lower = predictDescent(middle, bottom, angle, course, toDestination - upper.distance, useModified, i,
                                       false);
            const float descent = upper.distance + lower.distance;
            if (descent <= part) {
                float levelSlow = slows ? std::min(deceleration, part - descent) : 0.0f;
                deceleration -= levelSlow;
                const float levelFirst = part - descent - levelSlow;
                if (levelFirst > 0.0f) fly(predictCruise(h, weight, course, levelFirst, useModified, i));
                if (levelFirst > LEVEL_BEFORE_DESCENT && std::fabs(h - cruise) >= CRUISE_ALTITUDE_MARGIN) {
                    std::string name = fms->parser.formatAltitude(truncateToInt32(h));
                    name.erase(0, name.find_first_not_of(' '));
                    plan.makePointAtDistance(from + levelFirst, "T/D-" + name);
                }
                // The path's altitude falls evenly with distance at its angle.
                if (marksZone && h > zoneTop && middle <= zoneTop)
                    plan.makePointAtDistance(from + levelFirst + upper.distance * (h - zoneTop) / (h - middle), "");
                fly(upper);
                if (levelSlow > 0.0f) fly(predictCruise(middle, weight, course, levelSlow, useModified, i));
                fly(lower);
            } else {
                float reached = h;
                fly(predictDescentOverDistance(h, reached, angle, course, part, toDestination, useModified, i, false));
                if (marksZone && h > zoneTop && reached <= zoneTop)
                    plan.makePointAtDistance(from + std::min(1.0f, (h - zoneTop) / (h - reached)) * part, "");
            }
        } else if (part > 0.0f) {
            fly(predictCruise(h, weight, course, part, useModified, i));
        }
        // The active leg's flown share of its descent is behind the aircraft;
        // the fuel counted from is that at the last fix, so what has been
        // burned since counts instead (once: with the cruise pass when T/D
        // lies on the leg).
        if (i == plan.activeLegIndex && flown > 0.0f && part > 0.0f) {
            const float share = std::clamp(legStart + flown - from, 0.0f, part) / part;
            const float time = (leg.tfd.time - before.time) * share;
            const float fuel = (leg.tfd.fuelUsed - before.fuelUsed) * share;
            leg.tfd.time -= time;
            leg.tfd.fuelUsed -= fuel;
            weight += fuel;
            if (legStart >= topOfDescent)
                leg.tfd.fuelUsed += std::max(0.0f, float(data.referenceFuel) - fuelOnBoardLb(g_aircraft));
        }

        if (hasSpeedConstraint(v)) {
            const float met = previousConstraint > 0 && float(previousConstraint) < speed ? float(previousConstraint)
                                                                                            : speed;
            v.speedValue = std::clamp((met - float(v.speed)) * CONSTRAINT_DECEL_PER_KT, 0.0f, length);
            if (approach && v.speedValue > 0.0) plan.makePointAtDistance(legEnd - v.speedValue, "DECEL");
            previousConstraint = v.speed;
            if (i <= plan.activeLegIndex) data.vnavSpeedLimit = v.speed;
        } else if (approach) {
            const float predicted = previousConstraint > 0 && float(previousConstraint) < speed
                                        ? float(previousConstraint)
                                        : speed;
            if (v.speed < 1) v.speed = truncateToInt32(predicted);
            if (!(v.mach > 0.0f)) v.mach = mach;
            v.speedValue = 0.0;
        }

        v.predictedPhase = ALTITUDE_PHASE_DESCENT;
        if (!(isAtOrBelow(v) && v.altitudeValid)) v.predictedAltitude = v.altitude;
        h = float(v.predictedAltitude);
        if (!approach) {
            leg.speed = groundSpeed(speed, float(v.altitude), 0.0f, 0.0f, 0.0f, data);
            if (!v.altitudeValid) v.altitude = -1;
            if (!hasSpeedConstraint(v)) {
                v.speed = 0;
                v.mach = 0.0f;
            }
        }
    }
}
