#pragma once

#include <cstdint>
#include <string>

// Private-profile (ini) files with the semantics of the Windows calls, which
// the users' existing preference, key-binding and route files rely on:
// section and key names match without regard to case, blanks around names and
// values are trimmed, a value wholly in matching quotes loses them, the first
// matching section and key win, ';' starts a comment line and lines without
// '=' are ignored. CRLF and LF files both read; a write keeps the file's own
// line ending (new files get CRLF, as the Windows call writes them).
namespace platform::os {

// Copies the value of key in section, else the default (trailing blanks
// removed), into buffer, cut to bufferSize - 1 characters and terminated.
// Returns the number of characters copied without the terminator. A null or
// zero-sized buffer copies nothing and returns 0; a null section or key reads
// as a missing key.
std::uint32_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                      std::uint32_t bufferSize, const std::string& windowsPath);

// Sets key in section to value: the value is replaced in place, else the key
// is added at the end of its section, else the section is added at the end of
// the file, which is created when needed. Returns false, leaving the file as
// it was, when the folder is missing, the file cannot be read or replaced, or
// an argument is null or would not read back (a line break in any of them,
// '=' in the key, ']' in the section).
bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& windowsPath);

}  // namespace platform::os
