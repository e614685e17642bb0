/*
 * Stores a flight as ordered sections of ordered key/value texts and moves them between that
 * store, the text file and the module's typed key descriptors. load parses each line into set,
 * which keeps keys in first-seen order and keeps a lower-case index, so a repeated key overwrites
 * its value in place. save writes the sections and keys back in that order and quotes any value
 * the line format would alter. writeKey turns a descriptor's typed bytes into text through set,
 * and readKey parses text back into the descriptor's buffer only when it fits the type. bind and
 * from carry the document's address inside an opaque context, so the module's callbacks can reach
 * the document.
 */
#include "host/FlightDocument.h"

#include <strings.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/os/ReplaceFile.h"

namespace host {

namespace {

// Tag bytes at the start of a bound context. from accepts a context only when they match, so a
// zeroed or foreign context yields null instead of a pointer read from its bytes.
constexpr char kContextMagic[8] = {'F', 'L', 'I', 'G', 'H', 'T', 'D', 'C'};

// Section names compare without case, so "fmc" and "FMC" name one section.
bool sameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// The form the key index uses. Each char goes through unsigned char because passing a negative
// char to tolower is undefined.
std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips spaces, tabs, CR and LF at both ends, so "  a=b \r" becomes "a=b". All-blank text becomes
// "".
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Two lowercase digits per byte, high nibble first: byte 0x3C becomes "3c". A size of 0 gives "".
std::string hex(const std::uint8_t* bytes, std::uint32_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::uint32_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Accepts either case. The -1 lets callers reject a block at its first bad character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts only whole decimal text: strtoll must consume every character and must not set ERANGE.
// "12" passes; "12x", "12 " and "" fail. out is overwritten even when the call fails.
bool parseLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == 0;
}

// A value that the line format would change (blanks at either end, a line
// break, a leading quote) is written in quotes with C-style escapes, so that
// every text reads back as it was written.
bool needsQuotes(const std::string& v) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // An empty value stays bare: "k=" trims to "" on reading.
    if (v.empty()) return false;
    // A bare value that begins and ends with a quote would be unwrapped by decodeValue on reading,
    // so any value with a leading quote is quoted to read back as written.
    if (v.front() == '"' || blank(v.front()) || blank(v.back())) return true;
    // Any control character, newline included, forces quotes. Bytes of 0x80 and above stay bare.
    for (unsigned char c : v)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Backslash is doubled so that decodeValue does not read it as an escape. Quotes inside the value
// are left alone because decodeValue looks only at the first and last character. A value of x
// followed by a newline is written as "x\n", with a literal backslash and n.
std::string encodeValue(const std::string& v) {
    if (!needsQuotes(v)) return v;
    std::string out = "\"";
    for (unsigned char c : v) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    // Five bytes hold \xNN plus the terminator; byte 0x01 becomes \x01.
                    char esc[5];
                    std::snprintf(esc, sizeof esc, "\\x%02x", c);
                    out += esc;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::string decodeValue(const std::string& v) {
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return v;
    std::string out;
    const std::size_t end = v.size() - 1;
    for (std::size_t i = 1; i < end; ++i) {
        char c = v[i];
        // A backslash just before the closing quote has nothing to escape and is copied as is.
        if (c != '\\' || i + 1 >= end) {
            out += c;
            continue;
        }
        char e = v[++i];
        if (e == 'n') out += '\n';
        else if (e == 'r') out += '\r';
        else if (e == 't') out += '\t';
        else if (e == 'x' && i + 2 < end && hexDigit(v[i + 1]) >= 0 && hexDigit(v[i + 2]) >= 0) {
            out += char(hexDigit(v[i + 1]) * 16 + hexDigit(v[i + 2]));
            i += 2;
        } else {
            out += e;
        }
    }
    return out;
}

}  // namespace

// Zeroes the context, then writes the tag and then the pointer bytes right after it. Only the raw
// address is stored, so the document must outlive every use of the context.
void FlightDocument::bind(FlightFileContext& context) {
    std::memset(&context, 0, sizeof context);
    std::memcpy(context.bytes, kContextMagic, sizeof kContextMagic);
    FlightDocument* self = this;
    std::memcpy(context.bytes + sizeof kContextMagic, &self, sizeof self);
}

FlightDocument* FlightDocument::from(const FlightFileContext* context) {
    if (!context || std::memcmp(context->bytes, kContextMagic, sizeof kContextMagic) != 0) return nullptr;
    FlightDocument* doc = nullptr;
    // memcpy rather than a cast, because the bytes need not be aligned for a pointer.
    std::memcpy(&doc, context->bytes + sizeof kContextMagic, sizeof doc);
    return doc;
}

// Linear scan in file order; returns the first case-insensitive match.
const FlightDocument::Section* FlightDocument::findSection(const std::string& section) const {
    for (const Section& s : sections_)
        if (sameName(s.name, section)) return &s;
    return nullptr;
}

const std::string* FlightDocument::find(const std::string& section, const std::string& key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    auto at = s->index.find(lowerCase(key));
    // The returned pointer stays valid only until this section's keys vector grows or sections_
    // changes.
    return at == s->index.end() ? nullptr : &s->keys[at->second].second;
}

bool FlightDocument::has(const std::string& section, const std::string& key) const {
    return find(section, key) != nullptr;
}

std::string FlightDocument::value(const std::string& section, const std::string& key) const {
    const std::string* v = find(section, key);
    return v ? *v : std::string();
}

void FlightDocument::set(const std::string& section, const std::string& key, const std::string& value) {
    // The const_cast removes only the const that findSection adds; sections_ itself is not const
    // here.
    auto* s = const_cast<Section*>(findSection(section));
    if (!s) {
        sections_.push_back(Section{section, {}, {}});
        s = &sections_.back();
    }
    // A new key is indexed at the current size and then appended. An existing key keeps its first
    // spelling and position, and only its value is replaced. Calling set("FMC","Alt","1") and then
    // set("fmc","ALT","2") leaves one key, Alt=2.
    auto [at, added] = s->index.try_emplace(lowerCase(key), s->keys.size());
    if (added)
        s->keys.emplace_back(key, value);
    else
        s->keys[at->second].second = value;
}

void FlightDocument::writeKey(const char* section, const FlightFileKey& key) {
    // Null names or values, and unknown types, write nothing.
    if (!section || !key.name || !key.value) return;
    std::string text;
    switch (key.type) {
        case FLIGHT_KEY_TEXT: {
            const char* s = static_cast<const char*>(key.value);
            // strnlen stops at key.size, so an unterminated buffer is not overrun, and the text
            // ends at the first NUL.
            text.assign(s, ::strnlen(s, key.size));
            break;
        }
        case FLIGHT_KEY_INT32: {
            std::int32_t v;
            std::memcpy(&v, key.value, sizeof v);
            text = std::to_string(v);
            break;
        }
        case FLIGHT_KEY_BOOL:
            // Any non-zero byte is written as "1".
            text = *static_cast<const std::uint8_t*>(key.value) ? "1" : "0";
            break;
        case FLIGHT_KEY_DOUBLE: {
            double v;
            std::memcpy(&v, key.value, sizeof v);
            char buf[40];
            // 17 significant digits are enough for strtod to read back the same double.
            std::snprintf(buf, sizeof buf, "%.17g", v);
            text = buf;
            break;
        }
        case FLIGHT_KEY_RAW:
            text = hex(static_cast<const std::uint8_t*>(key.value), key.size);
            break;
        default:
            return;
    }
    set(section, key.name, text);
}

void FlightDocument::readKey(const char* section, const FlightFileKey& key) const {
    // Every failing case below returns before touching key.value.
    if (!section || !key.name || !key.value) return;
    const std::string* stored = find(section, key.name);
    if (!stored) return;
    const std::string& text = *stored;
    switch (key.type) {
        case FLIGHT_KEY_TEXT: {
            if (key.size == 0) return;
            char* out = static_cast<char*>(key.value);
            // The text is truncated to size-1 characters and always terminated: "ABCDE" into a
            // size of 4 gives "ABC".
            size_t n = std::min<size_t>(text.size(), key.size - 1);
            std::memcpy(out, text.data(), n);
            out[n] = 0;
            break;
        }
        case FLIGHT_KEY_INT32: {
            long long v;
            // "3000000000" parses but exceeds INT32_MAX, so the stored int is kept.
            if (!parseLong(text, v) || v < INT32_MIN || v > INT32_MAX) return;
            std::int32_t i = std::int32_t(v);
            std::memcpy(key.value, &i, sizeof i);
            break;
        }
        case FLIGHT_KEY_BOOL: {
            long long v;
            // Any non-zero integer gives 1. Text such as "yes" fails to parse and leaves the byte
            // unchanged.
            if (!parseLong(text, v)) return;
            *static_cast<std::uint8_t*>(key.value) = v != 0;
            break;
        }
        case FLIGHT_KEY_DOUBLE: {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // strtod must consume the whole text, so "1.5kg" is rejected.
            if (text.empty() || !end || *end != 0) return;
            std::memcpy(key.value, &v, sizeof v);
            break;
        }
        case FLIGHT_KEY_RAW: {
            // A block of another length belongs to another layout: keep the record.
            if (text.size() != size_t(key.size) * 2) return;
            // Bytes are decoded into a temporary, so a bad digit halfway through leaves the
            // destination untouched.
            std::vector<std::uint8_t> bytes(key.size);
            for (std::uint32_t i = 0; i < key.size; ++i) {
                int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
                if (hi < 0 || lo < 0) return;
                bytes[i] = std::uint8_t(hi * 16 + lo);
            }
            std::memcpy(key.value, bytes.data(), key.size);
            break;
        }
        default:
            break;
    }
}

bool FlightDocument::load(const std::string& path, std::string& error) {
    std::error_code ec;
    // The error_code overload does not throw. A missing path is not a folder and is reported by
    // the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + " is a folder, not a flight file";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot open flight file " + path;
        return false;
    }
    // Cleared only after the file opens, so a failed load keeps the earlier contents.
    sections_.clear();
    std::string line, current;
    while (std::getline(in, line)) {
        line = trim(line);
        // Lines starting with ';' are comments.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // The section name is the text up to the first ']', or to the end of the line if there
            // is none: "[ FMC ]x" names FMC.
            current = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            continue;
        }
        size_t eq = line.find('=');
        // Lines without '=' or before any section are dropped. The split is at the first '=', so a
        // value may itself contain '='.
        if (eq == std::string::npos || current.empty()) continue;
        set(current, trim(line.substr(0, eq)), decodeValue(trim(line.substr(eq + 1))));
    }
    return true;
}

bool FlightDocument::save(const std::string& path, std::string& error) const {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + " is a folder, not a flight file";
        return false;
    }
    std::string text;
    // Sections and keys are written in stored order, and each section is followed by a blank line.
    for (const Section& s : sections_) {
        text += "[" + s.name + "]\n";
        for (const auto& kv : s.keys) text += kv.first + "=" + encodeValue(kv.second) + "\n";
        text += "\n";
    }
    // Written aside and renamed over the old flight: a write cut short keeps
    // the old flight whole.
    std::string why;
    if (platform::os::replaceFile(path, text, &why)) return true;
    error = "cannot write flight file " + path + ": " + why;
    return false;
}

}  // namespace host
