// The autothrottle: its mode, changed only here, and its laws.
#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"

// Requests a mode; each guarded case switches only when the pitch mode allows it, else atMode
// stays unchanged, and any actual change restamps the time and reseeds the predictors.
void Autopilot::setAtMode(int mode) {
    const auto lock = locked();
    // While the autothrottle is not armed, every request becomes AT_OFF.
    if (!atArmed) mode = AT_OFF;
    const std::int32_t old = atMode;
    switch (mode) {
        case AT_OFF: atMode = AT_OFF; break;
        case AT_ARM: atMode = AT_ARM; break;
        case AT_THR_HLD:
            // Hold records both levers where they stand; updateThrottleHold writes them back each
            // tick.
            heldThrottle1 = thrustLever(aircraft, 1);
            heldThrottle2 = thrustLever(aircraft, 2);
            atMode = AT_THR_HLD;
            break;
        case AT_N1:
            // The climb thrust: climbing in level change, the takeoff, or the VNAV climb.
            if (((climbing() || goAroundClimb()) && pitchMode == PITCH_LVL_CHG) || pitchMode == PITCH_TOGA ||
                (pitchMode == PITCH_VNAV && fmsVnavPhase(aircraft) == VNAV_CLIMB)) {
                // Resetting the N1 loops to the current levers starts them from where the levers
                // are, without a jump.
                n1Controller1.reset(thrustLever(aircraft, 1));
                n1Controller2.reset(thrustLever(aircraft, 2));
                atMode = AT_N1;
            }
            break;
        case AT_GA:
            // Accepts every pitch mode numbered from PITCH_GO_AROUND_CMD through
            // PITCH_GO_AROUND_ENGINE_OUT, so it depends on their order.
            if (pitchMode >= PITCH_GO_AROUND_CMD && pitchMode <= PITCH_GO_AROUND_ENGINE_OUT) {
                n1Controller1.reset(thrustLever(aircraft, 1));
                n1Controller2.reset(thrustLever(aircraft, 2));
                atMode = AT_GA;
            }
            break;
        case AT_RETARD:
            if ((descending() && pitchMode == PITCH_LVL_CHG) || pitchMode == PITCH_FLARE || pitchMode == PITCH_VNAV)
                atMode = AT_RETARD;
            break;
        case AT_MCP_SPD:
            // Accepts every pitch mode numbered up to PITCH_ALT_ACQ, plus the glideslope.
            if (pitchMode <= PITCH_ALT_ACQ || pitchMode == PITCH_GS) {
                speedController1.reset(thrustLever(aircraft, 1));
                speedController2.reset(thrustLever(aircraft, 2));
                atMode = AT_MCP_SPD;
            }
            break;
        case AT_FMC_SPD:
            if (pitchMode == PITCH_VNAV) {
                speedController1.reset(thrustLever(aircraft, 1));
                speedController2.reset(thrustLever(aircraft, 2));
                atMode = AT_FMC_SPD;
            }
            break;
        default: break;
    }
    if (atMode != old) {
        atModeChangeTime = now();
        // Seeding the predictors' last input with current readings keeps their next rate from
        // spanning a stale sample.
        n1Predictor1.lastInput = engineN1(aircraft, 1);
        n1Predictor2.lastInput = engineN1(aircraft, 2);
        speedCasPredictor.lastInput = indicatedAirspeed(aircraft);
    }
}
