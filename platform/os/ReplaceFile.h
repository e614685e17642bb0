#pragma once

#include <string>

namespace platform::os {

// Writes the text beside a file (host path) and renames it over the file, so
// that a write cut short (a full disk, a file-size limit) leaves the old file
// whole and nothing beside it. A new file gets the default mode, a replaced
// one keeps its own. On failure, why (when given) says which step failed.
bool replaceFile(const std::string& hostPath, const std::string& text, std::string* why = nullptr);

}  // namespace platform::os
