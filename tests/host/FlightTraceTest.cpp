#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/world/FlightTrace.h"
#include "host/world/World.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

std::string readTraceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
    return out;
}

// The rows of a trace after the header, split.
std::vector<std::vector<std::string>> rowsOf(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) rows.push_back(cells(line));
    return rows;
}

size_t columnOf(const char* name) {
    const std::vector<std::string> header = cells(host::FlightTrace::header());
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    return size_t(at - header.begin());
}

// A scenario's trace on a started bed in the air.
std::string traceOf(TestBed& bed, const std::string& scenario) {
    const std::string path = bed.folder().path() + "/trace.csv";
    std::string error;
    EXPECT_TRUE(bed.sim().worldBinding().trace.open(path, error)) << error;
    const ScenarioOutcome o = runScenario(bed, scenario);
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.failures, 0) << o.out;
    bed.sim().worldBinding().trace.close();
    return readTraceFile(path);
}

}  // namespace

// The cockpit's columns follow what the crew does: each key event counts and
// changes the hash, a CDU key changes the screen's hash, the autopilot's FD
// switch shows; the world's reals come back bit for bit from their text.
TEST(FlightTrace, CockpitColumnsFollowTheCrewAndRealsKeepEveryBit) {
    TestBed bed;
    // On ground power, the FMC's screen lit.
    const ScenarioOutcome setup = runScenario(bed, kOnGroundPower);
    ASSERT_TRUE(setup.ok) << setup.error;
    const std::string text = traceOf(bed,
                                      "run 1\n"
                                      "event 99999\n"  // a key event nothing takes
                                      "run 1\n"
                                      "call autopilot toggleFd1\n"
                                      "run 1\n"
                                      "cdu type KAB\n"
                                      "run 1\n");
    const auto rows = rowsOf(text);
    ASSERT_GT(rows.size(), 4u * 18 - 2);
    const size_t header = cells(host::FlightTrace::header()).size();
    for (const auto& r : rows) ASSERT_EQ(r.size(), header) << "every row has every column";
    auto at = [&](size_t second, const char* name) { return rows[second * 18][columnOf(name)]; };
    const auto& last = rows.back();

    EXPECT_GT(std::stoull(at(1, "key_events")), std::stoull(at(0, "key_events"))) << "the event sent";
    for (size_t i = 1; i < rows.size(); ++i) {
        const size_t count = columnOf("key_events"), hash = columnOf("key_hash");
        EXPECT_EQ(rows[i][count] == rows[i - 1][count], rows[i][hash] == rows[i - 1][hash])
            << "the hash changes with the count, row " << i;
    }
    EXPECT_NE(at(1, "fd_1"), at(2, "fd_1")) << "the FD switch";
    EXPECT_NE(at(2, "cdu_hash"), at(3, "cdu_hash")) << "typed into the scratchpad";
    EXPECT_EQ(at(2, "cmd_a"), "0");

    const host::World& w = bed.sim().world();
    EXPECT_EQ(std::stod(last[columnOf("latitude")]), w.flight.state.position.latitude);
    EXPECT_EQ(std::stod(last[columnOf("altitude")]), w.flight.state.altitude);
    EXPECT_EQ(std::stod(last[columnOf("time")]), bed.sim().simTime());
}

// The reals are written as the C locale writes them, whatever the process's.
TEST(FlightTrace, TheLocaleDoesNotChangeTheText) {
    auto traceIn = [](const char* locale) {
        const std::string before = std::setlocale(LC_ALL, nullptr);
        const bool set = std::setlocale(LC_ALL, locale) != nullptr;
        TestBed bed;
        const std::string text = traceOf(bed, "fly 5000 250.5 90 47.25 8.125\nrun 2\n");
        std::setlocale(LC_ALL, before.c_str());
        return std::make_pair(set, text);
    };
    const auto c = traceIn("C");
    ASSERT_TRUE(c.first);
    EXPECT_NE(c.second.find(",47.25"), std::string::npos) << "a point, not a comma";
    for (const char* other : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        const auto t = traceIn(other);
        if (!t.first) continue;  // the machine lacks it
        EXPECT_EQ(t.second, c.second) << other;
    }
}

// Uneven frames: from one seed one sequence of 20 to 200 ms frames with
// some in which no time passes; the run ends at its time all the same.
TEST(UnevenFrames, ASeedGivesOneSequenceOfFramesSomeWithoutTime) {
    auto run = [](std::uint32_t seed) {
        TestBed bed;
        bed.sim().setUnevenFrames(seed);
        const std::string text = traceOf(bed, "fly 5000 250 90 47 8\nrun 30\n");
        EXPECT_NEAR(bed.sim().simTime(), 30, 1e-9);
        return text;
    };
    const std::string first = run(7);
    const auto rows = rowsOf(first);
    std::vector<double> lengths;
    for (size_t i = 1; i < rows.size(); ++i) lengths.push_back(std::stod(rows[i][0]) - std::stod(rows[i - 1][0]));
    const auto still = std::count_if(lengths.begin(), lengths.end(), [](double d) { return d == 0; });
    EXPECT_GT(still, 0) << "frames in which no time passes";
    EXPECT_LT(still, long(lengths.size()) / 4);
    double shortest = 1, longest = 0;
    for (size_t i = 0; i + 1 < lengths.size(); ++i)  // the last frame is cut to the run's end
        if (lengths[i] > 0) shortest = std::min(shortest, lengths[i]), longest = std::max(longest, lengths[i]);
    EXPECT_GE(shortest, 0.020 - 1e-9);
    EXPECT_LE(longest, 0.200 + 1e-9);
    EXPECT_GT(longest - shortest, 0.1) << "uneven";
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

// A thinned trace (--trace-every) keeps the first frame at or past each
// multiple of its period: a row a second here, at the frame that reaches the
// second, whether the frames are even or uneven (some without time), and the
// columns as a full trace's.
TEST(FlightTrace, ThinnedToARowAtEachSecondWhateverTheFrames) {
    for (const bool uneven : {false, true}) {
        TestBed bed;
        if (uneven) bed.sim().setUnevenFrames(3);
        bed.sim().worldBinding().trace.setEvery(1);
        const auto rows = rowsOf(traceOf(bed, "fly 5000 250 90 47 8\nrun 20\n"));
        ASSERT_EQ(rows.size(), 21u) << "uneven " << uneven;
        const size_t columns = cells(host::FlightTrace::header()).size();
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), columns);
            const double t = std::stod(rows[i][0]) + 1e-9;
            EXPECT_LT(t - std::floor(t), 0.2 + 1e-8) << "row " << i << " within a frame of its second";
            if (i > 0) {
                EXPECT_EQ(std::floor(t), std::floor(std::stod(rows[i - 1][0]) + 1e-9) + 1) << "row " << i;
            }
        }
    }
}

TEST(UnevenFrames, SimhostTakesASeed) {
    TempFolder out;
    auto simhost = [&](const std::string& options) {
        const std::string command = std::string(SIMHOST_EXE) + " --out " + out.path() + " " + options + " " +
                                    SCENARIO_DIR "/flight.scn > " + out.path() + "/run.txt 2>&1";
        return WEXITSTATUS(std::system(command.c_str()));
    };
    for (const char* bad : {"--uneven", "--uneven -1", "--uneven x", "--uneven 4294967296"})
        EXPECT_EQ(simhost(bad), 2) << bad;
    EXPECT_NE(out.read("run.txt").find("[--uneven SEED]"), std::string::npos) << out.read("run.txt");
}
