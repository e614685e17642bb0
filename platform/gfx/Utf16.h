#pragma once

#include <string>

namespace platform::gfx {

// The layer takes 16-bit text, as GDI+ does, and hands UTF-8 to Cairo. A
// length of -1 means up to the terminating zero. A lone surrogate becomes
// U+FFFD.
std::string utf8FromUtf16(const char16_t* text, int length = -1);
std::u16string utf16FromUtf8(const std::string& text);

}  // namespace platform::gfx
