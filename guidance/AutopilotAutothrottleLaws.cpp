// The autothrottle's laws: the N1 loops, the speed loops, the throttle hold
// and the retard, run each tick after the vertical and lateral laws; and the
// MCP's N1 and SPEED buttons.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "fms/ThrustLimits.h"
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"

namespace {

constexpr double SPEED_LOOP_CALM_KT = 1;
constexpr double SPEED_LOOP_FULL_KT = 4;
constexpr double SPEED_LOOP_BOOST = 3;

}  // namespace

void Autopilot::updateAutothrottle() {
    const auto lock = locked();
    if (atArmed && atMode == AT_OFF)
        setAtMode(AT_ARM);
    else if (!atArmed && atMode != AT_OFF)
        setAtMode(AT_OFF);

    n1Limit = fmsN1Limit(aircraft);
    n1Predictor1.update(frameSeconds, engineN1(aircraft, 1));
    n1Predictor2.update(frameSeconds, engineN1(aircraft, 2));

    // A touch at go-around or climb thrust is a go-around's, not a landing.
    if (atArmed && onGround && touchdownLatch && elapsedMs(now(), touchdownTime) >= 2000 && atMode != AT_GA &&
        atMode != AT_N1) {
        toggleAtArm();
        touchdownLatch = false;
    }

    switch (atMode) {
        case AT_THR_HLD: updateThrottleHold(); break;
        case AT_N1:
        case AT_GA:
            flyN1Engine1(n1Limit);
            flyN1Engine2(n1Limit);
            break;
        case AT_RETARD: updateRetard(); break;
        case AT_MCP_SPD:
            if (onGround)
                setAtMode(AT_ARM);
            else
                flyMcpSpeed();
            break;
        case AT_FMC_SPD:
            if (onGround)
                setAtMode(AT_ARM);
            else
                flyFmcSpeed();
            break;
        default: break;
    }
}

void Autopilot::flyN1Engine(int engine, float target) {
    if (!isEngineBurning(aircraft, engine)) return;
    TrendPredictor& predictor = engine == 1 ? n1Predictor1 : n1Predictor2;
    PidController& controller = engine == 1 ? n1Controller1 : n1Controller2;
    const double p = predictor.output;
    const double t = clampBetween(p - n1MaxDiff, p + n1MaxDiff, double(target));
    controller.update(frameSeconds, p, t, 1, 1);
    setThrustLever(aircraft, engine, float(controller.output));
}

void Autopilot::flyN1Engine1(float target) {
    const auto lock = locked();
    flyN1Engine(1, target);
}

void Autopilot::flyN1Engine2(float target) {
    const auto lock = locked();
    flyN1Engine(2, target);
}

void Autopilot::updateThrottleHold() {
    const auto lock = locked();
    if (holdThrottles) {
        setThrustLever(aircraft, 1, heldThrottle1);
        setThrustLever(aircraft, 2, heldThrottle2);
    }
    for (int engine = 1; engine <= 2; ++engine)
        if (engineN1(aircraft, engine) > n1Limit + 1.5f) flyN1Engine(engine, n1Limit + 1.0f);
}

void Autopilot::updateRetard() {
    const auto lock = locked();
    if (thrustLeverPosition(aircraft, 1) == 0 && thrustLeverPosition(aircraft, 2) == 0) {
        setAtMode(AT_ARM);
        return;
    }
    for (int engine = 1; engine <= 2; ++engine) {
        const double lever = thrustLever(aircraft, engine) - retardRate * frameSeconds;
        setThrustLever(aircraft, engine, lever > 0 ? float(lever) : 0.0f);
    }
}

float Autopilot::speedEnvelope(double target) const {
    return float(clampBetween(minManoeuvreSpeed(aircraft) + MANOEUVRE_MARGIN_KT, currentMaxSpeed(aircraft) - MAX_SPEED_MARGIN_KT,
                              target));
}

void Autopilot::flyMcpSpeed() {
    const auto lock = locked();
    flySpeedOnThrust(speedEnvelope(goAroundSpeedCap(mcpIas)));
}

void Autopilot::flyFmcSpeed() {
    const auto lock = locked();
    const VnavPathValues f = fmsVnavPath(aircraft);
    const double t = flysGoAroundCapture(f) ? double(goAroundSpeedCap(mcpIas))
                     : f.targetIsCas        ? double(f.targetCas)
                                            : adcCasFromMachAt(f.targetMach, altitude);
    flySpeedOnThrust(speedEnvelope(t));
}

void Autopilot::flySpeedOnThrust(float target) {
    const auto lock = locked();
    const float v = indicatedAirspeed(aircraft);
    const double p = speedCasPredictor.update(frameSeconds, v);
    const bool level = std::fabs(irs1VerticalSpeed(aircraft)) < 200 && holdsAltitude() && std::fabs(p - v) < 15;
    double a = speedAccController.update(frameSeconds, p, target, 0, 1, 1);
    if (level) a *= 0.6;

    for (int engine = 1; engine <= 2; ++engine) {
        std::uint8_t& n1Loop = engine == 1 ? n1Loop1Engaged : n1Loop2Engaged;
        const double predictedN1 = (engine == 1 ? n1Predictor1 : n1Predictor2).output;
        const float lever = thrustLever(aircraft, engine);
        if (!n1Loop && predictedN1 > n1Limit) {
            (engine == 1 ? n1Controller1 : n1Controller2).reset(lever);
            n1Loop = true;
        } else if (n1Loop && predictedN1 <= n1Limit) {
            (engine == 1 ? speedController1 : speedController2).reset(lever);
            n1Loop = false;
        }
    }

    // The loops' gains are set for two engines' thrust. On one engine each
    // lever moves half the thrust, and the speed sagged 8 kt level at 170 kt
    // as the engine failed and 7 kt in the turn after a go-around's level-off
    // before the live engine's thrust came up: its loop takes both shares,
    // level too.
    const double engineShare = isEngineBurning(aircraft, 1) && isEngineBurning(aircraft, 2) ? 1.0 : 2.0;
    const double boost = speedLoopBoost(a - (p - v));
    for (int engine = 1; engine <= 2; ++engine) {
        if (engine == 1 ? n1Loop1Engaged : n1Loop2Engaged) {
            flyN1Engine(engine, n1Limit);
            continue;
        }
        PidController& controller = engine == 1 ? speedController1 : speedController2;
        // The loop goes on from the lever where it stands: the update adds to
        // the previous output, so both take the lever.
        const float lever = thrustLever(aircraft, engine);
        controller.output = lever;
        controller.previousOutput = lever;
        const double gain = controller.kp;
        controller.kp *= engineShare;
        if (level && engineShare == 1) controller.kp *= 0.6;
        controller.kp *= boost;
        controller.update(frameSeconds, p - v, a, 1, 1);
        controller.kp = gain;
        setThrustLever(aircraft, engine, float(controller.output));
    }
}

// The speed loop moves the levers in proportion to the speed change it is
// off by, at a pace set for holding a speed. Off by much, as at a level-off
// from an idle descent or a new target, the levers came 0.45 up from idle
// at 0.02 a second and the speed fell 6 to 9 kt below its target: beyond
// SPEED_LOOP_CALM_KT of speed change the gain grows, smoothly, to
// SPEED_LOOP_BOOST times at SPEED_LOOP_FULL_KT.
double Autopilot::speedLoopBoost(double off) {
    const double x =
        std::clamp((std::fabs(off) - SPEED_LOOP_CALM_KT) / (SPEED_LOOP_FULL_KT - SPEED_LOOP_CALM_KT), 0.0, 1.0);
    return 1 + (SPEED_LOOP_BOOST - 1) * x * x * (3 - 2 * x);
}

void Autopilot::pressN1() {
    const auto lock = locked();
    if (radioAltitude(aircraft) < 400 || approachLocked()) return;
    if (fmsThrustMode(aircraft) == THRUST_MODE_TO) {
        setFmsThrustMode(aircraft, THRUST_MODE_CLB);
        return;
    }
    if (isAtArmed() && climbing() &&
        (((atMode == AT_MCP_SPD || atMode == AT_FMC_SPD) && (pitchMode == PITCH_NONE || pitchMode == PITCH_VS)) ||
         pitchMode == PITCH_TOGA)) {
        setPitchMode(PITCH_LVL_CHG);
        setAtMode(AT_N1);
    } else if (pitchMode == PITCH_VNAV) {
        vnavFlag = !vnavFlag;
        if (vnavFlag) setAtMode(AT_ARM);
    } else {
        setAtMode(atMode == AT_N1 ? AT_ARM : AT_N1);
    }
}

void Autopilot::pressSpeed() {
    const auto lock = locked();
    if (onGround || pitchMode == PITCH_VNAV) return;
    if (atArmed && atMode == AT_N1)
        pressVs();
    else
        setAtMode(atMode == AT_MCP_SPD ? AT_ARM : AT_MCP_SPD);
}
