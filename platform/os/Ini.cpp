/*
 * Reads and writes ini files as lists of lines. Loading splits the file at line feeds and notes
 * its line ending, and IniDocument then builds a lower-case index of the first sections and first
 * keys to answer lookups. A write loads the same lines, checks that the entry would read back,
 * edits the list with setValue, joins it with the file's ending and passes the text to
 * replaceFile. IniWriter makes the same edits on a document that is never loaded, so its text
 * starts empty with CRLF endings.
 */
#include "platform/os/Ini.h"

#include "platform/os/Paths.h"
#include "platform/os/ReplaceFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform::os {

namespace {

// Line feed is not listed because load splits lines at it. A carriage return at either end is
// trimmed like a space.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    // Lengths are compared first, so strncasecmp reads exactly the views' bytes, which need not be
    // terminated.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// One line of the file as the Windows reader sees it.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;
    std::string_view value;
};

// The returned views point into text, so the Line is valid only while that string lives.
Line parseLine(std::string_view text) {
    Line line;
    std::string_view s = trim(text);
    if (s.empty() || s.front() == ';') return line;
    if (s.front() == '[') {
        s.remove_prefix(1);
        // Without a closing bracket the name runs to the end of the line, and text after the
        // bracket is dropped: both "[Main" and "[Main] x" name Main.
        std::size_t close = s.find(']');
        line.kind = Line::Section;
        line.name = trim(s.substr(0, close));
        return line;
    }
    std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) return line;
    line.name = trim(s.substr(0, eq));
    // A line such as "=5" has no name and is ignored.
    if (line.name.empty()) return line;
    line.kind = Line::Key;
    // Only the first '=' splits the line, so "a = b=c" gives key a and value b=c.
    line.value = trim(s.substr(eq + 1));
    return line;
}

using IniText = IniDocument;

// Reads the whole file. A missing file reads as empty; false only when the
// file exists but cannot be read.
bool load(const std::string& hostPath, IniText& ini) {
    std::FILE* f = std::fopen(hostPath.c_str(), "rb");
    // A missing file counts as loaded and empty, so a write can create it. Any other open failure
    // is an error.
    if (!f) return errno == ENOENT;
    std::string content;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) content.append(chunk, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return false;

    std::size_t firstBreak = content.find('\n');
    // The first line break decides the ending for the whole file. A file with no line feed keeps
    // the ending already set.
    if (firstBreak != std::string::npos) ini.eol = (firstBreak > 0 && content[firstBreak - 1] == '\r') ? "\r\n" : "\n";
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::size_t stop = end;
        // One carriage return before the line feed is removed. A final line feed adds no empty
        // last line, because start then reaches the size.
        if (stop > start && content[stop - 1] == '\r') --stop;
        ini.lines.emplace_back(content, start, stop - start);
        start = end + 1;
    }
    return true;
}

// Skips an editor's byte-order mark so that the first section still matches.
std::string_view withoutBom(const std::string& line, std::size_t index) {
    std::string_view s = line;
    if (index == 0 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return s;
}

// Index of the first section header with that name, or lines.size().
std::size_t findSection(const IniText& ini, std::string_view section) {
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        Line line = parseLine(withoutBom(ini.lines[i], i));
        if (line.kind == Line::Section && sameName(line.name, section)) return i;
    }
    return ini.lines.size();
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string lowerCase(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The default as the Windows reader returns it: trailing blanks removed, cut
// to the buffer.
std::string defaultText(const char* defaultValue, std::uint32_t bufferSize) {
    std::string_view result = defaultValue ? std::string_view(defaultValue) : std::string_view();
    while (!result.empty() && (result.back() == ' ' || result.back() == '\t')) result.remove_suffix(1);
    // A bufferSize of 8 keeps at most 7 characters, leaving room for the terminator.
    return std::string(result.substr(0, bufferSize - 1));
}

// What a write refuses because it would not read back.
bool acceptable(const char* section, const char* key, const char* value) {
    // Names are judged after trimming, as the reader will see them.
    std::string_view wantSection = trim(section);
    std::string_view wantKey = trim(key);
    // A key that would read back as a comment or a section header, or end at
    // an '=', could never be read again.
    return !(wantKey.empty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
             wantKey.find('=') != std::string_view::npos || wantKey.front() == ';' || wantKey.front() == '[' ||
             wantSection.find(']') != std::string_view::npos);
}

// The value replaced in place, else the key added at the end of its section,
// else the section added at the end of the file.
void setValue(IniText& ini, const char* section, const char* key, const char* value) {
    std::string_view wantSection = trim(section);
    std::string_view wantKey = trim(key);
    // This is the first header of that name, the one the reader uses. An existing section or key
    // with different case is reused and keeps its spelling.
    std::size_t header = findSection(ini, wantSection);
    if (header == ini.lines.size()) {
        ini.lines.push_back("[" + std::string(wantSection) + "]");
        ini.lines.push_back(std::string(wantKey) + "=" + value);
        return;
    }
    std::size_t insertAt = header + 1;
    // The scan stops at the next header. insertAt follows the last key line, so comments and blank
    // lines below it stay below the new key.
    for (std::size_t i = header + 1; i < ini.lines.size(); ++i) {
        Line line = parseLine(ini.lines[i]);
        if (line.kind == Line::Section) break;
        if (line.kind != Line::Key) continue;
        if (sameName(line.name, wantKey)) {
            // std::string(line.name) copies the name before the assignment replaces the string the
            // view points into. The old spacing around '=' is lost.
            ini.lines[i] = std::string(line.name) + "=" + value;
            return;
        }
        insertAt = i + 1;
    }
    // In a section holding "x=1" and then ";note", a new key y goes between the two lines.
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::string(wantKey) + "=" + value);
}

std::string joined(const IniText& ini) {
    std::string text;
    // Every line, the last included, gets the file's ending, so a written file always ends in a
    // line break.
    for (const std::string& line : ini.lines) text += line + ini.eol;
    return text;
}

}  // namespace

std::uint32_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                      std::uint32_t bufferSize, const std::string& windowsPath) {
    // Without room for a terminator nothing can be returned, so the file is never read.
    if (!buffer || bufferSize == 0) return 0;
    IniDocument document;
    std::string value;
    // A file that exists but cannot be read gives the default, just as a missing key does.
    if (!section || !key || !document.load(windowsPath) || !document.find(section, key, value, bufferSize))
        value = defaultText(defaultValue, bufferSize);
    // Both find and defaultText cut value to bufferSize - 1 characters, so the terminator fits.
    std::memcpy(buffer, value.data(), value.size());
    buffer[value.size()] = '\0';
    return static_cast<std::uint32_t>(value.size());
}

bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& windowsPath) {
    std::string hostPath = toHostPath(windowsPath);
    IniDocument document;
    // The checks come before the read, so a refused write never touches the file.
    if (!section || !key || !value || !acceptable(section, key, value)) return false;
    // A missing file loads empty and keeps the document's default CRLF ending.
    if (!load(hostPath, document)) return false;
    setValue(document, section, key, value);
    // Lines other than the changed or added one are written back as read, all joined with the
    // ending taken from the first line break.
    return replaceFile(hostPath, joined(document));
}

bool IniDocument::load(const std::string& windowsPath) {
    lines.clear();
    index_.clear();
    // Reset so that reloading with another file does not keep the previous file's ending.
    eol = "\r\n";
    if (!platform::os::load(toHostPath(windowsPath), *this)) return false;
    // Null until the first header, so key lines above every section are never indexed.
    std::map<std::string, std::string>* keys = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line line = parseLine(withoutBom(lines[i], i));
        if (line.kind == Line::Section) {
            // A later section of the same name is never read.
            auto [it, added] = index_.try_emplace(lowerCase(line.name));
            keys = added ? &it->second : nullptr;
        } else if (line.kind == Line::Key && keys) {
            // try_emplace keeps the first occurrence of a repeated key in the section. The value
            // is copied into the index.
            keys->try_emplace(lowerCase(line.name), line.value);
        }
    }
    return true;
}

bool IniDocument::find(const char* section, const char* key, std::string& value, std::uint32_t bufferSize) const {
    if (!section || !key || bufferSize == 0) return false;
    // Trimmed and folded as load stored them, so " Main " finds [main].
    auto s = index_.find(lowerCase(trim(section)));
    if (s == index_.end()) return false;
    auto k = s->second.find(lowerCase(trim(key)));
    if (k == s->second.end()) return false;
    std::string_view result = k->second;
    // A value of "a b" in double quotes yields a b. One that opens with a double quote and closes
    // with a single quote keeps both, and a lone quote is too short to strip.
    if (result.size() >= 2 && (result.front() == '"' || result.front() == '\'') && result.back() == result.front())
        result = result.substr(1, result.size() - 2);
    // With bufferSize 4, abcdef becomes abc.
    value.assign(result.substr(0, bufferSize - 1));
    return true;
}

std::string IniDocument::get(const char* section, const char* key, const char* defaultValue,
                             std::uint32_t bufferSize) const {
    std::string value;
    if (!find(section, key, value, bufferSize)) value = defaultText(defaultValue, bufferSize);
    return value;
}

bool IniWriter::set(const char* section, const char* key, const std::string& value) {
    // A std::string can hold a zero byte, but the C-string checks and setValue would stop at it,
    // so such values are refused.
    if (!section || !key || !acceptable(section, key, value.c_str()) || value.find('\0') != std::string::npos)
        return false;
    // document_ is never loaded, so its lines start empty and eol stays CRLF.
    setValue(document_, section, key, value.c_str());
    return true;
}

std::string IniWriter::text() const { return joined(document_); }

// Nothing is read from the old file; it is replaced whole.
bool IniWriter::write(const std::string& windowsPath) const { return replaceFile(toHostPath(windowsPath), text()); }

}  // namespace platform::os
