#include "platform/db/FieldValue.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/db/ComError.h"

namespace platform::db {

namespace {

[[noreturn]] void mismatch() { throw ComError(HR_TYPE_MISMATCH, "Type mismatch."); }

bool fitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

FieldValue FieldValue::integer(std::int64_t value) {
    FieldValue v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}

FieldValue FieldValue::real(double value) {
    FieldValue v;
    v.type_ = Type::Real;
    v.real_ = value;
    return v;
}

FieldValue FieldValue::text(std::string value) {
    FieldValue v;
    v.type_ = Type::Text;
    v.text_ = std::move(value);
    return v;
}

bool FieldValue::isInt32() const { return type_ == Type::Integer && fitsInt32(integer_); }

std::int32_t FieldValue::toInt32() const {
    switch (type_) {
    case Type::Integer:
        if (!fitsInt32(integer_)) mismatch();
        return static_cast<std::int32_t>(integer_);
    case Type::Real: {
        if (!std::isfinite(real_)) mismatch();
        double r = std::nearbyint(real_);  // the default rounding mode: half to even
        if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) mismatch();
        return static_cast<std::int32_t>(r);
    }
    default:
        mismatch();
    }
}

double FieldValue::toDouble() const {
    switch (type_) {
    case Type::Integer: return static_cast<double>(integer_);
    case Type::Real: return real_;
    default: mismatch();
    }
}

float FieldValue::toFloat() const { return static_cast<float>(toDouble()); }

bool FieldValue::toBool() const {
    switch (type_) {
    case Type::Integer: return integer_ != 0;
    case Type::Real: return real_ != 0.0;
    default: mismatch();
    }
}

std::string FieldValue::toText() const {
    switch (type_) {
    case Type::Integer: return std::to_string(integer_);
    case Type::Real: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", real_);
        return buffer;
    }
    case Type::Text: return text_;
    default: mismatch();
    }
}

}  // namespace platform::db
