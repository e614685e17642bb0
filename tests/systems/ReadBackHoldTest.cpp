#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "systems/ReadBackHold.h"

// Held in the frame of the send and the next; any other count, ahead or
// behind (a flight loaded, the counter wrapped), lets the simulator's value in.
TEST(ReadBackHold, HoldsForTheFrameSentInAndTheNext) {
    struct Row {
        std::int32_t sentAt, readAt;
        bool readable;
    };
    const Row rows[] = {
        {100, 100, false}, {100, 101, false}, {100, 102, true}, {100, 99, true}, {0, 1, false},
        {INT_MAX - 1, INT_MAX, false}, {INT_MAX, INT_MIN, true},
    };
    for (const Row& r : rows) {
        ReadBackHold hold;
        EXPECT_TRUE(hold.readable(r.readAt)) << "nothing sent yet, at " << r.readAt;
        hold.sent(r.sentAt);
        EXPECT_EQ(hold.readable(r.readAt), r.readable) << "sent at " << r.sentAt << ", read at " << r.readAt;
    }
}

TEST(ReadBackHold, OnceReleasedStaysReleasedUntilTheNextSend) {
    ReadBackHold hold;
    hold.sent(10);
    EXPECT_FALSE(hold.readable(11));
    EXPECT_TRUE(hold.readable(12));
    EXPECT_TRUE(hold.readable(11)) << "the counter going back does not hold it again";
    hold.sent(20);
    EXPECT_FALSE(hold.readable(20));
    EXPECT_FALSE(hold.readable(20)) << "read twice in a frame: both sides read the one transponder";
}
