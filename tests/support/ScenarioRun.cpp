#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/Scenario.h"
#include "tests/support/TestBed.h"

ScenarioOutcome runScenario(TestBed& bed, const std::string& text,
                            const std::function<void(host::Scenario&)>& prepare) {
    std::ostringstream out;
    host::Scenario scenario(bed.sim(), out);
    scenario.fileDir = bed.folder().path();
    if (prepare) prepare(scenario);
    std::istringstream in(text);
    ScenarioOutcome o;
    o.ok = scenario.run(in, o.error);
    o.failures = scenario.failures();
    o.out = out.str();
    return o;
}

std::string wholeFlightToTopOfClimb() {
    // The line after which the flight is level at the top of its climb.
    const std::string marker = "# ---- top of climb ----";
    std::ifstream in(std::string(SCENARIO_DIR) + "/whole-flight.scn");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string flight = text.str();
    const std::size_t cut = flight.find("\n" + marker + "\n");
    if (cut == std::string::npos) throw std::runtime_error("whole-flight.scn lacks " + marker);
    return flight.substr(0, cut + 1);
}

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

void expectScenarioErrors(std::initializer_list<BadScenario> cases) {
    for (const auto& c : cases) {
        TestBed bed;
        ScenarioOutcome o = runScenario(bed, c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.error.rfind(c.message, 0), 0u) << c.text << " gave: " << o.error;
        EXPECT_EQ(bed.sim().simTime(), 0) << c.text << ": no time ran";
    }
}
