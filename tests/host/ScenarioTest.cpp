#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/Scenario.h"
#include "tests/support/TestBed.h"

namespace {

struct Outcome {
    bool ok;
    std::string error;
    int failures;
    std::string out;
};

Outcome runScenario(TestBed& bed, const std::string& text) {
    std::ostringstream out;
    host::Scenario scenario(bed.sim(), out);
    scenario.fileDir = bed.folder().path();
    std::istringstream in(text);
    Outcome o;
    o.ok = scenario.run(in, o.error);
    o.failures = scenario.failures();
    o.out = out.str();
    return o;
}

}  // namespace

TEST(Scenario, RunsCommandsAndChecksExpectations) {
    TestBed bed;
    Outcome o = runScenario(bed,
                            "# comment line\n"
                            "start\n"
                            "set named B737PL 2   # trailing comment\n"
                            "set token 300 4.5\n"
                            "set avar 572 0 1\n"
                            "run 1.0\n"
                            "expect named B737PL 2\n"
                            "expect token 300 4.4 0.2\n"
                            "expect token 604 1 0.06\n"
                            "print avar 572 0\n");
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    EXPECT_TRUE(bed.aircraft()->initialised);
    EXPECT_TRUE(bed.aircraft()->simVar572Set);
    EXPECT_NE(o.out.find("avar 572 0 = 1"), std::string::npos) << o.out;
}

TEST(Scenario, FailedExpectIsCountedAndShowsWhatItSaw) {
    TestBed bed;
    Outcome o = runScenario(bed, "set named X 1\nexpect named X 2\nexpect named X 1\n");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.failures, 1);
    EXPECT_NE(o.out.find("FAILED: named X is 1, expected 2"), std::string::npos) << o.out;
}

TEST(Scenario, ErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"start\n\nfly high\n", "line 3: unknown command 'fly'"},
        {"run ten\n", "line 1: not a number: 'ten'"},
        {"start\nrun\n", "line 2: usage: run SECONDS"},
        {"pause maybe\n", "line 1: usage: pause on|off"},
        {"set token 1\n", "line 1: usage: set token ID VALUE"},
        {"expect named X\n", "line 1: usage: expect named"},
        {"load flight missing.flt\n", "line 1: cannot open flight file"},
        {"set joystick 16 0 0\n", "line 1: joystick 0 to 15"},
    };
    for (const auto& c : cases) {
        TestBed bed;
        Outcome o = runScenario(bed, c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.error.rfind(c.message, 0), 0u) << "got: " << o.error;
    }
}

TEST(Scenario, PauseStopsTheModuleClock) {
    TestBed bed;
    Outcome o = runScenario(bed, "start\nrun 1\npause on\nrun 2\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(bed.aircraft()->frameTime, 0);
    EXPECT_LE(bed.aircraft()->getTime(), 1000);
}

TEST(Simhost, BundledScenarioPassesAndBadScenarioFailsWithItsLine) {
    TempFolder out;
    std::string base = std::string(SIMHOST_EXE) + " --variant 735 --out " + out.path() + " ";
    int rc = std::system((base + SCENARIO_DIR "/basic.scn > " + out.path() + "/run.txt 2>&1").c_str());
    EXPECT_EQ(rc, 0) << out.read("run.txt");
    EXPECT_NE(out.read("simroot/Kovrant/B737/735.log").find("Plane initialised"), std::string::npos);

    out.write("bad.scn", "start\nrun 1\nwarp 9\n");
    rc = std::system((base + out.path() + "/bad.scn > " + out.path() + "/bad.txt 2>&1").c_str());
    EXPECT_NE(rc, 0);
    EXPECT_NE(out.read("bad.txt").find("line 3: unknown command 'warp'"), std::string::npos) << out.read("bad.txt");

    out.write("fail.scn", "start\nrun 1\nexpect token 604 99\n");
    rc = std::system((base + out.path() + "/fail.scn > " + out.path() + "/fail.txt 2>&1").c_str());
    EXPECT_NE(rc, 0);
    EXPECT_NE(out.read("fail.txt").find("FAILED: token 604"), std::string::npos) << out.read("fail.txt");
}
