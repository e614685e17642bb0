// Speed on pitch: level change, VNAV, the takeoff's TO/GA and the go-arounds
// fly an airspeed with the elevator for all or part of the time.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "core/RestrictionSlowdown.h"
#include "core/Units.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesPfd.h"
#include "nav/FlightPlan.h"

namespace {

constexpr std::int32_t LIFT_OFF_THRUST_DELAY_MS = 150000;

// The path law's correction closes the vertical deviation at no more than
// this, fpm per foot: a 12 s time constant, about critically damped with the
// V/S law's answer to a change of a few hundred fpm (some 3 s).
constexpr double PATH_DEVIATION_GAIN = 5.0;
// Nor, within the margin of the path, does it steepen the descent by more
// than this share of the path's own rate: a deviation left at a constraint or
// a change of the path's angle is closed without a dive that outruns the
// speed. At 0.3 the V/S law's lag took it to 1.4 times the path's rate 300 ft
// above the path.
constexpr double PATH_STEEPENING_SHARE = 0.22;
// Above the path by more than the margin (ft) the A/T keeps idle, and the
// cap opens with the height beyond it to the correction's own limit, so that
// a late descent regains the path: capped at the share, one held up 3000 ft
// above it descended at 1.2 times the path's rate and crossed two
// constraints 2000 and 800 ft high. The cap has closed this far above the
// margin (ft), where the V/S law, some 4 s behind its command, reaches the
// share as the margin is entered.
constexpr double PATH_MARGIN_FT = 300;
constexpr double PATH_SETTLING_FT = 200;
// The steeper descent gives the speed room over the target up to where
// DRAG REQUIRED shows (10 kt), and none at this many kt over it: where idle
// cannot hold the speed the crew is asked for drag, not the path given up.
constexpr double PATH_SPEED_ROOM_KT = 10;
constexpr double PATH_SPEED_CLOSED_KT = 14;
// The last of the deviation, closed at the correction's own gain, and the
// pitch-over, minutes.
constexpr double PATH_TAIL_MIN = 0.6;
// The nominal rate follows a change of the path's angle over this time
// constant, s: stepped at a fix by 260 fpm, the V/S law's overshoot made the
// pitch swing a third time within the minute.
constexpr double PATH_ANGLE_BLEND_S = 3;
// Where the path levels off at an at-or-below constraint's ceiling, VNAV
// flies CEILING_LEAD_FT under the path from CEILING_FULL_NM before the fix,
// blended in over CEILING_BLEND_NM before that, and levels off
// CEILING_HOLD_FT under the ceiling, back at it over CEILING_REJOIN_NM past
// the fix. Flown on the path, the capture from its range (some 200 ft above
// at 2000 fpm, 0.7 NM out) straddled the corner and crossed SOVIL's 15000 ft
// 40 ft high; the capture's own last feet, never quite flown, crossed it a
// few feet high from under the path too. The path levels there when the
// next fix lies at least CEILING_LEVEL_FT less far below than its angle
// descends over its leg. Through a ceiling the path passes on down from,
// VNAV flies CEILING_PASS_FT under the path about the fix: on it, the
// tracking's few feet and the fix passed 0.03 NM abeam crossed SOVIL up to
// 8 ft high; at 50 ft the pitch swung a third time within the minute in a
// descent entered under the path.
constexpr double CEILING_LEAD_FT = 150;
constexpr double CEILING_PASS_FT = 30;
constexpr double CEILING_FULL_NM = 2;
constexpr double CEILING_BLEND_NM = 3;
constexpr double CEILING_HOLD_FT = 50;
constexpr double CEILING_REJOIN_NM = 2;
constexpr double CEILING_MET_FT = 50;
constexpr double CEILING_LEVEL_FT = 200;
constexpr double PATH_SHALLOWEST_FPM = -1000.0;
constexpr double RESTRICTION_LEVEL_OFF_FT = 100.0;
constexpr double DECELERATION_AGAIN_KT = 10.0;  // over the restriction's speed
// The speed change VNAV's speed descent asks for at most, kt over the
// speed predictor's lead (the level change's own asks 7).
constexpr double SPEED_DESCENT_GAIN_KT = 2.0;

// With an engine out the speed-on-pitch law's fixed climb rates are flown
// whole only this far above its speed floor, kt, and not at all at it.
constexpr double ENGINE_OUT_SPEED_BAND = 10.0;
// Below its target an engine-out climb asks for the whole speed change from
// this climb rate up, fpm, and for less the less it climbs.
constexpr double ENGINE_OUT_ACCELERATION_FPM = 1000.0;

// On the path, FMC SPD gives the thrust back to idle (RETARD) once the
// airspeed is this far over the target, as the deceleration segment does.
constexpr double PATH_IDLE_AGAIN_KT = 5.0;
// On the path at idle the A/T adds thrust (FMC SPD) this far under the
// target, or this far under the flaps' manoeuvring speed where that is
// higher, kt.
constexpr double PATH_THRUST_WINDOW_KT = 15.0;
constexpr double PATH_FLOOR_LEAD_KT = 1.0;
// Nor does FMC SPD add thrust on the path this long before a speed
// constraint's deceleration takes the target below the speed, s.
constexpr double SLOWDOWN_LEAD_S = 90;

// Once level, a go-around's capture gains the go-around's speed with the
// A/T's target at most this far ahead of the speed, kt: some 0.2 kt a
// second, which the altitude hold follows within 50 ft with the flaps out.
constexpr float GO_AROUND_LEVEL_SPEED_LEAD = 5;

// A go-around's attitude phase hands over to its speed phase, the sink
// stopped, this near its floor, kt.
constexpr float GO_AROUND_FLOOR_LEAD_KT = 2;
// On one engine the speed phase takes the sink's arrest from this, fpm.
constexpr double GO_AROUND_ARREST_LEAD_FPM = 300;

}  // namespace

void Autopilot::resetSpeedOnPitch() {
    const float present = presentPitchLimited();
    vsController.reset(present);
    lvlChgController.reset(present);
    lvlChgAccController.integral = 0;
}

void Autopilot::flySpeedOnPitch(float target) {
    const auto lock = locked();
    const float v = indicatedAirspeed(aircraft);
    const double upper = atArmed ? currentMaxSpeed(aircraft) : maxOperatingSpeed(aircraft);
    // A go-around climbs away whatever the MCP altitude. Begun above it, the
    // law flew towards it at go-around thrust, the descent's branches and
    // the capture's loss undoing each other every frame, and the speed ran
    // to 290 kt with the flaps at 15. An MCP altitude near enough is
    // captured as in any climb (ALT ACQ).
    const bool goAround = goAroundClimb();
    const bool climb = goAround || climbing();
    const bool descend = !goAround && descending();
    const bool engineOut = !onGround && (!isEngineBurning(aircraft, 1) || !isEngineBurning(aircraft, 2));
    const double floor = speedOnPitchFloor(climb);
    const double t = clampBetween(floor, upper - 2, double(target));
    const double p = lvlChgCasPredictor.update(frameSeconds, v);
    double a = lvlChgClimbAccelerateFpm;
    if (altitude > 30000)
        a *= 0.5;
    else if (altitude > 15000)
        a *= 0.75;
    const double d = lvlChgDescentDecelerateFpm;
    const double vs = irs1VerticalSpeed(aircraft);

    if (isAtArmed()) {
        if (climb && atMode != AT_N1) {
            if (elapsedMs(now(), liftOffTime(aircraft)) >= LIFT_OFF_THRUST_DELAY_MS || atMode == AT_MCP_SPD ||
                atMode == AT_FMC_SPD)
                setAtMode(AT_N1);
        } else if (descend && atMode != AT_RETARD && atMode != AT_ARM) {
            setAtMode(AT_RETARD);
        }
    }

    // The climb rate the speed allows an engine-out climb: none at the floor.
    const auto climbRate = [&](double rate) {
        if (!engineOut) return rate;
        return std::min(rate, a * std::clamp((p - floor) / ENGINE_OUT_SPEED_BAND, 0.0, 1.0));
    };
    if (!lvlChgSpeedCaptured) {
        bool capture = false;
        if (climb && vs < a / 8) {
            flyVerticalSpeed(float(climbRate(a / 3)));
            return;
        } else if (descend && vs > d / 8) {
            flyVerticalSpeed(float(d / 3));
            return;
        } else if (std::fabs(p - t) <= lvlChgCaptureCasDiff && !(engineOut && climb && p < floor)) {
            capture = true;
        } else if (p < t && climb && vs <= a && (!engineOut || p >= floor)) {
            capture = true;
        } else if (p > t && descend && vs >= d) {
            capture = true;
        } else if (p < t && climb) {
            flyVerticalSpeed(float(climbRate(a)));
            return;
        } else if (p > t && descend) {
            flyVerticalSpeed(float(d));
            return;
        }
        if (capture) {
            lvlChgSpeedCaptured = true;
            lvlChgController.reset(presentPitchLimited());
            lvlChgAccController.integral = 0;
            lvlChgCasPredictor.lastInput = v;
        }
    }

    // One engine's climb at the speed is what it is: slow, it keeps the
    // capture; and far below its target too, the speed law gaining the speed
    // (its capture lost every frame, the pitch was held where one engine
    // climbed at a speed between the floor and the target, for good).
    const bool engineOutClimbBelow = engineOut && climb && v < t && p >= floor;
    if ((std::fabs(v - t) > lvlChgLooseCasDiff && !engineOutClimbBelow) || (climb && vs < a / 2 && !engineOut) ||
        (descend && vs > d / 2)) {
        lvlChgSpeedCaptured = false;
        vsPredictor.lastInput = vs;
        vsController.reset(presentPitchLimited());
    }

    // The speed law, softer in steep descents and after an airspeed jump.
    const double gain = lvlChgController.kp;
    if (descend && vs < -500) lvlChgController.kp *= 0.5 + 0.5 * (1 - std::min(std::fabs(vs) - 500, 2000.0) / 2000);
    double c = lvlChgAccController.update(frameSeconds, p, t, 0, 1, 1);
    // With an engine out a climb gains speed with the climb it gives up,
    // never with a descent: the speed change asked for shrinks with the
    // climb rate, to none level, and to a slowdown as the aircraft sinks,
    // which fades to none at the floor; below it the whole change again.
    // (Held at its speed once level, a clean climb at FL100 for 300 kt
    // sank at 65 fpm into a long turn: one engine could not hold 288 kt
    // level at 24 degrees of bank.)
    if (engineOut && climb) {
        const double share = std::max(std::clamp(vs / ENGINE_OUT_ACCELERATION_FPM, -1.0, 1.0),
                                      std::clamp((floor - p) / ENGINE_OUT_SPEED_BAND, -1.0, 1.0));
        c = std::min(c, lvlChgAccController.maxOutput * share);
    }
    if (airspeedJumpFlag) lvlChgController.kp *= 0.5;
    lvlChgController.update(frameSeconds, p - v, c, 1, 1);
    lvlChgController.kp = gain;
    pitchCommand = float(clampBetween(pitchUpLimit, pitchDownLimit, lvlChgController.output + speedBrakePitch()));
    driveElevator(cmdEngaged() && elevatorFlown());
    updatePitchCommandRateLimited(pitchCommand);
}

// With an engine out a climb puts the speed first: never slower than V2
// with the flaps out, nor than the minimum manoeuvre speed + 5 clean, the
// climb rate given up for it. Climbing at the fixed rates whatever the
// speed, one engine fell below V2 after takeoff and stalled in a go-around.
// In a go-around its own floor, the speed it began at, stands for V2: below
// V2 from VREF + 4 the law commanded no climb, and the aircraft sank from
// 200 ft to 58 ft.
double Autopilot::speedOnPitchFloor(bool climb) const {
    const bool engineOut = !onGround && (!isEngineBurning(aircraft, 1) || !isEngineBurning(aircraft, 2));
    double floor = minManoeuvreSpeed(aircraft) + MANOEUVRE_MARGIN_KT;
    if (engineOut && climb && flapAngle(aircraft) > 0)
        floor = std::max(floor, goAroundClimb() ? double(togaSpeedTarget) : double(fmsTakeoffSpeeds(aircraft).v2));
    return floor;
}

// A go-around's climb: its own modes, or the level change an engine-out
// go-around becomes with CMD (togaFlag3) until the MCP altitude is set anew.
bool Autopilot::goAroundClimb() const {
    return (pitchMode >= PITCH_GO_AROUND_CMD && pitchMode <= PITCH_GO_AROUND_ENGINE_OUT) ||
           (togaFlag3 && pitchMode == PITCH_LVL_CHG);
}

void Autopilot::flyLevelChange() {
    const auto lock = locked();
    if (togaFlag3 && !togaFlag1) {
        // The go-around's attitude phase, the elevator driven.
        const bool engineOut = !isEngineBurning(aircraft, 1) || !isEngineBurning(aircraft, 2);
        resetSpeedOnPitch();
        climbThresholdWatch(engineOut ? 600 : 1000);
        setPitchCommandLimited(engineOut ? GO_AROUND_ENGINE_OUT_PITCH : GO_AROUND_PITCH);
        driveElevator(cmdEngaged() && elevatorFlown());
        updatePitchCommandRateLimited(pitchCommand);
        return;
    }
    if (!machSelected) {
        if (machChangeoverPending && adcMachFromCas(aircraft, mcpIas) >= 0.6)
            toggleIasMach();
        else if (previousAltitude < 26100 && altitude >= 26100)
            machChangeoverPending = true;
    } else if (previousAltitude > 26000 && altitude <= 26000) {
        toggleIasMach();
    }
    flySpeedOnPitch(mcpIas);
}

void Autopilot::requestAtUnlessHeld(int mode) {
    if (atArmed && atMode != mode && !(vnavFlag && atMode == AT_ARM)) setAtMode(mode);
}

void Autopilot::requestRetardUnlessIdle() {
    if (atArmed && atMode != AT_ARM && atMode != AT_RETARD) setAtMode(AT_RETARD);
}

void Autopilot::overspeedCheck() {
    const float v = indicatedAirspeed(aircraft);
    double limit = std::trunc(highSpeedBuffet(aircraft, grossWeight(aircraft), altitude));
    const PerfGuidanceValues r = fmsPerfValues(aircraft);
    // The level deceleration at the restriction's altitude settles a few
    // tens of feet below it: that is no flight below it at speed.
    if (r.restrictionSpeed > 0 && altitude < r.restrictionAltitude - RESTRICTION_LEVEL_OFF_FT) limit = r.restrictionSpeed;
    if (v > limit + 15) {
        postFmsMessage(aircraft, "OVERSPEED DISCONNECT", 2);
        setPitchMode(PITCH_LVL_CHG);
    }
}

double Autopilot::decelerationSegmentRate(const PerfGuidanceValues& r) const {
    return slowdownRate(altitude, r.restrictionAltitude);
}

void Autopilot::flyDecelerationSegment(const PerfGuidanceValues& r) { flyVerticalSpeed(float(decelerationSegmentRate(r))); }

void Autopilot::flyVnav() {
    const auto lock = locked();
    const VnavPathValues f = fmsVnavPath(aircraft);
    const PerfGuidanceValues r = fmsPerfValues(aircraft);
    const float v = indicatedAirspeed(aircraft);
    const double vs = irs1VerticalSpeed(aircraft);

    const float target = float(f.targetAltitude);
    const bool beyondMcp = f.targetAltitude != vnavLastTargetAltitude &&
                           ((target > altitude + 200 && mcpAltitude - 200 < altitude) ||
                            (target < altitude - 200 && altitude < mcpAltitude + 200));
    if (!f.valid || beyondMcp) {
        postFmsMessage(aircraft, "VNAV DISCONNECT", 2);
        // The FMS takes the new target's phase in the same computation that
        // brings it: levelling off at the MCP altitude on an AT fix's, the
        // aircraft was capturing it or level there until then, and goes on
        // so, not left without a pitch mode.
        if (f.phase == VNAV_LEVEL || f.previousPhase == VNAV_LEVEL)
            setPitchMode(std::fabs(mcpAltitude - target) < 50 ? PITCH_ALT_HOLD_CAPTURED : PITCH_ALT_HOLD);
        else if (f.previousPhase == VNAV_CAPTURE && isAltitudeWithinCapture(mcpAltitude))
            setPitchMode(PITCH_ALT_ACQ);
        else
            setPitchMode(PITCH_NONE);
        return;
    }

    vnavLastTargetAltitude = f.targetAltitude;
    if (f.phase != f.previousPhase) {
        altController.integral = 0;
        vnavController.integral = 0;
        pathAngleFollowed = NAN;
        resetSpeedOnPitch();
        lvlChgCasPredictor.lastInput = v;
        vsPredictor.lastInput = vs;
        vnavFlag = false;
        const bool speedPhase = f.phase == VNAV_CLIMB || f.phase == VNAV_DESCENT_ON_SPEED;
        const bool wasSpeedPhase = f.previousPhase == VNAV_CLIMB || f.previousPhase == VNAV_DESCENT_ON_SPEED;
        if (speedPhase != wasSpeedPhase) pitchModeChangeTime = now();
    }

    // The go-around's capture keeps the go-around's speed.
    const double s = flysGoAroundCapture(f) ? double(mcpIas)
                     : f.targetIsCas        ? double(f.targetCas)
                                            : adcCasFromMachAt(f.targetMach, altitude);
    setMcpIas(truncateToInt32(s));

    // On the path below the restriction's altitude the aircraft has slowed
    // down to its speed once: a path steeper than idle gains a knot or two
    // again, and levelling off for each gave a pitch swing every half minute.
    // The segment comes back where DRAG REQUIRED does.
    const bool slowedOnThePath =
        f.phase == VNAV_PATH && !f.decelerating && altitude < r.restrictionAltitude - RESTRICTION_LEVEL_OFF_FT;
    const bool decelerationSegment =
        altitude <= r.restrictionAltitude + RESTRICTION_ZONE_FT && r.restrictionSpeed != 0 &&
        smoothedAirspeed(aircraft) > r.restrictionSpeed + (slowedOnThePath ? DECELERATION_AGAIN_KT : 2);

    switch (f.phase) {
        case VNAV_CLIMB:
            flySpeedOnPitch(float(s));
            requestAtUnlessHeld(AT_N1);
            break;
        case VNAV_DESCENT_ON_SPEED:
            if (decelerationSegment) {
                if (!f.decelerating) {
                    vsController.reset(presentPitchLimited());
                    altController.integral = 0;
                }
                requestRetardUnlessIdle();
                flyDecelerationSegment(r);
                setFmsVnavDecelerating(aircraft, true);
            } else {
                if (f.decelerating) {
                    lvlChgAccController.integral = 0;
                    lvlChgController.reset(presentPitchLimited());
                    lvlChgCasPredictor.lastInput = v;
                }
                // At idle the speed is gained by diving: after a level-off
                // at a constraint the law's full demand took the descent
                // to twice the path's rate. VNAV's own descent gains it
                // more gently.
                const double fullDemand = lvlChgAccController.maxOutput;
                lvlChgAccController.maxOutput = std::min(fullDemand, SPEED_DESCENT_GAIN_KT);
                flySpeedOnPitch(float(s));
                lvlChgAccController.maxOutput = fullDemand;
                requestRetardUnlessIdle();
                setFmsVnavDecelerating(aircraft, false);
            }
            break;
        case VNAV_CAPTURE:
            targetAltitude = target;
            flyAltitudeAcquire(target - float(ceilingHold(f)));
            // A go-around handed to VNAV's capture keeps its thrust until its
            // sink is stopped: VNAV pressed with TO/GA took the A/T to FMC
            // SPD from the approach's thrust, capped at the speed of the
            // moment, and the aircraft sank on for 10 s and 78 ft, 3 kt
            // below the speed the go-around began at.
            if (!(atMode == AT_GA && goAroundCapture.altitude != 0 && vs < 0)) requestSpeedThrust(s);
            break;
        case VNAV_LEVEL:
            targetAltitude = target;
            flyAltitudeHold(target - float(ceilingHold(f)), false);
            requestSpeedThrust(s);
            break;
        case VNAV_TOWARD_PATH: {
            flyVerticalSpeed(-1000);
            requestAtUnlessHeld(AT_FMC_SPD);
            const FlightPlan* plan = fmsActivePlan(aircraft);
            if (r.desPageFlag && plan && plan->descentStartFound) {
                const int l = plan->nextAtConstraintLeg();
                if (l >= 0 && l < plan->legCount() && plan->legs[l].vnav.pathAngle <= f.pathAngle &&
                    f.verticalDeviation > 0)
                    setFmsVnavPhase(aircraft, VNAV_PATH);
            }
            overspeedCheck();
            break;
        }
        case VNAV_PATH:
            flyVnavPath(f, r, s, decelerationSegment);
            overspeedCheck();
            break;
        default: break;
    }
}

// On the path: the nominal rate of the line VERT DEV is measured against,
// or else of the next AT constraint's angle, corrected toward the path's own
// rate, never shallower than 1000 fpm down but on the final approach. fpm.
// Where a constraint between
// lays the path steeper (SOVIL's at or below 15000 ft at 2.98 degrees before
// an AT fix's 2.75), the next AT constraint's angle fell short of the line's
// by some 100 fpm, and the correction, held to the deviation, made it up only
// 30 to 50 ft above the path. Where the line's angle changes at a fix the
// nominal rate follows it over PATH_ANGLE_BLEND_S, not in a step.
double Autopilot::pathRate(const VnavPathValues& f, double targetSpeed) {
    const FlightPlan* plan = fmsActivePlan(aircraft);
    double angle = 0;
    if (std::isfinite(f.deviationAngle)) {
        angle = f.deviationAngle;
    } else if (plan) {
        const int l = plan->nextAtConstraintLeg();
        if (l >= 0 && l < plan->legCount()) angle = plan->legs[l].vnav.pathAngle;
    }
    if (!std::isfinite(pathAngleFollowed) || !(frameSeconds > 0))
        pathAngleFollowed = angle;
    else
        pathAngleFollowed += (angle - pathAngleFollowed) * std::min(frameSeconds / PATH_ANGLE_BLEND_S, 1.0);
    angle = pathAngleFollowed;
    const double g = knotsToFeetPerMinute(gpsGroundSpeed(aircraft));
    const CeilingLead lead = ceilingLead();
    const double nominal = g * std::tan(-angle * RADIANS_PER_DEGREE) + lead.fpm;
    double correction = vnavController.update(frameSeconds, f.pathVerticalSpeed - nominal, 0, 0, 1, 1);
    // The rates' difference is the deviation over the distance left to the
    // path's end, so its gain on the deviation grows as that end nears; and
    // where the path's angle is not the next constraint's it is not 0 on the
    // path. Either way the correction ran to its limits: a dive from the top
    // of descent, swings about the path. It asks no more than closes the
    // deviation at a pace the V/S law follows, and nothing on the path.
    // The deviation closed is the one left once the V/S law has caught up
    // with its command, its lag on at the rate flown beside the path's:
    // pitched over into the final approach's path 30 ft above it off a
    // level, the correction held to the deviation of the moment, the V/S law
    // ran 250 fpm past the command as it shallowed, and the descent reached
    // 1.41 times the path's rate.
    const double above = f.verticalDeviation + lead.feet;
    const double ahead =
        above + verticalSpeedLagSeconds() / 60 * (irs1VerticalSpeed(aircraft) - nominal);
    correction = std::clamp(correction, -PATH_DEVIATION_GAIN * std::max(ahead, 0.0),
                            PATH_DEVIATION_GAIN * std::max(-ahead, 0.0));
    // On the final approach's legs never shallower than 1000 fpm down flew
    // their 3 degrees at 150 kt (844 fpm) at 1036, ever further below the
    // path, and their AT fixes came to be levelled at from below: there the
    // path's own rate is flown, under it shallower by no more than the
    // share it may steepen by above it (free to level, it levelled 200 ft
    // under the path and swung its pitch), and the floor comes back over the
    // margin above it, where it brought the aircraft down onto the glide
    // slope from above. The share it may steepen by is of that rate too: of
    // the floor, it let a 750 fpm path be flown at 1.44 times its rate.
    const bool finalApproach = plan && plan->activeLegIndex >= 0 && plan->activeLegIndex < plan->legCount() &&
                               plan->legs[std::size_t(plan->activeLegIndex)].trmLeg.procKind == PROC_FINAL_APPROACH;
    const double onPath =
        -PATH_STEEPENING_SHARE * std::min(nominal, finalApproach ? 0.0 : PATH_SHALLOWEST_FPM);
    correction = std::max(correction, -steepening(above, onPath, targetSpeed));
    const double underThePath = (1 - PATH_STEEPENING_SHARE) * std::min(nominal, 0.0);
    const double shallowest =
        finalApproach ? underThePath + (PATH_SHALLOWEST_FPM - underThePath) *
                                           smoothStep(f.verticalDeviation / PATH_MARGIN_FT, 0, 1)
                      : PATH_SHALLOWEST_FPM;
    return std::min(nominal + correction, shallowest);
}

// How much steeper than the path's rate the path law descends at most, fpm:
// the share on the path and within its margin (onPath), the correction's own
// limit high above it, and between them the rate from which the descent
// comes back to the share at a steady pace, the V/S law's lag ahead of the
// margin (PATH_SETTLING_FT): closed from 1000 ft above the path to 500 ft,
// the steepening left 0.22 times the path's rate with SOVIL 30 s away and a
// late descent crossed it 260 ft high; closed at the deviation's gain down
// to the margin, the V/S law's lag entered the margin at 1.6 to 1.9 times
// the path's rate. The speed closes it, over the target, towards where DRAG
// REQUIRED asks for drag.
double Autopilot::steepening(double above, double onPath, double targetSpeed) const {
    const double full = std::max(-vnavController.minOutput, onPath);
    const double span = std::max(full - onPath, 1.0);
    const double beyond = std::max(above - PATH_MARGIN_FT - PATH_SETTLING_FT, 0.0);
    // The height left is closed at the whole steepening, the on-path share
    // with it: the extra rate that comes back at a steady pace over it
    // solves e^2 + 2 onPath e = k span beyond. Without the on-path share's
    // own closing the pace grew without bound as the margin neared (to 500
    // fpm a second in a late descent), the V/S law fell 1,100 fpm behind and
    // entered the margin at 1.44 times the path's rate.
    const double extra = std::sqrt(onPath * onPath + PATH_DEVIATION_GAIN * span * beyond) - onPath;
    const double height = std::min(extra / span, 1.0);
    const double over = indicatedAirspeed(aircraft) - targetSpeed;
    const double speed = smoothStep((PATH_SPEED_CLOSED_KT - over) / (PATH_SPEED_CLOSED_KT - PATH_SPEED_ROOM_KT), 0, 1);
    return onPath + span * height * speed;
}

// Whether the path levels off at the leg's at-or-below constraint: it meets
// the ceiling there, and the next fix lies less far below than the next
// leg's angle descends over it.
bool Autopilot::levelsAtCeiling(int leg) const {
    const FlightPlan* plan = fmsActivePlan(aircraft);
    if (!plan || leg < 0 || leg + 1 >= plan->legCount()) return false;
    const VnavRecord& v = plan->legs[std::size_t(leg)].vnav;
    if (!v.altitudeValid || v.altitudeType != ALTITUDE_AT_OR_BELOW) return false;
    if (v.predictedAltitude < v.altitude - CEILING_MET_FT) return false;
    const FlightPlanLeg& next = plan->legs[std::size_t(leg) + 1];
    if (next.vnav.predictedAltitude < 1 || !(next.distance > 0)) return false;
    const double descends = next.distance * FEET_PER_NM * std::tan(next.vnav.pathAngle * RADIANS_PER_DEGREE);
    return v.altitude - next.vnav.predictedAltitude < descends - CEILING_LEVEL_FT;
}

// How far under the path VNAV flies about a ceiling the path meets, ft, and
// the rate that line descends at beside the path's, fpm, smooth in the
// distance: before one it levels off at, CEILING_LEAD_FT; about one it
// passes through, CEILING_PASS_FT, back on the path over CEILING_BLEND_NM
// past it.
Autopilot::CeilingLead Autopilot::ceilingLead() const {
    const FlightPlan* plan = fmsActivePlan(aircraft);
    if (!plan) return {};
    const LnavState lnav = fmsLnav(aircraft);
    const double closing = gpsGroundSpeed(aircraft) / 60 / CEILING_BLEND_NM;  // of the blend a minute
    const auto met = [&](int leg) {
        if (leg < 0 || leg >= plan->legCount()) return false;
        const VnavRecord& v = plan->legs[std::size_t(leg)].vnav;
        return v.altitudeValid && v.altitudeType == ALTITUDE_AT_OR_BELOW &&
               v.predictedAltitude >= v.altitude - CEILING_MET_FT;
    };
    const auto line = [&](double feet, double x, double sign) -> CeilingLead {
        x = std::clamp(x, 0.0, 1.0);
        return {feet * x * x * (3 - 2 * x), -sign * feet * 6 * x * (1 - x) * closing};
    };
    // A floor the path meets and goes on down from is passed as far above
    // the path: flown on it, SOVIL's AT OR ABOVE 15000 was crossed 8 ft low.
    const auto floorMet = [&](int leg) {
        if (leg < 0 || leg + 1 >= plan->legCount()) return false;
        const VnavRecord& v = plan->legs[std::size_t(leg)].vnav;
        return v.altitudeValid && v.altitudeType == ALTITUDE_AT_OR_ABOVE && v.predictedAltitude == v.altitude &&
               plan->legs[std::size_t(leg) + 1].vnav.predictedAltitude < v.altitude;
    };
    const int active = plan->activeLegIndex;
    if (floorMet(active) && lnav.distanceToGo >= 0)
        return line(-CEILING_PASS_FT, (CEILING_BLEND_NM - lnav.distanceToGo) / CEILING_BLEND_NM, 1);
    if (floorMet(active - 1) && lnav.legAlongTrack >= 0)
        return line(-CEILING_PASS_FT, 1 - lnav.legAlongTrack / CEILING_BLEND_NM, -1);
    if (met(active) && lnav.distanceToGo >= 0) {
        const bool levels = levelsAtCeiling(active);
        const double full = levels ? CEILING_FULL_NM : 0;
        return line(levels ? CEILING_LEAD_FT : CEILING_PASS_FT,
                    (full + CEILING_BLEND_NM - lnav.distanceToGo) / CEILING_BLEND_NM, 1);
    }
    if (met(active - 1) && !levelsAtCeiling(active - 1) && lnav.legAlongTrack >= 0)
        return line(CEILING_PASS_FT, 1 - lnav.legAlongTrack / CEILING_BLEND_NM, -1);
    return {};
}

// How far under the target VNAV levels off, ft: CEILING_HOLD_FT at a ceiling
// the path levels off at, until the fix, and back to none past it.
double Autopilot::ceilingHold(const VnavPathValues& f) const {
    const FlightPlan* plan = fmsActivePlan(aircraft);
    if (!plan || f.phase == VNAV_CLIMB) return 0;
    const auto ceiling = [&](int leg) {
        return levelsAtCeiling(leg) && plan->legs[std::size_t(leg)].vnav.altitude == f.targetAltitude;
    };
    if (ceiling(plan->activeLegIndex)) return CEILING_HOLD_FT;
    if (!ceiling(plan->activeLegIndex - 1)) return 0;
    const double x = std::clamp(1 - fmsLnav(aircraft).legAlongTrack / CEILING_REJOIN_NM, 0.0, 1.0);
    return CEILING_HOLD_FT * x * x * (3 - 2 * x);
}

bool Autopilot::aboveThePath(const VnavPathValues& f) const { return f.verticalDeviation > PATH_MARGIN_FT; }

// The active leg's speed constraint takes the target below the speed within
// SLOWDOWN_LEAD_S (VNAV flies it no slower than the flaps' manoeuvring
// speed): thrust added on a path shallower than idle for the descent's
// speed came off again at the constraint's deceleration 55 s later, two A/T
// modes within the minute.
bool Autopilot::slowingDownSoon(double speed) const {
    const FlightPlan* plan = fmsActivePlan(aircraft);
    if (!plan || plan->activeLegIndex < 0 || plan->activeLegIndex >= plan->legCount()) return false;
    const VnavRecord& c = plan->legs[std::size_t(plan->activeLegIndex)].vnav;
    if (!c.speedValid || c.speed <= 0 || c.speedValue <= 0) return false;
    if (std::max(double(c.speed), double(manoeuvreSpeedForFlaps(aircraft))) > speed) return false;
    const double toDeceleration = fmsLnav(aircraft).distanceToGo - c.speedValue;
    return toDeceleration < gpsGroundSpeed(aircraft) * SLOWDOWN_LEAD_S / 3600;
}

double Autopilot::pathRegainNm(double aboveFt, double groundSpeedKt, double pathAngleDeg) const {
    if (!(aboveFt > PATH_MARGIN_FT) || !(groundSpeedKt > 0)) return 0;
    const double nominal = std::max(knotsToFeetPerMinute(groundSpeedKt) * std::tan(pathAngleDeg * RADIANS_PER_DEGREE),
                                    -PATH_SHALLOWEST_FPM);
    const double closed = PATH_MARGIN_FT + PATH_SETTLING_FT;
    // At the full correction down to where the steepening has closed, then
    // at the on-path share the rest of the way, its last 100 ft or so slower
    // still.
    const double minutes = std::max(aboveFt - closed, 0.0) / std::max(-vnavController.minOutput, 1.0) +
                           std::min(aboveFt, closed) / (PATH_STEEPENING_SHARE * nominal) + PATH_TAIL_MIN;
    return minutes * groundSpeedKt / 60;
}

// With the speed brake out the crew wants the speed off: VNAV asks for
// thrust only at its floor, the flaps' manoeuvring speed (299 ft above the
// path, 40 kt under the target, FMC SPD pushed 91 % N1 against the brake as
// the path's capture of a ceiling began). Thrust in from the floor stays in.
bool Autopilot::idleForTheSpeedBrake(double targetSpeed) const {
    const double floor = std::min(targetSpeed, double(manoeuvreSpeedForFlaps(aircraft))) - PATH_FLOOR_LEAD_KT;
    return flightSpoilersUp(aircraft) > 0 && indicatedAirspeed(aircraft) > floor && atMode != AT_FMC_SPD;
}

// FMC SPD, or idle against the speed brake above the floor.
void Autopilot::requestSpeedThrust(double targetSpeed) {
    if (idleForTheSpeedBrake(targetSpeed))
        requestRetardUnlessIdle();
    else
        requestAtUnlessHeld(AT_FMC_SPD);
}

void Autopilot::flyVnavPath(const VnavPathValues& f, const PerfGuidanceValues& r, double s, bool decelerationSegment) {
    const float v = indicatedAirspeed(aircraft);
    const float target = float(f.targetAltitude);
    const bool speedBrakeOut = flightSpoilersUp(aircraft) > 0;
    const double floor = std::min(s, double(manoeuvreSpeedForFlaps(aircraft))) - PATH_FLOOR_LEAD_KT;
    const bool idleForTheBrake = idleForTheSpeedBrake(s);
    if (f.levelSegment) {
        targetAltitude = target;
        flyAltitudeHold(target - float(ceilingHold(f)), false);
        requestSpeedThrust(s);
        return;
    }
    if (decelerationSegment) {
        // Towards a constraint at or above the restriction's altitude the
        // segment's rates are no shallower than the path's: flown as written,
        // -1000 then -500 fpm crossed an AT fix at the restriction's altitude
        // 800 ft high without a word; on the path it is crossed there, and
        // where idle cannot slow the aircraft on it, DRAG REQUIRED says so.
        // Below the restriction's altitude the segment slows down level, as
        // written, whatever the path.
        const double rate = decelerationSegmentRate(r);
        const bool constraintAbove = f.targetAltitude >= r.restrictionAltitude && altitude > r.restrictionAltitude;
        flyVerticalSpeed(float(constraintAbove ? std::min(rate, pathRate(f, s)) : rate));
        if (!r.decelSpeedFlag) {
            requestRetardUnlessIdle();
            if (v <= r.restrictionSpeed - 15) {
                setAtMode(AT_FMC_SPD);
                setFmsDecelSpeedFlag(aircraft, true);
            }
        } else {
            requestAtUnlessHeld(AT_FMC_SPD);
            if (v >= r.restrictionSpeed + 5 && atArmed && atMode != AT_ARM && atMode != AT_RETARD) {
                setAtMode(AT_RETARD);
                setFmsDecelSpeedFlag(aircraft, false);
            }
        }
        setFmsVnavDecelerating(aircraft, true);
        return;
    }

    flyVerticalSpeed(float(pathRate(f, s)));

    const ApproachRefValues ref = fmsApproachRef(aircraft);
    const float flaps = flapAngle(aircraft);
    const bool approachConfiguration =
        (flaps >= 15 && ref.vref != 0 && ref.landingFlaps == 0) ||
        (ref.landingFlaps >= 15 && flaps >= ref.landingFlaps && ref.vref != 0);
    if (approachConfiguration) {
        if (atArmed && atMode != AT_FMC_SPD) setAtMode(AT_FMC_SPD);
    } else if (!r.decelSpeedFlag) {
        requestRetardUnlessIdle();
        // Above the path the descent steepens for the speed, idle kept:
        // thrust there pushed against the speed brake. With the flaps out
        // VNAV's target is their manoeuvring speed, and 15 kt under it was
        // 15 kt under the speed the flaps allow: thrust comes in there.
        const double thrustBelow = speedBrakeOut ? floor : std::max(s - PATH_THRUST_WINDOW_KT, floor);
        if (v <= thrustBelow && !aboveThePath(f) && !slowingDownSoon(v)) {
            setAtMode(AT_FMC_SPD);
            setFmsDecelSpeedFlag(aircraft, true);
        }
    } else if (idleForTheBrake) {
        // Thrust asked for before the brake came out is asked for no more.
        setFmsDecelSpeedFlag(aircraft, false);
        requestRetardUnlessIdle();
    } else {
        // Thrust came in because the path is shallower than idle at this
        // speed: back at idle below the target the speed would fall again,
        // and the throttles would hunt. The speed loop idles by itself where
        // the path steepens; only a speed beyond the target, or the path
        // falling away below, says idle holds it.
        requestAtUnlessHeld(AT_FMC_SPD);
        if ((v >= s + PATH_IDLE_AGAIN_KT || aboveThePath(f)) && atArmed && atMode != AT_ARM && atMode != AT_RETARD) {
            setAtMode(AT_RETARD);
            setFmsDecelSpeedFlag(aircraft, false);
        }
    }
    setFmsVnavDecelerating(aircraft, false);
}

float Autopilot::engineOutSpeedTarget(float reference, float v, bool keepPresentUpTo20) const {
    if (v < reference) return reference;
    if (!keepPresentUpTo20) return v;
    return v <= reference + 20 ? v : reference + 15;
}

void Autopilot::flyTakeoffToga() {
    const auto lock = locked();
    const int v2 = fmsTakeoffSpeeds(aircraft).v2;
    const float reference = v2 != 0 ? float(v2) : mcpIas;
    const float v = indicatedAirspeed(aircraft);

    if (togaFlag1) {
        flySpeedOnPitch(togaSpeedTarget);
    } else if (onGround) {
        // The bar 10 degrees nose down until 60 kt, then 15 up; no elevator.
        updatePitchCommandRateLimited(v < 60 ? 10.0f : -15.0f);
    } else {
        resetSpeedOnPitch();
        updatePitchCommandRateLimited(-15);
        const double vs = irs1VerticalSpeed(aircraft);
        if (!togaFlag2 && vs > 1500) {
            togaFlag2 = true;
            togaTimer = now();
        }
        if (togaFlag2 && elapsedMs(now(), togaTimer) >= 3000) {
            togaFlag1 = true;
            togaSpeedTarget = reference + 15;
        } else if (!isEngineBurning(aircraft, 1) || !isEngineBurning(aircraft, 2)) {
            togaFlag1 = true;
            togaSpeedTarget = engineOutSpeedTarget(reference, v, true);
        }
        if (togaFlag1) flySpeedOnPitch(togaSpeedTarget);
    }

    if (v > 84 && atMode == AT_N1)
        setAtMode(AT_THR_HLD);
    else if (atMode == AT_THR_HLD && radioAltitude(aircraft) >= 800)
        setAtMode(AT_ARM);
}

void Autopilot::climbThresholdWatch(double fpm) {
    const double vs = irs1VerticalSpeed(aircraft);
    if (!togaFlag2 && vs > fpm) {
        togaFlag2 = true;
        togaTimer = now();
    }
    if (togaFlag2 && elapsedMs(now(), togaTimer) >= 3000) togaFlag1 = true;
    // The sink stopped, the speed phase begins as the speed, 5 s ahead on its
    // trend, comes down to the go-around's floor: held at the attitude until
    // 3 s past the threshold, a heavy aircraft lost 8 kt, and the speed law
    // took 20 s to win them back. On one engine, with no thrust to spare, the
    // speed law takes the last of the sink: held at the attitude until it
    // climbed, the aircraft went on up to 500 fpm and the speed fell 4 kt
    // under the floor, to within 0.6 kt of VREF.
    const double ahead = indicatedAirspeed(aircraft) + airData(aircraft).speedTrend / 2;  // 5 s on
    const bool engineOut = !isEngineBurning(aircraft, 1) || !isEngineBurning(aircraft, 2);
    const double stopped = engineOut ? -GO_AROUND_ARREST_LEAD_FPM : 0.0;
    if (vs > stopped && ahead <= togaSpeedTarget + GO_AROUND_FLOOR_LEAD_KT) togaFlag1 = true;
    // The speed's trend is followed through the attitude phase, so that the
    // speed law takes over with the trend the speed has: left where the law
    // last ran, its predictor began a one-engine go-around's speed phase with
    // the speed rising 2.7 kt a second as it fell, the pitch went on up to 13
    // degrees, and the speed sank 3.4 kt under the speed it began at.
    lvlChgCasPredictor.update(frameSeconds, indicatedAirspeed(aircraft));
}

void Autopilot::flyGoAround() {
    const auto lock = locked();
    if (!isEngineBurning(aircraft, 1) || !isEngineBurning(aircraft, 2)) {
        // An engine out: straight to the engine-out go-around, no bookkeeping.
        // Its speed is the go-around's own floor or better, not V2: V2, a
        // takeoff's speed, lies above VREF + 5 at a landing weight.
        pitchMode = PITCH_GO_AROUND_ENGINE_OUT;
        flyGoAroundEngineOut();
        togaSpeedTarget = engineOutSpeedTarget(togaSpeedTarget, indicatedAirspeed(aircraft), false);
        return;
    }
    if (togaFlag1) {
        setGoAroundSpeed();
        flySpeedOnPitch(mcpIas);
        return;
    }
    resetSpeedOnPitch();
    climbThresholdWatch(1000);  // the speed phase begins on the next tick
    updatePitchCommandRateLimited(GO_AROUND_PITCH);
    setPitchCommandLimited(GO_AROUND_PITCH);
    driveElevator(cmdEngaged() && elevatorFlown());
}

// The go-around's speed: the manoeuvring speed of the flaps as they are, or
// the go-around's floor where that is higher.
void Autopilot::setGoAroundSpeed() {
    if (machSelected) toggleIasMach();
    setMcpIas(truncateToInt32(goAroundSpeed()));
}

float Autopilot::goAroundSpeed() const { return std::max(manoeuvreSpeedForFlaps(aircraft), togaSpeedTarget); }

float Autopilot::goAroundSpeedAhead() const {
    if (pitchMode != PITCH_GO_AROUND && pitchMode != PITCH_GO_AROUND_CMD) return 0.0f;
    return float(truncateToInt32(goAroundSpeed()));
}

// A go-around's floor: the speed it begins at, not below VREF. The flaps'
// manoeuvring speed (151 kt with flaps 15 at 120,000 lb) lies below VREF 15
// (155 kt), and V2 above VREF 30 + 5.
float Autopilot::goAroundFloor(float v) const {
    const int vref = fmsApproachRef(aircraft).vref;
    return vref > 0 ? std::max(v, float(vref)) : v;
}

// From 300 to 1000 ft above the field the missed approach altitude is
// captured seconds after TO/GA, and whatever speed the aircraft gains near it
// the V/S law (its pitch moving in proportion to the climb rate it is off
// by) partly turns into a climb: VNAV's speed, the flaps' limit 55 to 85 kt
// above, taken in the capture went 140 to 430 ft through the altitude; the
// go-around's own, up to 30 kt above, up to 200 ft in the capture and 100 ft
// once level at the A/T's own rate. So a go-around's climb handed to a
// capture, its own or VNAV's, is captured without gaining speed and gains the
// go-around's speed once level, GO_AROUND_LEVEL_SPEED_LEAD at a time. The MCP
// shows the go-around's speed from the hand-over, as the go-around's speed
// phase, cut short, would have set it; VNAV keeps it while it captures or
// holds that altitude.
void Autopilot::handGoAroundToCapture(int old) {
    const bool fromGoAround = old == PITCH_GO_AROUND_CMD || old == PITCH_GO_AROUND;
    if (fromGoAround && (pitchMode == PITCH_ALT_ACQ || pitchMode == PITCH_VNAV)) {
        if (!togaFlag1) setGoAroundSpeed();
        goAroundCapture = {mcpAltitude, mcpIas, indicatedAirspeed(aircraft)};
    } else if (pitchMode != PITCH_ALT_ACQ && pitchMode != PITCH_VNAV && pitchMode != PITCH_ALT_HOLD &&
               pitchMode != PITCH_ALT_HOLD_CAPTURED && pitchMode != PITCH_NONE) {
        // Pitch mode 0 is VNAV's disconnect on its way to the capture.
        goAroundCapture = {};
    }
}

// Each tick after the vertical law. The hand-over ends with another MCP
// altitude, VNAV gone on to another, or pitch mode 0 past the tick it came in
// (VNAV's disconnect is captured again on the next); the limit ends near the
// go-around's speed or with a speed the crew sets.
void Autopilot::updateGoAroundCapture() {
    GoAroundCapture& c = goAroundCapture;
    if (c.altitude == 0) return;
    const bool dropped = pitchMode == PITCH_NONE && pitchModeChangeTime != now();
    const bool vnavElsewhere = pitchMode == PITCH_VNAV && !flysGoAroundCapture(fmsVnavPath(aircraft));
    if (dropped || vnavElsewhere || mcpAltitude != c.altitude) {
        c = {};
        return;
    }
    if (mcpIas != c.speed) c.limit = 0;
    if (c.limit > 0 && holdsAltitude()) {
        c.limit = indicatedAirspeed(aircraft) + GO_AROUND_LEVEL_SPEED_LEAD;
        if (c.limit >= c.speed) c.limit = 0;
    }
    if (c.limit == 0 && pitchMode != PITCH_VNAV) c = {};
}

// VNAV captures or holds the altitude a go-around's climb was handed to.
bool Autopilot::flysGoAroundCapture(const VnavPathValues& f) const {
    return goAroundCapture.altitude != 0 && pitchMode == PITCH_VNAV &&
           float(f.targetAltitude) == goAroundCapture.altitude &&
           (f.phase == VNAV_CAPTURE || f.phase == VNAV_LEVEL);
}

float Autopilot::goAroundSpeedCap(float target) const {
    return goAroundCapture.limit > 0 ? std::min(target, goAroundCapture.limit) : target;
}

void Autopilot::flyGoAroundEngineOut() {
    const auto lock = locked();
    if (togaFlag1) {
        if (machSelected) toggleIasMach();
        flySpeedOnPitch(togaSpeedTarget);
        return;
    }
    resetSpeedOnPitch();
    climbThresholdWatch(600);
    updatePitchCommandRateLimited(GO_AROUND_ENGINE_OUT_PITCH);
}
