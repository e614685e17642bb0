/*
 * Converts a FieldValue out of its own type for the inline accessors in the header, which read the
 * matching type themselves and call here for every other type. Each conversion without a rule ends
 * in mismatch, which throws a type-mismatch ComError and never returns.
 */
#include "platform/db/FieldValue.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/db/ComError.h"

namespace platform::db {

namespace {

[[noreturn]] void mismatch() { throw ComError(HR_TYPE_MISMATCH, "Type mismatch."); }

}  // namespace

std::int32_t FieldValue::convertedInt32() const {
    switch (type_) {
    // Reached only after isInt32 failed, so this whole number lies outside 32 bits; mismatch
    // throws, so no case falls through.
    case Type::Integer: mismatch();  // outside 32 bits
    case Type::Real: {
        if (!std::isfinite(real_)) mismatch();
        // Example: 2.5 gives 2 and 3.5 gives 4, while 3e9 rounds out of range and raises below
        // rather than wrapping.
        double r = std::nearbyint(real_);  // the default rounding mode: half to even
        if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) mismatch();
        return static_cast<std::int32_t>(r);
    }
    default:
        mismatch();
    }
}

double FieldValue::convertedDouble() const {
    if (type_ != Type::Integer) mismatch();
    return static_cast<double>(integer_);
}

bool FieldValue::toBool() const {
    switch (type_) {
    case Type::Integer: return integer_ != 0;
    case Type::Real: return real_ != 0.0;
    default: mismatch();
    }
}

std::string FieldValue::convertedText() const {
    switch (type_) {
    case Type::Integer: return std::to_string(integer_);
    case Type::Real: {
        char buffer[32];
        // 15 significant digits: 0.1 prints as "0.1" and 1e20 as "1e+20".
        std::snprintf(buffer, sizeof buffer, "%.15g", real_);
        return buffer;
    }
    default: mismatch();
    }
}

}  // namespace platform::db
