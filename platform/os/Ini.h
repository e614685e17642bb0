#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

// A whole file read once, answering as getPrivateProfileString does for
// each key (files that are read many keys at a time: company routes).
class IniDocument {
public:
    // False when the file exists but cannot be read; a missing file reads as empty.
    bool load(const std::string& windowsPath);
    // The value, cut to bufferSize - 1 characters; false when the key is missing.
    bool find(const char* section, const char* key, std::string& value, std::uint32_t bufferSize) const;
    // The value, else the default as getPrivateProfileString gives it.
    std::string get(const char* section, const char* key, const char* defaultValue, std::uint32_t bufferSize) const;

    std::vector<std::string> lines;
    std::string eol = "\r\n";

private:
    // The keys of the first section of each name, first key of each name,
    // by lower-case names: built by load.
    std::map<std::string, std::map<std::string, std::string>> index_;
};

// A whole file built in memory by the writes writePrivateProfileString would
// make one by one on an empty file, then written at once beside the old file
// and moved over it.
class IniWriter {
public:
    // False, changing nothing, for what writePrivateProfileString refuses.
    bool set(const char* section, const char* key, const std::string& value);
    std::string text() const;
    bool write(const std::string& windowsPath) const;

private:
    IniDocument document_;
};

}  // namespace platform::os
