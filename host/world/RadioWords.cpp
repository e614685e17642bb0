/*
 * Converts between frequencies and the radios' packed-decimal words. packDigits and unpackDigits
 * move decimal digits to and from nibbles, and the word functions shift them into place. The
 * parsers check the text before converting, and the event functions rebuild words from the set
 * events' values.
 */
#include "host/world/RadioWords.h"

#include <cmath>
#include <cstdlib>

namespace host {

namespace {

// n decimal digits of value, packed from the top nibble down.
std::uint32_t packDigits(long long value, int digits) {
    std::uint32_t word = 0;
    for (int i = 0; i < digits; ++i) {
        // The lowest digit goes to the lowest nibble: 113900 in six digits becomes 0x113900.
        word |= std::uint32_t(value % 10) << (4 * i);
        value /= 10;
    }
    return word;
}

long long unpackDigits(std::uint32_t word, int digits) {
    long long value = 0;
    for (int i = digits - 1; i >= 0; --i) value = value * 10 + ((word >> (4 * i)) & 0xF);
    return value;
}

bool parseNumber(const std::string& text, double& v) {
    if (text.empty()) return false;
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    // The whole text must be the number, so trailing characters, inf and nan are refused.
    return end && *end == 0 && std::isfinite(v);
}

}  // namespace

std::uint32_t navComWord(double megahertz) {
    if (!(megahertz >= 100 && megahertz < 200)) return 0;
    const long long khz = std::llround(megahertz * 1000);  // six digits: 113900
    // 113.9 MHz rounds to 113900 kHz, packs to 0x113900 and shifts to 0x01139000.
    return packDigits(khz, 6) << 4;
}

std::uint32_t adfWord(double kilohertz) {
    if (!(kilohertz >= 0 && kilohertz < 10000)) return 0;
    const long long tenths = std::llround(kilohertz * 10);  // five digits: 03455
    return packDigits(tenths, 5) << 12;
}

double megahertzOf(std::uint32_t word) { return unpackDigits(word >> 4, 6) / 1000.0; }

double kilohertzOf(std::uint32_t adf) { return unpackDigits(adf >> 12, 5) / 10.0; }

bool parseNavComFrequency(const std::string& text, std::uint32_t& word) {
    double v = 0;
    if (!parseNumber(text, v)) return false;
    word = navComWord(v);
    return word != 0;
}

bool parseAdfFrequency(const std::string& text, std::uint32_t& word) {
    double v = 0;
    // Values under 100 kHz are refused here, though adfWord takes them.
    if (!parseNumber(text, v) || v < 100) return false;
    word = adfWord(v);
    return word != 0;
}

std::uint32_t comWordFromEvent(std::uint32_t value) {
    const std::uint32_t tens = value & 0xF;
    // The value's four digits go to bits 8-23 under a leading 1 at bit 24. 0x1872 becomes
    // 0x01187250, with 0x50 added for the tens digit 2.
    return 0x01000000u | (value & 0xFFFF) << 8 | ((tens == 2 || tens == 7) ? 0x50u : 0u);
}

std::uint32_t navWordFromEvent(std::uint32_t value) { return 0x01000000u | (value & 0xFFFF) << 8; }

}  // namespace host
