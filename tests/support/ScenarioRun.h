#pragma once

#include <string>

class TestBed;

// A scenario run on a bed's simulator, files relative to its folder.
struct ScenarioOutcome {
    bool ok;            // no error stopped it
    std::string error;  // "line N: ..."
    int failures;       // failed expects
    std::string out;    // what it printed
};

ScenarioOutcome runScenario(TestBed& bed, const std::string& text);
