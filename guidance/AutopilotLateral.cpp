// The roll modes and the lateral laws.
#include <cmath>

#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "module/SystemQueries.h"

namespace {
}

// HDG SEL, VOR/LOC and LNAV are refused silently without guidance, keeping the old mode.
// ROLL_NONE, ROLL_NO_LAW and ROLL_TRACK_HOLD are always taken, and an unknown mode changes
// nothing.
void Autopilot::setRollMode(int mode) {
    const auto lock = locked();
    const std::int32_t old = rollMode;
    const bool guidance = guidanceAvailable();
    switch (mode) {
        case ROLL_NONE:
            // Wings level on the present heading, or the present bank held.
            rollCommand = presentBankLimited();
            holdBank = rollCommand;
            rollMode = ROLL_NONE;
            if (armedRollMode != ARMED_VOR_LOC) armedRollMode = ARMED_ROLL_NONE;
            // The bank controller restarts from the present aileron position, scaled to full
            // travel, so the hold starts without a step.
            bankController.reset(aileronPosition(aircraft) / CONTROL_FULL_SCALE);
            // Bank hold beyond 6 degrees, or below 1500 ft radio altitude with the gear down.
            // Otherwise heading hold on holdHeading.
            bankHoldMode = std::fabs(bank) > 6 || (radioAltitude(aircraft) < 1500 && isGearDown(aircraft));
            holdHeading = irsReferenceHeading(aircraft, 1);
            break;
        case ROLL_HDG_SEL:
            if (!guidance) break;
            rollMode = ROLL_HDG_SEL;
            headingController.integral = 0;
            if (armedRollMode != ARMED_VOR_LOC) armedRollMode = ARMED_ROLL_NONE;
            break;
        case ROLL_VOR_LOC:
            if (!guidance) break;
            rollMode = ROLL_VOR_LOC;
            headingController.integral = 0;
            vorController.integral = 0;
            locController.integral = 0;
            // Engaging VOR/LOC directly clears its arm, unlike the modes above, which keep it.
            armedRollMode = ARMED_ROLL_NONE;
            break;
        case ROLL_LNAV:
            if (!guidance) break;
            // LNAV restarts its capture state. The heading at engagement is flown until the path
            // is captured.
            lnavCaptured = false;
            lnavCaptureUnderway = false;
            lnavSteered = false;
            lnavHandOver = 0;
            lnavEngageHeading = irsReferenceHeading(aircraft, 1);
            rollMode = ROLL_LNAV;
            headingController.integral = 0;
            lnavController.integral = 0;
            if (armedRollMode != ARMED_VOR_LOC) armedRollMode = ARMED_ROLL_NONE;
            break;
        case ROLL_NO_LAW:
            rollMode = ROLL_NO_LAW;
            armedRollMode = ARMED_ROLL_NONE;
            break;
        case ROLL_TRACK_HOLD:
            rollMode = ROLL_TRACK_HOLD;
            headingController.integral = 0;
            armedRollMode = ARMED_ROLL_NONE;
            break;
        default: break;
    }
    // Stamped only on an actual change, so reselecting the same mode keeps the earlier time.
    if (rollMode != old) rollModeChangeTime = now();
}
