/*
 * Keeps saved-flight keys in memory for tests: the constructor fills a FlightFileServices table
 * with four free functions and installs it in the module's import table, and those functions reach
 * the object through the file-level pointer current. Writes copy each key's bytes into
 * sections[section][name]; reads copy them back into the caller's buffer, clipped to its size.
 * Each construction points current and the table at the newest object, and destruction clears
 * both.
 */
#include "tests/nav/FakeFlightFile.h"

#include "module/SimAccess.h"

#include <algorithm>
#include <cstring>

namespace {

// Set by the constructor and cleared by the destructor; the callbacks use it directly, so they may
// run only while an object exists.
FakeFlightFile* current = nullptr;

void writeOne(const char* section, const FlightFileKey& key) {
    FakeFlightFile::Value value;
    value.type = key.type;
    const auto* bytes = static_cast<const std::uint8_t*>(key.value);
    std::size_t size = key.size;
    // Text keys keep only the characters before the first NUL, at most size of them; "ABC" in a
    // 16-byte buffer stores 3 bytes.
    if (key.type == FLIGHT_KEY_TEXT) size = ::strnlen(static_cast<const char*>(key.value), key.size);
    value.bytes.assign(bytes, bytes + size);
    // A second write of the same name replaces the earlier value.
    current->sections[section][key.name] = value;
}

void readOne(const char* section, const FlightFileKey& key) {
    const FakeFlightFile::Value* value = current->find(section, key.name);
    // A missing key or a zero-sized buffer leaves the destination untouched; for text this also
    // keeps size - 1 from wrapping.
    if (!value || key.size == 0) return;
    if (key.type == FLIGHT_KEY_TEXT) {
        // One byte is kept for the terminator: a 4-byte buffer receives at most 3 characters, then
        // NUL.
        std::size_t n = std::min<std::size_t>(value->bytes.size(), key.size - 1);
        if (n) std::memcpy(key.value, value->bytes.data(), n);
        static_cast<char*>(key.value)[n] = 0;
    } else {
        // Binary values copy min(stored, size) bytes; past a shorter stored value the caller's
        // bytes stay as they were.
        std::size_t n = std::min<std::size_t>(value->bytes.size(), key.size);
        if (n) std::memcpy(key.value, value->bytes.data(), n);
    }
}

void readKey(const char* section, FlightFileKey* key, std::uint32_t, FlightFileContext*) { readOne(section, *key); }
void writeKey(const char* section, FlightFileKey* key, std::uint32_t, FlightFileContext*) { writeOne(section, *key); }
void readSection(const char* section, FlightFileKey* keys, std::uint32_t, FlightFileContext*) {
    // Key arrays end at the first entry whose name is null.
    for (; keys->name; ++keys) readOne(section, *keys);
}
void writeSection(const char* section, FlightFileKey* keys, std::uint32_t, FlightFileContext*) {
    for (; keys->name; ++keys) writeOne(section, *keys);
}

}  // namespace

FakeFlightFile::FakeFlightFile() {
    table.readSection = readSection;
    table.writeSection = writeSection;
    table.readKey = readKey;
    table.writeKey = writeKey;
    current = this;
    setFlightFileServicesForTest(&table);
}

FakeFlightFile::~FakeFlightFile() {
    setFlightFileServicesForTest(nullptr);
    current = nullptr;
}

const FakeFlightFile::Value* FakeFlightFile::find(const std::string& section, const std::string& key) const {
    auto s = sections.find(section);
    if (s == sections.end()) return nullptr;
    auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

// The pointer converts to bool: true when the key exists.
bool FakeFlightFile::has(const std::string& section, const std::string& key) const { return find(section, key); }

std::string FakeFlightFile::text(const std::string& section, const std::string& key) const {
    const Value* value = find(section, key);
    return value ? std::string(value->bytes.begin(), value->bytes.end()) : std::string();
}

// The test plays the simulator: it fills the module's import-table entry.
void setFlightFileServicesForTest(FlightFileServices* table) {
    // Every entry for the saved-flight module gets the table, so passing null detaches it from all
    // of them.
    for (ImportEntry& entry : ImportTable)
        if (entry.moduleId == FLIGHT_FILE_MODULE) entry.table = table;
}
