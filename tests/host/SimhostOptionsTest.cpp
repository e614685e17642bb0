/*
 * Checks the command-line parser for simhost and the helper that places output files. Each case
 * splits a command line into words with wordsOf, hands them to host::parseSimhostOptions with a
 * fresh SimhostOptions and error string, and reads either the returned flag and message or the
 * fields it filled. Error cases compare only the start of the message, so text the parser appends
 * after it does not matter. The last test runs the parser first, because host::outputFile reads
 * the output folder from the parsed options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/SimhostOptions.h"

using host::SimhostOptions;

namespace {

// Splits on single spaces and skips runs of them, so "a  b" gives "a" and "b", and an empty or
// all-blank line gives no words at all; that is how the empty case reaches "no SCENARIO given".
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        // On the last word no blank follows, so end is npos: substr then takes the rest of the
        // line, and at becomes npos, which ends the loop.
        const size_t end = line.find(' ', at);
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace

// A bad command line names the option and what is wrong with it, not only
// the usage.
TEST(SimhostOptions, ABadOptionSaysWhichAndWhy) {
    // Each case pairs a command line with the start of the message it must produce.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"--variant 736 a.scn", "--variant takes 733, 734 or 735, not '736'"},
        {"a.scn --variant", "--variant needs 733, 734 or 735"},
        {"--uneven x a.scn", "--uneven: not a whole number: 'x'"},
        {"--uneven 4294967296 a.scn", "--uneven: '4294967296' is out of range (0 to 4294967295)"},
        {"--uneven -1 a.scn", "--uneven: '-1' is out of range"},
        {"a.scn --out", "--out needs a DIR"},
        {"--trace t.csv --trace-every -1 a.scn", "--trace-every: seconds between rows takes 0 to 86400, not '-1'"},
        {"--trace t.csv --trace-every soon a.scn", "--trace-every: not a number: 'soon'"},
        {"--trace-every 1 a.scn", "--trace-every thins the trace: it goes with --trace FILE"},
        {"--fast a.scn", "unknown option '--fast'"},
        {"a.scn b.scn", "one scenario a run: 'b.scn' after 'a.scn'"},
        {"--calls a.scn", "--calls lists the call tables and runs nothing: no SCENARIO with it"},
        {"--variant 735", "no SCENARIO given"},
        {"", "no SCENARIO given"},
        {"--variant=736 a.scn", "--variant takes 733, 734 or 735, not '736'"},
        {"--variant= a.scn", "--variant= needs 733, 734 or 735"},
        {"--realtime=1 a.scn", "--realtime takes no value: '--realtime=1'"},
        {"--fast=1 a.scn", "unknown option '--fast'"},
    };
    for (const auto& c : cases) {
        SimhostOptions o;
        std::string error;
        EXPECT_FALSE(host::parseSimhostOptions(wordsOf(c.line), o, error)) << c.line;
        // rfind with position 0 only matches at the very start, so this holds when the error
        // begins with the expected text; "--uneven: '-1' is out of range" passes whatever range
        // follows it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << " gave: " << error;
    }
}

TEST(SimhostOptions, EveryOptionLandsWhereTheRunReadsIt) {
    SimhostOptions o;
    std::string error;
    // One line that sets every option, so a value read into the wrong field shows up below.
    ASSERT_TRUE(host::parseSimhostOptions(wordsOf("--variant 733 --module m.so --root r --out o --realtime --audio "
                                                  "a.wav --trace t.csv --trace-every 2.5 --uneven 7 s.scn"),
                                          o, error))
        << error;
    EXPECT_EQ(o.variant, 733);
    EXPECT_EQ(o.modulePath, "m.so");
    EXPECT_EQ(o.root, "r");
    EXPECT_EQ(o.out, "o");
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.audio, "a.wav");
    EXPECT_EQ(o.trace, "t.csv");
    // 2.5 is exact in binary, so an exact comparison is sound here.
    EXPECT_EQ(o.traceEvery, 2.5);
    EXPECT_TRUE(o.uneven);
    // The seed after --uneven both turns uneven timing on and is kept as its seed.
    EXPECT_EQ(o.unevenSeed, 7u);
    EXPECT_EQ(o.scenario, "s.scn");

    // A value after an '=' is the value after a blank.
    SimhostOptions joined;
    // "--out=o=" shows that only the first '=' splits the option from its value: the value is
    // "o=".
    ASSERT_TRUE(host::parseSimhostOptions(wordsOf("--variant=735 --out=o= --trace=t.csv --trace-every=2 s.scn"), joined,
                                          error))
        << error;
    EXPECT_EQ(joined.variant, 735);
    EXPECT_EQ(joined.out, "o=");
    EXPECT_EQ(joined.trace, "t.csv");
    EXPECT_EQ(joined.traceEvery, 2);

    SimhostOptions help;
    // --help parses with no scenario at all.
    ASSERT_TRUE(host::parseSimhostOptions({"--help"}, help, error)) << "no scenario needed: " << error;
    EXPECT_TRUE(help.help);

    SimhostOptions plain;
    // A scenario alone leaves every default in place.
    ASSERT_TRUE(host::parseSimhostOptions({"s.scn"}, plain, error)) << error;
    EXPECT_EQ(plain.variant, 734);
    EXPECT_EQ(plain.out, "out");
    EXPECT_EQ(plain.traceEvery, 0) << "a row every frame unless thinned";
    EXPECT_FALSE(plain.uneven);
}

// --calls needs no scenario; a recording's or trace's relative path lies in
// the output folder, an absolute one stays.
TEST(SimhostOptions, CallsRunNothingAndOutputFilesLieInTheOutputFolder) {
    SimhostOptions o;
    std::string error;
    ASSERT_TRUE(host::parseSimhostOptions({"--calls"}, o, error)) << error;
    EXPECT_TRUE(o.listCalls);

    // Reuses o: the folder "runs" here is what outputFile prefixes to relative names.
    ASSERT_TRUE(host::parseSimhostOptions(wordsOf("--out runs --audio mix.wav --trace /tmp/t.csv s.scn"), o, error));
    EXPECT_EQ(host::outputFile(o, o.audio), "runs/mix.wav");
    EXPECT_EQ(host::outputFile(o, o.trace), "/tmp/t.csv");
    EXPECT_EQ(host::outputFile(o, "flights/a.csv"), "runs/flights/a.csv");
    EXPECT_EQ(host::outputFile(o, ""), "") << "none asked, none written";
}
