#include "tests/flight/VerticalBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "core/Units.h"
#include "fms/Fms.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotModes.h"
#include "host/Simulator.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"
#include "module/SystemQueriesGuidance.h"
#include "nav/GcNav.h"
#include "systems/Adc.h"
#include "tests/flight/PathDescentBounds.h"
#include "tests/support/FmsSetup.h"
#include "host/Scenario.h"
#include "tests/support/ScenarioRun.h"

namespace {

// The autopilot in CMD or a flight director on: a pitch mode flies.
bool pitchModeFlies(const Autopilot& ap) {
    return ap.pitchMode != PITCH_NONE && (ap.apA == CHANNEL_CMD || ap.apB == CHANNEL_CMD || ap.fd1On || ap.fd2On);
}

bool goAroundMode(int mode) { return mode >= PITCH_GO_AROUND_CMD && mode <= PITCH_GO_AROUND_ENGINE_OUT; }

// A go-around ends with its flaps retracted (below this, degrees), or with
// the glide slope captured again: its floor holds while they come up.
constexpr double FLAPS_UP_DEG = 0.5;
// The active leg changed within this of its fix, NM: the fix was passed,
// not left by a change of the plan. A fly-by turn's fix sequenced further
// out, at its bisector, is passed as well where the route ahead is
// otherwise unchanged.
constexpr double PASSED_NM = 2.0;
// From this radio altitude and higher a go-around loses no more than its
// bound (the grid's 200 ft, pressed as the radio altimeter passes it).
constexpr double HIGH_GO_AROUND_FT = 150;
// The speed brake counts as extended beyond this share of its travel.
constexpr double SPEED_BRAKE_OUT = 0.05;
// Climbing: more than this below the MCP altitude, ft.
constexpr double LEVEL_FT = 50;
// The A/T's target moved by more than this since the speed reached it, kt:
// it is to be reached anew.
constexpr double TARGET_MOVED_KT = 1;
// The flare's height: below it the speed bleeds off by design.
constexpr double FLARE_FT = 50;

const char* const CONSTRAINT_ALERTS[] = {"DES PATH UNACHIEVABLE", "DRAG REQUIRED", "UNABLE NEXT ALTITUDE"};

// A leg whose altitude constraint VNAV flies to, not one it ends at.
bool constrains(const FlightPlanLeg& leg) {
    return leg.hasAltitudeConstraint() && leg.vnav.altitudeValid && !leg.endsAtAltitude();
}

// The band a constraint allows, ft.
void constraintBand(const VnavRecord& v, double& low, double& high) {
    low = -1e9;
    high = 1e9;
    if (v.altitudeType == ALTITUDE_AT || v.altitudeType == ALTITUDE_AT_OR_ABOVE || v.altitudeType == ALTITUDE_WINDOW)
        low = v.altitude;
    if (v.altitudeType == ALTITUDE_AT || v.altitudeType == ALTITUDE_AT_OR_BELOW) high = v.altitude;
    if (v.altitudeType == ALTITUDE_WINDOW) high = v.secondAltitude;
}

// How fast the vertical speed changes at the autopilot's own pitch-over
// rate, fpm per second: the flight path's angle turning at that rate at the
// true airspeed.
double pitchOverFpmPerS(const Aircraft& aircraft) {
    const double knots = trueAirspeed(&aircraft);
    return autopilotDescentPitchRate(&aircraft) * RADIANS_PER_DEGREE * knots * FEET_PER_NM / 60;
}

}  // namespace

void VerticalBounds::Worst::keep(double v, double now, std::string_view text) {
    if (time >= 0 && v <= value) return;
    value = v;
    time = now;
    what = text;
}

std::string VerticalBounds::operator()(host::Simulator& sim) {
    measure(sim);
    return "";
}

void VerticalBounds::measure(host::Simulator& sim) {
    const double now = sim.simTime();
    const double frameSeconds = lastTime_ < 0 ? 0 : now - lastTime_;
    lastTime_ = now;
    const Autopilot* ap = aircraft_.autopilot();
    if (!ap || !aircraft_.fms() || !aircraft_.adc()) return;
    const host::FlightState& state = sim.world().flight.state;
    const double ias = indicatedAirspeed(&aircraft_);
    // A go-around's floors apply from the frame it begins.
    measureGoAround(sim, now);
    // Before the constraints: a route changed is judged anew.
    measureSequencing(now);
    if (!state.onGround) {
        measureSpeed(now, ias);
        measureAltitude(sim, now);
        measureRegain(now);
        measurePath(sim, now, frameSeconds);
        measureSpeedShown(now, ias);
    } else {
        regain_.see(now, NAN, false);
    }
    measureThrust(sim, now, ias);
    lastPitchMode_ = ap->pitchMode;
}

namespace {

// The legs from `first` on as they bear on the path: fix and constraint.
// Written into `text`, whose room is reused: the watch asks every frame.
void routeFrom(const FlightPlan& plan, int first, std::string& text) {
    text.clear();
    const auto number = [&text](int value) {
        char digits[16];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
        text.append(digits, end.ptr);
    };
    for (int i = std::max(first, 0); i < plan.legCount(); ++i) {
        const FlightPlanLeg& leg = plan.legs[std::size_t(i)];
        const bool constrained = leg.hasAltitudeConstraint() && leg.vnav.altitudeValid;
        text += leg.wpt.ident;
        text += '/';
        number(constrained ? leg.vnav.altitude : -1);
        text += '/';
        number(constrained ? leg.vnav.altitudeType : -1);
        text += '/';
        number(leg.vnav.speedValid ? leg.vnav.speed : -1);
        text += ' ';
    }
}

}  // namespace

void VerticalBounds::measureSequencing(double now) {
    const Fms& fms = *aircraft_.fms();
    const FlightPlan& plan = fms.route.actFpl;
    const int active = plan.activeLegIndex;
    // VERT DEV as the path law flies it: level at a fix (an approach's AT OR
    // ABOVE held) the next segment's VERT DEV is no step of the path.
    const bool descending = aircraft_.autopilot()->pitchMode == PITCH_VNAV && fms.actPerf.descentPhase &&
                            pathLawFlies(aircraft_);
    const double deviation = descending ? double(fms.actVnav.verticalDeviation) : NAN;
    routeFrom(plan, active, routeAhead_);
    const double step = sequencing_.see(now, active, routeAhead_, deviation);
    if (std::isfinite(step)) {
        char text[96];
        std::snprintf(text, sizeof text, "VERT DEV %.0f to %.0f ft passing %s", sequencing_.before(),
                      sequencing_.after(), sequencing_.passed().c_str());
        sequencingStep.keep(step, now, text);
    }
}

void VerticalBounds::measureSpeed(double now, double ias) {
    const Autopilot& ap = *aircraft_.autopilot();
    const Adc& adc = *aircraft_.adc();
    const int pm = ap.pitchMode, at = ap.atMode;
    const bool pitchFlies = pitchModeFlies(ap);
    const bool thrustFlies = at != AT_OFF && at != AT_ARM;
    if (!pitchFlies && !thrustFlies) return;

    const float flaps = flapAngle(&aircraft_);
    const double limit = flaps > 0 ? std::min(adc.maxSpeed, adc.flapPlacard) : adc.maxSpeed;
    char text[96];
    std::snprintf(text, sizeof text, "%.1f kt, flaps %.0f, pitch mode %d, A/T %d", ias, flaps, pm, at);
    overLimit.keep(ias - limit, now, text);

    const int vref = fmsApproachRef(&aircraft_).vref;
    const int v2 = fmsTakeoffSpeeds(&aircraft_).v2;
    const bool approach = pm == PITCH_GS || ap.armedPitchMode == ARMED_GS || ap.armedPitchMode == ARMED_GS_AND_VS ||
                          ap.rollMode == ROLL_VOR_LOC;
    const bool climbing = ap.altitude < ap.mcpAltitude - LEVEL_FT;
    if (pm == PITCH_FLARE) return;
    if (goingAround_) {
        belowVref.keep(gaFloor_ - ias, now, text);
    } else if (approach) {
        if (vref > 0 && radioAltitude(&aircraft_) > FLARE_FT) belowVref.keep(vref - ias, now, text);
    } else if (climbing && flaps > 0 && v2 > 0) {
        belowV2.keep(v2 - ias, now, text);
    } else if (climbing) {
        // Gaining the climb's speed after the flaps came up on schedule:
        // the speed-on-pitch law's own floor.
        belowManoeuvre.keep(adc.minManoeuvreSpeed + 5 - ias, now, text);
    } else {
        belowManoeuvre.keep(std::min(double(adc.manoeuvreSpeed), double(ap.mcpIas)) - ias, now, text);
    }
}

void VerticalBounds::measureAltitude(host::Simulator& sim, double now) {
    const host::FlightState& state = sim.world().flight.state;
    const double altitude = state.altitude;
    const Autopilot& ap = *aircraft_.autopilot();
    const Fms& fms = *aircraft_.fms();
    const int pm = ap.pitchMode;
    char text[300];

    // The MCP's altitude, on the side the aircraft was when it was set or
    // when a pitch mode that captures it began to fly.
    const bool pitchFlies = pitchModeFlies(ap) && pm != PITCH_GS && pm != PITCH_FLARE;
    if (ap.mcpAltitude != mcpAltitude_ || !pitchFlies) {
        mcpAltitude_ = ap.mcpAltitude;
        mcpSide_ = altitude > mcpAltitude_ ? 1 : -1;
    }
    const bool excepted = goingAround_ && gaAboveMcp_ && ap.mcpAltitude == gaMcp_;
    if (pitchFlies && !excepted) {
        std::snprintf(text, sizeof text, "%.0f ft, MCP %.0f, pitch mode %d", altitude, double(mcpAltitude_), pm);
        pastMcp.keep(mcpSide_ * (mcpAltitude_ - altitude), now, text);
    }

    // The active leg's constraint, kept as it stood: passing its fix writes
    // the altitude it was passed at into the leg.
    const FlightPlan& plan = fms.route.actFpl;
    const int active = plan.activeLegIndex;
    if (pm != PITCH_VNAV || active < 0 || active >= plan.legCount()) {
        constraint_ = {};
        vnav_ = false;
        return;
    }
    const FlightPlanLeg& leg = plan.legs[std::size_t(active)];
    if (active != constraint_.leg || leg.wpt.latitude != constraint_.latitude ||
        leg.wpt.longitude != constraint_.longitude) {
        if (constraint_.leg >= 0 && constraint_.type != ALTITUDE_NONE) {
            const double off = gcDistance(constraint_.latitude, constraint_.longitude, state.position.latitude,
                                          state.position.longitude);
            if (off < PASSED_NM || sequencing_.sequenced() == now) {
                ++constraintsPassed;
                const double missed = crossing_.missed(constraint_.low, constraint_.high, altitude, now, crewAbove_);
                std::snprintf(text, sizeof text, "%.0f ft at %s (%.0f to %.0f); %s", altitude,
                              plan.legs[std::size_t(constraint_.leg)].wpt.ident.c_str(), constraint_.low,
                              constraint_.high, crossing_.describe().c_str());
                constraintMissed.keep(missed, now, text);
                std::snprintf(text, sizeof text, "%.0f ft above the path at %s, above its margin since %.1f s, "
                              "alerted at %.1f s", regain_.deviation(),
                              plan.legs[std::size_t(constraint_.leg)].wpt.ident.c_str(), regain_.aboveSince(),
                              regain_.alertedAt());
                aboveInSilence.keep(regain_.fixPassed(now), now, text);
            }
        }
        constraint_ = {};
        constraint_.leg = active;
        constraint_.latitude = leg.wpt.latitude;
        constraint_.longitude = leg.wpt.longitude;
        if (constrains(leg)) {
            constraint_.type = leg.vnav.altitudeType;
            constraintBand(leg.vnav, constraint_.low, constraint_.high);
        }
    }
    judgeNextConstraint(sim, now);
    for (const char* alert : CONSTRAINT_ALERTS)
        if (messageShown(fms, alert)) crossing_.alert(now);
    if (messageShown(fms, "DRAG REQUIRED"))
        crossing_.dragAsked(now, sim.world().controls.spoilerFraction() > SPEED_BRAKE_OUT);
    if (!isEngineBurning(&aircraft_, 1) || !isEngineBurning(&aircraft_, 2)) crossing_.engineOut(now);
    if (constraint_.type == ALTITUDE_NONE) return;
    // Beyond it in the direction it forbids, once on the side it allows.
    constraint_.lowReached = constraint_.lowReached || altitude >= constraint_.low;
    constraint_.highReached = constraint_.highReached || altitude <= constraint_.high;
    std::snprintf(text, sizeof text, "%.0f ft before %s (%.0f to %.0f)", altitude, leg.wpt.ident.c_str(),
                  constraint_.low, constraint_.high);
    if (constraint_.lowReached) pastConstraint.keep(constraint_.low - altitude, now, text);
    if (constraint_.highReached) pastConstraint.keep(altitude - constraint_.high, now, text);
}

// The next constraint judged anew where it became the next one, VNAV was
// engaged or the route changed: what its band asks of the path law from here.
void VerticalBounds::judgeNextConstraint(host::Simulator& sim, double now) {
    const Fms& fms = *aircraft_.fms();
    const FlightPlan& plan = fms.route.actFpl;
    int next = plan.activeLegIndex;
    const bool crewsAction = !vnav_ || sequencing_.routeChanged() == now;
    if (crewsAction) crewAbove_ = INFINITY;
    rejudge_ = rejudge_ || crewsAction;
    // LNAV's distance is the last leg's until it has run on the new one.
    if (fms.lnavState.distanceToGo < 0 || fms.lnavState.ident != plan.legs[std::size_t(next)].wpt.ident) return;
    double distance = std::max(0.0, fms.pathDistanceToGo(plan));
    while (next < plan.legCount() && !constrains(plan.legs[std::size_t(next)]))
        if (++next < plan.legCount()) distance += plan.legs[std::size_t(next)].distance;
    if (next >= plan.legCount()) {
        nextLatitude_ = nextLongitude_ = NAN;
        crossing_ = {};
        vnav_ = true;
        rejudge_ = false;
        return;
    }
    const FlightPlanLeg& leg = plan.legs[std::size_t(next)];
    const bool another = leg.wpt.latitude != nextLatitude_ || leg.wpt.longitude != nextLongitude_;
    if (!another && !rejudge_) return;
    rejudge_ = false;
    if (another) crossing_ = {};
    nextLatitude_ = leg.wpt.latitude;
    nextLongitude_ = leg.wpt.longitude;
    vnav_ = true;
    const host::FlightState& state = sim.world().flight.state;
    double low = 0, high = 0;
    constraintBand(leg.vnav, low, high);
    ConstraintCrossing::Start s;
    s.now = now;
    s.aboveCeilingFt = state.altitude - high;
    s.belowFloorFt = low - state.altitude;
    s.distanceNm = distance;
    s.groundSpeedKt = gpsGroundSpeed(&aircraft_);
    s.verticalSpeedFpm = state.verticalSpeed;
    s.nominalFpm = nominalPathRate(aircraft_, deviationLineAngle(aircraft_));
    s.pitchOverFpmPerS = pitchOverFpmPerS(aircraft_);
    crossing_.reference(s);
}

// VERT DEV while VNAV descends on a path, against the alerts that say the
// path or the constraint ahead will not be made.
void VerticalBounds::measureRegain(double now) {
    const Fms& fms = *aircraft_.fms();
    const VnavPath& f = fms.actVnav;
    const bool descending = aircraft_.autopilot()->pitchMode == PITCH_VNAV && fms.actPerf.descentPhase &&
                            fms.route.actFpl.descentStartFound &&
                            (f.phase == VNAV_PATH || f.phase == VNAV_TOWARD_PATH);
    bool alert = false;
    for (const char* a : CONSTRAINT_ALERTS) alert = alert || messageShown(fms, a);
    regain_.see(now, descending ? double(f.verticalDeviation) : NAN, alert);
    if (descending) crewAbove_ = std::min(crewAbove_, std::max(double(f.verticalDeviation), 0.0));
}

// The speed VNAV flies against what the pages show and DRAG REQUIRED says.
void VerticalBounds::measureSpeedShown(double now, double ias) {
    if (aircraft_.autopilot()->pitchMode != PITCH_VNAV) return;
    const Fms& fms = *aircraft_.fms();
    const VnavPath& f = fms.actVnav;
    const PerfData& p = fms.actPerf;
    char text[120];
    const SpeedSchedule& page = p.cruiseTarget;
    if (p.cruisePhase && !p.descentPhase && f.targetIsMach && !page.casControls && page.mach[0] > 0) {
        std::snprintf(text, sizeof text, "VNAV's M.%03.0f, CRZ's M.%03.0f", f.targetMach * 1000.0,
                      page.mach[0] * 1000.0);
        machOffPage.keep(SpeedAsShown::machOffPage(f.targetMach, page.mach[0]), now, text);
    }
    if (!messageShown(fms, "DRAG REQUIRED")) return;
    const double target = vnavTargetCas(f, baroAltitude(&aircraft_));
    const bool above = p.descentPhase && fms.route.actFpl.descentStartFound && f.verticalDeviation > PATH_MARGIN_FT;
    std::snprintf(text, sizeof text, "%.1f kt, target %.1f, %d ft above the path, phase %d", ias, target,
                  f.verticalDeviation, f.phase);
    dragWhileSlow.keep(SpeedAsShown::dragWhileSlowKt(ias, target, true, above), now, text);
}

namespace {

// The active leg is on the final approach, where the path law flies the
// path's own rate however shallow.
bool onFinalApproach(const FlightPlan& plan) {
    const int active = plan.activeLegIndex;
    return active >= 0 && active < plan.legCount() &&
           plan.legs[std::size_t(active)].trmLeg.procKind == PROC_FINAL_APPROACH;
}

}  // namespace

void VerticalBounds::measurePath(host::Simulator& sim, double now, double frameSeconds) {
    if (!pathLawFlies(aircraft_)) {
        pitchSwings_.restart();
        pathRate_.restart();
        lastPitchCommand_ = NAN;
        return;
    }
    const Fms& fms = *aircraft_.fms();
    const host::FlightState& state = sim.world().flight.state;
    const double deviation = fms.actVnav.verticalDeviation;
    const double angle = deviationLineAngle(aircraft_);
    const double nominal = nominalPathRate(aircraft_, angle);
    const double pathRate =
        PathRate::nominal(gpsGroundSpeed(&aircraft_), angle, onFinalApproach(fms.route.actFpl));
    const PathRate::Reading reading = pathRate_.see(state.verticalSpeed, pathRate, deviation);
    char text[96];
    const double command = aircraft_.autopilot()->pitchCommand;
    if (std::isfinite(lastPitchCommand_) && frameSeconds > 0) {
        std::snprintf(text, sizeof text, "%.2f to %.2f deg, %.0f ft above the path, speed brake %.2f",
                      lastPitchCommand_, command, deviation, sim.world().controls.spoilerFraction());
        pitchStep.keep(std::fabs(command - lastPitchCommand_), now, text);
    }
    lastPitchCommand_ = command;
    std::snprintf(text, sizeof text, "%.0f fpm, nominal %.0f, %.0f ft above the path, pitch %.1f",
                  state.verticalSpeed, pathRate, deviation, state.pitch);
    if (std::isfinite(reading.riseFt)) pathRise.keep(reading.riseFt, now, text);
    if (std::fabs(deviation) <= PATH_MARGIN_FT) {
        pathSeconds += frameSeconds;
        if (std::isfinite(reading.share)) pathShare.keep(reading.share, now, text);
        pitchSwings_.add(now, state.pitch);
        pitchSwings.keep(pitchSwings_.count(now), now, text);
    } else {
        pitchSwings_.restart();
        if (deviation > 0) beyondCorrection.keep(nominal - PATH_CORRECTION_FPM - state.verticalSpeed, now, text);
    }
}

void VerticalBounds::measureThrust(host::Simulator& sim, double now, double ias) {
    const Autopilot& ap = *aircraft_.autopilot();
    const Fms& fms = *aircraft_.fms();
    const Adc& adc = *aircraft_.adc();
    const host::World& world = sim.world();
    const host::Engines& engines = world.engines;
    double n1 = 0, lever = 0;
    int burning = 0;
    for (int e = 0; e < 2; ++e) {
        if (!isEngineBurning(&aircraft_, e + 1)) continue;
        n1 += engines.engine[e].n1;
        lever += engines.engine[e].lever;
        ++burning;
    }
    n1 = burning > 0 ? n1 / burning : 0;
    lever = burning > 0 ? lever / burning : 0;
    thrust.measure(aircraft_, now, n1, ias);
    if (world.flight.state.onGround) return;
    const int pm = ap.pitchMode, at = ap.atMode;
    char text[96];

    // The A/T's target within its envelope, held level once reached.
    const VnavPath& f = fms.actVnav;
    // On one engine the level-off counts too: the speed held by the pitch
    // until the capture is the A/T's from there.
    const bool engineOut = !isEngineBurning(&aircraft_, 1) || !isEngineBurning(&aircraft_, 2);
    const bool capturing = pm == PITCH_ALT_ACQ || (pm == PITCH_VNAV && f.phase == VNAV_CAPTURE);
    const bool level = pm == PITCH_ALT_HOLD || pm == PITCH_ALT_HOLD_CAPTURED ||
                       (pm == PITCH_VNAV && (f.phase == VNAV_LEVEL || (f.phase == VNAV_PATH && f.todFound))) ||
                       (engineOut && capturing);
    const bool holding = level && (at == AT_MCP_SPD || at == AT_FMC_SPD) && ap.goAroundCapture.limit == 0;
    const double target = std::clamp(double(ap.mcpIas), double(adc.minManoeuvreSpeed) + 5,
                                      std::max(double(adc.currentMaxSpeed) - 2, double(adc.minManoeuvreSpeed) + 5));
    // A target that moves (with the flaps, or set anew) is reached again.
    if (!holding || std::fabs(target - levelTarget_) > TARGET_MOVED_KT) {
        levelCaptured_ = false;
        levelTarget_ = target;
    }
    if (holding) {
        levelCaptured_ = levelCaptured_ || std::fabs(ias - target) <= LEVEL_TARGET_KT;
        std::snprintf(text, sizeof text, "%.1f kt, target %.0f, N1 %.1f, pitch mode %d, A/T %d", ias, target, n1,
                      pm, at);
        if (levelCaptured_) levelTarget.keep(std::fabs(ias - target), now, text);
    }

    // No thrust against the speed brake above the path.
    const bool descending = f.phase == VNAV_PATH || f.phase == VNAV_DESCENT_ON_SPEED || f.phase == VNAV_TOWARD_PATH;
    if (pm == PITCH_VNAV && descending && f.verticalDeviation > PATH_MARGIN_FT &&
        world.controls.spoilerFraction() > SPEED_BRAKE_OUT) {
        const double commanded = commandedThrustPct(lever, world.idleN1(), at);
        std::snprintf(text, sizeof text, "levers' N1 %.1f, N1 %.1f, idle %.1f, %d ft above the path, A/T %d",
                      world.idleN1() + commanded, n1, world.idleN1(), f.verticalDeviation, at);
        speedBrakeThrust.keep(commanded, now, text);
    }
}

double VerticalBounds::commandedThrustPct(double lever, double idleN1, int atMode) {
    if (atMode == AT_RETARD) return 0;
    return (host::Engines::kMaxN1 - idleN1) * std::clamp(lever, 0.0, 1.0);
}

void VerticalBounds::measureGoAround(host::Simulator& sim, double now) {
    const Autopilot& ap = *aircraft_.autopilot();
    const host::FlightState& state = sim.world().flight.state;
    const int pm = ap.pitchMode;
    char text[96];
    if (!goingAround_ && goAroundMode(pm) && !goAroundMode(lastPitchMode_) && !state.onGround) {
        goingAround_ = true;
        ++goArounds;
        gaStart_ = now;
        gaStartAltitude_ = gaLowest_ = state.altitude;
        gaStartHeight_ = radioAltitude(&aircraft_);
        gaFloor_ = goAroundFloorKt(indicatedAirspeed(&aircraft_));
        gaArrested_ = false;
        gaAboveMcp_ = ap.altitude > ap.mcpAltitude;
        gaMcp_ = ap.mcpAltitude;
        gaPeak_ = -1;
        gaLeftGround_ = now;
    }
    if (!goingAround_) return;
    // A touch of the runway is flown through: the time on the wheels.
    if (!state.onGround) gaLeftGround_ = now;
    if (state.onGround) {
        std::snprintf(text, sizeof text, "on the runway at %.1f kt, pitch mode %d, A/T %d",
                      double(indicatedAirspeed(&aircraft_)), pm, ap.atMode);
        goAroundOnGround.keep(now - std::max(gaLeftGround_, gaStart_), now, text);
    }
    if (pm == PITCH_GS || pm == PITCH_FLARE || flapAngle(&aircraft_) < FLAPS_UP_DEG ||
        (state.onGround && now - gaLeftGround_ > GO_AROUND_GROUND_S + 1)) {
        goingAround_ = false;
        return;
    }
    if (!gaArrested_) {
        gaLowest_ = std::min(gaLowest_, state.altitude);
        std::snprintf(text, sizeof text, "from %.0f ft above the ground, %.0f ft lost", gaStartHeight_,
                      gaStartAltitude_ - gaLowest_);
        arrestSeconds.keep(now - gaStart_, now, text);
        if (state.onGround) goAroundTouchdown.keep(state.touchdownRate, now, text);
        if (state.verticalSpeed >= 0 || state.onGround) {
            gaArrested_ = true;
            if (gaStartHeight_ >= HIGH_GO_AROUND_FT) goAroundLost.keep(gaStartAltitude_ - gaLowest_, now, text);
        }
        return;
    }
    if (ap.atMode == AT_GA || ap.atMode == AT_N1) {
        gaPeak_ = std::max(gaPeak_ < 0 ? state.altitude : gaPeak_, state.altitude);
        std::snprintf(text, sizeof text, "%.0f ft, %.0f fpm, pitch mode %d, A/T %d", state.altitude,
                      state.verticalSpeed, pm, ap.atMode);
        gaThrustDescent.keep(gaPeak_ - state.altitude, now, text);
    } else {
        gaPeak_ = -1;
    }
}

std::vector<VerticalBounds::Row> VerticalBounds::rows() const {
    return {
        {{"overLimitKt", overLimit.value, OVER_LIMIT_KT}, &overLimit},
        {{"belowVrefKt", belowVref.value, BELOW_VREF_KT}, &belowVref},
        {{"belowV2Kt", belowV2.value, BELOW_V2_KT}, &belowV2},
        {{"belowManoeuvreKt", belowManoeuvre.value, BELOW_MANOEUVRE_KT}, &belowManoeuvre},
        {{"pastMcpFt", pastMcp.value, PAST_ALTITUDE_FT}, &pastMcp},
        {{"pastConstraintFt", pastConstraint.value, PAST_ALTITUDE_FT}, &pastConstraint},
        {{"constraintMissedFt", constraintMissed.value, PAST_ALTITUDE_FT}, &constraintMissed},
        {{"pathVsShare", pathShare.value, STEEPEST_SHARE}, &pathShare},
        {{"pathPitchSwings", pitchSwings.value, double(MAX_PITCH_SWINGS)}, &pitchSwings},
        {{"beyondCorrectionFpm", beyondCorrection.value, CORRECTION_OVERSHOOT_FPM}, &beyondCorrection},
        {{"pathPitchStepDeg", pitchStep.value, PITCH_STEP_DEG}, &pitchStep},
        {{"atModeChanges", double(thrust.mostModeChanges), double(MAX_AT_MODE_CHANGES)}, nullptr},
        {{"levelTargetKt", levelTarget.value, LEVEL_TARGET_KT}, &levelTarget},
        {{"speedBrakeN1Pct", speedBrakeThrust.value, SPEED_BRAKE_N1_PCT}, &speedBrakeThrust},
        {{"gaArrestS", arrestSeconds.value, ARREST_S}, &arrestSeconds},
        {{"gaLostFt", goAroundLost.value, GO_AROUND_LOST_FT}, &goAroundLost},
        {{"gaTouchdownFpm", goAroundTouchdown.value, TOUCHDOWN_FPM}, &goAroundTouchdown},
        {{"gaOnGroundS", goAroundOnGround.value, GO_AROUND_GROUND_S}, &goAroundOnGround},
        {{"gaThrustDescentFt", gaThrustDescent.value, GA_THRUST_DESCENT_FT}, &gaThrustDescent},
        {{"sequencingStepFt", sequencingStep.value, SEQUENCING_STEP_FT}, &sequencingStep},
        {{"pathAboveSilentFt", aboveInSilence.value, PATH_MARGIN_FT}, &aboveInSilence},
        {{"pathRiseFt", pathRise.value, PATH_RISE_FT}, &pathRise},
        {{"machOffPage", machOffPage.value, OFF_PAGE_MACH}, &machOffPage},
        {{"dragWhileSlowKt", dragWhileSlow.value, DRAG_WHILE_SLOW_KT}, &dragWhileSlow},
    };
}

std::vector<SweepFigure> VerticalBounds::figures() const {
    std::vector<SweepFigure> all;
    for (const Row& r : rows()) all.push_back(r.figure);
    return all;
}

std::string VerticalBounds::report() const {
    std::string text;
    char line[420];
    std::snprintf(line, sizeof line, "vertical bounds: %d go-around(s), %d constraint(s) passed in VNAV, %.0f s on "
                  "the path\n", goArounds, constraintsPassed, pathSeconds);
    text += line;
    for (const Row& r : rows()) {
        const SweepFigure& f = r.figure;
        const char* mark = sweepFigureBroken(f) ? "  BROKEN" : "";
        // The A/T's mode changes are PathThrustBounds' own.
        const double time = r.worst ? r.worst->time : thrust.mostModeChangesTime;
        if (time < 0)
            std::snprintf(line, sizeof line, "  %-20s never measured (bound %g)\n", f.name.c_str(), f.bound);
        else
            std::snprintf(line, sizeof line, "  %-20s %8.3g (bound %g) at %.1f s%s%s%s\n", f.name.c_str(), f.value,
                          f.bound, time, r.worst ? ": " : "", r.worst ? r.worst->what.c_str() : "", mark);
        text += line;
    }
    return text;
}

std::string VerticalBounds::failures() const {
    for (const SweepFigure& f : figures())
        if (sweepFigureBroken(f)) return report();
    return "";
}

std::string runWatched(TestBed& bed, VerticalBounds& watch, const std::string& lines) {
    const ScenarioOutcome o =
        runScenario(bed, lines, [&](host::Scenario& scenario) { scenario.setWatch("vertical bounds", std::ref(watch)); });
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    return o.out;
}
