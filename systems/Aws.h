#pragma once

#include <cstdint>

#include "core/System.h"
#include "systems/IAws.h"

class Electric;
class SoundManager;

// The aural warning unit: hands play, loop, stop and queue requests to the
// sound manager while DC bus 1 or 2 or the hot battery bus is powered, or
// when the caller forces the sound. It stores nothing with the flight.
class Aws : public System, public IAws {
public:
    explicit Aws(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;

    // IAws
    bool play(int sound, bool force) override;
    bool playLoop(int sound, bool force) override;
    bool stop(int sound) override;
    bool enqueue(int sound, bool force) override;

    bool isPlaying(int sound) const;
    // Hundredths of a decibel; only while the simulator's sound is on, since
    // the mute holds every sound at the minimum until then.
    void setVolume(int sound, std::int32_t volume);
    std::int32_t getVolume(int sound) const;
    std::int32_t getMasterVolume() const;

    bool poweredA;  // DC bus 1 or the hot battery bus
    bool poweredB;  // DC bus 2 or the hot battery bus
    SoundManager* soundManager;
    Electric* electric;
    Aircraft* aircraft;

private:
    bool passes(bool force) const { return soundManager && (force || poweredA || poweredB); }
};
