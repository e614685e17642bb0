#pragma once

#include <initializer_list>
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

// A scenario that stops with an error beginning with message ("line 2: ...").
struct ScenarioErrorCase {
    const char* text;
    const char* message;
};
// Runs each on a fresh bed and checks that it stops with its error.
void expectScenarioErrors(std::initializer_list<ScenarioErrorCase> cases);
