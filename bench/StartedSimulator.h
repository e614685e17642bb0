#pragma once

#include <filesystem>
#include <stdlib.h>
#include <string>

#include "host/LinkedModule.h"
#include "host/Simulator.h"

// Runs body(simulator) on the stand-in simulator with the linked module,
// started and a second into its run, in a fresh simulator folder that is
// removed afterwards; prepare(simulator) runs before the start (preferences,
// the world's state).
template <class Body, class Prepare>
void withStartedSimulator(Body body, Prepare prepare) {
    char pattern[] = "/tmp/logic73x-bench-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    host::prepareSimulatorFolder(root);
    {
        host::Simulator sim(root);
        sim.attach(host::linkedModule());
        prepare(sim);
        sim.start();
        sim.runFor(1.0);
        body(sim);
        sim.detach();
    }
    std::filesystem::remove_all(root);
}

template <class Body>
void withStartedSimulator(Body body) {
    withStartedSimulator(body, [](host::Simulator&) {});
}
