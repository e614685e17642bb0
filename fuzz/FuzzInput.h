#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads a fuzzer's bytes as the choices of a run: numbers, texts, the rest.
// Past the end every read gives 0 or "".
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word();
    // The bytes up to the separator (not included, and skipped) or the end.
    std::string textUntil(char separator);
    // Up to n bytes.
    std::string text(std::size_t n);
    std::string rest() { return text(size_ - at_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The whole input as text.
inline std::string bytesText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A property of the input's run that does not hold: names it and aborts, so
// that the fuzzer keeps the input and the replay fails on it.
[[noreturn]] void fuzzFail(const std::string& what);
inline void fuzzCheck(bool holds, const std::string& what) {
    if (!holds) fuzzFail(what);
}

// Writes a file below the simulator folder of the present bed, from a path
// with slashes; the Windows path the module uses for it is returned.
std::string writeSimFile(const std::string& relative, const std::string& content);
// The file's bytes, "" when it is missing.
std::string readSimFile(const std::string& relative);
