#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "systems/Mechanisation.h"
#include "tests/systems/ElectricRig.h"

// The electrical rig with Mechanisation stepping on the test's readings of
// its neighbours (hydraulics, thrust levers, air data, GPS, IRS 1). It
// starts on the ground, gear down, battery on, both hydraulic systems
// pressurised, thrust levers closed.
class MechanisationRig : public ElectricRig {
public:
    explicit MechanisationRig(std::vector<int> sounds = {}) : ElectricRig(-1, std::move(sounds)) {
        mech = aircraft->mechanisation();
        stepOnTestReadings(mech, [this](Aircraft* a) { mech->step(a); });
        batteryOn();
        hydraulics(3000, 3000);
        token(60, 1);
        gear(16383);
        tick();
    }

    MechanisationNeighbours& readings() { return mech->neighbours; }
    void hydraulics(float a, float b) {
        readings().hydraulicPressure[0] = a;
        readings().hydraulicPressure[1] = b;
    }
    void thrust(float t1, float t2) {
        readings().thrustLever[0] = t1;
        readings().thrustLever[1] = t2;
    }
    void gear(double position) {
        for (int t : {332, 333, 334}) token(t, position);
        token(331, position == 0 ? 0 : 16383);
    }
    void onGround(bool on) { token(60, on ? 1 : 0); }

    // The key events sent from now on.
    void clearEvents() { bed.sim().keyEvents().log.clear(); }
    std::vector<std::uint32_t> values(std::uint32_t event) const {
        std::vector<std::uint32_t> v;
        for (const auto& e : const_cast<MechanisationRig*>(this)->bed.sim().keyEvents().log)
            if (e.first == event) v.push_back(e.second);
        return v;
    }
    int count(std::uint32_t event) const { return int(values(event).size()); }

    unsigned starts(int sound) const { return soundStarts(sound); }
    bool playing(int sound) const { return aircraft->soundManager && aircraft->soundManager->isPlaying(sound); }

    double named(const char* name) { return bed.sim().variables().named(name); }

    Mechanisation* mech = nullptr;
};
