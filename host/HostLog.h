#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// What the stand-in simulator itself has to say about the module's requests
// (an unknown unit, say): kept for tests and echoed where simhost shows it.
class HostLog {
public:
    void add(const std::string& line) {
        lines_.push_back(line);
        if (echo) *echo << "simhost: " << line << "\n";
    }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const {
        for (const std::string& l : lines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::ostream* echo = nullptr;

private:
    std::vector<std::string> lines_;
};

}  // namespace host
