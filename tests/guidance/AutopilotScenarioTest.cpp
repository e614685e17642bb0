#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestBed.h"

// The MCP's values set through simhost's calls and the simulator's events.
TEST(AutopilotScenario, McpChangesSurviveTheNextTick) {
    TempFolder out;
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + LOGIC_TEST_DATA +
                                "/scenarios/autopilot-mcp.scn > " + out.path() + "/run.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << out.read("run.txt");
}
