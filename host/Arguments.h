#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace host {

// Scenario words to values, shared by the scenario's commands and the
// interface call tables. Every word is checked against the range of the type
// it becomes; a bad one throws std::invalid_argument that names the word, and
// the scenario turns that into the error naming its line.

// A command's argument count within [min, max], else the usage as the error.
inline void needArgs(const std::vector<std::string>& a, size_t min, size_t max, const char* usage) {
    if (a.size() < min || a.size() > max) throw std::invalid_argument(std::string("usage: ") + usage);
}

// A finite real number.
double parseReal(const std::string& text);
// A finite real number from min to max; the error names what it is for
// ("the traffic's speed takes 0 to 1000, not '2000'").
double parseRealWithin(const std::string& text, double min, double max, const std::string& what);
// A whole number, decimal or 0x hexadecimal, from min to max.
std::int64_t parseWhole(const std::string& text, std::int64_t min, std::int64_t max);

// A word as an argument of type T: bool takes 0 or 1, an integer or enum type
// a whole number inside its range, float and double a finite number inside
// their range.
template <class T>
T parseArgument(const std::string& text) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return parseWhole(text, 0, 1) != 0;
    } else if constexpr (std::is_enum_v<V>) {
        return V(parseArgument<std::underlying_type_t<V>>(text));
    } else if constexpr (std::is_integral_v<V>) {
        static_assert(sizeof(V) < 8 || std::is_signed_v<V>, "no unsigned 64-bit arguments");
        return V(parseWhole(text, std::int64_t(std::numeric_limits<V>::min()),
                            std::int64_t(std::numeric_limits<V>::max())));
    } else if constexpr (std::is_same_v<V, float>) {
        const double v = parseReal(text);
        if (v > std::numeric_limits<float>::max() || v < -std::numeric_limits<float>::max())
            throw std::invalid_argument("'" + text + "' is out of range for a single-precision number");
        return float(v);
    } else {
        static_assert(std::is_same_v<V, double>, "an argument is a flag, a whole number or a real number");
        return parseReal(text);
    }
}

}  // namespace host
