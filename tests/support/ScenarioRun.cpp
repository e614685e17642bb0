#include "tests/support/ScenarioRun.h"

#include <gtest/gtest.h>

#include <sstream>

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
