#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sim/SimTypes.h"

// An in-memory saved flight behind the simulator's saved-flight table: keys
// written are read back unchanged; a missing key leaves the destination alone.
struct FakeFlightFile {
    struct Value {
        std::uint32_t type = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::map<std::string, std::map<std::string, Value>> sections;

    FakeFlightFile();
    ~FakeFlightFile();

    FlightFileServices table{};
    FlightFileContext context{};

    bool has(const std::string& section, const std::string& key) const;
    const Value* find(const std::string& section, const std::string& key) const;
    // Text of a text key ("" when missing).
    std::string text(const std::string& section, const std::string& key) const;
};

// Makes the table the one the module's saved-flight helpers use (null: none).
void setFlightFileServicesForTest(FlightFileServices* table);
