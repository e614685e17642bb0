#pragma once

#include <cstdint>
#include <string>

// Private-profile (ini) files with the Windows semantics. Paths are
// Windows-style, below the simulator's folder.
namespace platform::os {

// Returns the number of characters copied (without the terminator).
std::uint32_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                      std::uint32_t bufferSize, const std::string& windowsPath);
bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& windowsPath);

}  // namespace platform::os
