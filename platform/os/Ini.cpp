#include "platform/os/Ini.h"

#include "platform/os/Paths.h"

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

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// One line of the file as the Windows reader sees it.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;
    std::string_view value;
};

Line parseLine(std::string_view text) {
    Line line;
    std::string_view s = trim(text);
    if (s.empty() || s.front() == ';') return line;
    if (s.front() == '[') {
        s.remove_prefix(1);
        std::size_t close = s.find(']');
        line.kind = Line::Section;
        line.name = trim(s.substr(0, close));
        return line;
    }
    std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) return line;
    line.name = trim(s.substr(0, eq));
    if (line.name.empty()) return line;
    line.kind = Line::Key;
    line.value = trim(s.substr(eq + 1));
    return line;
}

struct IniText {
    std::vector<std::string> lines;
    std::string eol = "\r\n";
};

// Reads the whole file. A missing file reads as empty; false only when the
// file exists but cannot be read.
bool load(const std::string& hostPath, IniText& ini) {
    std::FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) return errno == ENOENT;
    std::string content;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) content.append(chunk, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return false;

    std::size_t firstBreak = content.find('\n');
    if (firstBreak != std::string::npos) ini.eol = (firstBreak > 0 && content[firstBreak - 1] == '\r') ? "\r\n" : "\n";
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::size_t stop = end;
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

// Writes the text beside the file and moves it over the file, so that a
// failed write never leaves a half-written file behind.
bool replaceFile(const std::string& hostPath, const std::string& text) {
    std::size_t slash = hostPath.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash);
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;

    mode_t mode = 0666;
    bool existed = ::stat(hostPath.c_str(), &st) == 0;
    if (existed) mode = st.st_mode & 07777;

    std::string tmp = hostPath + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    if (ok) {
        if (!existed) {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode &= ~mask;
        }
        ::fchmod(fd, mode);
    }
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), hostPath.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::uint32_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                      std::uint32_t bufferSize, const std::string& windowsPath) {
    if (!buffer || bufferSize == 0) return 0;

    std::string_view result;
    bool found = false;
    IniText ini;
    if (section && key && load(toHostPath(windowsPath), ini)) {
        std::string_view wantSection = trim(section);
        std::string_view wantKey = trim(key);
        std::size_t i = findSection(ini, wantSection);
        for (++i; i < ini.lines.size(); ++i) {
            Line line = parseLine(ini.lines[i]);
            if (line.kind == Line::Section) break;
            if (line.kind == Line::Key && sameName(line.name, wantKey)) {
                result = line.value;
                if (result.size() >= 2 && (result.front() == '"' || result.front() == '\'') &&
                    result.back() == result.front()) {
                    result = result.substr(1, result.size() - 2);
                }
                found = true;
                break;
            }
        }
    }
    if (!found) {
        result = defaultValue ? std::string_view(defaultValue) : std::string_view();
        while (!result.empty() && (result.back() == ' ' || result.back() == '\t')) result.remove_suffix(1);
    }

    std::size_t count = std::min<std::size_t>(result.size(), bufferSize - 1);
    if (count > 0) std::memcpy(buffer, result.data(), count);
    buffer[count] = '\0';
    return static_cast<std::uint32_t>(count);
}

bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& windowsPath) {
    if (!section || !key || !value) return false;
    std::string_view wantSection = trim(section);
    std::string_view wantKey = trim(key);
    // A key that would read back as a comment or a section header, or end at
    // an '=', could never be read again.
    if (wantKey.empty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        wantKey.find('=') != std::string_view::npos || wantKey.front() == ';' || wantKey.front() == '[' ||
        wantSection.find(']') != std::string_view::npos) {
        return false;
    }

    std::string hostPath = toHostPath(windowsPath);
    IniText ini;
    if (!load(hostPath, ini)) return false;

    std::size_t header = findSection(ini, wantSection);
    if (header == ini.lines.size()) {
        ini.lines.push_back("[" + std::string(wantSection) + "]");
        ini.lines.push_back(std::string(wantKey) + "=" + value);
    } else {
        std::size_t insertAt = header + 1;
        bool replaced = false;
        for (std::size_t i = header + 1; i < ini.lines.size(); ++i) {
            Line line = parseLine(ini.lines[i]);
            if (line.kind == Line::Section) break;
            if (line.kind != Line::Key) continue;
            if (sameName(line.name, wantKey)) {
                ini.lines[i] = std::string(line.name) + "=" + value;
                replaced = true;
                break;
            }
            insertAt = i + 1;
        }
        if (!replaced) ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                                        std::string(wantKey) + "=" + value);
    }

    std::string text;
    for (const std::string& line : ini.lines) text += line + ini.eol;
    return replaceFile(hostPath, text);
}

}  // namespace platform::os
