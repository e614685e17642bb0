// The pitch modes: every change of the pitch mode goes through setPitchMode,
// whatever asks for it, and the same bookkeeping follows every call.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/MathUtil.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotEvents.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"

namespace {

constexpr float MACH_CHANGEOVER_FEET = 26100;

// G/S stays armed through an engagement that keeps it: 8 (G/S and V/S) becomes
// 7, 7 stays, any other armed mode ends.
std::int32_t keepGsArmed(std::int32_t armed) {
    return armed == ARMED_GS || armed == ARMED_GS_AND_VS ? ARMED_GS : ARMED_PITCH_NONE;
}

}  // namespace

void Autopilot::setPitchMode(int mode) {
    const auto lock = locked();
    const std::int32_t old = pitchMode;
    const bool guidance = guidanceAvailable();
    const float present = presentPitchLimited();
    const float airspeed = indicatedAirspeed(aircraft);

    switch (mode) {
        case PITCH_NONE:
            setPitchCommandLimited(pitch);
            setHoldPitchLimited(pitch);
            pitchMode = PITCH_NONE;
            resetPitchControllerToElevator();
            if (armedPitchMode != ARMED_GS) armedPitchMode = ARMED_PITCH_NONE;
            if (atMode != AT_MCP_SPD) setAtMode(AT_ARM);
            break;

        case PITCH_VS:
            if (!guidance) break;
            if (pitchMode == PITCH_ALT_HOLD_CAPTURED && std::fabs(mcpAltitude - targetAltitude) < 100) break;
            vsController.reset(present);
            pitchMode = PITCH_VS;
            if (armedPitchMode == ARMED_GS_AND_VS || armedPitchMode == ARMED_GS)
                armedPitchMode = ARMED_GS;
            else if (armedPitchMode == ARMED_VS || armedPitchMode == ARMED_FLARE)
                armedPitchMode = ARMED_PITCH_NONE;
            setAtMode(AT_MCP_SPD);
            break;

        case PITCH_ALT_HOLD:
            if (!guidance || pitchMode == PITCH_ALT_HOLD || pitchMode == PITCH_ALT_HOLD_CAPTURED ||
                pitchMode == PITCH_GS)
                break;
            altController.integral = 0;
            vsRateController.integral = 0;
            vsController.reset(present);
            targetAltitude = baroSensedAltitude(aircraft);
            mcpVerticalSpeed = 0;
            pitchMode = PITCH_ALT_HOLD;
            if (armedPitchMode != ARMED_GS) armedPitchMode = ARMED_PITCH_NONE;
            setAtMode(AT_MCP_SPD);
            break;

        case PITCH_ALT_HOLD_CAPTURED:
            // After a capture, or when VNAV hands over.
            if (!guidance || (pitchMode != PITCH_ALT_ACQ && pitchMode != PITCH_VNAV)) break;
            altController.integral = 0;
            vsRateController.integral = 0;
            vsController.reset(present);
            targetAltitude = mcpAltitude;
            mcpVerticalSpeed = 0;
            pitchMode = PITCH_ALT_HOLD_CAPTURED;
            armedPitchMode = keepGsArmed(armedPitchMode);
            setAtMode(AT_MCP_SPD);
            break;

        case PITCH_ALT_ACQ:
            if (!guidance) break;
            if (pitchMode != PITCH_NONE && pitchMode != PITCH_VS && pitchMode != PITCH_LVL_CHG &&
                pitchMode != PITCH_VNAV && !(pitchMode >= PITCH_GO_AROUND_CMD && pitchMode <= PITCH_GO_AROUND_ENGINE_OUT))
                break;
            // Asked by the FMS's MCP altitude rule too: the go-around's
            // pitch-up keeps its hold (checkAltitudeCapture).
            if (goAroundPitchUp() && !(mcpAltitude > altitude && irs1VerticalSpeed(aircraft) > 0)) break;
            targetAltitude = mcpAltitude;
            altAcqController.integral = 0;
            vsRateController.integral = 0;
            vsController.reset(present);
            pitchMode = PITCH_ALT_ACQ;
            armedPitchMode = keepGsArmed(armedPitchMode);
            setAtMode(AT_MCP_SPD);
            break;

        case PITCH_LVL_CHG:
            if (!guidance || pitchMode == PITCH_GS) break;
            // Not from a held altitude the aircraft is at, to an MCP altitude at it too.
            if (pitchMode == PITCH_ALT_HOLD_CAPTURED && std::fabs(baroAltitude(aircraft) - targetAltitude) <= 200 &&
                std::fabs(mcpAltitude - targetAltitude) < 100)
                break;
            vsController.reset(present);
            lvlChgController.reset(present);
            lvlChgAccController.integral = 0;
            lvlChgCasPredictor.lastInput = airspeed;
            if (atMode != AT_MCP_SPD && atMode != AT_FMC_SPD) {
                if (altitude >= MACH_CHANGEOVER_FEET) {
                    machSelected = true;
                    setMcpMach(machNumber(aircraft));
                } else {
                    machSelected = false;
                    setMcpIas(truncateToInt32(smoothedAirspeed(aircraft)));
                }
            }
            // The G/S stays armed also beside the V/S the MCP altitude armed:
            // dropped, the aircraft descended through the glide slope in silence.
            armedPitchMode = keepGsArmed(armedPitchMode);
            pitchMode = PITCH_LVL_CHG;
            lvlChgSpeedCaptured = false;
            if (mcpAltitude > altitude) {
                // N1 for the climb, once the takeoff is well behind or on a speed mode.
                if (elapsedMs(now(), liftOffTime(aircraft)) >= 150000 || atMode == AT_MCP_SPD || atMode == AT_FMC_SPD)
                    setAtMode(AT_N1);
            } else if (mcpAltitude < altitude) {
                setAtMode(AT_RETARD);
            }
            break;

        case PITCH_VNAV:
            if (!guidance) break;
            vsController.reset(present);
            altController.integral = 0;
            lvlChgAccController.integral = 0;
            lvlChgController.reset(present);
            lvlChgCasPredictor.lastInput = airspeed;
            pitchMode = PITCH_VNAV;
            vnavFlag = false;
            armedPitchMode = keepGsArmed(armedPitchMode);
            vnavLastTargetAltitude = fmsVnavTargetAltitude(aircraft);
            break;

        case PITCH_GS:
            if (!guidance || rollMode != ROLL_VOR_LOC) break;
            gsController.integral = 0;
            vsRateController.integral = 0;
            vsController.reset(present);
            pitchMode = PITCH_GS;
            armedPitchMode = ARMED_PITCH_NONE;
            gsTrimPending = true;
            setAtMode(AT_MCP_SPD);
            break;

        case PITCH_FLARE: {
            if (!bothCmd()) break;
            // One nose-up trim step as the flare begins.
            stabiliserTrimStep(trim50);
            pitchMode = PITCH_FLARE;
            armedPitchMode = ARMED_PITCH_NONE;
            setAtMode(AT_MCP_SPD);
            break;
        }

        case PITCH_TOGA:
            pitchMode = PITCH_TOGA;
            armedPitchMode = ARMED_PITCH_NONE;
            vsController.reset(present);
            lvlChgController.reset(present);
            lvlChgCasPredictor.lastInput = airspeed;
            lvlChgAccController.integral = 0;
            togaFlag1 = togaFlag2 = togaFlag3 = false;
            if (rollMode != ROLL_NO_LAW) {
                rollMode = ROLL_NO_LAW;
                rollModeChangeTime = now();
            }
            armedRollMode = ARMED_ROLL_NONE;
            setAtMode(AT_N1);
            // Each takeoff roll gives its callouts again.
            callout80Knots = calloutV1 = calloutVr = calloutPositiveRate = false;
            fmsAlignPositionToRunway(aircraft);
            break;

        case PITCH_GO_AROUND_CMD:
        case PITCH_GO_AROUND:
        case PITCH_GO_AROUND_ENGINE_OUT:
            pitchMode = mode;
            armedPitchMode = ARMED_PITCH_NONE;
            vsController.reset(present);
            lvlChgController.reset(present);
            lvlChgCasPredictor.lastInput = airspeed;
            lvlChgAccController.integral = 0;
            goAroundTrack = gpsTrueTrack(aircraft);
            togaFlag1 = togaFlag2 = false;
            togaSpeedTarget = goAroundFloor(airspeed);
            // LNAV stays; anything else holds the track.
            if (rollMode != ROLL_LNAV) {
                headingController.integral = 0;
                armedRollMode = ARMED_ROLL_NONE;
                if (rollMode != ROLL_TRACK_HOLD) {
                    rollMode = ROLL_TRACK_HOLD;
                    rollModeChangeTime = now();
                }
            }
            setAtMode(AT_GA);
            if (radioAltitude(aircraft) < 2000) fmsAlignPositionToRunway(aircraft);
            break;

        default:  // 8 and unknown values: no mode, the bookkeeping only
            break;
    }

    if (pitchMode != old) {
        pitchModeChangeTime = now();
        togaFlag3 = false;
        lvlChgCasPredictor.lastInput = indicatedAirspeed(aircraft);
        vsPredictor.lastInput = irs1VerticalSpeed(aircraft);
        handGoAroundToCapture(old);
    }

    // Two channels in CMD only on an approach, in the flare and in the
    // go-around with both: the later one drops.
    if (bothCmd() && !isApproachMode() && pitchMode != PITCH_FLARE && pitchMode != PITCH_GO_AROUND_CMD) {
        if (std::uint32_t(apAChangeTime) > std::uint32_t(apBChangeTime))
            setApA(CHANNEL_OFF);
        else
            setApB(CHANNEL_OFF);
        if (rollMode == ROLL_TRACK_HOLD) setRollMode(ROLL_NONE);
        return;
    }
    endTakeoffRollModes(old);
}

// The roll modes of the takeoff and go-around end with them: into HDG SEL
// when guidance is available. Leaving go-around 11 keeps the track hold.
void Autopilot::endTakeoffRollModes(int oldPitchMode) {
    const bool leftGoAround = rollMode == ROLL_TRACK_HOLD &&
                              (oldPitchMode == PITCH_GO_AROUND || oldPitchMode == PITCH_GO_AROUND_ENGINE_OUT) &&
                              pitchMode != oldPitchMode;
    const bool leftTakeoff = rollMode == ROLL_NO_LAW && pitchMode != PITCH_TOGA;
    if (!leftGoAround && !leftTakeoff) return;
    const std::int32_t tested = rollMode;
    if (guidanceAvailable()) {
        headingController.integral = 0;
        rollMode = ROLL_HDG_SEL;
        if (armedRollMode != ARMED_VOR_LOC) armedRollMode = ARMED_ROLL_NONE;
    }
    if (rollMode != tested) rollModeChangeTime = now();
}
