#pragma once

#include <string>

#include <gtest/gtest.h>

#include "fms/Fms.h"
#include "module/Aircraft.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TakeoffSetup.h"
#include "tests/support/TestBed.h"

// On a runway (heading 090, sea level) with the engines at idle, the outside
// air at ISA plus a deviation, three seconds after the start; the engine
// type as the set-up gives it.
struct RunwayBed {
    explicit RunwayBed(const TakeoffSetup& setup = {}, double isaDeviation = 0) {
        setup.prepare(bed);
        bed.enginesRunning().onRunway(47, 8, 90, 0).start();
        const ScenarioOutcome o = runScenario(bed, "set aircraft isa " + std::to_string(isaDeviation) + "\n");
        EXPECT_TRUE(o.ok) << o.error;
        bed.runFor(3);
        aircraft = bed.aircraft();
        fms = aircraft->fms();
    }
    TestBed bed;
    Aircraft* aircraft = nullptr;
    Fms* fms = nullptr;
};
