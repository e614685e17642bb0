#pragma once

#include <cstdint>

// A VHF frequency word as the radios and the navigation data keep it: the MHz
// as three BCD digits in bits 16-27, the hundredths as two BCD digits in bits
// 8-15, bits 0-7 zero. 117.45 MHz is 0x01174500.
using BcdFrequency = std::int32_t;

// The MHz digits (still BCD, 0x117 for 117.45).
constexpr unsigned bcdMhzDigits(BcdFrequency f) { return static_cast<std::uint32_t>(f) >> 16; }

// The two digits after the point (still BCD, 0x45 for 117.45).
constexpr unsigned bcdHundredthsDigits(BcdFrequency f) { return (static_cast<std::uint32_t>(f) >> 8) & 0xFFu; }

// The first digit after the point (4 for 117.45), the one an NDB frequency shows.
constexpr unsigned bcdTenthsDigit(BcdFrequency f) { return (static_cast<std::uint32_t>(f) >> 12) & 0xFu; }

constexpr BcdFrequency makeBcdFrequency(unsigned mhzDigits, unsigned hundredthsDigits)
{
    return static_cast<BcdFrequency>(((mhzDigits << 8) | (hundredthsDigits & 0xFFu)) << 8);
}

static_assert(makeBcdFrequency(0x117, 0x45) == 0x01174500);
static_assert(bcdMhzDigits(0x01174500) == 0x117 && bcdHundredthsDigits(0x01174500) == 0x45);
