#pragma once

#include <string>

#include "fms/Cdu.h"

// The CDU screen read back as the pilot sees it: a row as UTF-8 text (the
// entry box "П", the degree sign "°"), trailing blanks removed, and its
// cells' looks as simhost's "print cdu" gives them: L large, s small, I and
// i the same in inverse video.
inline std::string screenText(int r) {
    std::string text;
    for (int c = 0; c < CDU_COLUMNS; ++c) {
        const char16_t ch = cduScreen[r * CDU_COLUMNS + c].character;
        if (ch < 0x80) {
            text += static_cast<char>(ch);
        } else {
            text += static_cast<char>(0xC0 | (ch >> 6));
            text += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

inline std::string screenLook(int r) {
    std::string look;
    for (int c = 0; c < CDU_COLUMNS; ++c) {
        const DisplayPos& cell = cduScreen[r * CDU_COLUMNS + c];
        look += cell.size == CDU_LARGE ? (cell.inverse ? 'I' : 'L') : (cell.inverse ? 'i' : 's');
    }
    return look;
}

// The look of the columns from..to (inclusive) of a row.
inline std::string screenLook(int r, int from, int to) { return screenLook(r).substr(from, to - from + 1); }
