#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestBed.h"

// Every scenario bundled under host/scenarios runs through simhost with all
// its expectations met, one output folder for them all: a scenario that
// loads what another saved ("cdu-restore" after "cdu") runs after it. The
// whole flight is flown once, on the linked module with its bounds watched
// (FlightBoundsTest.cpp), and not again here.
TEST(BundledScenarios, EachRunsToTheEndWithItsExpectationsMet) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SCENARIO_DIR))
        if (entry.path().extension() == ".scn" && entry.path().filename() != "whole-flight.scn")
            names.push_back(entry.path().filename());
    // Those that restore run last.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool ra = a.find("restore") != std::string::npos, rb = b.find("restore") != std::string::npos;
        return ra != rb ? rb : a < b;
    });
    ASSERT_FALSE(names.empty());
    TempFolder out;
    for (const std::string& name : names) {
        const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + SCENARIO_DIR + "/" +
                                    name + " > " + out.path() + "/" + name + ".txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name << "\n" << out.read(name + ".txt");
    }
}
