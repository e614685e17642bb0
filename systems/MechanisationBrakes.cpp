// The speed brake, the spoilers and the autobrake of Mechanisation.

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "systems/Mechanisation.h"
#include "systems/MechanisationIds.h"

using namespace mechanisation_ids;

void Mechanisation::releaseBrakes() {
    sendSimKeyEvent(EVENT_LEFT_BRAKE_AXIS, std::uint32_t(BRAKE_AXIS_RELEASED));
    sendSimKeyEvent(EVENT_RIGHT_BRAKE_AXIS, std::uint32_t(BRAKE_AXIS_RELEASED));
}

// ---------------------------------------------------------------- speed brake

void Mechanisation::updateSpeedBrake(Aircraft* a, std::int32_t time) {
    speedBrakePosition = float(a->tokens.real(TOKEN_SPEED_BRAKE_1));
    const float lever = float(a->tokens.real(TOKEN_SPEED_BRAKE_LEVER));
    const float armedValue = float(a->tokens.real(TOKEN_SPEED_BRAKE_ARMED));

    // Stowing the lever ends the autobrake.
    if (autobrakeBraking && lever == 0 && speedBrakeLever != 0) {
        autobrakeBraking = false;
        autobrakeArmed = false;
        releaseBrakes();
    }
    if (armedValue == 0 && speedBrakeArmed > 0 && lever > 16000) playSound(a, SOUND_SPOILERS_STOWED, true);
    speedBrakeArmed = armedValue;
    speedBrakeLever = lever;

    const float t1 = neighbours.thrustLever[0];
    const float t2 = neighbours.thrustLever[1];
    bool deploying = false;
    if (armedValue != 0 && isIdle()) {
        if (!onGround) {
            deploying = true;
        } else if (neighbours.irs1GroundSpeed > 80 && elapsedMs(time, neighbours.touchdownTime) > 1000) {
            sendSimKeyEvent(EVENT_SPEED_BRAKE_DISARM, 0);
            sendSimKeyEvent(EVENT_SPEED_BRAKE_DEPLOY, 0);
            deploying = true;
        }
    }
    // Thrust advanced on the ground stows it.
    if (!deploying && onGround && lever > 0 && (t1 >= 0.4f || t2 >= 0.4f)) {
        sendSimKeyEvent(EVENT_SPEED_BRAKE_DISARM, 0);
        sendSimKeyEvent(EVENT_SPEED_BRAKE_STOW, 0);
    }

    if (armedValue == 0 && lever != 0) holdSpoilerGroups(a->simTables.userAircraft());

    airNoise(a, SOUND_SPEED_BRAKE_NOISE, speedBrakePosition / 16383.0 * 0.3);
}

// A group whose flight spoiler switch is off, or without hydraulics, stays down.
void Mechanisation::holdSpoilerGroups(SimAircraftData* data) {
    if (!data) return;
    const bool noHydraulics = bothHydraulicsLow();
    if (noHydraulics || !spoiler1On) data->spoilers[2] = data->spoilers[0] = 0;
    if (noHydraulics || !spoiler2On) data->spoilers[3] = data->spoilers[1] = 0;
}

// Read from the surfaces alone: the lever stowed, they come down over a
// second or so and the lift comes back as they do. Gated on the lever, the
// share fell to nothing at once and the pitch the laws add for it stepped by
// its whole 1.2 degrees.
float Mechanisation::flightSpoilersUp() const {
    if (onGround || bothHydraulicsLow() || speedBrakeArmed != 0) return 0;
    const float groups = (spoiler1On ? 0.5f : 0.0f) + (spoiler2On ? 0.5f : 0.0f);
    return float(clampBetween(0.0, 1.0, speedBrakePosition / 16383.0)) * groups;
}

// ---------------------------------------------------------------- autobrake

void Mechanisation::setAutobrake(std::int32_t value) {
    const std::int32_t v = clampInt(AUTOBRAKE_RTO, AUTOBRAKE_MAX, value);
    if (v == autobrake) return;
    playSound(aircraft, SOUND_AUTOBRAKE_CLICK, true);
    releaseBrakes();
    // RTO cannot be selected in the air.
    if (v == AUTOBRAKE_RTO && !onGround) return;
    if (v == AUTOBRAKE_OFF) {
        autobrakeBraking = false;
        autobrakeArmed = false;
        autobrakeDisarmed = false;
        rtoAirborne = false;
    }
    autobrake = v;
    autobrakeChangeTime = now();
}

void Mechanisation::updateAutobrake(Aircraft* a, std::int32_t time) {
    leftBrake = float(a->tokens.real(TOKEN_LEFT_BRAKE) / 32767.0);
    rightBrake = float(a->tokens.real(TOKEN_RIGHT_BRAKE) / 32767.0);
    parkingBrakePosition = float(a->tokens.real(TOKEN_PARKING_BRAKE) / 32767.0);

    const bool idle = isIdle();
    const double gs = neighbours.groundSpeed;
    if (autobrake == AUTOBRAKE_OFF) {
        disarmLightTimer = false;
        autobrakeDisarmed = false;
    } else if (autobrake != AUTOBRAKE_RTO) {
        if (!onGround) autobrakeArmed = true;
    } else {
        if (!onGround) {
            rtoAirborne = true;
            autobrakeArmed = false;
        } else if (!autobrakeArmed && gs < 60 && idle) {
            autobrakeArmed = true;
        }
        disarmLightTimer = onGround && elapsedMs(time, autobrakeChangeTime) <= 1500;
        if (rtoAirborne) {
            autobrakeDisarmed = true;
            disarmLightTimer = onGround && elapsedMs(time, neighbours.touchdownTime) <= 120000;
        } else if (!autobrakeDisarmed && idle && !idleLastTick && onGround && autobrakeArmed && !autobrakeBraking &&
                   gs >= 60 && gs < 90) {
            // Thrust closed on a takeoff below 90 kt: the pilot stops.
            autobrakeDisarmed = true;
        }
    }
    idleLastTick = idle;
    if (!onGround) return;
    applyAutobrake(time);
}

void Mechanisation::applyAutobrake(std::int32_t time) {
    const double gs = neighbours.groundSpeed;
    if (autobrakeBraking && (neighbours.thrustLever[0] >= 0.5f || neighbours.thrustLever[1] >= 0.5f)) {
        autobrakeBraking = false;
        autobrakeArmed = false;
        autobrakeDisarmed = true;
        releaseBrakes();
        return;
    }
    if (autobrakeArmed && gs > 2 && !autobrakeBraking) {
        if (autobrake == AUTOBRAKE_RTO)
            autobrakeBraking = gs >= 90 && !autobrakeDisarmed && isIdle();
        else if (autobrake != AUTOBRAKE_OFF)
            autobrakeBraking = elapsedMs(time, neighbours.touchdownTime) >= 1000;
    }
    if (autobrakeBraking && gs <= 2 && (leftBrake != 0 || rightBrake != 0)) {
        releaseBrakes();
        autobrakeBraking = false;
    }
    if (!autobrakeBraking || autobrakeDisarmed) return;

    // Full pedal on either side is the pilot taking over.
    if (leftBrake == 1 || rightBrake == 1) {
        autobrakeDisarmed = true;
        return;
    }
    if (autobrake == AUTOBRAKE_RTO) {
        sendSimKeyEvent(EVENT_LEFT_BRAKE_AXIS, std::uint32_t(RTO_BRAKE_AXIS));
        sendSimKeyEvent(EVENT_RIGHT_BRAKE_AXIS, std::uint32_t(RTO_BRAKE_AXIS));
        return;
    }
    if (autobrake < AUTOBRAKE_1) return;
    const double level = 0.1 * autobrake + 0.4;
    const std::uint32_t axis = std::uint32_t(autobrakeAxisValue(autobrake));
    if (leftBrake < level) sendSimKeyEvent(EVENT_LEFT_BRAKE_AXIS, axis);
    if (rightBrake < level) sendSimKeyEvent(EVENT_RIGHT_BRAKE_AXIS, axis);
}

// The simulator may hand the autobrake's own brake-axis events back. Its
// braking levels lie below the pedal's threshold; its release (-16383) lies
// above it, read unsigned, and is the one value of its own to pass over.
// Every other value at or above the threshold, any negative one included, is
// the pilot's pedal.
static_assert(std::uint32_t(RTO_BRAKE_AXIS) < PEDAL_DISARMS_FROM &&
                  std::uint32_t(autobrakeAxisValue(AUTOBRAKE_MAX)) < PEDAL_DISARMS_FROM,
              "the autobrake's own levels never read as the pilot's pedal");

bool Mechanisation::isPilotPedal(std::uint32_t axisValue) {
    return axisValue >= PEDAL_DISARMS_FROM && axisValue != std::uint32_t(BRAKE_AXIS_RELEASED);
}

void Mechanisation::pilotBrakes() {
    if (autobrake == AUTOBRAKE_OFF || !onGround || autobrakeDisarmed || !autobrakeBraking) return;
    // Disarmed first: the release comes back to us as brake-axis events.
    autobrakeDisarmed = true;
    releaseBrakes();
}

bool Mechanisation::wantsKeyEvents() { return true; }

void Mechanisation::onKeyEvent(std::int32_t event, std::uint32_t value) {
    switch (std::uint32_t(event)) {
        case EVENT_AUTOBRAKE_INCREASE: autobrakeRight(); break;
        case EVENT_AUTOBRAKE_DECREASE: autobrakeLeft(); break;
        case EVENT_WHEEL_BRAKES:
        case EVENT_LEFT_WHEEL_BRAKE:
        case EVENT_RIGHT_WHEEL_BRAKE: pilotBrakes(); break;
        case EVENT_LEFT_BRAKE_AXIS:
        case EVENT_RIGHT_BRAKE_AXIS:
            if (isPilotPedal(value)) pilotBrakes();
            break;
        default: break;
    }
}
