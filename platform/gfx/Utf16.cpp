/*
 * Converts between 16-bit text and UTF-8, writing U+FFFD for anything that cannot be encoded
 * rather than failing. The UTF-16 side pairs surrogates before encoding. The UTF-8 side decodes
 * lead and continuation bytes, rejects code points that are out of range or are surrogates, and
 * splits code points above U+FFFF back into surrogate pairs.
 */
#include "platform/gfx/Utf16.h"

#include <cstdint>

namespace platform::gfx {

namespace {

// Encodes one code point in 1 to 4 bytes. For example U+00B0 takes the two-byte branch: 0xC0 | 2 =
// C2, then 0x80 | 0x30 = B0.
void append(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string utf8FromUtf16(const char16_t* text, int length) {
    std::string out;
    if (!text) return out;
    std::size_t n = 0;
    if (length < 0) {
        while (text[n]) ++n;
    } else {
        n = std::size_t(length);
    }
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (isHigh(c) && i + 1 < n && isLow(text[i + 1])) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The largest
            // possible pair gives U+10FFFF, so append never sees more.
            append(out, 0x10000 + ((std::uint32_t(c) - 0xD800) << 10) + (std::uint32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (isHigh(c) || isLow(c)) {
            append(out, 0xFFFD);
        } else {
            append(out, c);
        }
    }
    return out;
}

std::u16string utf16FromUtf8(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // This is the number of continuation bytes the lead byte announces. A stray continuation
        // byte, or a byte of F8 or above, gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        std::uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool good = extra >= 0;
        for (int k = 1; good && k <= extra; ++k) {
            if (i + std::size_t(k) >= text.size()) {
                good = false;
                break;
            }
            const unsigned char f = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((f & 0xC0) != 0x80) good = false;
            c = c << 6 | (f & 0x3F);
        }
        // A bad sequence costs one U+FFFD and advances only one byte, so the bytes after it are
        // tried again as new starts. For example, E2 82 at the end of the text becomes two U+FFFD.
        if (!good || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        i += std::size_t(extra) + 1;
        // U+1F600 minus 0x10000 is 0xF600, which splits into D800 + 0x3D = D83D and DC00 + 0x200 =
        // DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

}  // namespace platform::gfx
