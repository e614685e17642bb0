/*
 * Writes text into the shared cduScreen cells for the Fms, clipped to its rows and columns, which
 * are capped at 14 by 24. Right-aligned text, the title, page numbers and prompts are all placed
 * through putText.
 */
#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "fms/Fms.h"

namespace {

template <class Text>
void writeCells(int rows, int columns, int row, int column, Text text, std::uint8_t size, std::uint8_t inverse) {
    rows = std::min(rows, CDU_ROWS);
    columns = std::min(columns, CDU_COLUMNS);
    // A row outside the screen draws nothing.
    if (row < 0 || row >= rows) return;
    for (auto c : text) {
        // Writing stops at the first cell off the screen, so text starting left of column 0 draws
        // nothing at all.
        if (column < 0 || column >= columns) return;
        DisplayPos& cell = cduScreen[row * CDU_COLUMNS + column];
        // An 8-bit text's bytes are characters of their own (0xB0 is the degree sign).
        cell.character = static_cast<char16_t>(static_cast<std::make_unsigned_t<decltype(c)>>(c));
        cell.size = size;
        cell.inverse = inverse;
        ++column;
    }
}

}  // namespace

void Fms::putText(int row, int column, std::string_view text, std::uint8_t size, std::uint8_t inverse) {
    writeCells(rows, columns, row, column, text, size, inverse);
}

void Fms::putText(int row, int column, std::u16string_view text, std::uint8_t size, std::uint8_t inverse) {
    writeCells(rows, columns, row, column, text, size, inverse);
}

void Fms::putTextRight(int row, int endColumn, std::string_view text, std::uint8_t size, std::uint8_t inverse) {
    // The text ends just before endColumn: "1/2" ending at 23 fills columns 20 to 22. Length
    // counts code units.
    putText(row, endColumn - static_cast<int>(text.size()), text, size, inverse);
}

void Fms::putTextRight(int row, int endColumn, std::u16string_view text, std::uint8_t size,
                       std::uint8_t inverse) {
    putText(row, endColumn - static_cast<int>(text.size()), text, size, inverse);
}

void Fms::putTitle(std::string_view text) { putText(0, 6, text, CDU_LARGE, 0); }

void Fms::putPageNumber(int pageNumber, int count) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", pageNumber, count);
    // "1/3" ends at column 22; "10/12" moves one column right, ending at 23, the last column.
    putTextRight(0, count < 10 ? 23 : 24, text, CDU_SMALL, 0);
}

void Fms::putLeftPrompt(std::string_view label, int row) {
    std::string text = "<";
    text += label;
    putText(row, 0, text, CDU_LARGE, 0);
}

void Fms::putRightPrompt(std::string_view label, int row) {
    std::string text(label);
    text += ">";
    // The ">" lands in column 23, the last column.
    putTextRight(row, 24, text, CDU_LARGE, 0);
}

void Fms::clearScreen() {
    for (DisplayPos& cell : cduScreen) cell.clear();
}
