// The VHF-DME channel pairing, checked against the decimal frequencies read
// independently as single-precision numbers.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "cdu/TacanChannelTable.h"

namespace {

// Formats the channel's frequency in hundredths as decimal text, for example 10805 as "108.05".
// strtof then gives the float nearest that decimal, without any float arithmetic that could drift.
float nearestFloat(int hundredths)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
    return std::strtof(text, nullptr);
}

}  // namespace

TEST(TacanChannelTable, HoldsTheIcaoPairingExactly)
{
    // Channels 1 to 16 and 60 to 69 have only an X frequency, so Y is expected to be 0. Channels
    // 17 to 59 and 70 to 126 have a Y frequency 0.05 MHz above X; channel 17, for example, gives
    // 108.00 and 108.05.
    for (int n = 1; n <= 126; ++n) {
        float x = 0, y = 0;
        if (n <= 16) {
            x = nearestFloat(13440 + 10 * (n - 1));
        } else if (n <= 59) {
            x = nearestFloat(10800 + 10 * (n - 17));
            y = nearestFloat(10805 + 10 * (n - 17));
        } else if (n <= 69) {
            x = nearestFloat(13330 + 10 * (n - 60));
        } else {
            x = nearestFloat(11230 + 10 * (n - 70));
            y = nearestFloat(11235 + 10 * (n - 70));
        }
        EXPECT_EQ(TacanChannelTable::xFrequency(n), x) << "channel " << n << "X";
        EXPECT_EQ(TacanChannelTable::yFrequency(n), y) << "channel " << n << "Y";
        // Channel n is stored at row index n - 1.
        EXPECT_EQ(TacanChannelTable::rows()[n - 1].x, x);
    }
}

TEST(TacanChannelTable, NamedChannels)
{
    EXPECT_EQ(TacanChannelTable::xFrequency(17), 108.00f);
    EXPECT_EQ(TacanChannelTable::yFrequency(17), 108.05f);
    EXPECT_EQ(TacanChannelTable::xFrequency(59), 112.20f);
    EXPECT_EQ(TacanChannelTable::xFrequency(70), 112.30f);
    EXPECT_EQ(TacanChannelTable::yFrequency(126), 117.95f);
    EXPECT_EQ(TacanChannelTable::xFrequency(1), 134.40f);
    EXPECT_EQ(TacanChannelTable::yFrequency(1), 0.0f);
    EXPECT_EQ(TacanChannelTable::xFrequency(60), 133.30f);
    EXPECT_EQ(TacanChannelTable::yFrequency(69), 0.0f);
}

TEST(TacanChannelTable, ChannelsOutsideTheTableHaveNoFrequency)
{
    // Numbers outside 1 to 126 give 0 for both frequencies, whether they are below, zero or above.
    for (int n : {-1, 0, 127, 999}) {
        EXPECT_EQ(TacanChannelTable::xFrequency(n), 0.0f) << n;
        EXPECT_EQ(TacanChannelTable::yFrequency(n), 0.0f) << n;
    }
}
