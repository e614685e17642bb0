/*
 * Reads a fuzzer's bytes through a cursor that only moves forward, ends a run that breaks a
 * property, and writes and reads files below the simulator root. Each read clamps to the bytes
 * left, so a short input gives zeros or shorter texts rather than failing.
 */
#include "fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/os/Paths.h"

std::uint16_t FuzzInput::word() {
    const std::uint16_t low = byte();
    // The low byte comes first: the bytes 0x34 0x12 give 0x1234, and a missing high byte reads as
    // 0.
    return std::uint16_t(low | byte() << 8);
}

std::string FuzzInput::textUntil(char separator) {
    std::string s;
    while (at_ < size_) {
        const char c = char(data_[at_++]);
        if (c == separator) break;
        s += c;
    }
    return s;
}

std::string FuzzInput::text(std::size_t n) {
    // Clamping to the bytes left means rest() and reads past the end give "" and never go beyond
    // size_.
    if (n > size_ - at_) n = size_ - at_;
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
}

void fuzzFail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

std::string writeSimFile(const std::string& relative, const std::string& content) {
    const std::filesystem::path p = std::filesystem::path(platform::os::simulatorRoot()) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
    // The module sees Windows paths: "Kovrant/B737/fuzz.ini" comes back as the executable's drive
    // and folder followed by "Kovrant\B737\fuzz.ini".
    std::string windows = relative;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return platform::os::executableDriveAndFolder() + windows;
}

std::string readSimFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(platform::os::simulatorRoot()) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
