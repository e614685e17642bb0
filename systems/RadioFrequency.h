#pragma once

#include <cstdint>
#include <string>

#include "cdu/BcdFrequency.h"

// The radios' frequency words and the panel knobs' rules on them. The COM and
// NAV words extend the VHF layout by the kHz units digit in bits 4-7 (118.725
// is 0x01187250). An ADF word holds kHz thousands to units in bits 28-16 and
// the tenths in bits 12-15 (345.5 is 0x03455000). A transponder code is four
// octal digits in the low nibbles (0x1200).
//
// The knobs wrap their own digit group, never the whole frequency, so tuning
// always gives a valid word, whatever the word or the deltas.

// A COM word moved by the knobs: MHz within 118-136, kHz within 0-975 in
// 25 kHz channels; a zero word becomes 118.000.
BcdFrequency tuneComFrequency(BcdFrequency word, int mhzDelta, int khzDelta);
// A NAV word moved by the knobs: MHz within 108-117, kHz within 0-950 in
// 50 kHz channels; a zero word becomes 108.000.
BcdFrequency tuneNavFrequency(BcdFrequency word, int mhzDelta, int khzDelta);
// An ADF word moved by its three knobs (hundreds, tens, units-and-tenths in
// tenths of a kHz), kept within 100.0-1799.5 kHz.
std::int32_t tuneAdfFrequency(std::int32_t word, int hundredsDelta, int tensDelta, int tenthsDelta);
// A transponder code moved by the outer knob (first two digits) and the inner
// knob (last two), each pair wrapping within 00-77.
std::int32_t tuneTransponderCode(std::int32_t code, int outerDelta, int innerDelta);

// What the simulator's set events take of a COM or NAV word: bits 8-23.
inline std::uint32_t frequencyEventValue(BcdFrequency word) { return (std::uint32_t(word) >> 8) & 0xFFFFu; }

// A localizer channel: below 112.00 MHz, odd tenths, zero hundredths and units.
bool isLocalizerFrequency(BcdFrequency word);

// "118.72" (the panel shows two decimals); "" for a zero word.
std::string vhfFrequencyText(BcdFrequency word);
// " 345.5".
std::string adfFrequencyText(std::int32_t word);
// "1200".
std::string transponderCodeText(std::int32_t code);
