/*
 * Replays every file in each fuzzer's corpus and regressions folders through that fuzzer's entry,
 * one parameterised test per fuzzer, and expects each call to return 0. The FUZZERS table ties
 * each folder name to its entry. A second test walks the corpus directory, so a folder with no row
 * in the table fails rather than going unreplayed. Files run in sorted order, seeds before
 * regressions, and releaseSharedBed() is called once per fuzzer after all of its inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzBed.h"

// Every fuzzer's seeds and kept regressions (fuzz/corpus/NAME,
// fuzz/regressions/NAME) run through its entry under this build's
// sanitizers. A fuzzer's own checks abort on a fault, naming it.
extern "C" {
int fuzzReplay_scratchpad(const std::uint8_t*, std::size_t);
int fuzzReplay_ini(const std::uint8_t*, std::size_t);
int fuzzReplay_wave(const std::uint8_t*, std::size_t);
int fuzzReplay_variation(const std::uint8_t*, std::size_t);
int fuzzReplay_route(const std::uint8_t*, std::size_t);
int fuzzReplay_flight(const std::uint8_t*, std::size_t);
int fuzzReplay_navdb(const std::uint8_t*, std::size_t);
int fuzzReplay_perf(const std::uint8_t*, std::size_t);
int fuzzReplay_mcp(const std::uint8_t*, std::size_t);
}

namespace {

namespace fs = std::filesystem;

// One row of the replay table: the folder name used under both corpus and regressions, and the
// entry that takes one input's bytes.
struct Fuzzer {
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
};

constexpr Fuzzer FUZZERS[] = {
    {"scratchpad", fuzzReplay_scratchpad}, {"ini", fuzzReplay_ini},     {"wave", fuzzReplay_wave},
    {"variation", fuzzReplay_variation},   {"route", fuzzReplay_route}, {"flight", fuzzReplay_flight},
    {"navdb", fuzzReplay_navdb},           {"perf", fuzzReplay_perf},   {"mcp", fuzzReplay_mcp},
};

// A missing folder gives an empty list instead of letting directory_iterator throw. Names starting
// with a dot are skipped, and sorting fixes the replay order.
std::vector<fs::path> inputsOf(const std::string& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file as raw bytes. An empty file reaches the entry with size 0.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class Replay : public ::testing::TestWithParam<Fuzzer> {};

}  // namespace

TEST_P(Replay, EverySeedAndRegressionRunsClean) {
    const Fuzzer& fuzzer = GetParam();
    const std::string corpus = std::string(FUZZ_DIR) + "/corpus/" + fuzzer.name;
    const std::vector<fs::path> seeds = inputsOf(corpus);
    // EXPECT rather than ASSERT, so the regressions still run when seeds are missing. A missing
    // regressions folder is not reported.
    EXPECT_FALSE(seeds.empty()) << "no seeds in " << corpus;
    std::vector<fs::path> all = seeds;
    for (const fs::path& p : inputsOf(std::string(FUZZ_DIR) + "/regressions/" + fuzzer.name)) all.push_back(p);
    for (const fs::path& file : all) {
        // Names the input file in any failure raised while it runs.
        SCOPED_TRACE(file.string());
        const std::vector<std::uint8_t> bytes = bytesOf(file);
        EXPECT_EQ(fuzzer.entry(bytes.data(), bytes.size()), 0);
    }
    releaseSharedBed();
}

// The generator uses the fuzzer's name as the test suffix, e.g.
// Fuzzers/Replay.EverySeedAndRegressionRunsClean/ini.
INSTANTIATE_TEST_SUITE_P(Fuzzers, Replay, ::testing::ValuesIn(FUZZERS),
                         [](const ::testing::TestParamInfo<Fuzzer>& info) { return std::string(info.param.name); });

// A fuzzer added in fuzz/ is replayed here too: every seed folder has its entry.
TEST(Replay, EveryCorpusFolderHasItsFuzzer) {
    std::set<std::string> known;
    for (const Fuzzer& f : FUZZERS) known.insert(f.name);
    // Every entry under corpus, file or folder, must match a table name. This iterator throws if
    // the corpus folder is missing.
    for (const fs::directory_entry& e : fs::directory_iterator(std::string(FUZZ_DIR) + "/corpus"))
        EXPECT_TRUE(known.count(e.path().filename().string())) << e.path() << " is not replayed";
}
