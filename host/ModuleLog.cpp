/*
 * Collects the module's log output: every .log file in the aircraft folder, sorted by path, read
 * line by line into one list.
 */
#include "host/ModuleLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace host {

std::vector<std::string> moduleLogLines(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    fs::path folder = fs::path(root) / "Kovrant" / "B737";
    std::error_code ec;
    std::vector<fs::path> logs;
    // A missing folder sets ec and yields no entries, so the result is empty rather than an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".log") logs.push_back(entry.path());
    std::sort(logs.begin(), logs.end());
    for (const fs::path& log : logs) {
        std::ifstream in(log, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            // A trailing carriage return is dropped so CRLF and LF logs give the same lines.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace host
