#include "platform/os/Ini.h"

#include <strings.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/os/Paths.h"

// Interim reader and writer; the full Windows behaviour replaces it.
namespace platform::os {

namespace {
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::uint32_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                      std::uint32_t bufferSize, const std::string& windowsPath) {
    if (!buffer || bufferSize == 0) return 0;
    std::string value = defaultValue ? defaultValue : "";
    std::ifstream in(toHostPath(windowsPath));
    std::string line, current;
    bool found = false;
    while (!found && std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            current = line.substr(1, line.find(']') - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (::strcasecmp(current.c_str(), section) == 0 && ::strcasecmp(trim(line.substr(0, eq)).c_str(), key) == 0) {
            value = trim(line.substr(eq + 1));
            found = true;
        }
    }
    std::uint32_t n = std::uint32_t(std::min<size_t>(value.size(), bufferSize - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return n;
}

bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& windowsPath) {
    std::string path = toHostPath(windowsPath);
    std::vector<std::string> lines;
    {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    std::string current;
    int sectionEnd = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string t = trim(lines[i]);
        if (!t.empty() && t[0] == '[') {
            current = t.substr(1, t.find(']') - 1);
            if (::strcasecmp(current.c_str(), section) == 0) sectionEnd = int(i) + 1;
            continue;
        }
        if (::strcasecmp(current.c_str(), section) != 0) continue;
        sectionEnd = int(i) + 1;
        size_t eq = t.find('=');
        if (eq != std::string::npos && ::strcasecmp(trim(t.substr(0, eq)).c_str(), key) == 0) {
            lines[i] = std::string(key) + "=" + value;
            sectionEnd = -2;
            break;
        }
    }
    if (sectionEnd >= 0)
        lines.insert(lines.begin() + sectionEnd, std::string(key) + "=" + value);
    else if (sectionEnd == -1) {
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(std::string(key) + "=" + value);
    }
    std::ofstream out(path, std::ios::trunc);
    if (!out) return false;
    for (const std::string& l : lines) out << l << "\n";
    return bool(out);
}

}  // namespace platform::os
