#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/KeyEventLog.h"
#include "host/Scenario.h"
#include "host/Simulator.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TestBed.h"

namespace {

using Events = std::vector<host::KeyEventLog::Event>;

Events keptOf(const host::KeyEventLog& log) { return Events(log.begin(), log.end()); }

}  // namespace

// Numbers stay those of the order sent while the oldest events go: a mark
// taken before still finds what came after it.
TEST(KeyEventLog, KeepsTheLatestAndCountsEvery) {
    host::KeyEventLog log(4);
    for (std::uint32_t n = 0; n < 3; ++n) log.push(100 + n, n);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.firstKept(), 0u);
    EXPECT_EQ(keptOf(log), (Events{{100, 0}, {101, 1}, {102, 2}})) << "not full yet";

    for (std::uint32_t n = 3; n < 10; ++n) log.push(100 + n, n);
    EXPECT_EQ(log.size(), 10u);
    EXPECT_EQ(log.firstKept(), 6u);
    EXPECT_EQ(keptOf(log), (Events{{106, 6}, {107, 7}, {108, 8}, {109, 9}})) << "in order across the ring's end";
    EXPECT_EQ(log[6], (host::KeyEventLog::Event{106, 6}));
    EXPECT_EQ(log[9], (host::KeyEventLog::Event{109, 9}));
    EXPECT_THROW(log[5], std::out_of_range) << "gone";
    EXPECT_THROW(log[10], std::out_of_range) << "not sent yet";

    // (mark) -> the events since it
    const std::pair<std::size_t, Events> since[] = {
        {0, {{106, 6}, {107, 7}, {108, 8}, {109, 9}}},  // from before the kept ones: what is kept
        {8, {{108, 8}, {109, 9}}},
        {10, {}},
        {25, {}},
    };
    for (const auto& [mark, events] : since) EXPECT_EQ(log.since(mark), events) << "since " << mark;

    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.begin(), log.end());
    log.push(7, 1);
    EXPECT_EQ(keptOf(log), (Events{{7, 1}})) << "numbered from 0 again";
}

// An expectation on the last run's events that the log no longer holds in
// full fails with its line, not on the events still kept.
TEST(KeyEventLog, AnExpectationOnARunLongerThanTheLogKeepsIsAnError) {
    TestBed bed;
    bed.start().runFor(0.1);
    bed.sim().keyEvents().log = host::KeyEventLog(8);
    // An event a frame, as the module's own go out.
    ScenarioOutcome o = runScenario(bed,
                                    "run 0.2\n"
                                    "expect event 66064 0\n"
                                    "run 1\n"
                                    "expect event 66064 0\n",
                                    [](host::Scenario& s) {
                                        s.setWatch("sender", [](host::Simulator& sim) {
                                            sim.keyEvents().send(66064, 0);
                                            return std::string();
                                        });
                                    });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.failures, 0) << "the short run's event was found\n" << o.out;
    EXPECT_NE(o.error.find("line 4: "), std::string::npos) << o.error;
    EXPECT_NE(o.error.find("more than the 8 the simulator keeps"), std::string::npos) << o.error;
}
