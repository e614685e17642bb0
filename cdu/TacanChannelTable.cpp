/*
 * Builds the TACAN channel table at compile time from the channel number alone, checks a few known
 * entries with static_asserts, and serves it through lookups that give 0 outside channels 1 to
 * 126.
 */
#include "cdu/TacanChannelTable.h"

namespace {

// Built from whole hundredths so that every value is the float nearest to its
// decimal (a double quotient rounds to the same float for two-decimal values).
constexpr float mhz(int hundredths) { return static_cast<float>(hundredths / 100.0); }

// Bands by channel: 1-16 and 60-69 have only an X frequency (134.40 and 133.30 up in 0.10 steps),
// 17-59 and 70-126 have X plus a Y 0.05 above it; channel 126 gives 11230 + 10 * 56 = 11790, so
// 117.90 and 117.95.
constexpr TacanChannelTable::Row rowFor(int n)
{
    if (n <= 16) return {mhz(13440 + 10 * (n - 1)), 0.0f};
    if (n <= 59) return {mhz(10800 + 10 * (n - 17)), mhz(10805 + 10 * (n - 17))};
    if (n <= 69) return {mhz(13330 + 10 * (n - 60)), 0.0f};
    return {mhz(11230 + 10 * (n - 70)), mhz(11235 + 10 * (n - 70))};
}

constexpr std::array<TacanChannelTable::Row, TacanChannelTable::lastChannel> buildRows()
{
    std::array<TacanChannelTable::Row, TacanChannelTable::lastChannel> rows{};
    // Channel n goes to index n - 1, the same mapping the lookups use.
    for (int n = TacanChannelTable::firstChannel; n <= TacanChannelTable::lastChannel; ++n) rows[n - 1] = rowFor(n);
    return rows;
}

constexpr auto kRows = buildRows();

static_assert(kRows[16].x == 108.00f && kRows[16].y == 108.05f);
static_assert(kRows[58].x == 112.20f && kRows[69].x == 112.30f && kRows[125].y == 117.95f);

bool inTable(int channel)
{
    return channel >= TacanChannelTable::firstChannel && channel <= TacanChannelTable::lastChannel;
}

}  // namespace

float TacanChannelTable::xFrequency(int channel) { return inTable(channel) ? kRows[channel - 1].x : 0.0f; }

float TacanChannelTable::yFrequency(int channel) { return inTable(channel) ? kRows[channel - 1].y : 0.0f; }

const std::array<TacanChannelTable::Row, TacanChannelTable::lastChannel>& TacanChannelTable::rows() { return kRows; }
