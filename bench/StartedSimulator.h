#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <stdlib.h>
#include <string>

#include "core/System.h"
#include "host/LinkedModule.h"
#include "host/Simulator.h"
#include "module/Aircraft.h"

// Runs body(simulator, folder) on the stand-in simulator with the linked
// module attached and not yet started, in a fresh simulator folder that is
// removed afterwards.
template <class Body>
void withSimulator(Body body) {
    char pattern[] = "/tmp/logic73x-bench-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    host::prepareSimulatorFolder(root);
    {
        host::Simulator sim(root);
        sim.attach(host::linkedModule());
        body(sim, root);
        sim.detach();
    }
    std::filesystem::remove_all(root);
}

// Runs body(simulator) on the linked module started and a second into its
// run; prepare(simulator) runs before the start (preferences, the world's
// state).
template <class Body, class Prepare>
void withStartedSimulator(Body body, Prepare prepare) {
    withSimulator([&](host::Simulator& sim, const std::string&) {
        prepare(sim);
        sim.start();
        sim.runFor(1.0);
        body(sim);
    });
}

template <class Body>
void withStartedSimulator(Body body) {
    withStartedSimulator(body, [](host::Simulator&) {});
}

inline Aircraft& aircraftOf(host::Simulator& sim) { return *static_cast<Aircraft*>(sim.aircraft()); }

// Keeps only the systems in the given slots.
inline void keepOnlySystems(Aircraft& a, std::initializer_list<int> slots) {
    for (int slot = 0; slot < SYSTEM_SLOTS; ++slot) {
        if (std::find(slots.begin(), slots.end(), slot) != slots.end()) continue;
        delete a.systems[slot];
        a.systems[slot] = nullptr;
    }
}
