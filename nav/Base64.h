#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The standard base64 alphabet with "=" padding and no line breaks, as the
// company-route files carry raw blocks.
std::string base64Encode(const void* bytes, std::size_t length);

// Reads up to the first "=" or the end. Characters outside the alphabet are
// skipped; any of them but CR and LF sets the error flag. A last group of two
// or three characters gives one or two bytes.
std::vector<std::uint8_t> base64Decode(std::string_view text, bool* error = nullptr);
