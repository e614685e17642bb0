#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestBed.h"

// Every scenario bundled under host/scenarios runs through simhost with all
// its expectations met.
TEST(BundledScenarios, EachRunsToTheEndWithItsExpectationsMet) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SCENARIO_DIR))
        if (entry.path().extension() == ".scn") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        TempFolder out;
        const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + SCENARIO_DIR + "/" +
                                    name + " > " + out.path() + "/run.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name << "\n" << out.read("run.txt");
    }
}
