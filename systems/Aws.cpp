/*
 * Gates the aural warnings on power. update() refreshes the aircraft, sound manager and electric
 * pointers each tick and works out which DC side is powered. The play, loop and queue calls reach
 * the sound manager only when a side is powered or the caller forces the sound. Until the first
 * update, soundManager is null and every call returns false or 0.
 */
#include "systems/Aws.h"

#include "module/Aircraft.h"
#include "module/SoundManager.h"
#include "systems/Electric.h"

// Starts unpowered with no sound manager, so sounds requested before the first update are dropped.
Aws::Aws(Aircraft* aircraft)
    : poweredA(false), poweredB(false), soundManager(nullptr), electric(nullptr), aircraft(aircraft) {}

void Aws::update(Aircraft* aircraft) {
    this->aircraft = aircraft;
    soundManager = aircraft->soundManager;
    electric = aircraft->electric();
    // The hot battery bus powers both sides, so both draw load while it is live.
    const bool hotBattery = electric && electric->isBusPowered(HOT_BATTERY_BUS);
    poweredA = hotBattery || (electric && electric->isBusPowered(DC_BUS_1));
    poweredB = hotBattery || (electric && electric->isBusPowered(DC_BUS_2));
}

void Aws::addElectricalLoad(Aircraft*, ElectricalLoads& loads) {
    // Each powered side adds 3 to its own DC bus; with the hot battery bus live both buses get 3.
    if (poweredA) loads.bus[DC_BUS_1] += 3.0f;
    if (poweredB) loads.bus[DC_BUS_2] += 3.0f;
}

bool Aws::play(int sound, bool force) { return passes(force) && soundManager->play(sound); }

bool Aws::playLoop(int sound, bool force) { return passes(force) && soundManager->playLooped(sound); }

// Stopping is not gated on power, so a sound can be silenced with both sides dead.
bool Aws::stop(int sound) { return soundManager && soundManager->stop(sound); }

bool Aws::enqueue(int sound, bool force) { return passes(force) && soundManager->enqueue(sound); }

bool Aws::isPlaying(int sound) const { return soundManager && soundManager->isPlaying(sound); }

void Aws::setVolume(int sound, std::int32_t volume) {
    // The volume is left alone while there is no aircraft or the simulator's sound is off.
    if (soundManager && aircraft && aircraft->simTables.isSoundOn()) soundManager->setVolume(sound, volume);
}

std::int32_t Aws::getVolume(int sound) const { return soundManager ? soundManager->getVolume(sound) : 0; }

std::int32_t Aws::getMasterVolume() const { return soundManager ? soundManager->masterVolume : 0; }
