#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The line at which the bundled whole flight reaches the top of its climb.
constexpr const char* kTopOfClimb = "# ---- top of climb ----";

std::string readRunFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct UnevenRun {
    std::string scenario;  // below the work folder
    std::string name;      // the output folder below it
    int seed;
};

// Runs simhost on each scenario with uneven frames of its seed, all at once,
// each into its output folder with its trace (its console in NAME.txt);
// true when every run ended well.
bool runAtOnce(const TempFolder& work, const std::vector<UnevenRun>& runs) {
    std::string commands;
    for (const UnevenRun& r : runs) {
        const std::string out = work.path() + "/" + r.name;
        commands += "mkdir -p " + out + " && { " + SIMHOST_EXE + " --uneven " + std::to_string(r.seed) + " --out " +
                    out + " --trace " + out + "/trace.csv " + work.path() + "/" + r.scenario + " > " + out +
                    ".txt 2>&1; echo $? > " + out + ".rc; } & ";
    }
    EXPECT_EQ(std::system(("bash -c '" + commands + "wait'").c_str()), 0);
    bool ok = true;
    for (const UnevenRun& r : runs) {
        const bool ended = work.read(r.name + ".rc") == "0\n";
        EXPECT_TRUE(ended) << r.name << "\n" << work.read(r.name + ".txt");
        ok = ok && ended;
    }
    return ok;
}

// The files a run wrote into its output folder (not the simulator folder).
std::vector<std::string> outputFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string relative = std::filesystem::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && relative.rfind("simroot", 0) != 0) names.push_back(relative);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Two simhost processes on uneven frames of one seed write the same trace,
// saved flights and pictures byte for byte; another seed flies other frames.
TEST(Simhost, OneSeedGivesTheSameRunTwiceInTwoProcesses) {
    TempFolder work;
    work.write("landing.scn", kLanding);
    ASSERT_TRUE(runAtOnce(work, {{"landing.scn", "first", 21}, {"landing.scn", "second", 21}, {"landing.scn", "other", 22}}));
    for (const char* file : kOutputs) {
        const std::string first = work.read(std::string("first/") + file);
        EXPECT_GT(first.size(), 500u) << file;
        EXPECT_TRUE(first == work.read(std::string("second/") + file)) << file << " differs between two runs";
    }
    EXPECT_NE(work.read("first/trace.csv"), work.read("other/trace.csv")) << "another seed, other frames";
}

// The bundled whole flight from cold and dark to the top of its climb, in two
// processes at once on one seed: every file each wrote (the trace, the flight
// saved at the top of climb, the displays' pictures) is the same byte for
// byte. Another seed over the flight's first two minutes flies other frames.
TEST(Simhost, TheWholeFlightToTheTopOfClimbRunsTheSameTwice) {
    const std::string flight = readRunFile(std::string(SCENARIO_DIR) + "/whole-flight.scn");
    const std::size_t cut = flight.find(std::string("\n") + kTopOfClimb + "\n");
    ASSERT_NE(cut, std::string::npos) << "whole-flight.scn lacks the line " << kTopOfClimb;
    const std::string climb = flight.substr(0, cut + 1);

    // The other seed: the flight's lines before its first wait, then simulated
    // time to two minutes.
    std::istringstream lines(climb);
    std::string line, opening;
    double seconds = 0;
    while (std::getline(lines, line) && line.rfind("wait ", 0) != 0) {
        opening += line + "\n";
        if (line.rfind("run ", 0) == 0) seconds += std::stod(line.substr(4));
    }
    ASSERT_LT(seconds, 120);
    opening += "run " + std::to_string(120 - seconds) + "\n";

    TempFolder work;
    work.write("climb.scn", climb);
    work.write("opening.scn", opening);
    ASSERT_TRUE(runAtOnce(work, {{"climb.scn", "first", 35}, {"climb.scn", "second", 35}, {"opening.scn", "other", 36}}));
    const std::string at = work.path() + "/";

    const std::vector<std::string> files = outputFiles(at + "first");
    EXPECT_EQ(files, outputFiles(at + "second"));
    for (const char* wanted : {"trace.csv", "top-of-climb.flt", "takeoff-pfd1.png", "climb-ehsi1.png"})
        EXPECT_NE(std::find(files.begin(), files.end(), wanted), files.end()) << wanted;
    for (const std::string& file : files)
        EXPECT_TRUE(work.read("first/" + file) == work.read("second/" + file)) << file << " differs between two runs";

    // Row for row over the other run's two minutes, the frames differ.
    const std::string other = work.read("other/trace.csv");
    const std::string first = work.read("first/trace.csv");
    ASSERT_GT(other.size(), 1000u);
    ASSERT_GT(first.size(), other.size());
    EXPECT_NE(first.substr(0, other.size()), other) << "another seed, other frames";
}
