#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestBed.h"

// The bundled radio scenario: a VOR-DME passed on the way to an ILS, tuned
// with the panel's knobs through simhost's calls, then side 1 unpowered.
TEST(Simhost, RadioScenarioPasses) {
    TempFolder out;
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + SCENARIO_DIR +
                                "/radio.scn > " + out.path() + "/run.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << out.read("run.txt");
    const std::string run = out.read("run.txt");
    EXPECT_NE(run.find("call radio1 getNavActiveText = \"113.90\""), std::string::npos) << run;
    EXPECT_NE(run.find("token 47 = \"IXY\""), std::string::npos) << run;
}
