// An inertial reference unit as the panel's gauges see it.

#include "module/SystemQueries.h"
#include "systems/Irs.h"

namespace {

// Switch click played when the transfer switch moves.
enum : int { SOUND_SWITCH = 47 };

}  // namespace

std::int32_t Irs::getModeSelector() { return modeSelector; }

void Irs::modeSelectorRight() {
    // At the ATT or OFF end stop the selector does not move and setModeSelector is not called.
    if (modeSelector < IRS_MODE_ATT) setModeSelector(modeSelector + 1);
}

void Irs::modeSelectorLeft() {
    if (modeSelector > IRS_MODE_OFF) setModeSelector(modeSelector - 1);
}

bool Irs::isOnDcLightOn() { return onDcLight; }
bool Irs::isDcFailLightOn() { return dcFailLight; }
bool Irs::isAlignLightOn() { return alignLight; }
float Irs::getPitch() { return pitch; }
float Irs::getRoll() { return roll; }
float Irs::getPitchSmoothed() { return pitchSmoothed; }
float Irs::getRollSmoothed() { return rollSmoothed; }
// Attitude is valid only while powered and in Nav or Attitude, so every alignment state reports it
// invalid.
bool Irs::isAttitudeInvalid() { return unpowered || (state != IrsState::Nav && state != IrsState::Attitude); }
bool Irs::isNavInvalid() { return unpowered || state != IrsState::Nav; }
bool Irs::isPositionInvalid() { return isNavInvalid(); }

bool Irs::isHeadingInvalid() {
    if (unpowered) return true;
    // An entered position gives a heading while the alignment runs.
    if (latitudeEntered && longitudeEntered && (state == IrsState::Aligning || state == IrsState::ShortAlign))
        return false;
    return state != IrsState::Nav;
}

// Ground speed is also flagged invalid on the ground, even in Nav.
bool Irs::isGroundSpeedInvalid() { return unpowered || state != IrsState::Nav || onGround; }
// Returns the sensed magnetic heading, not referenceHeading.
float Irs::getHeading() { return sensedMagneticHeading; }
float Irs::getVerticalSpeed() { return verticalSpeed; }
std::int32_t Irs::getTransferSwitch() { return transferSwitch; }
void Irs::transferSwitchRight() { moveTransferSwitch(1); }
void Irs::transferSwitchLeft() { moveTransferSwitch(-1); }

void Irs::moveTransferSwitch(int step) {
    const std::int32_t moved = transferSwitch + step;
    // transferSwitch is static and shared by both units. A step past either end (for example +1 at
    // IRS_BOTH_ON_R, 2, giving 3) is ignored without a sound.
    if (moved < IRS_BOTH_ON_L || moved > IRS_BOTH_ON_R) return;
    transferSwitch = moved;
    playSound(aircraft, SOUND_SWITCH, true);
}
