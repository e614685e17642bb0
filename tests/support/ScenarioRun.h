#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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
// Scenario lines run on the bed, their error or failed expects the test's
// (it goes on); what the run printed.
std::string runLines(TestBed& bed, const std::string& lines);

// The whole text of a file; empty when it cannot be read.
std::string fileText(const std::string& path);

// The rows of the first CDU screen a run printed ("print cdu"), without
// their frame: at most 14.
std::vector<std::string> cduRows(const std::string& printed);

// Scenario lines that stand the aircraft where it is, parking brake set, on
// the battery and then ground power: the FMC's screen lit (a minute and some
// seconds of simulated time).
extern const char* const kOnGroundPower;

// Scenario lines, on power, that turn both IRSs to NAV and set their
// position on POS INIT (as it takes it, "N4700.0E00800.0"; after the
// reference airport when one is given), then wait for the alignment and
// expect IRS 1 in NAV.
std::string irsAlignedAt(const char* positionEntry, const char* referenceAirport = nullptr);

// Scenario lines that start both engines and put their generators on the
// buses.
extern const char* const kEnginesOnTheGenerators;

// Scenario lines that load the company route XVEN-XTAL, activate and execute
// it, then choose the ILS 05 and the STAR SOV1B on ARRIVALS as the whole
// flight does: SOVIL at or below 15000 ft, LARIK at 10000 ft.
extern const char* const kCompanyRouteWithArrival;

// Scenario lines that complete PERF INIT as the flight tests' crews do:
// ZFW 100.0, reserves 5.0, the cost index and CRZ ALT as typed ("FL220",
// "5000"), then EXEC.
std::string perfInitKeys(const std::string& cruise, int costIndex = 45, const std::string& zeroFuelWeight = "100");

// The bundled whole flight's lines up to the top of its climb, where it is
// level at FL220 in VNAV and LNAV and saves top-of-climb.flt: a flight to fly
// on from there. Throws when the scenario lacks its top-of-climb line.
std::string wholeFlightToTopOfClimb();
// The bundled whole flight's lines before its first line that reads `line`.
// Throws when it has none.
std::string wholeFlightBefore(const std::string& line);

struct BadScenario {
    const char* text;
    const char* message;  // what the error starts with
};
// Each scenario, on a bed of its own, stops with its error before any time runs.
void expectScenarioErrors(std::initializer_list<BadScenario> cases);
