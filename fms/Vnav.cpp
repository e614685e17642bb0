// VNAV: the phase and target altitude of each plan, the climb and descent
// constraints, the top of descent, the flight phases of the performance
// record and the VNAV messages.
#include <algorithm>
#include <cmath>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "core/PathAngle.h"
#include "core/RestrictionSlowdown.h"
#include "core/Units.h"
#include "fms/Fms.h"
#include "fms/FmsStatics.h"
#include "fms/VnavMath.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "module/Aircraft.h"
#include "nav/GcNav.h"
#include "module/ModuleGlobals.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "systems/Adc.h"

namespace {

constexpr std::uint32_t KEY_EVENT_PAUSE = 65794;
constexpr double THRUST_CHANGE_MIN_VS = -200.0;  // ft/min
constexpr std::int32_t AIRBORNE_FOR_THRUST_MS = 10000;
constexpr std::int32_t AIRBORNE_FOR_PHASES_MS = 3000;
constexpr float THRUST_REDUCTION_FLOOR = 400.0f;  // ft radio
constexpr float DESCENT_CRZ_THRUST_RADIO = 2000.0f;
constexpr double TOD_WARNING_DISTANCE = 5.0;  // NM
constexpr double UNACHIEVABLE_ANGLE = 7.1;    // degrees
constexpr double ACHIEVABLE_ANGLE = 6.9;
constexpr double UNACHIEVABLE_MIN_DISTANCE = 1.0;  // NM
constexpr double REGAIN_AGAIN_NM = 1.0;  // the constraint this much farther than the path regained: achievable again
constexpr double LEVEL_OFF_MINIMUM = 150.0;  // ft: the autopilot's capture range is never less
constexpr double MCP_WELL_ABOVE = 250.0;     // ft above the MCP altitude: on the approach, captured in any mode

const char* const MSG_VNAV_DISCONNECT = "VNAV DISCONNECT";
const char* const MSG_RESET_MCP_ALT = "RESET MCP ALT";
const char* const MSG_UNABLE_NEXT_ALT = "UNABLE NEXT ALTITUDE";
const char* const MSG_PATH_DES_NA = "PATH DES NOT AVAILABLE";
const char* const MSG_DRAG_REQUIRED = "DRAG REQUIRED";
const char* const MSG_DES_PATH_UNACHIEVABLE = "DES PATH UNACHIEVABLE";

bool isLevelHoldMode(int pitch) { return pitch == PITCH_ALT_HOLD || pitch == PITCH_ALT_HOLD_CAPTURED || pitch == PITCH_GS; }

}  // namespace

// The readings one computation works with.
struct Fms::VnavTick {
    bool active = false;  // the active computation: the only one that acts
    VnavPath* r = nullptr;
    PerfData* p = nullptr;
    FlightPlan* plan = nullptr;
    double altitude = 0;  // H, ft baro
    double horizontalSpeed = 0;  // h, ft/min
    double along = 0;  // NM along the active leg
    int pitchAtStart = 0;
    float mcp = 0;  // ft
    bool onGround = false;
    std::int32_t sinceLiftOffMs = 0;
    double tod = 0;  // NM from the plan's start
    double toc = 0;
};

double Fms::vnavAlongTrack(const FlightPlan& plan) const {
    const int i = plan.activeLegIndex;
    if (i < 0 || i >= plan.legCount()) return 0.0;
    return alongTrackOnLeg(plan, i);
}

double Fms::alongTrackOnLeg(const FlightPlan& plan, int index) const {
    return alongTrackOfPoint(plan, index, fmsPosition.latitude, fmsPosition.longitude);
}

double Fms::alongTrackOfPoint(const FlightPlan& plan, int index, double latitude, double longitude) const {
    return plan.alongPath(index, latitude, longitude);
}

double Fms::pathDistanceToGo(const FlightPlan& plan) const { return pathDistanceToGo(plan, NAN); }

double Fms::pathDistanceToGo(const FlightPlan& plan, double alongPath) const {
    const int i = plan.activeLegIndex;
    if (i < 0 || i >= plan.legCount() || !lnavState.computed || !(lnavState.distanceToGo >= 0.0))
        return lnavState.distanceToGo;
    const FlightPlanLeg& leg = plan.legs[std::size_t(i)];
    if (!leg.isRegularLeg() || leg.isHold()) return lnavState.distanceToGo;
    // Within a fly-by turn the way round it; elsewhere LNAV's own distance,
    // less what the turn at the fix saves: LNAV's straight distance to the
    // fix ran on past where the arc cut it short, and the distance to go
    // dropped by the saving (2.7 NM at a 127 degree turn) as the arc began.
    const double along = std::isnan(alongPath) ? alongTrackOnLeg(plan, i) : alongPath;
    if (along == plan.alongLeg(i, fmsPosition.latitude, fmsPosition.longitude)) {
        FlightPlan::FlyByEnds ends;
        if (!plan.flyByEnds(i, ends) || !ends.out) return lnavState.distanceToGo;
        const double scale = ends.length > 0.0 && leg.distance > 0.0 ? leg.distance / ends.length : 1.0;
        const double saved = (ends.outStraight - ends.outArc) * scale;
        return std::isfinite(saved) ? std::max(0.0, lnavState.distanceToGo - saved) : lnavState.distanceToGo;
    }
    const double toGo = leg.distance - along;
    return std::isfinite(toGo) ? std::max(0.0, toGo) : lnavState.distanceToGo;
}

// Altitude capture of the autopilot; without one nothing is within capture.
bool Fms::vnavWithinCapture(double altitude) const {
    return autopilot && autopilot->isAltitudeWithinCapture(float(altitude));
}

void Fms::vnavCaptured(VnavTick& t, bool reached) {
    if (reached) {
        t.r->phase = 3;
        dropMessage(MSG_RESET_MCP_ALT);
        return;
    }
    // The MCP altitude comes first: level off there and ask for it to be reset.
    if (!t.active) return;
    if (autopilot) autopilot->setPitchMode(PITCH_ALT_ACQ);
    if (t.pitchAtStart == PITCH_VNAV) postMessage(MSG_RESET_MCP_ALT, MESSAGE_ADVISORY);
}

void Fms::vnavSetPhaseFromMcp(VnavTick& t, bool reached, double captureAltitude) {
    if (vnavWithinCapture(captureAltitude)) vnavCaptured(t, reached);
}

void Fms::vnavPhaseOrMcpRule(VnavTick& t, std::int32_t target, std::int32_t abovePhase,
                             std::initializer_list<std::int32_t> abovePhases) {
    VnavPath& r = *t.r;
    if (vnavPhaseNeedsEvaluation(r.phase, target, r.previousTargetAltitude, t.altitude, abovePhases)) {
        r.phase = vnavEvaluatePhase(t.altitude, target, abovePhase);
        return;
    }
    const std::int32_t m100 = std::int32_t(t.mcp) / 100, t100 = target / 100;
    if (r.phase == 1) {
        // An MCP altitude turned below the aircraft in a VNAV climb was passed
        // without entering its capture range, which only lies ahead of a
        // climb: the level-off is due at once. Left to the climb, the speed
        // law takes the MCP below for a descent and holds the aircraft level
        // on climb thrust, accelerating past the limit speeds.
        if (t.pitchAtStart == PITCH_VNAV && t.mcp < t.altitude - LEVEL_OFF_MINIMUM) {
            vnavCaptured(t, m100 >= t100);
            return;
        }
        vnavSetPhaseFromMcp(t, m100 >= t100, std::min(double(t.mcp), double(target)));
        return;
    }
    for (std::int32_t above : abovePhases)
        if (r.phase == above) {
            vnavSetPhaseFromMcp(t, m100 <= t100, std::max(double(t.mcp), double(target)));
            return;
        }
}

bool Fms::vnavThrustChangeAllowed(const VnavTick& t) const {
    const int pitch = autopilotPitchMode(g_aircraft);
    return t.active && thrustLimits.autoMode && !(autopilot && autopilot->isGoAroundMode()) &&
           !isLevelHoldMode(pitch) && !t.onGround && t.sinceLiftOffMs > AIRBORNE_FOR_THRUST_MS;
}

double Fms::vnavDistanceToTod(const VnavTick& t) const { return t.tod - t.plan->flownDistance - t.along; }

// Half the time the autopilot takes to change its flight path by `angle`
// degrees at its descent pitch rate, s; 0 without such a rate.
double Fms::vnavHalfPitchChange(double angle) const {
    const double rate = autopilotDescentPitchRate(g_aircraft);
    if (!(rate > 0) || !(angle > 0)) return 0;
    return angle / rate / 2.0;
}

// The autopilot pitches over into the path's angle at its own rate and not
// at once: begun half that time before T/D, the pitch-over is centred on it,
// as LNAV begins a turn's roll before the arc. NM.
double Fms::vnavPitchOverLead(const FlightPlan& plan) const {
    const double groundSpeed = gpsGroundSpeed(g_aircraft), airspeed = trueAirspeed(g_aircraft);
    const int l = plan.nextAtConstraintLeg();
    if (!(groundSpeed > 0) || !(airspeed > 0) || l < 0 || l >= plan.legCount()) return 0;
    // The path law's angle, as the aircraft flies it through the air.
    const double pathAngle = plan.legs[l].vnav.pathAngle / VNAV_DEGREES_PER_RADIAN;
    const double angle = std::atan(groundSpeed * std::tan(pathAngle) / airspeed) * VNAV_DEGREES_PER_RADIAN;
    return groundSpeed / 3600.0 * vnavHalfPitchChange(angle);
}

// The crew is shown the top of descent where the aircraft starts down, and
// that is the pitch-over's lead before the path's top.
double Fms::descentStartDistance(const FlightPlan& plan, double topOfDescent) const {
    return topOfDescent - vnavPitchOverLead(plan);
}

// The path's own altitude (a constraint's or a level segment's, not the
// MCP's) is captured where the level-off, at the autopilot's pitch rate,
// straddles the corner where the path levels, as the pitch-over at T/D does:
// half the pitch change before the altitude is reached at the present rate,
// never further out than the autopilot's capture range. Captured at the edge
// of that range (330 ft above at 1900 fpm), the capture's exponential crossed
// an AT fix 100 ft high and came level 1.5 NM past it.
bool Fms::vnavWithinLevelOff(const VnavTick& t, double altitude) const {
    if (!vnavWithinCapture(altitude)) return false;
    const double vs = irs1VerticalSpeed(g_aircraft), airspeed = trueAirspeed(g_aircraft);
    if (!(airspeed > 0)) return true;
    const double angle = std::atan(std::fabs(vs) / knotsToFeetPerMinute(airspeed)) * VNAV_DEGREES_PER_RADIAN;
    const double seconds = vnavHalfPitchChange(angle);
    if (!(seconds > 0)) return true;
    return std::fabs(t.altitude - altitude) <= std::max(LEVEL_OFF_MINIMUM, std::fabs(vs) / 60.0 * seconds);
}

void Fms::vnavPauseAtTod() {
    todPauseDone = 1;
    sendSimKeyEvent(KEY_EVENT_PAUSE, 0);
}

void Fms::vnavClimbStep(VnavTick& t) {
    VnavPath& r = *t.r;
    PerfData& p = *t.p;
    FlightPlan& plan = *t.plan;
    if (vnavThrustChangeAllowed(t) && irs1VerticalSpeed(g_aircraft) > THRUST_CHANGE_MIN_VS &&
        radioAltitude(g_aircraft) > std::max(float(takeoffData.thrustReductionAltitude), THRUST_REDUCTION_FLOOR) &&
        thrustLimits.mode != THRUST_MODE_CLB &&
        ((!p.cruisePhase && r.phase == 1) || (p.cruisePhase && p.cruiseClimbActive)))
        thrustLimits.mode = THRUST_MODE_CLB;
    p.resetMcpAltShown = 0;

    double distance = 0;
    int leg = 0;
    r.climbConstraintFound = plan.findLegAtDistance(0.0, t.toc, distance, leg, 0);
    r.climbConstraintDistance = distance;
    r.climbConstraintLeg = leg;
    std::int32_t level = p.cruiseAltitude;
    if (r.climbConstraintFound) {
        const VnavRecord& v = plan.legs[leg].vnav;
        if (v.altitudeType != ALTITUDE_AT_OR_BELOW)
            r.climbConstraintExcess = roundVnavFeet(std::min(0, v.predictedAltitude - v.altitude));
        int c = 0;
        if (plan.findLegAtDistance(0.0, t.toc, distance, c, ALTITUDE_PHASE_CLIMB)) {
            const VnavRecord& cv = plan.legs[c].vnav;
            switch (cv.altitudeType) {
                case ALTITUDE_AT_OR_ABOVE: level = std::max(cv.altitude, p.cruiseAltitude); break;
                case ALTITUDE_WINDOW: level = cv.secondAltitude; break;
                default: level = cv.altitude; break;
            }
        }
    }
    const std::int32_t target = std::min(level, p.cruiseAltitude);
    r.targetAltitude = target;
    vnavPhaseOrMcpRule(t, target, 5, {5});

    if (!t.onGround && t.sinceLiftOffMs > AIRBORNE_FOR_PHASES_MS) {
        if (vnavDistanceToTod(t) <= 0) {
            p.cruisePhase = p.descentPhase = p.topOfClimbPassed = 1;
            p.cruiseClimbActive = 0;
            if (page == PAGE_CRZ) showPage(PAGE_DES, 1);
        } else if ((r.phase == 4 && target >= p.cruiseAltitude) || t.altitude >= p.cruiseAltitude - 10.0) {
            p.cruisePhase = p.topOfClimbPassed = 1;
            p.cruiseClimbActive = 0;
        }
    }

    const int a = plan.activeLegIndex;
    if (t.active && autopilotPitchMode(g_aircraft) == PITCH_VNAV && plan.legs[a].vnav.altitudeValid) {
        const VnavRecord& v = plan.legs[a].vnav;
        if (!actPerf.unableNextAltitudeShown && v.altitudeType != ALTITUDE_AT_OR_BELOW &&
            double(v.predictedAltitude) + 200.0 < v.altitude && t.altitude < v.altitude - 100.0) {
            postMessage(MSG_UNABLE_NEXT_ALT, MESSAGE_ALERT);
            actPerf.unableNextAltitudeShown = 1;
        } else if (actPerf.unableNextAltitudeShown &&
                   (v.altitudeType == ALTITUDE_AT_OR_BELOW || double(v.predictedAltitude) >= v.altitude + 100.0)) {
            actPerf.unableNextAltitudeShown = 0;
            dropMessage(MSG_UNABLE_NEXT_ALT);
        }
    }
}

void Fms::vnavCruiseStep(VnavTick& t) {
    VnavPath& r = *t.r;
    PerfData& p = *t.p;
    FlightPlan& plan = *t.plan;
    if (vnavThrustChangeAllowed(t) && thrustLimits.mode != THRUST_MODE_CRZ && r.phase == 4 &&
        irs1VerticalSpeed(g_aircraft) > THRUST_CHANGE_MIN_VS)
        thrustLimits.mode = THRUST_MODE_CRZ;
    r.climbConstraintFound = plan.legs[plan.activeLegIndex].vnav.altitudeValid;
    const std::int32_t target = p.cruiseAltitude;
    r.targetAltitude = target;
    vnavPhaseOrMcpRule(t, target, 5, {5});
    const double d = vnavDistanceToTod(t);

    if (t.active) {
        if (!p.pathDesNotAvailableShown && p.pathDescentSelected && !plan.descentStartFound &&
            d <= TOD_WARNING_DISTANCE) {
            postMessage(MSG_PATH_DES_NA, MESSAGE_ALERT);
            p.pathDesNotAvailableShown = 1;
        }
        if (d <= TOD_WARNING_DISTANCE) {
            const bool vnavAtStart = t.pitchAtStart == PITCH_VNAV;
            if (!p.resetMcpAltShown && t.mcp >= float(p.cruiseAltitude)) {
                p.resetMcpAltShown = 1;
                if (vnavAtStart) postMessage(MSG_RESET_MCP_ALT, MESSAGE_ALERT);
            } else if (p.resetMcpAltShown && t.mcp < float(p.cruiseAltitude)) {
                p.resetMcpAltShown = 0;
                if (vnavAtStart) dropMessage(MSG_RESET_MCP_ALT);
            }
        }
    }
    if ((p.cruiseDescentActive && r.phase == 4 && target <= p.cruiseAltitude) ||
        t.altitude <= p.cruiseAltitude + 10.0)
        p.cruiseDescentActive = 0;
    if (d <= 0 || (d <= TOD_WARNING_DISTANCE && d <= vnavPitchOverLead(*t.plan))) {
        p.descentPhase = 1;
        if (page == PAGE_CRZ) showPage(PAGE_DES, 1);
    }
    if (t.active && pauseAtTod && !todPauseDone && nmBeforeTod >= d) vnavPauseAtTod();
}

// A route changed in the descent so that no first descent leg follows the
// leg flown (a discontinuity right after it) leaves no path to fly: the
// crew is told, as before the top of descent, and the message goes when a
// path can be laid again.
void Fms::vnavPathDescentAvailability(VnavTick& t) {
    PerfData& p = *t.p;
    const FlightPlan& plan = *t.plan;
    if (!p.pathDesNotAvailableShown && p.pathDescentSelected && !plan.descentStartFound) {
        postMessage(MSG_PATH_DES_NA, MESSAGE_ALERT);
        p.pathDesNotAvailableShown = 1;
    } else if (p.pathDesNotAvailableShown && plan.descentStartFound) {
        dropMessage(MSG_PATH_DES_NA);
        p.pathDesNotAvailableShown = 0;
    }
}

void Fms::vnavSpeedDescent(VnavTick& t) {
    VnavPath& r = *t.r;
    const PerfData& p = *t.p;
    const FlightPlan& plan = *t.plan;
    const std::int32_t e = plan.descentStartFound && plan.descentStartIndex < plan.legCount()
                               ? plan.legs[plan.descentStartIndex].vnav.altitude
                               : plan.dest.elevation + 1000;
    const double from = vnavDescentSearchStart(plan, t.tod);
    double distance = 0;
    int leg = 0;
    r.descentConstraintFound = plan.findLegAtDistance(from, plan.totalDistance, distance, leg, 0);
    r.descentConstraintDistance = distance;
    r.descentConstraintLeg = leg;
    if (r.descentConstraintFound) {
        const FlightPlanLeg& c = plan.legs[leg];
        const double toFix = gcDistance(fmsPosition.latitude, fmsPosition.longitude, c.wpt.latitude, c.wpt.longitude);
        r.requiredPathAngle = flightPathAngle(float(t.altitude), float(c.vnav.altitude), float(toFix));
        r.requiredVerticalSpeed = -std::tan(r.requiredPathAngle / VNAV_DEGREES_PER_RADIAN) * t.horizontalSpeed;
        descentConstraintExcessFrom(r.descentConstraintExcess, c.vnav);
    }
    if (p.descentPhase) {
        std::int32_t target = e;
        // The descent's search above, whose phase searches alike.
        if (r.descentConstraintFound) {
            const VnavRecord& v = plan.legs[r.descentConstraintLeg].vnav;
            target = v.altitudeType == ALTITUDE_AT_OR_BELOW ? std::min(v.altitude, e) : v.altitude;
        }
        target = std::max(target, e);
        r.targetAltitude = target;
        vnavPhaseOrMcpRule(t, target, 2, {2, 5, 6});
        if (r.phase == 5 || r.phase == 6) r.phase = 2;
    }
}

void Fms::vnavPathDescentPhase(VnavTick& t, std::int32_t target) {
    VnavPath& r = *t.r;
    const PerfData& p = *t.p;
    const FlightPlan& plan = *t.plan;
    const FlightPlanLeg& a = plan.legs[plan.activeLegIndex];
    const bool approach = a.trmLeg.procKind == PROC_FINAL_APPROACH;
    if (!approach && plan.descentStartFound) target = std::max(target, plan.legs[plan.descentStartIndex].vnav.altitude);
    r.targetAltitude = target;
    const std::int32_t above = p.descendNow ? 5 : 6;
    if (vnavPhaseNeedsEvaluation(r.phase, target, r.previousTargetAltitude, t.altitude, {2, 5, 6})) {
        r.phase = vnavEvaluatePhase(t.altitude, target, above);
    } else if (r.phase == 1) {
        vnavSetPhaseFromMcp(t, std::int32_t(t.mcp) / 100 >= target / 100,
                            std::min(double(t.mcp), double(target)));
    } else if (r.phase == 2 || r.phase == 5 || r.phase == 6) {
        bool captured = false;
        if (!approach) {
            const double altitude = std::max(double(t.mcp), double(target));
            captured = std::int32_t(t.mcp) / 100 <= target / 100 ? vnavWithinLevelOff(t, altitude)
                                                                  : vnavWithinCapture(altitude);
        } else {
            captured = vnavWithinCapture(target);
            if (!captured && target <= t.mcp) {
                const bool mcpJustSet =
                    autopilot && elapsedMs(g_aircraft->getTime(), autopilot->mcpAltitudeChangeTime) < 1500;
                // VNAV levels off at an MCP altitude below the aircraft on
                // the approach too. Captured only while 250 ft or more above
                // it, it was passed wherever the capture range reaches less
                // far: on a path below 1500 fpm, and where a new target came
                // with the aircraft less than 250 ft above it.
                const bool mcpBelowInVnav = t.pitchAtStart == PITCH_VNAV && t.altitude > t.mcp;
                if (mcpBelowInVnav || t.altitude >= t.mcp + MCP_WELL_ABOVE || mcpJustSet)
                    captured = vnavWithinCapture(t.mcp);
            }
        }
        if (captured) vnavCaptured(t, std::int32_t(t.mcp) / 100 <= target / 100);
    }
    if (r.phase == 2) r.phase = 6;
}

void Fms::vnavEndMessages(VnavTick& t) {
    if (!t.active || autopilotPitchMode(g_aircraft) != PITCH_VNAV) return;
    VnavPath& r = *t.r;
    PerfData& p = *t.p;
    const double target = r.targetIsCas ? double(r.targetCas) : casFromMach(r.targetMach, t.altitude);
    const double ias = indicatedAirspeed(g_aircraft);
    const double maxSpeed = maxOperatingSpeed(g_aircraft);
    // Far above the path, the path law regains it only so fast: where the
    // next constraint comes first, that is said as well. Told by the angle
    // alone, a late descent 3000 ft high crossed SOVIL's ceiling without a
    // word.
    const bool pathDescent = p.descentPhase && t.plan->descentStartFound;
    const Autopilot* ap = g_aircraft ? g_aircraft->autopilot() : nullptr;
    double regainNm = pathDescent && ap && r.phase == 6
                          ? ap->pathRegainNm(r.verticalDeviation, gpsGroundSpeed(g_aircraft), r.pathAngle)
                          : 0;
    // The slowdown still ahead, flown at its own rates, closes none of it.
    if (regainNm > 0 && p.descentRestrictionSpeed > 0 && ias > p.descentRestrictionSpeed &&
        t.altitude > p.descentRestrictionAltitude + RESTRICTION_ZONE_FT &&
        perf.slowdownLeg[0] >= t.plan->activeLegIndex)
        regainNm += perf.restrictionSlowdown(false).length;
    const bool beforeRegain = regainNm > 0 && r.constraintDistance < regainNm;
    const bool wellAfterRegain = regainNm == 0 || r.constraintDistance > regainNm + REGAIN_AGAIN_NM;
    // Idle with the speed up to where drag is asked for regains the path
    // only so fast: short of it, the crew is asked for the drag that does.
    // Left to the speed alone, the path laid again 2,000 ft under the
    // aircraft by a deleted constraint was flown 1,300 ft above to the
    // next one, the target held.
    const bool dragForThePath = beforeRegain && r.constraintDistance > UNACHIEVABLE_MIN_DISTANCE;
    if (!p.dragRequiredShown && (ias >= target + 10.0 || ias + 5.0 >= maxSpeed || dragForThePath) &&
        (r.phase == 5 || r.phase == 6)) {
        postMessage(MSG_DRAG_REQUIRED, MESSAGE_ADVISORY);
        p.dragRequiredShown = 1;
    } else if (p.dragRequiredShown && ias < target + 8.0 && ias + 7.0 < maxSpeed && wellAfterRegain) {
        p.dragRequiredShown = 0;
        dropMessage(MSG_DRAG_REQUIRED);
    }
    if (pathDescent) {
        if (!p.desPathUnachievableShown && (r.requiredPathAngle > UNACHIEVABLE_ANGLE || beforeRegain) &&
            r.constraintDistance > UNACHIEVABLE_MIN_DISTANCE) {
            postMessage(MSG_DES_PATH_UNACHIEVABLE, MESSAGE_ADVISORY);
            p.desPathUnachievableShown = 1;
        } else if ((r.requiredPathAngle < ACHIEVABLE_ANGLE && wellAfterRegain) ||
                   r.constraintDistance <= UNACHIEVABLE_MIN_DISTANCE) {
            p.desPathUnachievableShown = 0;
            dropMessage(MSG_DES_PATH_UNACHIEVABLE);
        }
    }
}

void Fms::updateVnav(bool modified) {
    VnavTick t;
    t.active = !modified;
    t.r = modified ? &modVnav : &actVnav;
    t.p = &perfData(modified);
    t.plan = &plan(modified);
    VnavPath& r = *t.r;
    PerfData& p = *t.p;
    FlightPlan& fpl = *t.plan;

    if (!powered || !FmsPerf::isPredictable(fpl) || !fmsPosition.valid || fpl.activeLegIndex < 0 ||
        fpl.activeLegIndex >= fpl.legCount() || !p.isDataComplete() || !routeReady) {
        r.reset();
        return;
    }

    // The last computation's: a reset record has measured none.
    const std::int32_t previousDeviation =
        r.computed && p.descentPhase && p.pathDescentInEffect ? r.verticalDeviation : VNAV_DEVIATION_UNKNOWN;
    r.constraintDistance = 0;
    r.distanceToTod = 0;
    r.previousTargetAltitude = r.targetAltitude;
    r.previousPhase = r.phase;
    r.computed = 1;
    r.climbConstraintExcess = 0;
    r.verticalDeviation = 0;
    t.pitchAtStart = autopilotPitchMode(g_aircraft);
    t.altitude = baroAltitude(g_aircraft);
    t.horizontalSpeed = knotsToFeetPerMinute(gpsGroundSpeed(g_aircraft));
    t.along = vnavAlongTrack(fpl);
    t.mcp = autopilotMcpAltitude(g_aircraft);
    t.onGround = isOnGround(g_aircraft);
    t.sinceLiftOffMs = elapsedMs(g_aircraft->getTime(), liftOffTime(g_aircraft));
    t.toc = p.summaries[0].topOfClimb.distance;
    t.tod = p.summaries[0].topOfDescent.distance;
    computeVnavTargetSpeed(modified);
    r.flightPathAngle = t.horizontalSpeed < 5.0
                            ? 0.0
                            : std::atan(irs1VerticalSpeed(g_aircraft) / t.horizontalSpeed) * VNAV_DEGREES_PER_RADIAN;

    if (t.active && t.pitchAtStart == PITCH_VNAV && !messages.empty() &&
        messages.back().text == MSG_VNAV_DISCONNECT)
        dropMessage(MSG_VNAV_DISCONNECT);

    if (p.cruisePhase && !p.cruiseClimbActive) {
        if (!p.descentPhase || p.cruiseDescentActive) vnavCruiseStep(t);
    } else {
        vnavClimbStep(t);
    }

    if (p.cruisePhase) {
        r.requiredVerticalSpeed = 0;
        if (t.active && p.descentPhase && pauseAtTod && !todPauseDone) vnavPauseAtTod();
        if (t.active && p.descentPhase) vnavPathDescentAvailability(t);
        if (p.pathDescentInEffect && p.descentPhase && !fpl.descentStartFound) {
            p.pathDescentInEffect = 0;
            return;
        }
        if (vnavThrustChangeAllowed(t) && p.descentPhase && thrustLimits.mode != THRUST_MODE_CRZ &&
            radioAltitude(g_aircraft) > DESCENT_CRZ_THRUST_RADIO)
            thrustLimits.mode = THRUST_MODE_CRZ;
        if (!p.pathDescentInEffect) {
            vnavSpeedDescent(t);
        } else {
            const std::int32_t target = computeVnavDescentPath(modified, r.targetAltitude, previousDeviation);
            if (p.descentPhase) vnavPathDescentPhase(t, target);
        }
    }
    vnavEndMessages(t);
    if (p.descentPhase) p.pathDescentInEffect = p.pathDescentSelected && fpl.descentStartFound;
}
