#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/FlightDocument.h"
#include "platform/sim/SimTypes.h"

namespace host {

// Saved flights: each save or load is one FlightDocument, announced to the
// module with a context that names it. A save's document goes once written;
// the last load's stays alive, because the module keeps a copy of a load's
// context and reads it at its first tick (a later load's copy replaces it).
class FlightFiles {
public:
    // How a save or load is announced (FLIGHT_FILE_SAVING, FLIGHT_FILE_LOADED).
    using Announce = std::function<void(std::uint32_t event, FlightFileContext& context)>;
    explicit FlightFiles(Announce announce) : announce_(std::move(announce)) {}

    bool save(const std::string& path, std::string& error);
    bool load(const std::string& path, std::string& error);

    // The simulator's own sections: written before the module hears of a
    // save, restored before it hears of a load (of the file at path). A world
    // that cannot be read fails the load, with nothing changed.
    std::function<void(FlightDocument&)> writeWorld;
    std::function<bool(const FlightDocument&, const std::string& path, std::string& error)> readWorld;

    // The saved-flight table the module calls, on the document its context names.
    static void fill(FlightFileServices& table);

private:
    Announce announce_;
    std::unique_ptr<FlightDocument> loaded_;
};

}  // namespace host
