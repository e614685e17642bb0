/*
 * Runs scenario text against a TestBed and builds the scenario lines the flight tests share.
 * runScenario is the one path into host::Scenario: output goes to a string, files resolve in the
 * bed's folder, and an optional hook sees the runner before its first line. runLines and
 * expectScenarioErrors wrap that call in gtest expectations. The other helpers only return text,
 * so their lines run in whatever order a test joins them.
 */
#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/Scenario.h"
#include "tests/support/TestBed.h"

ScenarioOutcome runScenario(TestBed& bed, const std::string& text,
                            const std::function<void(host::Scenario&)>& prepare) {
    // The scenario prints into this stream, so o.out holds everything the run printed.
    std::ostringstream out;
    host::Scenario scenario(bed.sim(), out);
    scenario.fileDir = bed.folder().path();
    // fileDir is set before the hook runs, so a prepare hook can still change it.
    if (prepare) prepare(scenario);
    std::istringstream in(text);
    ScenarioOutcome o;
    // run returns false and fills o.error when an error stops the scenario; failed expects are
    // counted apart by failures().
    o.ok = scenario.run(in, o.error);
    o.failures = scenario.failures();
    o.out = out.str();
    return o;
}

std::string runLines(TestBed& bed, const std::string& lines) {
    const ScenarioOutcome o = runScenario(bed, lines);
    // EXPECT rather than ASSERT marks the test failed but still returns the output to the caller.
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    return o.out;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> cduRows(const std::string& printed) {
    std::vector<std::string> rows;
    std::istringstream lines(printed);
    // Only lines starting with '|' are screen rows, and the text between that bar and the next is
    // kept: "|ABC  |" gives "ABC  ". With no closing bar, find gives npos and substr keeps the
    // rest of the line. Collection stops at 14 rows.
    for (std::string line; std::getline(lines, line) && rows.size() < 14;)
        if (line.rfind("|", 0) == 0) rows.push_back(line.substr(1, line.find('|', 1) - 1));
    return rows;
}

std::string perfInitKeys(const std::string& cruise, int costIndex, const std::string& zeroFuelWeight) {
    // Each value is typed and then its line key pressed; the run 0.2 lines let simulated time pass
    // after the page key and after EXEC. The 5 typed before 4L is the fixed reserves.
    return "cdu key INIT_REF\nrun 0.2\ncdu type " + zeroFuelWeight + "\ncdu key 3L\ncdu type 5\ncdu key 4L\ncdu type " +
           std::to_string(costIndex) + "\ncdu key 5L\ncdu type " + cruise +
           "\ncdu key 1R\nrun 0.2\ncdu key EXEC\nrun 0.2\n";
}

std::string wholeFlightBefore(const std::string& line) {
    const std::string flight = fileText(std::string(SCENARIO_DIR) + "/whole-flight.scn");
    // Searching with a newline on each side matches only a whole line, and the cut keeps the
    // newline that ends the line before it.
    const std::size_t cut = flight.find("\n" + line + "\n");
    if (cut == std::string::npos) throw std::runtime_error("whole-flight.scn lacks " + line);
    return flight.substr(0, cut + 1);
}

std::string wholeFlightToTopOfClimb() {
    // The line after which the flight is level at the top of its climb.
    return wholeFlightBefore("# ---- top of climb ----");
}

// The 61 s run between making ground power available and putting its switch to 2 is the same wait
// groundPowerConnected uses.
const char* const kOnGroundPower =
    "set aircraft parkingbrake 1\n"
    "start\n"
    "run 1\n"
    "call battery toggleGuard\n"
    "run 1\n"
    "call gpu setAvailable\n"
    "run 61\n"
    "call electric setGroundPowerSwitch 2\n"
    "run 1\n";

std::string irsAlignedAt(const char* positionEntry, const char* referenceAirport) {
    std::string text =
        "call irs1 modeSelectorRight\n"
        "call irs1 modeSelectorRight\n"
        "call irs2 modeSelectorRight\n"
        "call irs2 modeSelectorRight\n"
        "run 10\n"
        "cdu key 6R\n";
    // A reference airport, when given, goes in at 2L before the position at 4R; run 150 then waits
    // for the alignment before IRS 1 is expected valid.
    if (referenceAirport) text += std::string("cdu type ") + referenceAirport + "\ncdu key 2L\n";
    return text + "cdu type " + positionEntry +
           "\n"
           "cdu key 4R\n"
           "run 150\n"
           "expect call irs1 isNavInvalid 0\n";
}

const char* const kEnginesOnTheGenerators =
    "set aircraft engines 1\n"
    "run 5\n"
    "call electric setGen1Switch 2\n"
    "call electric setGen2Switch 2\n"
    "run 1\n";

const char* const kCompanyRouteWithArrival =
    "cdu key RTE\n"
    "cdu type XVEN-XTAL\n"
    "cdu key 2L\n"
    "run 0.2\n"
    "cdu key 6R\n"
    "run 0.2\n"
    "cdu key EXEC\n"
    "run 0.2\n"
    "cdu key DEP_ARR\n"
    "run 0.2\n"
    "cdu key 2R\n"
    "run 0.2\n"
    "cdu key 1R\n"
    "cdu key 1L\n"
    "run 0.2\n"
    "cdu key EXEC\n"
    "run 0.2\n"
    "expect cdu 2 SOV1B  <ACT><ACT> I05 05\n";

void expectScenarioErrors(std::initializer_list<BadScenario> cases) {
    for (const auto& c : cases) {
        TestBed bed;
        ScenarioOutcome o = runScenario(bed, c.text);
        EXPECT_FALSE(o.ok) << c.text;
        // rfind(message, 0) == 0 is a prefix test, so each message must include the "line N:" part
        // the error starts with.
        EXPECT_EQ(o.error.rfind(c.message, 0), 0u) << c.text << " gave: " << o.error;
        // A fresh bed starts at simulated time 0, so any other time means a line ran the simulator
        // before the error was found.
        EXPECT_EQ(bed.sim().simTime(), 0) << c.text << ": no time ran";
    }
}
