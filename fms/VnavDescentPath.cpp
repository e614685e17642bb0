// The path descent's geometry and the speed VNAV flies.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/MathUtil.h"
#include "core/PathAngle.h"
#include "core/RestrictionSlowdown.h"
#include "core/Units.h"
#include "fms/ConstraintSpan.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "fms/VnavMath.h"
#include "guidance/Autopilot.h"
#include "module/ModuleGlobals.h"
#include "nav/GcNav.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"

namespace {

constexpr double HOLD_ENTRY_TIME = 180.0;    // s before a hold whose speed is flown
constexpr std::int32_t DEVIATION_LIMIT = 9999;
// VNAV flies no faster than this under the flaps' limit speed: at it, the
// A/T's level-off after a climb at it went 3 kt past the placard.
constexpr double FLAP_PLACARD_MARGIN_KT = 5.0;
// Near an at-or-below constraint that the path goes on down through, an
// aircraft on the path (within this of it) within this height of the
// ceiling flies on to the next constraint instead of levelling at it; the
// next fix lies this far below the crossing at least.
constexpr double PATH_ON_CEILING_HEIGHT = 1000.0;  // ft
constexpr std::int32_t PATH_ON_DEVIATION = 100;    // ft either side of the path
constexpr std::int32_t PATH_ON_BELOW_MARGIN = 100;  // ft
const char* const TD_PREFIX = "T/D-";

bool isTdPoint(const PilotPoint& point) { return point.ident.rfind(TD_PREFIX, 0) == 0; }

double lengthOfLegs(const FlightPlan& plan, int first, int last) {  // legs first..last - 1
    double sum = 0;
    for (int i = std::max(first, 0); i < last && i < plan.legCount(); ++i) sum += plan.legs[i].distance;
    return sum;
}

bool carriesSpeedConstraint(const VnavRecord& v) { return v.speedValid && v.speed > 0; }

// The speed of the last speed constraint passed before leg i, kt (0: none).
// It holds on past the next constrained fix until that one's own
// deceleration begins; a climb leg's constraint is no descent's, but a
// cruise leg's is (an approach's first fix reached level, as after a
// go-around: the approach's speed is not left for the schedule's beyond it).
std::int32_t passedDescentSpeedConstraint(const FlightPlan& plan, int i) {
    for (int j = std::min(i, plan.legCount()) - 1; j >= 0; --j) {
        const VnavRecord& v = plan.legs[j].vnav;
        if (!carriesSpeedConstraint(v)) continue;
        return v.predictedPhase != ALTITUDE_PHASE_CLIMB ? v.speed : 0;
    }
    return 0;
}

// The buffet's low and high CAS where the aircraft flies, at its weight.
struct BuffetCas {
    float low, high;
};
BuffetCas buffetCasAt(double altitude) {
    const float weight = grossWeight(g_aircraft);
    return {lowSpeedBuffet(g_aircraft, weight, altitude), highSpeedBuffet(g_aircraft, weight, altitude)};
}

std::int32_t truncateFeet(double feet) {
    if (!std::isfinite(feet)) return 0;
    return std::int32_t(std::clamp(feet, -2.0e9, 2.0e9));
}

// An at-or-below constraint the path goes on down through: crossed at or
// below its ceiling and followed by a lower fix, with no level stretch at it.
// So too an AT fix on the final approach's legs: on their constant angle
// TALIF's 4000 ft was levelled at until it was sequenced.
bool pathContinuesBelow(const FlightPlan& plan, int c) {
    const VnavRecord& v = plan.legs[c].vnav;
    const bool finalAt = v.altitudeType == ALTITUDE_AT && plan.legs[c].trmLeg.procKind == PROC_FINAL_APPROACH;
    // So too a floor the path meets and goes on down from: levelled at, it
    // was left again at the fix on a steeper line, the A/T changing its
    // mode twice within the minute.
    const bool floorMet = v.altitudeType == ALTITUDE_AT_OR_ABOVE;
    if ((v.altitudeType != ALTITUDE_AT_OR_BELOW && !finalAt && !floorMet) || c + 1 >= plan.legCount()) return false;
    if (!(v.predictedAltitude > 0 && v.predictedAltitude <= v.altitude)) return false;
    const FlightPlanLeg& next = plan.legs[c + 1];
    if (!(next.vnav.altitude + PATH_ON_BELOW_MARGIN < v.predictedAltitude)) return false;
    return std::none_of(next.pseudoWaypoints.begin(), next.pseudoWaypoints.end(), isTdPoint);
}

}  // namespace

std::int32_t Fms::computeVnavDescentPath(bool modified, std::int32_t target, std::int32_t previousDeviation) {
    VnavPath& r = modified ? modVnav : actVnav;
    const PerfData& p = perfData(modified);
    const FlightPlan& plan = this->plan(modified);
    const int i = plan.activeLegIndex;
    r.deviationAngle = NAN;
    if (i < 0 || i >= plan.legCount()) return target;
    const FlightPlanLeg& a = plan.legs[i];
    const double h = baroAltitude(g_aircraft);
    const double along = vnavAlongTrack(plan);
    const double tod = p.summaries[0].topOfDescent.distance;
    const std::int32_t f = plan.descentStartFound && plan.descentStartIndex < plan.legCount()
                               ? plan.legs[plan.descentStartIndex].vnav.altitude
                               : target;

    // 1-3: the next descent constraints.
    r.todFound = 0;
    const double from = vnavDescentSearchStart(plan, tod);
    double distance = 0;
    int leg = 0;
    r.descentConstraintFound = plan.findLegAtDistance(from, plan.totalDistance, distance, leg, 0);
    r.descentConstraintDistance = distance;
    r.descentConstraintLeg = leg;
    if (!r.descentConstraintFound) return p.descentPhase ? f : target;
    descentConstraintExcessFrom(r.descentConstraintExcess, plan.legs[leg].vnav);
    // Any phase but the climb searches alike: the target is the constraint
    // just found, unless a ceiling well above the aircraft, then the next.
    const VnavRecord& found = plan.legs[leg].vnav;
    // On the path it is crossed below its ceiling: a level-off at the
    // ceiling only to go on down past the fix is none a crew would fly.
    const bool throughOnThePath = r.phase == VNAV_PATH && std::abs(previousDeviation) <= PATH_ON_DEVIATION &&
                                  h < found.altitude + PATH_ON_CEILING_HEIGHT && pathContinuesBelow(plan, leg);
    if (((found.altitudeType == ALTITUDE_AT_OR_BELOW || found.altitudeType == ALTITUDE_WINDOW) &&
         h + 100.0 < found.altitude) ||
        throughOnThePath) {
        const double past = lengthOfLegs(plan, 0, leg + 1);
        r.descentConstraintFound = plan.findLegAtDistance(past, plan.totalDistance, distance, leg, 0);
        r.descentConstraintDistance = distance;
        r.descentConstraintLeg = leg;
        if (!r.descentConstraintFound) return p.descentPhase ? f : target;
    }
    const int c = leg;
    const FlightPlanLeg& cl = plan.legs[c];
    if (p.descentPhase) target = cl.vnav.altitude;

    const int relevant = plan.nextRelevantConstraintLeg();

    // 4: the top of descent ahead.
    if (p.descentPhase) {
        const double posC = alongTrackOnLeg(plan, c);
        for (const PilotPoint& point : cl.pseudoWaypoints) {
            if (!isTdPoint(point)) continue;
            const double mC = alongTrackOfPoint(plan, c, point.latitude, point.longitude);
            if (mC > posC || i < c) {
                target = std::max(target, tdPointAltitude(point.ident));
                r.todFound = vnavWithinCapture(target) || target >= h;
                r.todName = point.ident;
                r.distanceToTod = i < c ? std::max(0.0, pathDistanceToGo(plan)) + lengthOfLegs(plan, i + 1, c) + mC
                                        : mC - posC;
            }
            break;
        }
        if (!r.todFound && i < c) {
            for (const PilotPoint& point : a.pseudoWaypoints) {
                if (!isTdPoint(point)) continue;
                const double mA = alongTrackOfPoint(plan, i, point.latitude, point.longitude);
                if (mA > lnavState.legAlongTrack) {
                    target = std::max(target, tdPointAltitude(point.ident));
                    r.todFound = 1;
                    r.todName = point.ident;
                    r.distanceToTod = std::max(0.0, mA - lnavState.legAlongTrack);
                }
                break;
            }
        }
        // DES NOW leaves the cruise for the path at once: the cruise legs
        // are no level segment to hold until their end.
        const bool descendingEarly = p.descendNow && a.cruiseFlag;
        if (!r.todFound && i > 0 && !descendingEarly) {
            const std::int32_t aa = a.vnav.altitude, before = plan.legs[i - 1].vnav.altitude;
            if (std::abs(std::int64_t{aa} - before) < 30) {
                const int k = relevant;
                target = std::min(aa, before);
                r.todFound = 1;
                std::string text = parser.formatAltitude(target);
                text.erase(0, text.find_first_not_of(' '));
                r.todName = TD_PREFIX + text;
                double d = std::max(0.0, pathDistanceToGo(plan));
                for (int j = i + 1; j < k; ++j)
                    if (std::abs(std::int64_t{plan.legs[j].vnav.altitude} - aa) < 20) d += plan.legs[j].distance;
                r.distanceToTod = d;
            }
        }
    }

    // 5-6: the path to the next relevant constraint.
    const int k2 = std::clamp(relevant, i, plan.legCount() - 1);
    const FlightPlanLeg& kl = plan.legs[k2];
    const ConstraintSpan span = constraintSpans[modified ? 1 : 0].of(plan, i, k2);
    const double z = span.altitude;
    double s = span.pathLength;
    r.constraintDistance = span.distance;
    r.constraintDistance -= along;
    s = std::max(0.0, s - along);
    r.requiredPathAngle = flightPathAngle(float(h), float(z), float(r.constraintDistance));
    r.pathAngle = flightPathAngle(float(h), float(z), float(s));
    double g = r.todFound ? r.pathAngle : double(kl.vnav.pathAngle);
    double x = s;

    // The leg the predictions laid the slowdown from the zone's top on.
    const int slowdownLeg = perf.slowdownLeg[modified ? 1 : 0];
    const auto slowdownOn = [&](const FlightPlanLeg& leg) {
        return slowdownLeg >= 0 && slowdownLeg < plan.legCount() && &plan.legs[std::size_t(slowdownLeg)] == &leg;
    };

    // 7: the speed-restriction zone.
    const double rs = p.descentRestrictionSpeed, ra = p.descentRestrictionAltitude;
    const double aa = a.vnav.altitude;
    const FlightPlanLeg& lp = a.isHold() && i + 1 < plan.legCount() ? plan.legs[i + 1] : a;
    const double rest = std::max(0.0, lp.distance - along);
    const double zp = lp.vnav.altitudeType == ALTITUDE_AT_OR_BELOW ? lp.vnav.predictedAltitude : lp.vnav.altitude;
    const bool aboveZone = aa >= ra + RESTRICTION_ZONE_FT && rs != 0;
    bool toZoneTop = false;  // the path re-laid to the zone's top at P0, X away
    if (aboveZone) {
        g = lp.vnav.pathAngle;
        x = rest;
        if (zp < h) r.pathAngle = flightPathAngle(float(h), float(zp), float(rest));
    } else if (rs != 0 && h > ra + RESTRICTION_ZONE_FT) {
        for (const PilotPoint& point : a.pseudoWaypoints) {
            if (!point.ident.empty()) continue;
            // Measured as the aircraft's own distance is, round a turn too.
            const double top = alongTrackOfPoint(plan, i, point.latitude, point.longitude);
            if (top >= along) {
                g = a.vnav.pathAngle;
                x = top - along;
                r.pathAngle = flightPathAngle(float(h), float(ra + RESTRICTION_ZONE_FT), float(x));
                toZoneTop = true;
            }
            break;
        }
    }

    // 8: the vertical speed of the path.
    r.requiredVerticalSpeed = -std::tan(r.pathAngle / VNAV_DEGREES_PER_RADIAN) *
                              knotsToFeetPerMinute(gpsGroundSpeed(g_aircraft));

    // 9: the deviation from the path. The height above the line at G is
    // X x (tan of the angle laid from here to where it aims - tan G): the
    // tangent of the two angles' difference stands for it only while both
    // are shallow. Some tenths of a mile before the restriction zone's top
    // and 1000 ft above it, the angle laid to it grew steep and VERT DEV
    // fell from 1062 to 834 ft and back within a second.
    const auto above = [&](double laidTo, double laidOver, double angle, double distance) {
        // Over the distance it was laid over, the angle's tangent gives the
        // height itself, also where that distance is none.
        const double height = std::fabs(h - laidTo);
        const double laid = laidOver == distance ? height : laidOver > 0 ? height * distance / laidOver : 0.0;
        return laid - altitudeChangeAtAngle(0.0f, float(distance), float(angle));
    };
    double v = 0;
    if (aboveZone) {
        r.pathAngle = flightPathAngle(float(h), float(zp), float(rest));
        v = h - altitudeChangeAtAngle(float(zp), float(rest), lp.vnav.pathAngle);
        // The slowdown laid on this leg ahead lifts its line as on the way
        // to a constraint further on.
        const PilotPoint* point = vnavZoneTopPoint(lp);
        if (point && slowdownOn(lp) &&
            alongTrackOfPoint(plan, i, point->latitude, point->longitude) >= along) {
            const FmsPerf::Slowdown slow = perf.restrictionSlowdown(modified);
            v += altitudeChangeAtAngle(0.0f, slow.length, lp.vnav.pathAngle) - slow.drop;
        }
        // The path law flies this line's angle. In the restriction zone and
        // under it, and before or at the top of descent, it keeps the next AT
        // constraint's (NaN): given the zone's re-laid lines' angles there,
        // the descent under LARIK's zone reached 1.68 times its rate.
        r.deviationAngle = lp.vnav.pathAngle;
    } else if (rs != 0 && aa >= ra) {
        const double fraction = (aa - ra) / RESTRICTION_ZONE_FT;
        const double d1 = h - altitudeChangeAtAngle(float(lp.vnav.altitude), float(rest), lp.vnav.pathAngle);
        // Re-laid to the zone's top, the path angle holds over the X to it,
        // not over the rest of the leg: scaled by the rest, the angle's swing
        // as X closes to nothing at the zone's top showed thousands of feet.
        const double d2 = toZoneTop ? above(ra + RESTRICTION_ZONE_FT, x, g, x) : above(z, s, lp.vnav.pathAngle, rest);
        v = d2 + fraction * (d1 - d2);
    } else {
        v = toZoneTop ? above(ra + RESTRICTION_ZONE_FT, x, g, x) : above(z, s, g, x);
        // A slowdown laid from the zone's top between here and the
        // constraint lifts the line over it by what its length descends at
        // the angle, less its own drop: measured without it, VERT DEV
        // stepped by 1,800 ft where the fix before the slowdown was passed.
        if (!toZoneTop && rs != 0) {
            for (int j = i; j <= k2 && j < plan.legCount(); ++j) {
                const PilotPoint* point = vnavZoneTopPoint(plan.legs[j]);
                if (!point || !slowdownOn(plan.legs[j])) continue;
                if (j == i && alongTrackOfPoint(plan, i, point->latitude, point->longitude) < along) break;
                const FmsPerf::Slowdown slow = perf.restrictionSlowdown(modified);
                v += altitudeChangeAtAngle(0.0f, slow.length, float(g)) - slow.drop;
                break;
            }
        }
    }
    // Over the slowdown the path was laid with from the zone's top (its
    // point P0 behind on the active leg), the path is the slowdown's own
    // line: measured against the line beyond it, VERT DEV grew by the
    // height the slowdown's shallow rates leave above it, to 1,700 ft.
    const PilotPoint* zoneTop = vnavZoneTopPoint(a);
    if (rs != 0 && zoneTop && slowdownOn(a)) {
        const double past = along - alongTrackOfPoint(plan, i, zoneTop->latitude, zoneTop->longitude);
        const FmsPerf::Slowdown slow = perf.restrictionSlowdown(modified);
        if (past >= 0 && past < slow.length) {
            const double top = ra + RESTRICTION_ZONE_FT;
            const double line = top - slowdownDrop(past, top, ra, slow.speed);
            v = h - line;
            // The path law flies the slowdown's rate where it flies the path.
            const double feetPerNm = -slowdownRate(line, ra) / (double(slow.speed) / 60.0);
            r.deviationAngle = std::atan(feetPerNm / FEET_PER_NM) / RADIANS_PER_DEGREE;
        }
    }
    std::int32_t deviation = truncateFeet(v);
    // Before the top of descent the path lies no higher than the cruise altitude.
    if (h - deviation > p.cruiseAltitude) {
        deviation = std::max(deviation, truncateFeet(h - p.cruiseAltitude));
        r.deviationAngle = NAN;
    }
    deviation = std::clamp(deviation, -DEVIATION_LIMIT, DEVIATION_LIMIT);
    if (r.todFound && p.descentPhase) {
        deviation = truncateFeet(h - target);
        r.deviationAngle = NAN;
    }
    r.verticalDeviation = deviation;
    return target;
}

std::int32_t Fms::tdPointAltitude(const std::string& name) const {
    const std::string text = name.substr(std::string(TD_PREFIX).size());
    std::int32_t feet = 0;
    if (parser.parseFlightLevel(text, feet)) return feet;
    return std::int32_t(std::strtol(text.c_str(), nullptr, 10));
}

void Fms::computeVnavTargetSpeed(bool modified) {
    VnavPath& r = modified ? modVnav : actVnav;
    const PerfData& p = perfData(modified);
    const FlightPlan& plan = this->plan(modified);
    if (!r.computed || plan.legs.empty()) return;
    const int i = std::clamp(plan.activeLegIndex, 0, plan.legCount() - 1);
    const FlightPlanLeg& leg = plan.legs[i];
    r.targetIsCas = 1;
    r.targetIsMach = 0;
    // A hold is flown at the speed RTE HOLD shows, its best or the crew's,
    // not at the constraint of the fix it was copied from; the speed its
    // racetrack is laid for (vnavHoldSpeed).
    if (leg.isHold()) {
        r.targetCas = std::int32_t(vnavHoldSpeed(plan, i));
        return;
    }
    const double h = baroAltitude(g_aircraft);
    const BuffetCas buffet = buffetCasAt(h);
    // The envelope's Mach where the aircraft flies it, as its CAS: taken at
    // a new cruise level below, the buffet CAS gave a Mach 0.04 low, and a
    // cruise descent flew .716 where CRZ showed .757.
    const double mLo = Adc::machFromCasAt(buffet.low, h), mHi = Adc::machFromCasAt(buffet.high, h);

    enum { CLIMB, CRUISE, DESCENT } phase = !p.cruisePhase ? CLIMB : !p.descentPhase ? CRUISE : DESCENT;
    const bool speedConstraint = carriesSpeedConstraint(leg.vnav);
    const bool decelerating = leg.vnav.speedValue > 0 && lnavState.distanceToGo < leg.vnav.speedValue;
    // The cruise's limited target takes the active leg's constraint from the
    // leg's start. A descent leg's holds from its deceleration, as in the
    // descent: slowed to it 34 NM before the fix, the aircraft was given the
    // descent's speed back at the top of descent, 50 kt faster, and the A/T
    // pushed climb thrust on the path.
    const bool constraintAhead = phase == CRUISE && speedConstraint && !leg.cruiseFlag && !decelerating;
    double v = 0;
    if (i + 1 < plan.legCount() && plan.legs[i + 1].isHold() && lnavState.computed &&
        lnavState.timeToGo <= HOLD_ENTRY_TIME) {
        v = plan.legs[i + 1].holdSpeed();
    } else {
        const SpeedSchedule& scheduled = phase == CLIMB ? p.climbTarget : phase == CRUISE ? p.cruiseTarget : p.descentTarget;
        const SpeedSchedule& limited = constraintAhead ? scheduled
                                       : phase == CLIMB ? p.climbLimitedTarget
                                       : phase == CRUISE ? p.cruiseLimitedTarget
                                                         : p.descentLimitedTarget;
        const double c = limited.cas[0], m = limited.mach[0];
        if (m == 0) {
            v = c;
        } else if (c == 0 || limited.machControls) {
            v = casFromMach(m, h);
            r.targetMach = m;
            r.targetIsCas = 0;
            r.targetIsMach = 1;
        } else {
            v = c;
        }
        const double restrictionAltitude = phase == CLIMB ? p.climbRestrictionAltitude : p.descentRestrictionAltitude;
        const double restrictionSpeed = phase == CLIMB ? p.climbRestrictionSpeed : p.descentRestrictionSpeed;
        const bool inZone = phase == CLIMB    ? h < restrictionAltitude
                            : phase == CRUISE ? h <= restrictionAltitude
                                              : h <= restrictionAltitude + RESTRICTION_ZONE_FT;
        // A restriction of 0 is none; a schedule without a Mach is its CAS alone.
        double scheduledSpeed = scheduled.cas[0];
        if (scheduled.mach[0] > 0) {
            const double machCas = casFromMach(scheduled.mach[0], h);
            scheduledSpeed = scheduledSpeed > 0 ? std::min(scheduledSpeed, machCas) : machCas;
        }
        if (inZone && restrictionSpeed > 0 && restrictionSpeed < scheduledSpeed) {
            v = restrictionSpeed;
            r.targetIsCas = 1;
            r.targetIsMach = 0;
        }
    }

    // A leg's constraint holds where the predictions flew the leg at it: a
    // cruise leg's in the descent too, and a descent leg's from its
    // deceleration on in the cruise too. The phase the aircraft is in need
    // not be the leg's: after a go-around the missed approach's altitude
    // is a cruise, and the approach chosen again may lie in it or beyond
    // a top of descent the aircraft has yet to reach or has passed early.
    if (speedConstraint && (phase == CLIMB || leg.cruiseFlag || decelerating)) {
        v = leg.vnav.speed;
        r.targetIsCas = 1;
        r.targetIsMach = 0;
    }

    if (flapAngle(g_aircraft) != 0) {
        r.targetIsCas = 1;
        r.targetIsMach = 0;
    }
    if (r.targetIsCas) {
        r.targetCas = std::int32_t(vnavSpeedWithinLimits(plan, p, i, v, buffet.low, buffet.high));
    } else if (buffet.high > 0) {
        r.targetMach = clampFloat(float(mLo), float(mHi), float(r.targetMach));
    }
}

double Fms::vnavSpeedWithinLimits(const FlightPlan& plan, const PerfData& p, int i, double v, float lowBuffet,
                                  float highBuffet) const {
    double limit = maxOperatingSpeed(g_aircraft);
    if (adc && adc->gearPlacard > 0) limit = std::min(limit, double(adc->gearPlacard));
    // The constraint in force caps every leg after it, the lower of the two
    // where a leg has its own: a 250 kt fix followed by another does not let
    // the schedule's speed back in between. A hold's speed the crew gave it
    // is its own, as a leg's constraint is: capped by the fix's 150 kt before
    // it, a 180 kt hold was flown, and laid, at 150 while RTE HOLD showed 180.
    const bool speedConstraint = i >= 0 && i < plan.legCount() && carriesSpeedConstraint(plan.legs[i].vnav);
    const bool crewHoldSpeed = speedConstraint && plan.legs[i].isHold() && plan.legs[i].holding.speedEntered;
    const std::int32_t inForce = crewHoldSpeed     ? 0
                                 : speedConstraint ? passedDescentSpeedConstraint(plan, i)
                                                   : p.vnavSpeedLimit;
    if (inForce != 0) limit = std::min(limit, double(inForce));
    const float flaps = flapAngle(g_aircraft);
    // The slowest the flaps as they are allow: their manoeuvring speed, or
    // the approach speed once the crew has configured for it. A leg's 150 kt
    // was flown clean at 12 degrees of pitch; the crew slows by extending flaps.
    double manoeuvring = adc ? double(adc->manoeuvreSpeed) : 0.0;
    if (flaps != 0) {
        if (adc && adc->flapPlacard > 0) limit = std::min(limit, double(adc->flapPlacard) - FLAP_PLACARD_MARGIN_KT);
        const bool vrefApplies = approachRef.vref != 0 &&
                                 ((flaps >= 15 && approachRef.flapSetting == 0) ||
                                  (approachRef.flapSetting >= 15 && approachRef.flapSetting <= flaps));
        if (p.cruisePhase && p.descentPhase && vrefApplies) {
            limit = std::min(limit, double(approachRef.vref + approachRef.windCorrection));
            manoeuvring = std::min(manoeuvring, limit);
        }
    }
    const float minimum = adc ? adc->minManoeuvreSpeed : 0.0f;
    float cas = std::max(clampFloat(minimum, float(limit), float(v)), float(manoeuvring));
    if (highBuffet > 0) cas = clampFloat(lowBuffet, highBuffet, cas);
    return cas;
}

double Fms::vnavHoldSpeed(const FlightPlan& plan, int i) const {
    if (i < 0 || i >= plan.legCount()) return 0.0;
    const PerfData& p = &plan == &route.modFpl ? modPerf : actPerf;
    const BuffetCas buffet = buffetCasAt(baroAltitude(g_aircraft));
    return std::int32_t(vnavSpeedWithinLimits(plan, p, i, plan.legs[i].holdSpeed(), buffet.low, buffet.high));
}
