#pragma once

#include <functional>
#include <initializer_list>
#include <string>

class TestBed;
namespace host {
class Scenario;
}

// A scenario run on a bed's simulator, files relative to its folder.
struct ScenarioOutcome {
    bool ok;            // no error stopped it
    std::string error;  // "line N: ..."
    int failures;       // failed expects
    std::string out;    // what it printed
};

// prepare, when given, sees the runner before its first line: to set
// watches (host::Scenario::setWatch) checked after every timer call.
ScenarioOutcome runScenario(TestBed& bed, const std::string& text,
                            const std::function<void(host::Scenario&)>& prepare = {});

// Scenario lines that stand the aircraft where it is, parking brake set, on
// the battery and then ground power: the FMC's screen lit (a minute and some
// seconds of simulated time).
extern const char* const kOnGroundPower;

// The bundled whole flight's lines up to the top of its climb, where it is
// level at FL220 in VNAV and LNAV and saves top-of-climb.flt: a flight to fly
// on from there. Throws when the scenario lacks its top-of-climb line.
std::string wholeFlightToTopOfClimb();

struct BadScenario {
    const char* text;
    const char* message;  // what the error starts with
};
// Each scenario, on a bed of its own, stops with its error before any time runs.
void expectScenarioErrors(std::initializer_list<BadScenario> cases);
