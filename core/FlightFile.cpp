/*
 * Wraps the simulator's saved-flight table so the rest of the program can save and load single
 * keys, whole sections, texts and lists of texts. Each call fetches the service table afresh and
 * does nothing when the table, or the entry it needs, is absent. The text helpers build on the
 * single-key calls. A list is stored as a count key followed by one text key per item.
 */
#include "core/FlightFile.h"

#include <cstdio>
#include <cstring>

#include "core/SimTables.h"

namespace {

// The record only points at the key name and at the caller's buffer, so both must stay valid until
// the service call returns.
FlightFileKey makeKey(const char* name, FlightFileKeyType type, void* value, std::uint32_t size) {
    return FlightFileKey{name, value, 1, std::uint32_t(type), size, 0};
}

}  // namespace

void writeFlightFileKey(FlightFileContext* context, const char* section, const char* key, FlightFileKeyType type,
                        void* value, std::uint32_t size) {
    FlightFileServices* files = flightFileServices();
    if (!files || !files->writeKey) return;
    FlightFileKey k = makeKey(key, type, value, size);
    files->writeKey(section, &k, 0, context);
}

void readFlightFileKey(FlightFileContext* context, const char* section, const char* key, FlightFileKeyType type,
                       void* value, std::uint32_t size) {
    FlightFileServices* files = flightFileServices();
    // When no table is offered, the caller's buffer keeps what it held: a zeroed text buffer then
    // gives "", and a list count stays 0.
    if (!files || !files->readKey) return;
    FlightFileKey k = makeKey(key, type, value, size);
    files->readKey(section, &k, 0, context);
}

void writeFlightFileSection(FlightFileContext* context, const char* section, FlightFileKey* keys) {
    FlightFileServices* files = flightFileServices();
    if (files && files->writeSection) files->writeSection(section, keys, 0, context);
}

void readFlightFileSection(FlightFileContext* context, const char* section, FlightFileKey* keys) {
    FlightFileServices* files = flightFileServices();
    if (files && files->readSection) files->readSection(section, keys, 0, context);
}

void saveFlightFileString(FlightFileContext* context, const char* section, const char* key, const std::string& text) {
    char buffer[128] = {};
    // Longer texts are cut so that the fixed buffer keeps its terminator.
    std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
    // The whole 128-byte buffer is written, zeros after the text included, so every text key has
    // the same size.
    writeFlightFileKey(context, section, key, FLIGHT_KEY_TEXT, buffer, sizeof buffer);
}

std::string loadFlightFileString(FlightFileContext* context, const char* section, const char* key) {
    // The buffer is twice the size a save writes, and the terminator below is forced whatever the
    // service put there, so the returned string never runs past the buffer.
    char buffer[256] = {};
    readFlightFileKey(context, section, key, FLIGHT_KEY_TEXT, buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

void saveFlightFileStringList(FlightFileContext* context, const char* section, const char* listName,
                              const std::vector<std::string>& list) {
    char key[160];
    std::int32_t count = std::int32_t(list.size());
    std::snprintf(key, sizeof key, "%s.count", listName);
    writeFlightFileKey(context, section, key, FLIGHT_KEY_INT32, &count, sizeof count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "%s.%d", listName, i);
        // Items are keyed by position. For example, a list "routes" of two texts writes
        // routes.count = 2, then routes.0 and routes.1.
        saveFlightFileString(context, section, key, list[size_t(i)]);
    }
}

void loadFlightFileStringList(FlightFileContext* context, const char* section, const char* listName,
                              std::vector<std::string>& list, int maxItems) {
    char key[160];
    std::int32_t count = 0;
    std::snprintf(key, sizeof key, "%s.count", listName);
    // Count starts at 0, so a missing key loads no items; a negative count also skips the loop.
    readFlightFileKey(context, section, key, FLIGHT_KEY_INT32, &count, sizeof count);
    // A damaged count must not make us read (and allocate) without end.
    if (count > maxItems) count = maxItems;
    for (std::int32_t i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "%s.%d", listName, i);
        // Items are appended, so a caller replacing a list clears it first.
        list.push_back(loadFlightFileString(context, section, key));
    }
}
