/*
 * Matches logged sound starts against file names below the sound folder, ignoring case and slash
 * direction, and finds the first match counted from the log's mark or a later index.
 */
#include "host/SoundLog.h"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

char folded(char c) { return c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

SoundLog& SoundLog::instance() {
    static SoundLog log;
    return log;
}

bool SoundLog::names(const std::string& path, const std::string& file) {
    if (file.empty() || path.size() < file.size()) return false;
    const std::size_t at = path.size() - file.size();
    for (std::size_t i = 0; i < file.size(); ++i)
        if (folded(path[at + i]) != folded(file[i])) return false;
    // The match must begin at a path component: "0.wav" does not name "...\Gpws\400.wav", but
    // "gpws/400.wav" does.
    return at == 0 || folded(path[at - 1]) == '\\';
}

std::size_t SoundLog::find(const std::string& file, std::size_t from) const {
    for (std::size_t i = std::max(from, mark_); i < starts_.size(); ++i)
        if (names(starts_[i].file, file)) return i;
    return npos;
}

}  // namespace host
