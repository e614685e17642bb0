#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/TestBed.h"

namespace {

// Engines running, a short final to a stop, a flight saved on the roll,
// three displays drawn and the flight saved at the end.
constexpr const char* kLanding =
    "preference Startup startupMode 2\n"
    "start\n"
    "runway 47.0 8.0 90 1400\n"
    "set aircraft engines 1\n"
    "run 2\n"
    "set aircraft flaps 7\n"
    "fly 1460 135 90 47.0 7.99\n"
    "set aircraft gear 1\n"
    "set aircraft elevator -0.1\n"
    "wait flight touchdown speed > 0 60\n"
    "run 5\n"
    "save flight roll.flt\n"
    "throttle 0\n"
    "run 5\n"
    "snapshot pfd1 pfd.png\n"
    "snapshot ehsi1 ehsi.png\n"
    "snapshot eng eng.png\n"
    "save flight end.flt\n";

const char* const kOutputs[] = {"trace.csv", "roll.flt", "end.flt", "pfd.png", "ehsi.png", "eng.png"};

}  // namespace

// Two simhost processes on uneven frames of one seed write the same trace,
// saved flights and pictures byte for byte; another seed flies other frames.
TEST(Simhost, OneSeedGivesTheSameRunTwiceInTwoProcesses) {
    TempFolder work;
    {
        std::ofstream scenario(work.path() + "/landing.scn");
        scenario << kLanding;
    }
    auto run = [&](const std::string& name, int seed) {
        const std::string out = work.path() + "/" + name;
        const std::string command = std::string(SIMHOST_EXE) + " --uneven " + std::to_string(seed) + " --out " + out +
                                    " --trace " + out + "/trace.csv " + work.path() + "/landing.scn > " + out +
                                    ".txt 2>&1";
        EXPECT_EQ(std::system(("mkdir -p " + out).c_str()), 0);
        EXPECT_EQ(std::system(command.c_str()), 0) << work.read(name + ".txt");
    };
    run("first", 21);
    run("second", 21);
    run("other", 22);
    for (const char* file : kOutputs) {
        const std::string first = work.read(std::string("first/") + file);
        EXPECT_GT(first.size(), 500u) << file;
        EXPECT_TRUE(first == work.read(std::string("second/") + file)) << file << " differs between two runs";
    }
    EXPECT_NE(work.read("first/trace.csv"), work.read("other/trace.csv")) << "another seed, other frames";
}
