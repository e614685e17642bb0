#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestBed.h"

namespace {

// simhost on a bundled scenario with its output in the folder; its exit status.
int simhost(const TempFolder& out, const std::string& scenario) {
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + LOGIC_TEST_DATA +
                                "/scenarios/" + scenario + " > " + out.path() + "/run.txt 2>&1";
    return std::system(command.c_str());
}

}  // namespace

// The MCP's values set through simhost's calls and the simulator's events.
TEST(AutopilotScenario, McpChangesSurviveTheNextTick) {
    TempFolder out;
    EXPECT_EQ(simhost(out, "autopilot-mcp.scn"), 0) << out.read("run.txt");
}

// A climb by hand through the MCP altitude: the alert goes 2, 1, 3, then 0.
TEST(AutopilotScenario, AltitudeAlertThroughAClimbByHand) {
    TempFolder out;
    EXPECT_EQ(simhost(out, "autopilot-alert.scn"), 0) << out.read("run.txt");
}
