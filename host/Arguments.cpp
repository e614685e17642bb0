#include "host/Arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace host {

double parseReal(const std::string& text) {
    char* end = nullptr;
    const double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) throw std::invalid_argument("not a number: '" + text + "'");
    // Too large overflows to infinity; too small underflows to a finite
    // number, a value a saved flight may hold (a rate decayed to nothing).
    if (!std::isfinite(v)) throw std::invalid_argument("'" + text + "' is not a finite number");
    return v;
}

double parseRealWithin(const std::string& text, double min, double max, const std::string& what) {
    const double v = parseReal(text);
    if (!(v >= min && v <= max)) {
        std::ostringstream s;
        s << what << " takes " << min << " to " << max << ", not '" << text << "'";
        throw std::invalid_argument(s.str());
    }
    return v;
}

std::int64_t parseWhole(const std::string& text, std::int64_t min, std::int64_t max) {
    errno = 0;
    char* end = nullptr;
    // Decimal, or hexadecimal after 0x; a leading zero does not make it octal.
    const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const bool hex = text.size() > digits + 2 && text[digits] == '0' && (text[digits + 1] | 0x20) == 'x';
    const long long v = text.empty() ? 0 : std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    if (text.empty() || end != text.c_str() + text.size())
        throw std::invalid_argument("not a whole number: '" + text + "'");
    if (errno == ERANGE || v < min || v > max)
        throw std::invalid_argument("'" + text + "' is out of range (" + std::to_string(min) + " to " +
                                    std::to_string(max) + ")");
    return v;
}

}  // namespace host
