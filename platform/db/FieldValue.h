#pragma once

#include <cstdint>
#include <string>

// A value as a field or a parameter holds it: null, a whole number, a real
// number or a text. The conversions follow the rules the queries rely on: a
// null converts to nothing, a text to no number, and a whole number outside
// 32 bits to no 32-bit integer; each such conversion raises a type mismatch.
namespace platform::db {

class FieldValue {
public:
    enum class Type { Null, Integer, Real, Text };

    FieldValue() = default;
    static FieldValue null() { return FieldValue(); }
    static FieldValue integer(std::int64_t value);
    static FieldValue real(double value);
    static FieldValue text(std::string value);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    // A whole number that fits in 32 bits.
    bool isInt32() const;

    std::int32_t toInt32() const;  // reals round half to even, as the COM conversion does
    float toFloat() const;
    double toDouble() const;
    bool toBool() const;  // non-zero is true
    std::string toText() const;

    std::int64_t integerValue() const { return integer_; }
    double realValue() const { return real_; }
    const std::string& textValue() const { return text_; }

private:
    Type type_ = Type::Null;
    std::int64_t integer_ = 0;
    double real_ = 0.0;
    std::string text_;
};

}  // namespace platform::db
