#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "host/Scenario.h"
#include "tests/support/TestBed.h"

TEST(ScenarioKey, PressesTheKeyWithItsModifiersThroughTheHook) {
    TestBed bed;
    std::ostringstream out;
    host::Scenario scenario(bed.sim(), out);
    std::istringstream in("start\nrun 0.2\nkey 0x41 shift ctrl\n");
    std::string error;
    ASSERT_TRUE(scenario.run(in, error)) << error;
    using K = std::pair<std::uint32_t, bool>;
    EXPECT_EQ(bed.sim().desktop().keysReceived,
              (std::vector<K>{{16, true}, {17, true}, {65, true}, {65, false}, {17, false}, {16, false}}));
}

TEST(ScenarioKey, BadArgumentsStopTheRun) {
    // Each line is a whole script on a fresh bed, so the error must come from the key command
    // itself.
    for (const char* line : {"key", "key 0", "key 255", "key A", "key 65 meta", "key 65 shift ctrl alt shift"}) {
        TestBed bed;
        std::ostringstream out;
        host::Scenario scenario(bed.sim(), out);
        std::istringstream in(line);
        std::string error;
        EXPECT_FALSE(scenario.run(in, error)) << line;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}
