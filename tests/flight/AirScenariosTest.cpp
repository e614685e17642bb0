/*
 * Runs the simhost executable on bundled scenario files and expects each run to exit with status
 * 0, printing the captured run output when one fails.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestBed.h"

namespace {

// simhost on a bundled scenario; its exit status, its output in the folder.
int runBundled(const TempFolder& out, const std::string& scenario) {
    // Standard output and error both go to run.txt in the folder, so a failing test can show them.
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + SCENARIO_DIR + "/" +
                                scenario + " > " + out.path() + "/run.txt 2>&1";
    return std::system(command.c_str());
}

}  // namespace

TEST(AirScenarios, BothEnginesStartOnTheApuBleed) {
    TempFolder out;
    EXPECT_EQ(runBundled(out, "engine-start.scn"), 0) << out.read("run.txt");
}

TEST(AirScenarios, KeyLAndTheExteriorLightsWithAndWithoutAcPower) {
    TempFolder out;
    EXPECT_EQ(runBundled(out, "lights.scn"), 0) << out.read("run.txt");
}
