/*
 * Turns the simulator's control events into a ControlsState and then moves the gear, flaps and
 * spoilers toward what their handles and levers ask for. keyEvent only sets levers, handles and
 * brake values, and the surfaces follow in each call to step. The accessors at the end turn the
 * state into the fractions the flight model reads. setFlapDetent and setGearDown set the state
 * directly, and setGearDown also places the gear legs with no travel.
 */
#include "host/world/Controls.h"

#include <algorithm>
#include <cmath>

#include "host/world/SimEvents.h"
#include "host/world/Toward.h"

namespace host {

namespace {

// Flap angles in degrees, one for each detent. The entry for the last detent is never read,
// because detentAngle returns the angle it is given instead.
constexpr double kDetentAngles[Controls::kDetents] = {0, 1, 2, 5, 10, 15, 25, 30, 40};

// Reading the event's 32-bit value as signed keeps negative deflections negative. For example,
// 0xFFFFC001 becomes −16383, and larger magnitudes are clamped to ±kAxisMax.
int axis(std::uint32_t value) { return std::clamp(std::int32_t(value), -Controls::kAxisMax, Controls::kAxisMax); }

}  // namespace

// Out-of-range detents are clamped first, so detent 12 is treated as detent 8 and gets
// lastDetentAngle.
double Controls::detentAngle(int detent, double lastDetentAngle) {
    detent = std::clamp(detent, 0, kDetents - 1);
    return detent == kDetents - 1 ? lastDetentAngle : kDetentAngles[detent];
}

// Maps −16383..16383 linearly onto 0..32767 and truncates. For example, −16383 gives 0, 0 gives
// 16383*32767/32766 = 16383.5, which truncates to 16383, and 16383 gives 32767.
int Controls::brakeFromAxis(std::int32_t value) {
    const std::int64_t v = std::clamp(value, -kAxisMax, kAxisMax);
    return int((v + kAxisMax) * kBrakeMax / (2 * kAxisMax));
}

// Keeps the lever consistent with the detent. For example, detent 4 gives 4*16383/8 = 8191.5,
// which rounds to 8192.
void Controls::setFlapDetent(int detent) {
    state.flapDetent = std::clamp(detent, 0, kDetents - 1);
    state.flapLever = int(std::lround(state.flapDetent * double(kAxisMax) / (kDetents - 1)));
}

void Controls::setGearDown(bool down) {
    state.gearHandle = down ? kAxisMax : 0;
    for (double& g : state.gear) g = state.gearHandle;
}

// Every handled event returns true, including a GEAR_UP that is ignored on the ground, so the
// event counts as handled anyway. Elevator and aileron values are negated to match the state's
// sign rules, but trim is not.
bool Controls::keyEvent(std::uint32_t event, std::uint32_t value, bool onGround) {
    ControlsState& s = state;
    switch (event) {
        case ev::ELEVATOR_SET: s.elevator = -axis(value); return true;
        case ev::AILERON_SET: s.aileron = -axis(value); return true;
        case ev::TRIM_SET: s.trim = axis(value); return true;
        case ev::FLAPS_SET: {
            s.flapLever = std::clamp(std::int32_t(value), 0, kAxisMax);
            // The nearest detent to the lever. For example, lever 8192 gives 8192*8/16383 ≈
            // 4.0002, so detent 4.
            s.flapDetent = int(std::lround(s.flapLever * double(kDetents - 1) / kAxisMax));
            return true;
        }
        case ev::GEAR_UP:
            if (!onGround) s.gearHandle = 0;
            return true;
        case ev::GEAR_DOWN: s.gearHandle = kAxisMax; return true;
        case ev::BRAKE_LEFT_AXIS: s.brakeLeft = brakeFromAxis(std::int32_t(value)); return true;
        case ev::BRAKE_RIGHT_AXIS: s.brakeRight = brakeFromAxis(std::int32_t(value)); return true;
        case ev::PARKING_BRAKE: s.parkingBrake = s.parkingBrake ? 0 : kBrakeMax; return true;
        case ev::SPOILERS_ARM: s.spoilersArmed = 1; return true;
        case ev::SPOILERS_DISARM: s.spoilersArmed = 0; return true;
        case ev::SPOILERS_ON:
            s.spoilersArmed = 0;
            s.spoilerLever = kAxisMax;
            return true;
        case ev::SPOILERS_OFF: s.spoilerLever = 0; return true;
        default: return false;
    }
}

// The step sizes given to toward are a rate times dt. The gear and spoilers are sized for full
// travel in kGearTravelSeconds and kSpoilerTravelSeconds, and the flaps move at
// kFlapDegreesPerSecond.
void Controls::step(double dt, double lastDetentAngle) {
    ControlsState& s = state;
    for (double& g : s.gear) g = toward(g, s.gearHandle, kAxisMax / kGearTravelSeconds * dt);
    s.flapAngle = toward(s.flapAngle, detentAngle(s.flapDetent, lastDetentAngle), kFlapDegreesPerSecond * dt);
    s.spoilerPosition = toward(s.spoilerPosition, s.spoilerLever, kAxisMax / kSpoilerTravelSeconds * dt);
}

// The pedals are averaged and the parking brake overrides them when it is greater. For example,
// left 32767 and right 0 give about 0.5, and with the parking brake set the result is 1.0.
double Controls::brakeFraction() const {
    const double pedals = 0.5 * (state.brakeLeft + state.brakeRight);
    return std::max(pedals, double(state.parkingBrake)) / kBrakeMax;
}

// Only gear[1] and gear[2] are averaged, so the nose leg does not affect the result.
double Controls::gearExtension() const { return 0.5 * (state.gear[1] + state.gear[2]) / kAxisMax; }

}  // namespace host
