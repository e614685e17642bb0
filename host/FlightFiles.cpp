/*
 * Connects the module's saved-flight callbacks and the host's save and load to FlightDocument.
 * Each callback recovers the document from the context it is given. The section callbacks walk the
 * key array up to an entry with a null name, so the array must end with one. save builds a fresh
 * document, lets writeWorld add the simulator's sections, announces the save and then writes the
 * file. load reads the file and checks the world before it swaps the document in and announces it.
 */
#include "host/FlightFiles.h"

#include <utility>

namespace host {

namespace {

void readSection(const char* section, FlightFileKey* keys, std::uint32_t, FlightFileContext* context) {
    FlightDocument* doc = FlightDocument::from(context);
    if (!doc || !keys) return;
    for (FlightFileKey* k = keys; k->name; ++k) doc->readKey(section, *k);
}

void writeSection(const char* section, FlightFileKey* keys, std::uint32_t, FlightFileContext* context) {
    FlightDocument* doc = FlightDocument::from(context);
    if (!doc || !keys) return;
    for (FlightFileKey* k = keys; k->name; ++k) doc->writeKey(section, *k);
}

void readKey(const char* section, FlightFileKey* key, std::uint32_t, FlightFileContext* context) {
    FlightDocument* doc = FlightDocument::from(context);
    if (doc && key) doc->readKey(section, *key);
}

void writeKey(const char* section, FlightFileKey* key, std::uint32_t, FlightFileContext* context) {
    FlightDocument* doc = FlightDocument::from(context);
    if (doc && key) doc->writeKey(section, *key);
}

}  // namespace

// Installs the four callbacks; each one does nothing unless its context passes
// FlightDocument::from.
void FlightFiles::fill(FlightFileServices& table) {
    table.readSection = &readSection;
    table.writeSection = &writeSection;
    table.readKey = &readKey;
    table.writeKey = &writeKey;
}

bool FlightFiles::save(const std::string& path, std::string& error) {
    // The context names a local document, so it is valid only until save returns.
    FlightDocument doc;
    FlightFileContext context;
    doc.bind(context);
    if (writeWorld) writeWorld(doc);
    announce_(FLIGHT_FILE_SAVING, context);
    return doc.save(path, error);
}

bool FlightFiles::load(const std::string& path, std::string& error) {
    auto doc = std::make_unique<FlightDocument>();
    if (!doc->load(path, error)) return false;
    // A failed world read returns before loaded_ is touched, so the previous document stays in
    // place.
    if (readWorld && !readWorld(*doc, path, error)) {
        error = "flight file " + path + ": " + error;
        return false;
    }
    FlightFileContext context;
    doc->bind(context);
    // The earlier load's document goes only once the module has this one.
    std::unique_ptr<FlightDocument> earlier = std::exchange(loaded_, std::move(doc));
    announce_(FLIGHT_FILE_LOADED, context);
    return true;
}

}  // namespace host
