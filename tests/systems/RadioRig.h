#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "module/Aircraft.h"
#include "systems/Radio.h"
#include "tests/systems/ElectricRig.h"

// The radio panel stepped with the aircraft on the electrical rig, both sides
// powered by the generators. The simulator's receivers are whatever the test
// sets: the rig never advances the simulator's own world, so the values stay.
class RadioRig {
public:
    RadioRig() {
        rig.generatorsOnLine();
        radio = rig.aircraft->radio();
        tick();
    }

    host::Simulator& sim() { return rig.bed.sim(); }
    Aircraft* aircraft() { return rig.aircraft; }
    Radio::Half& half(int side) { return side == 1 ? radio->half1 : radio->half2; }

    // One tick: this tick's tokens, then every system in slot order.
    void tick(int ms = 50) {
        rig.aircraft->tokens.refresh();
        rig.tick(ms);
    }
    void runFor(double seconds) {
        for (double done = 0; done < seconds - 1e-9; done += 0.05) tick();
    }

    // A receiver value of one side, in the unit given (the variable's base unit by default).
    void set(int variable, int side, double value, const std::string& unit = "") {
        sim().variables().setAircraftVar(variable, side, value, unit);
    }
    void setToken(int id, double value) { sim().variables().setToken(id, value); }

    // Side 1 on the standby bus: the standby power switch at OFF takes it away.
    void standbyPower(bool on) {
        Electric* e = rig.electric;
        while (e->getStandbyPowerSwitch() > 0) e->decStandbyPowerSwitch();  // AUTO
        if (!on) e->incStandbyPowerSwitch();                                  // OFF
    }

    // The key events the module sent since the last call.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> events() {
        auto& log = sim().keyEvents().log;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sent = log.since(seen_);
        seen_ = log.size();
        return sent;
    }
    // How many times the event went out since the last events() call, with its last value.
    int count(std::uint32_t event, std::uint32_t* lastValue = nullptr) {
        int n = 0;
        auto& log = sim().keyEvents().log;
        for (std::size_t i = seen_; i < log.size(); ++i)
            if (log[i].first == event) {
                ++n;
                if (lastValue) *lastValue = log[i].second;
            }
        return n;
    }
    void forgetEvents() { seen_ = sim().keyEvents().log.size(); }

    ElectricRig rig;
    Radio* radio = nullptr;

private:
    std::size_t seen_ = 0;
};
