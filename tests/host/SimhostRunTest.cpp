#include <gtest/gtest.h>
#include <sndfile.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestBed.h"

namespace fs = std::filesystem;

namespace {

// simhost with these options on a scenario of the folder, its output in
// run.txt; the exit status.
int simhost(const TempFolder& out, const std::string& options, const std::string& scenario) {
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + options + " " +
                                out.path() + "/" + scenario + " > " + out.path() + "/run.txt 2>&1";
    return WEXITSTATUS(std::system(command.c_str()));
}

// The same, started in the background: its process id.
pid_t startSimhost(const TempFolder& out, const std::string& options, const std::string& scenario) {
    const std::string command = "exec " + std::string(SIMHOST_EXE) + " --out " + out.path() + " " + options + " " +
                                out.path() + "/" + scenario + " > " + out.path() + "/run.txt 2>&1";
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

}  // namespace

// A scenario that cannot be opened or parsed changes nothing on disk: the
// last run's simulator folder (its log, learned performance, saved state)
// stays for a look; a run that starts lays the folder out afresh.
TEST(SimhostRun, AScenarioThatDoesNotRunLeavesTheLastRunsFolder) {
    TempFolder out;
    out.write("good.scn", "start\nrun 1\n");
    out.write("typo.scn", "start\nrun 1\nrun 3O\n");
    ASSERT_EQ(simhost(out, "", "good.scn"), 0) << out.read("run.txt");
    const std::string log = out.read("simroot/Kovrant/B737/734.log");
    ASSERT_NE(log.find("Plane initialised"), std::string::npos);
    out.write("simroot/left-by-the-last-run", "x");

    EXPECT_EQ(simhost(out, "", "typo.scn"), 2);
    EXPECT_NE(out.read("run.txt").find("typo.scn: line 3: not a number: '3O'"), std::string::npos)
        << out.read("run.txt");
    EXPECT_EQ(simhost(out, "", "missing.scn"), 2);
    EXPECT_NE(out.read("run.txt").find("cannot open scenario"), std::string::npos) << out.read("run.txt");
    EXPECT_EQ(out.read("simroot/Kovrant/B737/734.log"), log);
    EXPECT_TRUE(fs::exists(out.path() + "/simroot/left-by-the-last-run"));

    ASSERT_EQ(simhost(out, "", "good.scn"), 0) << out.read("run.txt");
    EXPECT_FALSE(fs::exists(out.path() + "/simroot/left-by-the-last-run")) << "a run starts afresh";
}

// The closing line lists the failed expectations' lines, or says how many
// held; a bad option says which and why before the usage.
TEST(SimhostRun, SaysWhereItFailed) {
    const auto lastLine = [](const std::string& text) {
        const size_t end = text.find_last_not_of('\n');
        if (end == std::string::npos) return std::string();
        const size_t newline = text.rfind('\n', end);
        const size_t start = newline == std::string::npos ? 0 : newline + 1;
        return text.substr(start, end + 1 - start);
    };
    TempFolder out;
    out.write("fail.scn", "start\nrun 1\nexpect token 604 99\nexpect token 604 1 0.1\nexpect named X 3\n");
    EXPECT_EQ(simhost(out, "", "fail.scn"), 1);
    const std::string text = out.read("run.txt");
    EXPECT_NE(text.find("line 3: FAILED: token 604"), std::string::npos) << text;
    EXPECT_EQ(lastLine(text), "simhost: 2 expectation(s) failed, at line(s) 3, 5") << text;

    out.write("pass.scn", "start\nrun 1\nexpect token 604 1 0.1\nwait token 604 >= 2 5\nexpect named X 0\n");
    EXPECT_EQ(simhost(out, "", "pass.scn"), 0);
    EXPECT_EQ(lastLine(out.read("run.txt")), "simhost: passed, 2 expectation(s) held") << out.read("run.txt");

    EXPECT_EQ(simhost(out, "--variant 736", "fail.scn"), 2);
    EXPECT_EQ(out.read("run.txt").rfind("simhost: --variant takes 733, 734 or 735, not '736'\nusage: simhost", 0), 0u)
        << out.read("run.txt");
}

// A recording of a folder without sound files would be minutes of silence:
// simhost says so once, naming the folder, and writes none.
TEST(SimhostRun, ARecordingWithoutSoundFilesIsNotWrittenAndSaysWhy) {
    TempFolder out;
    out.write("quiet.scn", "start\nrun 2\n");
    ASSERT_EQ(simhost(out, "--audio " + out.path() + "/quiet.wav", "quiet.scn"), 0) << out.read("run.txt");
    const std::string text = out.read("run.txt");
    const std::string warning = "no sound files in " + out.path() + "/simroot/Kovrant/";
    const size_t at = text.find(warning);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(warning, at + 1), std::string::npos) << "once: " << text;
    EXPECT_FALSE(fs::exists(out.path() + "/quiet.wav"));
}

// A recording and a trace named without a folder land in the output folder,
// as the scenario's snapshots and saved flights do, wherever simhost was
// started; a path from the root stays as it is.
TEST(SimhostRun, ARelativeRecordingOrTraceLandsInTheOutputFolder) {
    TempFolder out, elsewhere, started;
    out.write("hum.scn",
              "sound tone Batteries\\instruments.wav\n"
              "preference Startup startupMode 1\n"
              "start\n"
              "run 2\n");
    const std::string command = "cd " + started.path() + " && " + SIMHOST_EXE + " --out " + out.path() +
                                " --audio hum.wav --trace " + elsewhere.path() + "/hum.csv " + out.path() +
                                "/hum.scn > " + out.path() + "/run.txt 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << out.read("run.txt");
    EXPECT_GT(sizeOf(out.path() + "/hum.wav"), 44u) << out.read("run.txt");
    EXPECT_FALSE(fs::exists(started.path() + "/hum.wav"));
    EXPECT_GT(sizeOf(elsewhere.path() + "/hum.csv"), 0u);

    ASSERT_EQ(simhost(out, "--trace flight.csv --trace-every 1", "hum.scn"), 0) << out.read("run.txt");
    const std::string rows = out.read("flight.csv");
    EXPECT_GE(std::count(rows.begin(), rows.end(), '\n'), 3) << "the header and a row a second";
}

// simhost --calls lists every system of `call` with its operations, the
// words each takes and what it gives back, and runs nothing.
TEST(SimhostRun, CallsListsEverySystemsOperations) {
    TempFolder out;
    const std::string command = std::string(SIMHOST_EXE) + " --calls > " + out.path() + "/calls.txt 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << out.read("calls.txt");
    const std::string text = out.read("calls.txt");
    for (const char* line : {"\nelectric\n", "\n  setGroundPowerSwitch WHOLE\n", "\n  getDcVolts -> REAL\n",
                             "\n  isBatteryOn -> 0|1\n", "\n  setApA WHOLE\n", "\n  getPitchMode -> WHOLE\n",
                             "\n  setEnteredLatitude REAL\n", "\n  getDisplayText3 -> TEXT\n",
                             "\n  keyPressed DIGIT\n", "\n  fillBackground\n", "\npressure\n", "\nfinfo\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
    EXPECT_FALSE(fs::exists(out.path() + "/simroot")) << "nothing ran";

    out.write("a.scn", "start\n");
    EXPECT_EQ(simhost(out, "--calls", "a.scn"), 2);
    EXPECT_NE(out.read("run.txt").find("--calls lists the call tables and runs nothing"), std::string::npos)
        << out.read("run.txt");
}

// --help prints the usage and where the commands are described, runs
// nothing and ends well; an option's value may follow an '='.
TEST(SimhostRun, HelpSaysWhereTheCommandsAreAndAnOptionTakesItsValueAfterAnEquals) {
    TempFolder out;
    const std::string command = std::string(SIMHOST_EXE) + " --help > " + out.path() + "/help.txt 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << out.read("help.txt");
    const std::string text = out.read("help.txt");
    EXPECT_EQ(text.rfind("usage: simhost", 0), 0u) << text;
    EXPECT_NE(text.find("README.md, \"The stand-in simulator\""), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(out.path() + "/simroot")) << "nothing ran";

    // Fails on any build but the 737-500.
    out.write("which.scn", "start\nrun 0.1\nvariant 733,734 expect named X 1\n");
    EXPECT_EQ(simhost(out, "--variant=735", "which.scn"), 0) << out.read("run.txt");
    EXPECT_EQ(simhost(out, "--variant=736", "which.scn"), 2);
    EXPECT_NE(out.read("run.txt").find("--variant takes 733, 734 or 735, not '736'"), std::string::npos)
        << out.read("run.txt");
}

// A flight saved on one build is another aircraft's to the others: loaded
// into one, it is refused in a line that names both builds; loaded into its
// own, it flies.
TEST(SimhostRun, AFlightSavedOnAnotherBuildIsRefusedNamingBoth) {
    TempFolder out;
    out.write("save.scn", "start\nrun 1\nsave flight a.flt\n");
    out.write("load.scn", "start\nload flight a.flt\nrun 1\n");
    ASSERT_EQ(simhost(out, "--variant 735", "save.scn"), 0) << out.read("run.txt");
    EXPECT_NE(out.read("a.flt").find("[Simulator]\nvariant=735\n"), std::string::npos) << out.read("a.flt");
    EXPECT_EQ(simhost(out, "--variant 734", "load.scn"), 2);
    const std::string text = out.read("run.txt");
    EXPECT_NE(text.find("line 2: flight file " + out.path() + "/a.flt: saved on the 735 build, and this is the 734"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("load it with --variant 735"), std::string::npos) << text;
    EXPECT_EQ(simhost(out, "--variant 735", "load.scn"), 0) << out.read("run.txt");

    // A mark that names no build is said to be one.
    std::string flight = out.read("a.flt");
    flight.replace(flight.find("variant=735"), 11, "variant=abc");
    out.write("a.flt", flight);
    EXPECT_EQ(simhost(out, "--variant 734", "load.scn"), 2);
    EXPECT_NE(out.read("run.txt").find("[Simulator] variant: a build is 733, 734 or 735, not 'abc'"),
              std::string::npos)
        << out.read("run.txt");
}

// A bundled scenario that loads what another saves, run alone, names the
// scenario to run first; so does one's own scenario, wherever it lives, that
// loads what a bundled one saves.
TEST(SimhostRun, ALoadOfAFlightNotSavedYetNamesTheScenarioThatSavesIt) {
    TempFolder out;
    const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + SCENARIO_DIR +
                                "/cdu-restore.scn > " + out.path() + "/run.txt 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
    EXPECT_NE(out.read("run.txt").find("line 2: cannot open flight file " + out.path() +
                                       "/cdu.flt: there is no such file; " + SCENARIO_DIR +
                                       "/cdu.scn saves it: run that first, on the same build and with the same --out"),
              std::string::npos)
        << out.read("run.txt");

    out.write("resume.scn", "navdb flight.sql\nstart\nload flight top-of-climb.flt\nrun 1\n");
    EXPECT_EQ(simhost(out, "", "resume.scn"), 2);
    EXPECT_NE(out.read("run.txt").find("line 3: cannot open flight file " + out.path() +
                                       "/top-of-climb.flt: there is no such file; " + SCENARIO_DIR +
                                       "/whole-flight.scn saves it"),
              std::string::npos)
        << out.read("run.txt");
    out.write("nobody.scn", "start\nload flight nobody.flt\n");
    EXPECT_EQ(simhost(out, "", "nobody.scn"), 2);
    EXPECT_NE(out.read("run.txt").find("/nobody.flt: there is no such file\n"), std::string::npos)
        << out.read("run.txt");
}

// Ctrl-C stops a long run at its next frame and says where; the recording,
// written as it plays, and the (thinned) trace are whole files.
TEST(SimhostRun, CtrlCStopsAtAFrameAndLeavesTheRecordingAndTraceWhole) {
    TempFolder out;
    out.write("day.scn",
              "sound tone Batteries\\instruments.wav\n"
              "preference Startup startupMode 1\n"
              "start\n"
              "run 86400\n");
    const std::string wav = out.path() + "/day.wav", trace = out.path() + "/day.csv";
    const pid_t child = startSimhost(out, "--audio " + wav + " --trace " + trace + " --trace-every 0.5", "day.scn");
    ASSERT_GT(child, 0);
    // Three seconds of sound written (16-bit stereo at 22050 Hz), or a minute of waiting.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sizeOf(wav) < 44 + 3 * 22050 * 4 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string text = out.read("run.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "stopped by itself, not killed: " << text;
    EXPECT_EQ(WEXITSTATUS(status), 130) << text;
    // On a loaded machine the run can pass its first simulated minute before
    // the signal is sent.
    const size_t at = text.find("day.scn: stopped at line 4, 0:");
    ASSERT_NE(at, std::string::npos) << text;
    const double reached = std::stod(text.substr(text.find('(', at) + 1));

    SF_INFO info{};
    SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(std::size_t(info.frames) * 2);
    EXPECT_EQ(sf_readf_float(f, samples.data(), info.frames), info.frames);
    sf_close(f);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(std::uintmax_t(info.frames) * 4 + 44, sizeOf(wav)) << "the header counts every frame written";
    // The sound's clock runs with the timer, the simulated time with the frames: a frame apart at most.
    EXPECT_NEAR(double(info.frames) / info.samplerate, reached, 1.0 / 18 + 1e-3) << "all of the run, to the stop";
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.01f) << "the hum is in it";

    const std::string rows = out.read("day.csv");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), '\n') << "the last row whole";
    const auto lines = std::count(rows.begin(), rows.end(), '\n');
    EXPECT_NEAR(double(lines - 1), reached / 0.5, 2) << "a row each half second";
}

// In real time Ctrl-C stops at the next frame too. The wall clock's slices
// end on a timer call, and between 8 and 32 s of simulated time their sums
// round so that a slice cut at the stop looked whole: a signal there ran on
// to 32 s.
TEST(SimhostRun, CtrlCStopsARealTimeRunAtTheNextFrame) {
    TempFolder out;
    out.write("long.scn", "start\nrun 600\n");
    const std::string trace = out.path() + "/long.csv";
    const auto began = std::chrono::steady_clock::now();
    const pid_t child = startSimhost(out, "--realtime --trace " + trace + " --trace-every 0.5", "long.scn");
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    ::kill(child, SIGINT);
    const double signalled = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Bounded: a run that goes on is ended and the test fails.
    int status = 0;
    pid_t ended = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "still running a minute after Ctrl-C";
    }
    const std::string text = out.read("run.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "stopped by itself, not killed: " << text;
    EXPECT_EQ(WEXITSTATUS(status), 130) << text;
    const size_t at = text.find("long.scn: stopped at line 2, 0:");
    ASSERT_NE(at, std::string::npos) << text;
    // Simulated time runs no faster than the wall clock: the stop comes well
    // before the 32 s a slice that looked whole ran on to.
    const double reached = std::stod(text.substr(text.find('(', at) + 1));
    EXPECT_LT(reached, signalled + 1) << text;

    const std::string rows = out.read("long.csv");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), '\n') << "the last row whole";
    EXPECT_NEAR(double(std::count(rows.begin(), rows.end(), '\n') - 1), reached / 0.5, 2) << "a row each half second";
}
