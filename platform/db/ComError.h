#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The navigation database is reached through an ADO-shaped layer; its
// failures arrive as the module expects COM errors: an exception with an
// HRESULT and a description (possibly empty).
namespace platform::db {

using HResult = std::int32_t;

// The HRESULTs this layer raises.
inline constexpr HResult HR_OK = 0;
inline constexpr HResult HR_FAIL = HResult(0x80004005u);
inline constexpr HResult HR_TYPE_MISMATCH = HResult(0x80020005u);
inline constexpr HResult HR_CLASS_NOT_REGISTERED = HResult(0x80040154u);
inline constexpr HResult HR_NO_CURRENT_RECORD = HResult(0x800A0BCDu);
inline constexpr HResult HR_ITEM_NOT_FOUND = HResult(0x800A0CC1u);
inline constexpr HResult HR_OBJECT_CLOSED = HResult(0x800A0E78u);
inline constexpr HResult HR_OBJECT_OPEN = HResult(0x800A0E79u);
inline constexpr HResult HR_CONNECTION_UNUSABLE = HResult(0x800A0E7Du);

class ComError : public std::exception {
public:
    ComError(HResult error, std::string description) : error_(error), description_(std::move(description)) {}

    HResult error() const noexcept { return error_; }
    const std::string& description() const noexcept { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    HResult error_;
    std::string description_;
};

}  // namespace platform::db
