#include "tests/support/ScenarioRun.h"

#include <sstream>

#include <gtest/gtest.h>

#include "host/Scenario.h"
#include "tests/support/TestBed.h"

ScenarioOutcome runScenario(TestBed& bed, const std::string& text) {
    std::ostringstream out;
    host::Scenario scenario(bed.sim(), out);
    scenario.fileDir = bed.folder().path();
    std::istringstream in(text);
    ScenarioOutcome o;
    o.ok = scenario.run(in, o.error);
    o.failures = scenario.failures();
    o.out = out.str();
    return o;
}

void expectScenarioErrors(std::initializer_list<ScenarioErrorCase> cases) {
    for (const ScenarioErrorCase& c : cases) {
        TestBed bed;
        ScenarioOutcome o = runScenario(bed, c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.error.rfind(c.message, 0), 0u) << c.text << "got: " << o.error;
    }
}
