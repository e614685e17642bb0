/*
 * Implements the knob arithmetic and text formats declared in the header. Each tune function
 * unpacks its digit groups from the word's nibbles, adds the delta in 64 bits, wraps each group on
 * its own with wrapped(), and packs the digits back. The word's other groups are therefore
 * untouched.
 */
#include "systems/RadioFrequency.h"

#include <cstdio>

namespace {

constexpr unsigned digitAt(std::int32_t word, int shift) { return (std::uint32_t(word) >> shift) & 0xFu; }

// A knob's sum wrapped once to the other end of its range. The sum is taken
// in 64 bits: a delta from outside may be any int.
long long wrapped(long long value, long long low, long long high) {
    // The wrap is not modular: in the range 118-136, a sum of 137 gives 118, and so does 200.
    if (value > high) return low;
    if (value < low) return high;
    return value;
}

BcdFrequency tuneVhf(BcdFrequency word, int mhzDelta, int khzDelta, int lowMhz, int highMhz, int highKhz,
                     int channel) {
    long long mhz = lowMhz;
    long long khz = 0;
    if (word != 0) {
        mhz = wrapped(digitAt(word, 24) * 100 + digitAt(word, 20) * 10 + digitAt(word, 16) + (long long)mhzDelta,
                      lowMhz, highMhz);
        khz = wrapped(digitAt(word, 12) * 100 + digitAt(word, 8) * 10 + digitAt(word, 4) + (long long)khzDelta, 0,
                      highKhz);
        // Rounds down to the channel: a kHz sum of 730 with 25 kHz channels becomes 725.
        khz -= khz % channel;
    }
    // Example: 0x01187250 with mhzDelta 1 gives mhz 119 and khz 725, which pack to 0x01197250.
    return BcdFrequency((mhz / 100) << 24 | (mhz / 10 % 10) << 20 | (mhz % 10) << 16 | (khz / 100) << 12 |
                        (khz / 10 % 10) << 8 | (khz % 10) << 4);
}

}  // namespace

BcdFrequency tuneComFrequency(BcdFrequency word, int mhzDelta, int khzDelta) {
    return tuneVhf(word, mhzDelta, khzDelta, 118, 136, 975, 25);
}

BcdFrequency tuneNavFrequency(BcdFrequency word, int mhzDelta, int khzDelta) {
    return tuneVhf(word, mhzDelta, khzDelta, 108, 117, 950, 50);
}

std::int32_t tuneAdfFrequency(std::int32_t word, int hundredsDelta, int tensDelta, int tenthsDelta) {
    // In tenths of a kHz.
    const long long unitsAndTenths = wrapped(digitAt(word, 16) * 10 + digitAt(word, 12) + (long long)tenthsDelta, 0, 95);
    // Each group is kept in tenths of a kHz so the three can be added: a tens digit of 4 becomes
    // 400.
    const long long tens = wrapped((digitAt(word, 20) + (long long)tensDelta) * 100, 0, 900);
    const long long hundreds =
        wrapped((digitAt(word, 28) * 10 + digitAt(word, 24) + (long long)hundredsDelta) * 1000, 1000, 17000);
    long long v = unitsAndTenths + tens + hundreds;
    // The sum is clamped again. Example: 345.5 kHz (0x03455000) gives 55 + 400 + 3000 = 3455,
    // which packs back to the same word.
    if (v < 1000) v = 1000;
    if (v > 17995) v = 17995;
    return std::int32_t(std::uint32_t(v / 10000) << 28 | std::uint32_t(v / 1000 % 10) << 24 |
                        std::uint32_t(v / 100 % 10) << 20 | std::uint32_t(v / 10 % 10) << 16 |
                        std::uint32_t(v % 10) << 12);
}

std::int32_t tuneTransponderCode(std::int32_t code, int outerDelta, int innerDelta) {
    // Two octal digits are handled as one 0-63 count: 12 is 10, plus 1 is 11, written back as 13,
    // so 1200 becomes 1300.
    const long long outer = wrapped(digitAt(code, 12) * 8 + digitAt(code, 8) + (long long)outerDelta, 0, 63);
    const long long inner = wrapped(digitAt(code, 4) * 8 + digitAt(code, 0) + (long long)innerDelta, 0, 63);
    return std::int32_t((outer / 8) << 12 | (outer % 8) << 8 | (inner / 8) << 4 | (inner % 8));
}

bool isLocalizerFrequency(BcdFrequency word) {
    return std::uint32_t(word) < std::uint32_t(makeBcdFrequency(0x112, 0x00)) && (word & 0x1FFF) == 0x1000;
}

std::string vhfFrequencyText(BcdFrequency word) {
    if (word == 0) return {};
    char text[16];
    // Only two decimals are printed, so the kHz units digit is dropped from the text.
    std::snprintf(text, sizeof text, "%x.%02x", bcdMhzDigits(word), bcdHundredthsDigits(word));
    return text;
}

std::string adfFrequencyText(std::int32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "%4x.%1x", std::uint32_t(word) >> 16, digitAt(word, 12));
    return text;
}

std::string transponderCodeText(std::int32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", std::uint32_t(code));
    return text;
}
