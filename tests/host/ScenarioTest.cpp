/*
 * Tests the scenario language by running script text against a fresh TestBed through runScenario,
 * and the simhost executable through the shell. Each test reads the ScenarioOutcome two ways: a
 * script error sets ok false and puts its message in error, while a failed expect leaves ok true,
 * adds to failures and writes its line to out. Error messages are matched by prefix with
 * rfind(message, 0) == 0, so every one must begin with "line N: " and may add detail after. Module
 * state is then checked through bed.aircraft() and the simulator clock.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/Scenario.h"
#include "systems/EicasDau.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

// One script covers whole-line and trailing comments, setting named, token and aircraft values,
// and expects with and without a tolerance: token 300 set to 4.5 meets "expect 4.4 0.2" because
// 0.1 lies within 0.2.
TEST(Scenario, RunsCommandsAndChecksExpectations) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed,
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
    // These aircraft flags show that start and the avar 572 write reached the module itself, not
    // only the scenario's bookkeeping.
    EXPECT_TRUE(bed.aircraft()->initialised);
    EXPECT_TRUE(bed.aircraft()->simVar572Set);
    EXPECT_NE(o.out.find("avar 572 0 = 1"), std::string::npos) << o.out;
}

TEST(Scenario, FailedExpectIsCountedAndShowsWhatItSaw) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed, "set named X 1\nexpect named X 2\nexpect named X 1\n");
    // A failed expect is not an error: the run goes on to the third line, which passes, so the
    // count is 1, not 2.
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.failures, 1);
    EXPECT_NE(o.out.find("FAILED: named X is 1, expected 2"), std::string::npos) << o.out;
}

TEST(Scenario, ErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"start\n\nwarp high\n", "line 3: unknown command 'warp'"},
        {"run ten\n", "line 1: not a number: 'ten'"},
        {"start\nrun\n", "line 2: usage: run SECONDS"},
        {"pause maybe\n", "line 1: usage: pause on|off"},
        {"set token 1\n", "line 1: usage: set token ID VALUE"},
        {"expect named X\n", "line 1: usage: expect named"},
        {"load flight missing.flt\n", "line 1: cannot open flight file"},
        {"set joystick 16 0 0\n", "line 1: '16' is out of range (0 to 15)"},
    };
    // Each case gets its own bed, so state from one script cannot leak into the next; messages
    // such as "usage: expect named" are prefixes and the rest of the text may vary.
    for (const auto& c : cases) {
        TestBed bed;
        ScenarioOutcome o = runScenario(bed, c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.error.rfind(c.message, 0), 0u) << "got: " << o.error;
    }
}

// Every word is checked against the range of what it becomes: nothing wraps
// into another token, key, channel or switch position.
TEST(Scenario, ArgumentsOutOfTheirRangeAreErrorsNamingTheLine) {
    // Each number sits just past a limit: 4294967297 is 2^32 + 1, which would wrap to token 1 if
    // cut to 32 bits, and "key 0" falls one below the range 1 to 254.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"set token 4294967297 7\n", "line 1: '4294967297' is out of range (-2147483648 to 2147483647)"},
        {"print token -2147483649\n", "line 1: '-2147483649' is out of range"},
        {"set avar 572 4294967296 1\n", "line 1: '4294967296' is out of range"},
        {"set named X 1e999\n", "line 1: '1e999' is not a finite number"},
        {"set token 604 nan\n", "line 1: 'nan' is not a finite number"},
        {"set joystick 0 -1 0\n", "line 1: '-1' is out of range (0 to 4294967295)"},
        {"key 4294967361 ctrl\n", "line 1: '4294967361' is out of range (1 to 254)"},
        {"key 0\n", "line 1: '0' is out of range (1 to 254)"},
        {"key 6S\n", "line 1: not a whole number: '6S'"},
        {"run 86401\n", "line 1: run takes 0 to 86400 seconds"},
        {"run -0.5\n", "line 1: run takes 0 to 86400 seconds"},
        {"run inf\n", "line 1: 'inf' is not a finite number"},
        {"expect token 1 0 -1\n", "line 1: a tolerance is 0 or more"},
        {"start\nrun 0.2\ncall eicasdau setCaution 4294967299 1\n", "line 3: '4294967299' is out of range"},
        {"start\nrun 0.2\ncall electric setGroundPowerSwitch 1e300\n", "line 3: not a whole number: '1e300'"},
        {"start\nrun 0.2\ncall battery setConnected 2\n", "line 3: '2' is out of range (0 to 1)"},
        {"start\nrun 0.2\nexpect call eicasdau getCaution 2.5 0\n", "line 3: not a whole number: '2.5'"},
        {"start\nrun 0.2\ncall aws play 1e40 1\n", "line 3: not a whole number: '1e40'"},
    };
    // A fractional or huge word for a whole-number argument, such as 1e300, fails as "not a whole
    // number" before any range check.
    for (const auto& c : cases) {
        TestBed bed;
        ScenarioOutcome o = runScenario(bed, c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.error.rfind(c.message, 0), 0u) << c.text << "got: " << o.error;
        // A script that fails before start may leave no aircraft, so the caution is checked only
        // when one exists. 4294967299 is 2^32 + 3: had the setCaution call wrapped, caution 3
        // would now be lit.
        if (bed.aircraft() && bed.aircraft()->eicasDau()) {
            EXPECT_FALSE(bed.aircraft()->eicasDau()->getCaution(3)) << "a bad call changes nothing";
        }
    }
    for (const char* text : {"load flight .\n", "start\nrun 0.1\nsave flight .\n"}) {
        TestBed bed;
        ScenarioOutcome o = runScenario(bed, text);
        EXPECT_FALSE(o.ok) << text;
        EXPECT_EQ(o.error.rfind(text[0] == 'l' ? "line 1: " : "line 3: ", 0), 0u) << o.error;
        EXPECT_NE(o.error.find("is a folder, not a flight file"), std::string::npos) << o.error;
    }
}

// One scenario for the three builds: a line for other builds is skipped, and
// the command of a line that runs sees its own words (the bed is a 734).
// A number below the smallest normal double, as a saved flight writes a
// rate decayed to nothing, reads as the tiny finite number it is.
TEST(Scenario, ANumberTooSmallToBeNormalIsRead) {
    TestBed bed;
    // -3.5e-323 is below the smallest normal double, yet finite; the expect passes because its
    // distance from 0 is far under the 1e-300 tolerance.
    const ScenarioOutcome o = runScenario(bed, "set named X -3.5e-323\nexpect named X 0 1e-300\n");
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
}

TEST(Scenario, VariantLinesRunOnlyOnTheBuildsTheyName) {
    {
        TestBed bed;
        // On the 734 bed only lines naming 734 run: X ends at 4, Y at 2 whatever the order of
        // builds in the list, both "expect 99" lines are skipped, and the 734 cdu expect runs and
        // fails, giving exactly one failure.
        ScenarioOutcome o = runScenario(bed,
                                        "start\n"
                                        "run 0.2\n"
                                        "variant 733 set named X 3\n"
                                        "variant 734 set named X 4\n"
                                        "variant 733,735 set named Y 1\n"
                                        "variant 735,734 set named Y 2\n"
                                        "expect named X 4\n"
                                        "expect named Y 2\n"
                                        "variant 733 expect named X 99\n"
                                        "variant 735 expect named X 99\n"
                                        "variant 734 expect cdu 0 |734 only|\n");
        ASSERT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.failures, 1) << o.out;
        EXPECT_NE(o.out.find("expected '734 only'"), std::string::npos) << o.out;
    }
    // "733,,735" holds an empty build, reported as a whole number '' that cannot be read; "733,"
    // is refused as a whole.
    expectScenarioErrors({
        {"variant 733\n", "line 1: usage: variant BUILD"},
        {"variant 737 run 1\n", "line 1: '737' is out of range (733 to 735)"},
        {"variant 733,,735 run 1\n", "line 1: not a whole number: ''"},
        {"variant 733, run 1\n", "line 1: a build is 733, 734 or 735: '733,'"},
        // A misspelt command is an error on every build, not only on the one named.
        {"variant 733 warp 9\n", "line 1: unknown command 'warp'"},
        {"variant 734 run ten\n", "line 1: not a number: 'ten'"},
    });
}

TEST(Scenario, PauseStopsTheModuleClock) {
    TestBed bed;
    // After "pause on", "run 2" still steps the host, but the module sees no frame time and its
    // clock stays at the value from the first second.
    ScenarioOutcome o = runScenario(bed, "start\nrun 1\npause on\nrun 2\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(bed.aircraft()->frameTime, 0);
    EXPECT_LE(bed.aircraft()->getTime(), 1000);
}

TEST(Simhost, BundledScenarioPassesAndBadScenarioFailsWithItsLine) {
    // The built executable and the bundled scenarios come in as SIMHOST_EXE and SCENARIO_DIR;
    // output goes to files in the temp folder so failures can show it.
    TempFolder out;
    std::string base = std::string(SIMHOST_EXE) + " --variant 735 --out " + out.path() + " ";
    int rc = std::system((base + SCENARIO_DIR "/basic.scn > " + out.path() + "/run.txt 2>&1").c_str());
    EXPECT_EQ(rc, 0) << out.read("run.txt");
    // The log path follows the --variant 735 given in the base command line.
    EXPECT_NE(out.read("simroot/Kovrant/B737/735.log").find("Plane initialised"), std::string::npos);

    out.write("bad.scn", "start\nrun 1\nwarp 9\n");
    rc = std::system((base + out.path() + "/bad.scn > " + out.path() + "/bad.txt 2>&1").c_str());
    EXPECT_NE(rc, 0);
    EXPECT_NE(out.read("bad.txt").find("line 3: unknown command 'warp'"), std::string::npos) << out.read("bad.txt");

    // WEXITSTATUS takes the exit code out of the wait status std::system returns; a folder given
    // as the scenario must exit with 2, whereas the other failures need only be nonzero.
    rc = std::system((base + out.path() + " > " + out.path() + "/folder.txt 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    EXPECT_NE(out.read("folder.txt").find("is a folder, not a scenario"), std::string::npos) << out.read("folder.txt");

    // Unlike runScenario, where failed expects leave ok true, a failed expect makes the process
    // exit nonzero.
    out.write("fail.scn", "start\nrun 1\nexpect token 604 99\n");
    rc = std::system((base + out.path() + "/fail.scn > " + out.path() + "/fail.txt 2>&1").c_str());
    EXPECT_NE(rc, 0);
    EXPECT_NE(out.read("fail.txt").find("FAILED: token 604"), std::string::npos) << out.read("fail.txt");
}

TEST(Scenario, ClockAndAwsHaveTheirCallTables) {
    TestBed bed;
    ScenarioOutcome o = runScenario(bed,
                                    "start\n"
                                    "run 0.5\n"
                                    "expect call clock getChrono1State 0\n"
                                    "call clock pressChrono1\n"
                                    "run 0.7\n"
                                    "expect call clock getChrono1State 1\n"
                                    "call clock getDisplayText3\n"
                                    "expect call aws play 46 1 0\n"
                                    "call aws stop 46\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    // A call with no expect prints its result after "=", so getDisplayText3 shows its text in
    // quotes.
    EXPECT_NE(o.out.find("call clock getDisplayText3 = \"  :00\""), std::string::npos) << o.out;

    // The same bed is run again; line numbers restart at 1 for the new script, and an operation
    // that returns nothing cannot be the target of an expect.
    o = runScenario(bed, "expect call clock getDisplayText1 0\n");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, "line 1: clock getDisplayText1 has no value to expect");
}

TEST(Scenario, SetPreferenceWritesTheBuildsOwnFileForTheFirstTick) {
    {
        TestBed bed;
        // The preference is written before start so the first tick reads it; APU bleed and beacon
        // on are what startup mode 1 shows here.
        ScenarioOutcome o = runScenario(bed,
                                "set preference Startup startupMode 1\n"
                                "start\n"
                                "run 0.3\n"
                                "expect call pneumatic isApuBleedOn 1\n"
                                "expect call lights isBeaconOn 1\n");
        EXPECT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.failures, 0) << o.out;
        // The file is named after the bed's build, 734.
        EXPECT_NE(bed.folder().read("Kovrant/B737/734.ini").find("startupMode=1"), std::string::npos);
    }

    // The bad lines lack a value, put ']' into a section name, or give a stateword of 65536 or -1,
    // just past each end of an unsigned 16-bit word.
    for (const char* bad : {"set preference Startup startupMode\n", "set preference Start]up startupMode 1\n",
                            "set stateword 65536\n", "set stateword -1\n"}) {
        TestBed other;
        ScenarioOutcome b = runScenario(other, bad);
        EXPECT_FALSE(b.ok) << bad;
        EXPECT_EQ(b.error.rfind("line 1: ", 0), 0u) << b.error;
    }
}

// Startup mode 2 sets the cockpit for running engines but starts none: alone
// it leaves the aircraft on its battery, the engines still; with the world's
// engines burning as well, the generators take the buses.
TEST(Scenario, StartupModeTwoNeedsTheWorldsEnginesBurningToo) {
    {
        TestBed bed;
        // Without "set aircraft engines 1" the generators have nothing to drive: battery only, bus
        // 2 dead and both N2 at 0 after ten seconds.
        ScenarioOutcome o = runScenario(bed,
                                        "set preference Startup startupMode 2\n"
                                        "set aircraft parkingbrake 1\n"
                                        "start\n"
                                        "run 10\n"
                                        "expect call electric isBatteryOn 1\n"
                                        "expect call electric isOnBatteryOnly 1\n"
                                        "expect call electric isBus2Powered 0\n"
                                        "expect call engine1 getN2 0\n"
                                        "expect call engine2 getN2 0\n");
        ASSERT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.failures, 0) << o.out;
    }
    TestBed bed;
    // With the world's engines burning, both generators hold buses 2 and 3 and each N2 reads 58
    // within 3.
    ScenarioOutcome o = runScenario(bed,
                                    "set preference Startup startupMode 2\n"
                                    "set aircraft parkingbrake 1\n"
                                    "set aircraft engines 1\n"
                                    "start\n"
                                    "run 10\n"
                                    "expect call electric isBus2Powered 1\n"
                                    "expect call electric isBus3Powered 1\n"
                                    "expect call electric isGen1OffBusLight 0\n"
                                    "expect call engine1 getN2 58 3\n"
                                    "expect call engine2 getN2 58 3\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
}
