#pragma once

#include <cstdint>

// The module clock's arithmetic, all of it here. The clock is whole
// milliseconds kept in 32 bits: time stamps are signed 32-bit values, sums and
// intervals are computed modulo 2^32 (unsigned differences), so a clock past
// 2^31 ms keeps running and a wrapped clock still measures right. Every
// function is defined for every input.

// A stamp of "long ago": always far away from now.
constexpr std::int32_t LONG_AGO = -2147483647 - 1;

inline std::uint32_t elapsedMs(std::int32_t now, std::int32_t since) {
    return std::uint32_t(now) - std::uint32_t(since);
}

// a + b modulo 2^32, as a module time.
inline std::int32_t addMs(std::int32_t a, std::int32_t b) {
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}

// A whole count (milliseconds, ticks) as its 32-bit value, modulo 2^32.
inline std::int32_t wrapTo32(std::int64_t count) { return std::int32_t(std::uint32_t(std::uint64_t(count))); }

// A real count truncated toward zero; a NaN gives 0 and a value beyond ±2^61
// stops there.
inline std::int64_t wholeCount(double value) {
    constexpr double LIMIT = 2305843009213693952.0;  // 2^61
    if (!(value == value)) return 0;
    if (value >= LIMIT) return std::int64_t(LIMIT);
    if (value <= -LIMIT) return -std::int64_t(LIMIT);
    return std::int64_t(value);
}

// Whole milliseconds of a time in seconds, truncated toward zero.
inline std::int64_t wholeMs(double seconds) { return wholeCount(seconds * 1000.0); }

// The time of a frame from the previous clock reading to this one, both whole
// milliseconds: never negative (a clock that went back, as at a flight
// reload, gives 0) and at most the largest 32-bit time.
inline std::int32_t frameTimeBetween(std::int64_t previousMs, std::int64_t nowMs) {
    if (nowMs <= previousMs) return 0;
    const std::uint64_t delta = std::uint64_t(nowMs) - std::uint64_t(previousMs);
    return delta > 2147483647u ? 2147483647 : std::int32_t(delta);
}

// a + b, held at the ends of the 32-bit range instead of overflowing: for
// counters that must never wrap (a chronograph).
inline std::int32_t addSaturated(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t(a) + b;
    if (sum > 2147483647) return 2147483647;
    if (sum < -2147483647 - 1) return -2147483647 - 1;
    return std::int32_t(sum);
}
