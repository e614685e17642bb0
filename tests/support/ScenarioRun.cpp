#include "tests/support/ScenarioRun.h"

#include <sstream>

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
