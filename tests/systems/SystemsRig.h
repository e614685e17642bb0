#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/System.h"
#include "module/Aircraft.h"
#include "systems/Adc.h"
#include "systems/Baro.h"
#include "systems/Electric.h"
#include "systems/FuelSystem.h"
#include "systems/Hydraulic.h"
#include "systems/JetEngine.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

// Steps the module's systems like the main loop, on a clock of its own and
// without the simulator's world: the simulator values a test sets stay as it
// set them, and the engines start on the start air the test gives them
// (JetEngine::startAir; the rig steps them without reading the pneumatics).
class SystemsRig {
public:
    // A startup mode of 0 to 2 is written to the preferences before the
    // first tick; with enginesBurning the simulator's engines burn from the
    // start, so that mode 2 powers every bus from the generators. The sound
    // ids get a tone in the sound folder.
    explicit SystemsRig(int startupMode = 0, bool enginesBurning = false, std::vector<int> sounds = {}) {
        for (int id : sounds) wave::writeSound(id, wave::tone(8000, 0.5));
        if (enginesBurning) bed.enginesRunning();
        bed.preference("Startup", "startupMode", std::to_string(startupMode));
        bed.start();
        if (!enginesBurning) bed.runFor(0.1);  // a started state has had its first tick
        aircraft = bed.aircraft();
    }

    host::Variables& sim() { return bed.sim().variables(); }
    SimAircraftData& data() { return bed.sim().aircraftData(); }
    JetEngine& engine(int n) { return *(n == 1 ? aircraft->engine1() : aircraft->engine2()); }
    Hydraulic& hydraulic(int n) { return *(n == 1 ? aircraft->hydraulic1() : aircraft->hydraulic2()); }
    Adc& adc() { return *aircraft->adc(); }
    Baro& baro() { return *aircraft->baro(); }
    FuelSystem& fuel() { return *aircraft->fuelSystem(); }
    Electric& electric() { return *aircraft->electric(); }

    // One tick of the given length (0: a paused frame): tokens, then every
    // system in slot order with its power right after.
    void tick(int ms = 50) {
        aircraft->frameTime = ms;
        aircraft->elapsedSinceStart = addMs(aircraft->elapsedSinceStart, ms);
        aircraft->tokens.refresh();
        aircraft->simVar572Set = aircraft->simVar572.read() != 0.0;
        for (System* s : aircraft->systems) {
            if (!s) continue;
            if (s == aircraft->engine1() || s == aircraft->engine2())
                static_cast<JetEngine*>(s)->step(aircraft);
            else if (s == aircraft->adc() && holdAdcNeighbours)
                aircraft->adc()->step(aircraft);
            else
                s->update(aircraft);
            s->updatePower(aircraft);
        }
    }
    void runFor(double seconds, int frameMs = 50) {
        for (int done = 0; done < int(seconds * 1000 + 0.5); done += frameMs) tick(frameMs);
    }
    // Frames of random length, 20 to 200 ms, for about that long.
    void runUneven(double seconds, unsigned seed = 7) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> length(20, 200);
        for (int done = 0; done < int(seconds * 1000);) {
            const int ms = length(rng);
            tick(ms);
            done += ms;
        }
    }
    std::int32_t now() const { return aircraft->getTime(); }

    // The key events sent since the mark, as (event, value).
    std::size_t mark() { return bed.sim().keyEvents().log.size(); }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> eventsSince(std::size_t mark) {
        return bed.sim().keyEvents().log.since(mark);
    }
    // Those of the given events only.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> eventsSince(std::size_t mark,
                                                                      std::initializer_list<std::uint32_t> only) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> kept;
        for (const auto& e : eventsSince(mark))
            if (std::find(only.begin(), only.end(), e.first) != only.end()) kept.push_back(e);
        return kept;
    }
    int countEvents(std::size_t mark, std::uint32_t event) {
        int n = 0;
        for (const auto& e : eventsSince(mark)) n += e.first == event;
        return n;
    }

    // The air data computer's readings of the flight controls and engines
    // (adc().neighbours) are the test's while set.
    bool holdAdcNeighbours = false;

    TestBed bed;
    Aircraft* aircraft = nullptr;
};
