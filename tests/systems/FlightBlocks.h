/*
 * Converts raw records to and from the uppercase hexadecimal text that a flight document stores.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/FlightDocument.h"

// Raw blocks of a saved flight as the flight file keeps them, in hexadecimal.
namespace blocks {

// Each byte becomes two digits, high nibble first, so byte 0x3A becomes "3A".
inline std::string hex(const void* block, std::size_t size) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<const unsigned char*>(block)[i];
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

template <class Record>
void put(host::FlightDocument& doc, const char* section, const char* key, const Record& record) {
    doc.set(section, key, hex(&record, sizeof record));
}

inline std::vector<std::uint8_t> bytes(const std::string& text) {
    std::vector<std::uint8_t> out;
    // Reads two digits at a time and drops an odd trailing digit. A pair that starts with a
    // non-hex digit makes std::stoi throw.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(std::uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace blocks
