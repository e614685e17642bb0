#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

// A value as a field or a parameter holds it: null, a whole number, a real
// number or a text. The conversions follow the rules the queries rely on: a
// null converts to nothing, a text to no number, and a whole number outside
// 32 bits to no 32-bit integer; each such conversion raises a type mismatch.
namespace platform::db {

class FieldValue {
public:
    enum class Type { Null, Integer, Real, Text };

    FieldValue() = default;
    // Made for every field of every row read: each built in place.
    static FieldValue null() { return FieldValue(); }
    static FieldValue integer(std::int64_t value) {
        FieldValue v;
        v.type_ = Type::Integer;
        v.integer_ = value;
        return v;
    }
    static FieldValue real(double value) {
        FieldValue v;
        v.type_ = Type::Real;
        v.real_ = value;
        return v;
    }
    static FieldValue text(std::string value) {
        FieldValue v;
        v.type_ = Type::Text;
        v.text_ = std::move(value);
        return v;
    }
    // The text of these bytes.
    static FieldValue text(const char* bytes, std::size_t size) {
        FieldValue v;
        v.type_ = Type::Text;
        v.text_.assign(bytes, size);
        return v;
    }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    // A whole number that fits in 32 bits.
    bool isInt32() const {
        return type_ == Type::Integer && integer_ >= std::numeric_limits<std::int32_t>::min() &&
               integer_ <= std::numeric_limits<std::int32_t>::max();
    }

    // Each reads its own type at once and converts the others out of line.
    std::int32_t toInt32() const {  // reals round half to even, as the COM conversion does
        return isInt32() ? static_cast<std::int32_t>(integer_) : convertedInt32();
    }
    float toFloat() const { return static_cast<float>(toDouble()); }
    double toDouble() const { return type_ == Type::Real ? real_ : convertedDouble(); }
    bool toBool() const;  // non-zero is true
    std::string toText() const { return type_ == Type::Text ? text_ : convertedText(); }

    std::int64_t integerValue() const { return integer_; }
    double realValue() const { return real_; }
    const std::string& textValue() const { return text_; }

private:
    std::int32_t convertedInt32() const;
    double convertedDouble() const;
    std::string convertedText() const;

    Type type_ = Type::Null;
    std::int64_t integer_ = 0;
    double real_ = 0.0;
    std::string text_;
};

}  // namespace platform::db
