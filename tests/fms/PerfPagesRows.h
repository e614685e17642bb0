#pragma once

#include <string>

// A CDU row as the tests write it: the left text, then the right one ending
// just before endColumn (the last column, 23, by default). Widths count
// characters, so boxes and degree signs count one each.
inline std::size_t cduWidth(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

inline std::string cduRow(const std::string& left, const std::string& right, std::size_t endColumn = 24) {
    const std::size_t used = cduWidth(left) + cduWidth(right);
    return left + std::string(endColumn > used ? endColumn - used : 0, ' ') + right;
}

// A value right-aligned to end just before a column.
inline std::string endingAt(const std::string& text, std::size_t endColumn) {
    const std::size_t width = cduWidth(text);
    return std::string(endColumn > width ? endColumn - width : 0, ' ') + text;
}
