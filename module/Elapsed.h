#pragma once

#include <cstdint>

// Module-clock time stamps are signed 32-bit milliseconds; intervals between
// them are unsigned differences, so a stamp of "long ago" is always far away
// and a wrapped clock still measures right.
constexpr std::int32_t LONG_AGO = -2147483647 - 1;

inline std::uint32_t elapsedMs(std::int32_t now, std::int32_t since) {
    return std::uint32_t(now) - std::uint32_t(since);
}
