// Private-profile (ini) files: the preferences, the key bindings and the
// company routes are such files. Whatever a file holds, each key read fits
// its buffer; a write either refuses, leaving the file as it was, or reads
// back what it wrote; and the key bindings read from it find their commands.
//
// The input: a file, then after a 0 byte the section, key and value a write
// sets (each ended by a 0 byte).
#include <cstring>
#include <string>

#include "fuzz/FuzzBed.h"
#include "fuzz/FuzzInput.h"
#include "module/KeyCommand.h"
#include "platform/os/Ini.h"

using namespace platform::os;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A value that reads back as written: no blanks at its ends (they are
// trimmed) and not wholly in matching quotes (they are taken off).
bool readsBackAsWritten(const std::string& v) {
    if (!v.empty() && (isBlank(v.front()) || isBlank(v.back()))) return false;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return false;
    return true;
}

void checkWrite(const std::string& file, const std::string& section, const std::string& key,
                const std::string& value) {
    const std::string path = writeSimFile("Kovrant/B737/fuzz.ini", file);
    if (!writePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), path)) {
        fuzzCheck(readSimFile("Kovrant/B737/fuzz.ini") == file, "a refused write changed the file");
        return;
    }
    char buffer[4096];
    const std::uint32_t n =
        getPrivateProfileString(section.c_str(), key.c_str(), "\x01missing", buffer, sizeof buffer, path);
    fuzzCheck(n < sizeof buffer && std::strlen(buffer) == n, "a read did not fit its buffer");
    if (readsBackAsWritten(value) && value.size() < sizeof buffer - 1 &&
        value.find('\0') == std::string::npos)
        fuzzCheck(std::string(buffer) == value,
                  "[" + section + "] " + key + "=" + value + " reads back as \"" + buffer + "\"");
}

// The binding file read as at the first tick: every command bound finds
// itself or an earlier command bound to the same key.
void checkKeyBindings(const std::string& file) {
    Aircraft& aircraft = sharedAircraft();
    KeyCommand kept[KEY_COMMAND_COUNT];
    std::memcpy(kept, keyCommands, sizeof kept);
    writeSimFile("Kovrant/B737/kbd.ini", file);
    for (KeyCommand& command : keyCommands) aircraft.readKeyBinding(command);
    for (const KeyCommand& command : keyCommands) {
        if (command.virtualKey == 0) continue;
        const KeyCommand* found = findKeyCommand(command.virtualKey, command.modifiers);
        fuzzCheck(found && found <= &command && found->virtualKey == command.virtualKey &&
                      found->modifiers == command.modifiers,
                  std::string("the binding of ") + command.name + " finds another key");
    }
    std::memcpy(keyCommands, kept, sizeof kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::string file = in.textUntil('\0');
    const std::string section = in.textUntil('\0');
    const std::string key = in.textUntil('\0');
    const std::string value = in.textUntil('\0');
    sharedBed();  // the simulator folder

    const std::string path = writeSimFile("Kovrant/B737/fuzz.ini", file);
    for (std::uint32_t bufferSize : {1u, 8u, 256u}) {
        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        const std::uint32_t n = getPrivateProfileString(section.c_str(), key.c_str(), value.c_str(), buffer,
                                                        bufferSize, path);
        fuzzCheck(n < bufferSize && buffer[n] == '\0' && std::strlen(buffer) == n, "a read overran its buffer");
    }
    checkWrite(file, section, key, value);
    IniWriter writer;
    if (writer.set(section.c_str(), key.c_str(), value)) fuzzCheck(!writer.text().empty(), "a set wrote nothing");
    checkKeyBindings(file);
    return 0;
}
