/*
 * Encoding packs each 3 input bytes into a 24-bit group and emits four 6-bit alphabet characters,
 * padding a short last group with '='. Decoding does the reverse, shifting 6-bit values in until
 * four make three bytes, then flushing a trailing group of two or three characters. sextet is the
 * inverse of ALPHABET.
 */
#include "nav/Base64.h"

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64Encode(const void* bytes, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::string out;
    // Exactly 4 characters per started group of 3 bytes: 5 bytes give 8 characters.
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        std::uint32_t group = std::uint32_t(p[i]) << 16;
        if (i + 1 < length) group |= std::uint32_t(p[i + 1]) << 8;
        if (i + 2 < length) group |= p[i + 2];
        out += ALPHABET[(group >> 18) & 63];
        out += ALPHABET[(group >> 12) & 63];
        // One byte 0x4D encodes as "TQ==": bits 010011 and 010000 give 19 and 16.
        out += i + 1 < length ? ALPHABET[(group >> 6) & 63] : '=';
        out += i + 2 < length ? ALPHABET[group & 63] : '=';
    }
    return out;
}

std::vector<std::uint8_t> base64Decode(std::string_view text, bool* error) {
    if (error) *error = false;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        // Everything after the first '=' is ignored, even if more data follows.
        if (c == '=') break;
        int v = sextet(c);
        if (v < 0) {
            if (c != '\r' && c != '\n' && error) *error = true;
            continue;
        }
        group = (group << 6) | std::uint32_t(v);
        if (++count == 4) {
            out.push_back(std::uint8_t(group >> 16));
            out.push_back(std::uint8_t(group >> 8));
            out.push_back(std::uint8_t(group));
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits and give one byte, three hold 18 and give two; a lone leftover
    // character is dropped. "TQ" gives (19<<6|16)>>4 = 77.
    if (count == 2) {
        out.push_back(std::uint8_t(group >> 4));
    } else if (count == 3) {
        out.push_back(std::uint8_t(group >> 10));
        out.push_back(std::uint8_t(group >> 2));
    }
    return out;
}
