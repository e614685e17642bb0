// The control outputs: the elevator, aileron and stabiliser-trim stages that
// turn the pitch and bank targets into the simulator's control inputs.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/MathUtil.h"
#include "guidance/Autopilot.h"
#include "guidance/AutopilotEvents.h"
#include "module/Aircraft.h"
#include "module/SimAccess.h"
#include "module/SystemQueries.h"
#include "platform/fsuipc/FsuipcClient.h"

namespace {

constexpr double RADIANS_TO_DEGREES = 57.2957795;

// The simulator's body pitch rate, degrees per second, nose down positive.
double bodyPitchRate(const Aircraft* aircraft) {
    const AircraftDataServices* data = aircraft->simTables.aircraftData();
    const SimAircraftData* user = data && data->userAircraft ? data->userAircraft() : nullptr;
    return user ? user->bodyPitchRate * RADIANS_TO_DEGREES : 0.0;
}

// A control input, through FSUIPC when its link is ready, else as the
// simulator's key event (whose axes run the other way unless told).
void sendControl(const Aircraft* aircraft, std::uint32_t offset, std::uint32_t event, int value, bool negateEvent) {
    if (aircraft->fsuipcReady) {
        const std::int16_t v = std::int16_t(value);
        std::uint32_t result = 0;
        platform::fsuipc::fsuipcWrite(offset, sizeof v, &v, &result);
    } else {
        sendSimKeyEvent(event, negateEvent ? 0u - std::uint32_t(value) : std::uint32_t(value));
    }
}

int toControl(double fraction) { return truncateToInt32(fraction * CONTROL_FULL_SCALE); }

// The flight spoilers take about a tenth of the lift coefficient at a given
// angle of attack: some 1.2 degrees more of it, and of pitch, hold the flight
// path with the speed brake out, added as the spoilers move. Found by the
// laws' own loops, the lift was found late, through a sink when the speed
// brake came out and a climb when it went in.
constexpr double SPEED_BRAKE_PITCH_DEG = 1.2;

}  // namespace

float Autopilot::speedBrakePitch() const { return float(-SPEED_BRAKE_PITCH_DEG * flightSpoilersUp(aircraft)); }

float Autopilot::presentPitchLimited() const {
    return float(clampBetween(pitchUpLimit, pitchDownLimit, pitch - speedBrakePitch()));
}

float Autopilot::commandLimited(float x) const {
    // Nose up (negative) no further than the angle-of-attack margin allows.
    const float noseUpLimit = std::max(pitchUpLimit, pitch - angleOfAttackMargin(aircraft) - 2);
    return float(clampBetween(noseUpLimit, pitchDownLimit, x));
}

float Autopilot::presentBankLimited() const { return float(clampBetween(-maxBank, maxBank, bank)); }

void Autopilot::setPitchCommandLimited(float x) {
    const auto lock = locked();
    pitchCommand = commandLimited(x);
}

void Autopilot::setHoldPitchLimited(float x) {
    const auto lock = locked();
    holdPitch = commandLimited(x);
}

void Autopilot::resetPitchControllerToElevator() { pitchController.reset(elevatorPosition(aircraft) / CONTROL_FULL_SCALE); }

void Autopilot::resetBankControllerToAilerons() { bankController.reset(aileronPosition(aircraft) / CONTROL_FULL_SCALE); }

void Autopilot::driveElevator(bool engage) {
    const auto lock = locked();
    float target = cwsEngaged() || pitchMode == PITCH_NONE ? holdPitch : pitchCommand;
    target = std::max(target, std::max(pitchUpLimit, pitch - angleOfAttackMargin(aircraft) - 2));

    // The body rate is the simulator's near wings level; in a bank the
    // attitude's own rate is the pitch seen.
    double rate = 0;
    if (std::fabs(bank) <= 10)
        rate = bodyPitchRate(aircraft);
    else if (frameSeconds > 0)
        rate = (pitch - previousPitch) / frameSeconds;

    const double wantedRate = pitchRateController.update(frameSeconds, pitch, target, 0, 1, 1);
    if (engage && (cmdEngaged() || cwsEngaged())) {
        pitchController.update(frameSeconds, rate, wantedRate, 1, 1);
        const int e = toControl(pitchController.output);
        if (e != elevatorPosition(aircraft)) sendControl(aircraft, OFFSET_ELEVATOR, EVENT_ELEVATOR_SET, e, true);
    } else {
        resetPitchControllerToElevator();
    }
}

void Autopilot::driveAilerons(bool engage) {
    const auto lock = locked();
    const float target = (cwsEngaged() || rollMode == ROLL_NONE) && bankHoldMode ? holdBank : rollCommand;
    const double rate = frameSeconds > 0 ? (bank - previousBank) / frameSeconds : 0.0;

    const double wantedRate = rollRateController.update(frameSeconds, bank, target, 0, 1, 1);
    if (engage && (cmdEngaged() || cwsEngaged())) {
        // Rolling back toward wings level from a steep bank: a firmer hand.
        const double gain = bankController.kp;
        if (bank * target > 0 && std::fabs(bank) > 15 && std::fabs(target) < bfThreshold * std::fabs(bank))
            bankController.kp *= turnBackForceScalar;
        bankController.update(frameSeconds, rate, wantedRate, 1, 1);
        bankController.kp = gain;
        const int a = toControl(bankController.output);
        if (a != aileronPosition(aircraft)) sendControl(aircraft, OFFSET_AILERON, EVENT_AILERON_SET, a, true);
    } else {
        resetBankControllerToAilerons();
    }
}

void Autopilot::autoTrim() {
    const auto lock = locked();
    if (!autotrim || onGround || !cmdEngaged() || pitchMode == PITCH_FLARE) return;
    if (pitchMode == PITCH_GS && radioAltitude(aircraft) <= 400) return;
    if (std::fabs(bank) > 10 || std::fabs(bodyPitchRate(aircraft)) > 0.5) return;

    // Trim away the elevator the loop is expected to hold.
    const double e = trimTrendPredictor.update(frameSeconds, elevatorPosition(aircraft) / CONTROL_FULL_SCALE);
    const int raw = stabiliserTrim(aircraft);
    const double t = raw / CONTROL_FULL_SCALE;
    const double step = (flapAngle(aircraft) == 0 ? trimLoRate : trimHiRate) * frameSeconds;
    const double threshold = trimElevatorThreshold + trimThresholdExtra;
    double next;
    if (e > threshold)
        next = t + step;
    else if (e < -threshold)
        next = t - step;
    else
        return;
    const int v = toControl(std::clamp(next, -1.0, 1.0));
    if (v != raw) sendControl(aircraft, OFFSET_ELEVATOR_TRIM, EVENT_ELEVATOR_TRIM_SET, v, false);
}
