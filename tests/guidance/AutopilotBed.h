#pragma once

#include <string>
#include <utility>
#include <vector>

#include "guidance/Autopilot.h"
#include "module/Aircraft.h"
#include "tests/support/TestBed.h"

// The module started cold and dark, with its autopilot at hand. Tests that
// call the autopilot's operations directly do so between ticks, as a gauge
// would; they move the module clock by hand where a time matters.
class AutopilotBed {
public:
    explicit AutopilotBed(const std::vector<std::pair<std::string, std::string>>& autopilotPreferences = {}) {
        for (const auto& [key, value] : autopilotPreferences) bed.preference("Autopilot", key, value);
        bed.start().runFor(0.1);
        aircraft = bed.aircraft();
        ap = aircraft->autopilot();
    }

    // The module clock moved on by ms, without a tick.
    void wait(int ms) { aircraft->elapsedSinceStart += ms; }

    // Flight directors are guidance enough for the mode changes.
    void flightDirectorOn() {
        if (!ap->fd1On) ap->toggleFd1();
    }

    TestBed bed;
    Aircraft* aircraft = nullptr;
    Autopilot* ap = nullptr;
};
