// Stand-ins for the saved-flight helpers and the simulator-table accessor until
// the module's own definitions exist; the behaviour is the helpers' documented one.
#include <cstdio>
#include <cstring>

#include "module/FlightFile.h"
#include "module/SimAccess.h"
#include "tests/nav/FakeFlightFile.h"

namespace {
// Table shared by every helper below. It is null until a test installs one, and while it is null
// each helper does nothing: writes are dropped and reads leave the caller's buffer as it was.
FlightFileServices* testTable = nullptr;
}

// Passing nullptr puts the helpers back into their do-nothing state.
void setFlightFileServicesForTest(FlightFileServices* table) { testTable = table; }

FlightFileServices* flightFileServices() { return testTable; }

void writeFlightFileKey(FlightFileContext* context, const char* section, const char* key, FlightFileKeyType type,
                        void* value, std::uint32_t size) {
    FlightFileServices* table = flightFileServices();
    if (!table || !table->writeKey) return;
    // Wraps the single key in a one-key record with the caller's buffer and size, so the table's
    // writeKey sees the same shape as a section write.
    FlightFileKey record{key, value, 1, type, size, 0};
    table->writeKey(section, &record, 0, context);
}

void readFlightFileKey(FlightFileContext* context, const char* section, const char* key, FlightFileKeyType type,
                       void* value, std::uint32_t size) {
    FlightFileServices* table = flightFileServices();
    // With no table or no readKey the value is left untouched, so callers must set a default
    // first. loadFlightFileString zeroes its buffer and loadFlightFileStringList starts count at 0
    // for this reason.
    if (!table || !table->readKey) return;
    FlightFileKey record{key, value, 1, type, size, 0};
    table->readKey(section, &record, 0, context);
}

void writeFlightFileSection(FlightFileContext* context, const char* section, FlightFileKey* keys) {
    FlightFileServices* table = flightFileServices();
    // The key array is handed over unchanged; how its end is marked is up to the table.
    if (table && table->writeSection) table->writeSection(section, keys, 0, context);
}

void readFlightFileSection(FlightFileContext* context, const char* section, FlightFileKey* keys) {
    FlightFileServices* table = flightFileServices();
    if (table && table->readSection) table->readSection(section, keys, 0, context);
}

void saveFlightFileString(FlightFileContext* context, const char* section, const char* key, const std::string& text) {
    // The zeroed 128-byte buffer takes at most 127 characters, so it always ends in a NUL. A
    // 200-character text is stored as its first 127, and the full 128 bytes are written whatever
    // the text length.
    char buffer[128] = {};
    std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
    writeFlightFileKey(context, section, key, FLIGHT_KEY_TEXT, buffer, sizeof buffer);
}

std::string loadFlightFileString(FlightFileContext* context, const char* section, const char* key) {
    char buffer[256] = {};
    readFlightFileKey(context, section, key, FLIGHT_KEY_TEXT, buffer, sizeof buffer);
    // Forces termination even if the table filled all 256 bytes. A missing key yields "" because
    // the buffer stays zeroed.
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

void saveFlightFileStringList(FlightFileContext* context, const char* section, const char* listName,
                              const std::vector<std::string>& list) {
    char key[256];
    std::int32_t count = static_cast<std::int32_t>(list.size());
    // A list is stored as "<listName>.count" (int32) followed by "<listName>.0", "<listName>.1"
    // and so on. For example, "legs" with two items writes legs.count = 2, legs.0 and legs.1.
    // snprintf cuts key names longer than 255 characters.
    std::snprintf(key, sizeof key, "%s.count", listName);
    writeFlightFileKey(context, section, key, FLIGHT_KEY_INT32, &count, sizeof count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "%s.%d", listName, i);
        saveFlightFileString(context, section, key, list[i]);
    }
}

void loadFlightFileStringList(FlightFileContext* context, const char* section, const char* listName,
                              std::vector<std::string>& list, int maxItems) {
    char key[256];
    std::int32_t count = 0;
    std::snprintf(key, sizeof key, "%s.count", listName);
    readFlightFileKey(context, section, key, FLIGHT_KEY_INT32, &count, sizeof count);
    // The count stays 0 when the key is missing and is capped at maxItems. A negative count loads
    // nothing because the loop never runs. Items are appended, so the list is not cleared first.
    if (count > maxItems) count = maxItems;
    for (std::int32_t i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "%s.%d", listName, i);
        list.push_back(loadFlightFileString(context, section, key));
    }
}
