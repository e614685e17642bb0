#pragma once

#include <cstdint>
#include <string>

namespace host {

// The radios' frequency words: packed decimal digits, one a nibble. NAV and
// COM ("Frequency BCD32"): six digits from bit 24 down to bit 4, 113.900 MHz as
// 0x01139000. ADF ("Frequency ADF BCD32"): five digits from bit 28 down to
// bit 12, 345.5 kHz as 0x03455000.

// 113.90 (MHz) as a NAV or COM word; 0 outside 100.000 to 199.995.
std::uint32_t navComWord(double megahertz);
// 345.5 (kHz) as an ADF word; 0 outside 0 to 9999.9.
std::uint32_t adfWord(double kilohertz);
double megahertzOf(std::uint32_t word);
double kilohertzOf(std::uint32_t adf);

// A frequency written "113.90" or "345.5"; false when the text is not one.
bool parseNavComFrequency(const std::string& text, std::uint32_t& word);
bool parseAdfFrequency(const std::string& text, std::uint32_t& word);

// What the set events carry: bits 8-23 of the word. COM channels are 25 kHz
// apart, so a tens digit of 2 or 7 brings back the 5 of the units.
std::uint32_t comWordFromEvent(std::uint32_t value);
std::uint32_t navWordFromEvent(std::uint32_t value);

}  // namespace host
