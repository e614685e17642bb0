#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "core/Elapsed.h"
#include "core/System.h"
#include "displays/IPanelElement.h"
#include "module/Aircraft.h"
#include "module/CSound.h"
#include "module/SoundManager.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/MixerBuffer.h"
#include "systems/Electric.h"
#include "tests/support/TestBed.h"
#include "tests/support/WaveFixture.h"

// Steps the aircraft on a clock of its own, like the main loop, except that
// what the neighbouring systems show the electrical network is set by the
// test: the network's readings of the engines, the ground, the fuel system
// and the autopilot are the test's to choose, whatever those systems do.
class ElectricRig {
public:
    // A startup mode outside 0 to 2 leaves every switch as constructed; the
    // sound ids get a tone of that length in the sound folder. prepare, when
    // given, sets the bed up before it starts (a flight to load, preferences).
    explicit ElectricRig(int startupMode = -1, std::vector<int> sounds = {}, double soundSeconds = 0.1,
                         const std::function<void(TestBed&)>& prepare = nullptr) {
        for (int id : sounds) wave::writeSound(id, wave::tone(8000, soundSeconds));
        if (prepare) prepare(bed);
        bed.start().runFor(0.1);
        aircraft = bed.aircraft();
        freshNetwork(startupMode);
    }

    // A network as constructed in place of the one there, on the ground at
    // 15 °C: the rows of a table start from it without a bed of their own.
    void freshNetwork(int startupMode = -1) {
        delete aircraft->systems[SLOT_ELECTRIC];
        electric = new Electric(aircraft);
        aircraft->systems[SLOT_ELECTRIC] = electric;
        electric->startupMode = startupMode;
        world().onGround = true;
        world().staticAirTemperature = 15;
    }

    PowerNeighbours& world() { return electric->neighbours; }

    // Takes every other system and the displays out, so that only the test's loads draw.
    void keepOnlyTheNetwork() {
        for (System*& s : aircraft->systems) {
            if (s == electric) continue;
            delete s;
            s = nullptr;
        }
        for (IPanelElement*& d : aircraft->displays) {
            delete d;
            d = nullptr;
        }
    }

    // A system that steps on the test's readings of its neighbours, as the
    // network does: the rig calls step instead of its update.
    void stepOnTestReadings(System* system, std::function<void(Aircraft*)> step) {
        testSteps_.emplace_back(system, std::move(step));
    }

    // One tick of the given length (0: a paused frame): every system in slot
    // order, the network on the test's readings. The simulator's tokens are
    // refreshed only with refreshTokens: otherwise what the test puts in them stays.
    void tick(int ms = 50) {
        aircraft->frameTime = ms;
        aircraft->elapsedSinceStart += ms;
        if (refreshTokens) aircraft->tokens.refresh();
        for (System* s : aircraft->systems) {
            if (!s) continue;
            if (s == electric)
                electric->step(aircraft);
            else if (auto* own = testStep(s))
                (*own)(aircraft);
            else
                s->update(aircraft);
            s->updatePower(aircraft);
        }
    }
    void runFor(double seconds, int frameMs = 50) {
        for (double done = 0; done < seconds - 1e-9; done += frameMs * 0.001) tick(frameMs);
    }
    // Frames of random length, 20 to 200 ms.
    void runUneven(double seconds, unsigned seed = 7) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> length(20, 200);
        for (int done = 0; done < int(seconds * 1000);) {
            int ms = length(rng);
            tick(ms);
            done += ms;
        }
    }
    std::int32_t now() const { return aircraft->getTime(); }

    // Both generators on line, as with the engines running.
    void generatorsOnLine() {
        world().engineBurning[0] = world().engineBurning[1] = true;
        electric->generator1.setConnected(true);
        electric->generator2.setConnected(true);
        electric->sideSource[0] = electric->sideSource[1] = SIDE_GENERATOR;
        tick();
    }
    // Fuel in tank 1 for the APU, as the fuel system would report it.
    void fuelForApu(float pounds = 5000) {
        world().fuelTankSelector = 2;
        world().tank1Lb = pounds;
    }

    // The battery guard closed and the battery on line.
    void batteryOn() {
        Battery& battery = electric->battery;
        if (battery.isGuardOpen()) battery.toggleGuard();
        battery.setConnected(true);
    }

    // How often a sound (given a file at construction) has started. The rig's
    // ticks play no sound time: soundsFinish lets the one-shots end.
    unsigned soundStarts(int sound) const {
        CSound* s = aircraft->soundManager ? aircraft->soundManager->sound(sound) : nullptr;
        auto* b = s ? dynamic_cast<platform::sound::MixerBuffer*>(s->buffers[0]) : nullptr;
        return b ? b->starts() : 0;
    }
    static void soundsFinish() { platform::sound::Mixer::instance().advance(1.0); }

    // A simulator token as the module's tokens hold it this tick.
    void token(int id, double value) {
        TokenVar& t = aircraft->tokens.records[id];
        t.type = TOKEN_TYPE_REAL;
        t.value.real = value;
    }

    TestBed bed;
    Aircraft* aircraft = nullptr;
    Electric* electric = nullptr;
    // Each tick reads the simulator's tokens first, as the main loop does;
    // off, a test's tokens stay as the last main-loop tick left them.
    bool refreshTokens = false;

private:
    std::function<void(Aircraft*)>* testStep(System* s) {
        for (auto& entry : testSteps_)
            if (entry.first == s) return &entry.second;
        return nullptr;
    }

    std::vector<std::pair<System*, std::function<void(Aircraft*)>>> testSteps_;
};

// A stand-in system that draws fixed currents, for the load accounting.
class LoadStub : public System {
public:
    explicit LoadStub(ElectricalLoads draw) : draw_(draw) {}
    void addElectricalLoad(Aircraft*, ElectricalLoads& loads) override {
        for (int i = 0; i < 13; ++i) loads.bus[i] += draw_.bus[i];
    }

private:
    ElectricalLoads draw_;
};
