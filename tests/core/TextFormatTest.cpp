/*
 * Checks formatString, a printf-style writer into a fixed buffer. It returns the count of
 * characters actually stored, cuts the output to fit the given size and always leaves a
 * terminator. It writes nothing when the buffer is null or of size zero.
 */
#include "core/TextFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FormatString, FormatsAndCountsCharacters) {
    char buf[32];
    EXPECT_EQ(formatString(buf, sizeof buf, "%s%03d%c", "CH", 7, 'X'), 6);
    EXPECT_STREQ(buf, "CH007X");
    EXPECT_EQ(formatString(buf, sizeof buf, "%5.1f/%-4d|", 12.345, 42), 11);
    EXPECT_STREQ(buf, " 12.3/42  |");
    EXPECT_EQ(formatString(buf, sizeof buf, "%s", ""), 0);
    EXPECT_STREQ(buf, "");
}

TEST(FormatString, CutsToTheBufferAndTerminates) {
    char guarded[16];
    std::memset(guarded, '#', sizeof guarded);
    // Size 8 keeps seven characters plus the terminator, so the return is 7, not the 19 of the
    // full text, and the fill byte at index 8 is untouched.
    EXPECT_EQ(formatString(guarded, 8, "%s", "ROUTE DISCONTINUITY"), 7);
    EXPECT_STREQ(guarded, "ROUTE D");
    EXPECT_EQ(guarded[8], '#') << "wrote past the buffer size";

    // Size 1 has room only for the terminator, so the count is 0 and the buffer holds an empty
    // string.
    EXPECT_EQ(formatString(guarded, 1, "%d", 12345), 0);
    EXPECT_STREQ(guarded, "");

    // Exactly fitting: all characters and the terminator.
    EXPECT_EQ(formatString(guarded, 6, "%05d", 42), 5);
    EXPECT_STREQ(guarded, "00042");
}

TEST(FormatString, NullOrEmptyBufferIsSafe) {
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(formatString(nullptr, 10, "%d", 1), 0);
    // Size 0 leaves even the first byte alone, so buf still begins with 'x'.
    EXPECT_EQ(formatString(buf, 0, "%d", 1), 0);
    EXPECT_EQ(buf[0], 'x');
}

}  // namespace
