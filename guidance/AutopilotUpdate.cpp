// The autopilot's tick: the pilot's inputs and the interlocks, the MCP mirror,
// the mode core and the laws, the lamps and callouts, and the axis flags.
#include <cmath>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotEvents.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "platform/fsuipc/FsuipcClient.h"
#include "systems/Electric.h"

namespace {

constexpr int TOKEN_CLEAR_REQUEST = 103;
constexpr double JOYSTICK_CENTRE = 32768.0;

constexpr int SOUND_THRUST_SET = 62;
constexpr int SOUND_80_KNOTS = 63;
constexpr int SOUND_V1 = 64;
constexpr int SOUND_ROTATE = 65;
constexpr int SOUND_POSITIVE_RATE = 66;

// FSUIPC's axis-disconnect bits.
constexpr std::uint8_t AXES_AUTOPILOT = 0x20;
constexpr std::uint8_t AXES_ELEVATOR = 0x01;
constexpr std::uint8_t AXES_AILERONS = 0x02;
constexpr std::uint8_t AXES_THROTTLES = 0x08;

bool joystickInputEnabled(const Aircraft* aircraft) {
    const JoystickGate* gate = aircraft->simTables.joystickGate();
    return gate && gate->inputEnabled && gate->inputEnabled() != 0;
}

}  // namespace

void Autopilot::update(Aircraft* aircraft) {
    const auto lock = locked();
    this->aircraft = aircraft;

    updateInputsAndInterlocks();
    syncMcpFromSimulator();
    if (aircraft->tick % 6 == 0) syncIasMach();

    previousAltitude = altitude;
    altitude = float(baroAltitude(aircraft));
    annunciatorPowered = isBusPowered(aircraft, BATTERY_BUS);
    frameSeconds = std::uint32_t(aircraft->getFrameTime()) * 0.001;

    // Paused, or the simulator keeps guidance out: inputs and mirror only.
    if (frameSeconds > 0 && !aircraft->simVar572Set) {
        filteredTurnRate = turnRateFilter.update(frameSeconds, irs1TurnRate(aircraft));
        detectAirspeedJump();
        runGuidance();
    }

    scheduleGains();
    updateWarnings();
    updateTakeoffCallouts();
    updateMcp60();
    updateMcp64();

    if (!firstUpdateDone && aircraft->getTime() != 0) {
        firstUpdateDone = true;
        startMcpLink();
    }

    // Which axes the autopilot flies, written every tick, also when none.
    if (aircraft->fsuipcReady && disableAxes) {
        const std::uint8_t flags[2] = {axisFlags(), 0};
        std::uint32_t result = 0;
        platform::fsuipc::fsuipcWrite(OFFSET_AXIS_DISCONNECT, sizeof flags, flags, &result);
    }
}

std::uint8_t Autopilot::axisFlags() const {
    std::uint8_t flags = 0;
    if (cmdEngaged()) {
        flags |= AXES_AUTOPILOT;
        if (pitchMode != PITCH_NONE) flags |= AXES_ELEVATOR;
        if (rollMode != ROLL_NONE) flags |= AXES_AILERONS;
    }
    if (atArmed && atMode > AT_THR_HLD) flags |= AXES_THROTTLES;
    return flags;
}

void Autopilot::updateInputsAndInterlocks() {
    const auto lock = locked();
    const std::int32_t t = now();

    // Touchdown with the A/T armed: the autothrottle disarms 2 s later.
    const bool mechanisationOnGround = isOnGround(aircraft);
    if (!touchdownLatch && atArmed && !onGround && mechanisationOnGround) {
        touchdownLatch = true;
        touchdownTime = t;
    } else if (touchdownLatch && (!atArmed || !mechanisationOnGround)) {
        touchdownLatch = false;
    }
    onGround = mechanisationOnGround;

    if (aircraft->tokens.real(TOKEN_CLEAR_REQUEST) != 0) sendSimKeyEvent(EVENT_CLEAR_REQUEST, 0);

    // The yaw damper as the startup mode leaves it, once, without a saved flight.
    if (!firstUpdateDone && !aircraft->savedStatePresent && bool(yawDamperOn) != (startupMode != 0))
        toggleYawDamper();

    previousPitch = pitch;
    previousBank = bank;
    pitch = irsPitch(aircraft, 1);
    bank = irsRoll(aircraft, 1);
    // At the start the attitude has no previous tick; a restored flight's
    // has: the one it saved.
    if (!firstUpdateDone && !aircraft->savedStatePresent) {
        previousPitch = pitch;
        previousBank = bank;
    }

    const bool gate = joystickInputEnabled(aircraft);
    previousPilotPitchInput = pilotPitchInput;
    previousPilotRollInput = pilotRollInput;
    if (aircraft->joystickPresent[0] && gate) {
        const platform::os::JoyInfoEx& stick = aircraft->joysticks[0];
        pilotPitchInput = float((stick.y - JOYSTICK_CENTRE) / JOYSTICK_CENTRE);
        pilotRollInput = float((stick.x - JOYSTICK_CENTRE) / JOYSTICK_CENTRE);
    }

    if (gate) {
        // Control column: CWS pitch, or an overforce that disconnects.
        const float x = std::fabs(pilotPitchInput);
        if (x >= cwsPitchApOff && pitchMode != PITCH_NONE && cmdEngaged() && enableApOverforce) {
            setApB(CHANNEL_OFF);
            setApA(CHANNEL_OFF);
        } else if (!cwsPitchActive) {
            if (x >= cwsPitchOn && ((cmdEngaged() && enableApOverforce) || pitchMode == PITCH_NONE || cwsEngaged())) {
                cwsPitchActive = true;
                if (pitchMode != PITCH_NONE && pitchMode != PITCH_GS && pitchMode != PITCH_FLARE && cmdEngaged())
                    apDisconnectWarning = WARNING_CWS_OVERRIDE;
            }
        } else if (x < cwsPitchOff) {
            cwsPitchActive = false;
            // Let go near the MCP altitude: capture it.
            if (apA != CHANNEL_CWS && apB != CHANNEL_CWS && std::fabs(mcpAltitude - altitude) < 250)
                setPitchMode(PITCH_ALT_ACQ);
        }

        // Control wheel: CWS roll, or an overforce that disconnects.
        const float y = std::fabs(pilotRollInput);
        if (y >= cwsRollApOff && rollMode != ROLL_NONE && cmdEngaged() && enableApOverforce) {
            setApB(CHANNEL_OFF);
            setApA(CHANNEL_OFF);
        } else if (!cwsRollActive) {
            if (y >= cwsRollOn && ((cmdEngaged() && enableApOverforce) || rollMode == ROLL_NONE || cwsEngaged())) {
                cwsRollActive = true;
                if (rollMode != ROLL_NONE && pitchMode != PITCH_GS && pitchMode != PITCH_FLARE && cmdEngaged())
                    apDisconnectWarning = WARNING_CWS_OVERRIDE;
            }
        } else if (y < cwsRollOff) {
            cwsRollActive = false;
            // Let go in a bank: hold it; near wings level: hold the heading.
            bankHoldMode = std::fabs(bank) > 6 || (radioAltitude(aircraft) < 1500 && isGearDown(aircraft));
            holdHeading = irsReferenceHeading(aircraft, 1);
        }
    }

    if (yawDamperOn && fltControlBSwitch(aircraft) != 2) toggleYawDamper();

    if (irsState(aircraft, 1) < IRS_STATE_NAVIGATING && apA != CHANNEL_OFF) setApA(CHANNEL_OFF);
    if (irsState(aircraft, 2) < IRS_STATE_NAVIGATING && apB != CHANNEL_OFF) setApB(CHANNEL_OFF);

    if (atArmed && !isBusPowered(aircraft, AC_MAIN_BUS_1) && !isBusPowered(aircraft, AC_MAIN_BUS_2)) toggleAtArm();
}

void Autopilot::detectAirspeedJump() {
    const auto lock = locked();
    previousTrueAirspeed = trueAirspeed;
    trueAirspeed = ::trueAirspeed(aircraft);
    if (std::fabs(trueAirspeed - previousTrueAirspeed) >= 1 && !onGround && firstUpdateDone) {
        airspeedJumpFlag = true;
        airspeedJumpTime = now();
    } else if (airspeedJumpFlag && (onGround || elapsedMs(now(), airspeedJumpTime) >= 5000)) {
        airspeedJumpFlag = false;
    }
}

void Autopilot::runGuidance() {
    const auto lock = locked();
    // No MCP power or no engine burning: everything drops.
    if (mcpDark || (!isEngineBurning(aircraft, 1) && !isEngineBurning(aircraft, 2))) {
        setPitchCommandLimited(pitch);
        setPitchMode(PITCH_NONE);
        armedPitchMode = ARMED_PITCH_NONE;
        rollCommand = presentBankLimited();
        setRollMode(ROLL_NONE);
        armedRollMode = ARMED_ROLL_NONE;
        // Off, not ARM: the arm drops below and the autothrottle step that
        // would bring a disarmed mode to 0 does not run this tick.
        setAtMode(AT_OFF);
        setApA(CHANNEL_OFF);
        setApB(CHANNEL_OFF);
        if (atArmed) toggleAtArm();
        return;
    }

    if (!cmdEngaged() && !anyFdOn()) {
        if (pitchMode != PITCH_NONE || armedPitchMode != ARMED_PITCH_NONE) {
            setPitchMode(PITCH_NONE);
            armedPitchMode = ARMED_PITCH_NONE;
        }
        if (rollMode != ROLL_NONE || armedRollMode != ARMED_ROLL_NONE) {
            setRollMode(ROLL_NONE);
            armedRollMode = ARMED_ROLL_NONE;
        }
        // Hand-flown: the commands and the surface loops follow the aircraft.
        if (apA != CHANNEL_CWS && apB != CHANNEL_CWS) {
            setPitchCommandLimited(pitch);
            rollCommand = presentBankLimited();
            resetPitchControllerToElevator();
            resetBankControllerToAilerons();
        }
    } else if (!bothCmd() && armedPitchMode == ARMED_FLARE) {
        armedPitchMode = ARMED_PITCH_NONE;
    } else if (cmdEngaged() && pitchMode == PITCH_TOGA) {
        // CMD after the takeoff: climb in level change at the TO/GA speed.
        setPitchMode(PITCH_LVL_CHG);
        if (mcpAltitude > altitude) setAtMode(AT_N1);
        if (machSelected) toggleIasMach();
        if (togaSpeedTarget == 0) {
            const int v2 = fmsTakeoffSpeeds(aircraft).v2;
            togaSpeedTarget = v2 != 0 ? float(v2 + 15) : mcpIas + 15;
        }
        setMcpIas(truncateToInt32(togaSpeedTarget));
    } else if (cmdEngaged() && (pitchMode == PITCH_GO_AROUND || pitchMode == PITCH_GO_AROUND_ENGINE_OUT)) {
        // Level change goes on with the go-around's climb (togaFlag3 marks
        // it), whatever the MCP altitude, until that is set anew: the
        // go-around's attitude phase, its thrust, its floor and the
        // capture's wait of a go-around on both channels. Begun above the
        // MCP altitude, it descended at idle to 250 ft above the field;
        // from level, its vertical speed law took 14 s to stop the sink of
        // an engine-out go-around begun at 200 ft, and 158 ft were lost.
        setPitchMode(PITCH_LVL_CHG);
        if (pitchMode == PITCH_LVL_CHG) togaFlag3 = true;
        setAtMode(AT_N1);
    }

    updateVerticalModes();
    updateLateral();
    updateAutothrottle();
}

void Autopilot::updateTakeoffCallouts() {
    const auto lock = locked();
    const float ra = radioAltitude(aircraft);
    if (ra > 100) calloutThrustSet = false;
    if (onGround) calloutPositiveRate = false;

    const bool rolling = onGround && pitchMode == PITCH_TOGA;
    const float speed = smoothedAirspeed(aircraft);
    const TakeoffSpeeds v = fmsTakeoffSpeeds(aircraft);
    if (!calloutThrustSet && rolling && irs1GroundSpeed(aircraft) < 40 && engineN1(aircraft, 1) > 80 &&
        engineN1(aircraft, 2) > 80 && atArmed) {
        enqueueSound(aircraft, SOUND_THRUST_SET, true);
        calloutThrustSet = true;
    }
    if (!callout80Knots && rolling && speed >= 80) {
        enqueueSound(aircraft, SOUND_80_KNOTS, true);
        callout80Knots = true;
    }
    if (!calloutV1 && rolling && v.v1 != 0 && speed >= v.v1 - 5) {
        enqueueSound(aircraft, SOUND_V1, true);
        calloutV1 = true;
    }
    if (!calloutVr && rolling && v.vr != 0 && speed >= v.vr - 5) {
        enqueueSound(aircraft, SOUND_ROTATE, true);
        calloutVr = true;
    }
    if (!calloutPositiveRate && !onGround && irs1VerticalSpeed(aircraft) > 300) {
        enqueueSound(aircraft, SOUND_POSITIVE_RATE, true);
        calloutPositiveRate = true;
    }
}
