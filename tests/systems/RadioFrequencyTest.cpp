/*
 * Checks the pure tuning helpers one table row at a time. Each row gives a packed BCD word, the
 * knob deltas and the word expected back. The row's rule text is streamed into the failure
 * message, so a failing row names itself. Whole words are compared, so a turn that leaks into a
 * digit group the knob does not own also fails. The text, event-value and localizer helpers are
 * checked on the same layout, where 0x01187250 reads as 118.725.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "systems/RadioFrequency.h"

namespace {

// One row for the COM or NAV tuner: the MHz and kHz deltas are applied to word, and rule names the
// case in the failure output.
struct VhfCase {
    BcdFrequency word;
    int mhz, khz;
    BcdFrequency expected;
    const char* rule;
};

// The ADF word holds the same packed digits in a plain int32, e.g. 0x03455000 for 345.5; the three
// deltas turn the hundreds, the tens and the units-with-tenths separately.
struct AdfCase {
    std::int32_t word;
    int hundreds, tens, tenths;
    std::int32_t expected;
    const char* rule;
};

// The code keeps one octal digit per hex nibble, so 0x1207 is code 1207; outer turns the first
// pair of digits and inner the second.
struct TransponderCase {
    std::int32_t code;
    int outer, inner;
    std::int32_t expected;
    const char* rule;
};

}  // namespace

TEST(RadioTuning, ComKnobsWrapTheirOwnDigitGroupOnTwentyFiveKilohertzChannels) {
    const VhfCase cases[] = {
        {0x01369750, 0, 25, 0x01360000, "only the kHz wrap past 975"},
        {0x01369750, 1, 0, 0x01189750, "past 136 MHz to 118, the kHz kept"},
        {0x01180000, -1, 0, 0x01360000, "below 118 MHz to 136"},
        {0x01180000, 0, -25, 0x01189750, "below 0 kHz to 975"},
        {0x01180000, 0, 10, 0x01180000, "a step off the channel is cut to it"},
        {0x01187000, 0, 25, 0x01187250, "118.700 + 25 kHz"},
        {0x01187250, 0, 24, 0x01187250, "118.725 + 24 kHz cut back to 118.725"},
        {0, 5, 300, 0x01180000, "a zero word becomes 118.000, the deltas ignored"},
        {0x01187250, INT_MAX, INT_MIN, 0x01189750, "the largest deltas wrap once, without overflow"},
    };
    // Every row is checked even after one fails; the extreme-delta row passes only if the tuner
    // neither overflows an int nor wraps more than once on it.
    for (const VhfCase& c : cases)
        EXPECT_EQ(tuneComFrequency(c.word, c.mhz, c.khz), c.expected) << c.rule;
}

TEST(RadioTuning, NavKnobsWrapWithinTheNavBandOnFiftyKilohertzChannels) {
    const VhfCase cases[] = {
        {0x01179500, 0, 50, 0x01170000, "past 950 kHz to 0"},
        {0x01080000, -1, 0, 0x01170000, "below 108 MHz to 117"},
        {0x01170000, 1, 0, 0x01080000, "past 117 MHz to 108"},
        {0x01080000, 0, -50, 0x01089500, "below 0 kHz to 950"},
        {0x01103000, 0, 25, 0x01103000, "a COM step is cut to the NAV channel"},
        {0x01103000, 0, 50, 0x01103500, "110.30 + 50 kHz"},
        {0, 3, 100, 0x01080000, "a zero word becomes 108.000"},
    };
    // A 25 kHz step on 110.30 leaves the word as it was, so NAV cuts its kHz delta to 50 kHz
    // channels, just as COM cuts 10 kHz to nothing and 24 kHz to nothing.
    for (const VhfCase& c : cases)
        EXPECT_EQ(tuneNavFrequency(c.word, c.mhz, c.khz), c.expected) << c.rule;
}

TEST(RadioTuning, AdfKnobsWrapDigitGroupsAndTheSumStaysInTheBand) {
    const AdfCase cases[] = {
        {0x17995000, 0, 0, 5, 0x17900000, "1799.5 + 0.5 kHz wraps the units, not the frequency"},
        {0x01000000, 0, 0, -5, 0x01095000, "100.0 - 0.5 kHz gives 109.5"},
        {0x03455000, 0, 1, 0, 0x03555000, "345.5 + 10 kHz"},
        {0x03955000, 0, 1, 0, 0x03055000, "the tens wrap past 9 to 0"},
        {0x03055000, 0, -1, 0, 0x03955000, "and below 0 to 9"},
        {0x17000000, 1, 0, 0, 0x01000000, "the hundreds wrap past 1700 to 100"},
        {0x01000000, -1, 0, 0, 0x17000000, "and below 100 to 1700"},
        {0x17950000, 0, 1, 0, 0x17050000, "1795.0 + 10 kHz"},
        {0x01000000, INT_MIN, INT_MAX, INT_MIN, 0x17095000, "the largest deltas wrap once"},
    };
    // The tenths knob moves units and tenths together in 0.5 kHz steps and wraps from 9.5 to 0.0
    // without carrying, so 1799.5 + 0.5 gives 1790.0. The tens wrap 9 to 0 and the hundreds 17 to
    // 1, which keeps every result between 100.0 and 1799.5.
    for (const AdfCase& c : cases)
        EXPECT_EQ(tuneAdfFrequency(c.word, c.hundreds, c.tens, c.tenths), c.expected) << c.rule;
}

TEST(RadioTuning, TransponderKnobsWrapEachPairOfOctalDigits) {
    const TransponderCase cases[] = {
        {0x7777, 0, 1, 0x7700, "inner knob past 77 to 00"},
        {0x0000, -1, 0, 0x7700, "outer knob below 00 to 77"},
        {0x1200, 0, 1, 0x1201, "one step on the inner knob"},
        {0x1207, 0, 1, 0x1210, "octal carry inside the pair"},
        {0x1200, 1, 0, 0x1300, "one step on the outer knob"},
        {0x1277, 0, INT_MAX, 0x1200, "the largest delta wraps once"},
    };
    // Each pair counts 00 to 77 in octal: 1207 plus one on the inner knob carries to 1210, while
    // 7777 plus one wraps to 7700 and leaves the outer pair alone.
    for (const TransponderCase& c : cases)
        EXPECT_EQ(tuneTransponderCode(c.code, c.outer, c.inner), c.expected) << c.rule;
}

TEST(RadioTuning, TextsShowThePanelsDigits) {
    // Only two decimals are shown, and 118.725 loses its last digit rather than being rounded up
    // to 118.73.
    EXPECT_EQ(vhfFrequencyText(0x01187250), "118.72") << "two decimals";
    EXPECT_EQ(vhfFrequencyText(0x01103000), "110.30");
    EXPECT_EQ(vhfFrequencyText(0), "") << "a zero word shows nothing";
    // ADF text is always six characters, so a frequency below 1000 gets a leading space.
    EXPECT_EQ(adfFrequencyText(0x03455000), " 345.5");
    EXPECT_EQ(adfFrequencyText(0x17995000), "1799.5");
    EXPECT_EQ(transponderCodeText(0x1200), "1200");
    EXPECT_EQ(transponderCodeText(0x0007), "0007");
}

TEST(RadioTuning, SetEventsCarryBitsEightToTwentyThree) {
    // 0x01187250 shifted right by 8 is 0x011872, and keeping 16 bits leaves 0x1872: the leading 1
    // of the MHz and the last kHz digit both drop out.
    EXPECT_EQ(frequencyEventValue(0x01187250), 0x1872u);
    EXPECT_EQ(frequencyEventValue(0x01103000), 0x1030u);
}

TEST(RadioTuning, LocalizerChannelsAreOddTenthsBelow112) {
    const struct {
        BcdFrequency word;
        bool localizer;
    } cases[] = {
        {0x01103000, true},  {0x01102000, false}, {0x01121000, false}, {0x01081000, true},
        {0x01093000, true},  {0x01119500, false}, {0x01101500, false}, {0, false},
    };
    // 110.30, 108.10 and 109.30 have an odd tenths digit below 112 MHz. 110.20 is even and 112.10
    // is past the band. 111.95 and 110.15 have odd tenths but sit on a 50 kHz offset, which is not
    // counted. A zero word is never a localizer.
    for (const auto& c : cases) EXPECT_EQ(isLocalizerFrequency(c.word), c.localizer) << vhfFrequencyText(c.word);
}
