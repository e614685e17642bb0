#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sim/SimTypes.h"

namespace host {

// A saved flight in the simulator's flight-file style: one [section] per
// system, key=value lines; texts as text (in quotes with escapes where blanks
// at an end or control characters would not survive the line format), numbers
// in decimal, raw blocks in hexadecimal. Section and key names match without
// regard to case; several writers of one section merge their keys.
class FlightDocument {
public:
    bool load(const std::string& path, std::string& error);
    bool save(const std::string& path, std::string& error) const;

    void writeKey(const char* section, const FlightFileKey& key);
    // A key that is missing or whose stored value does not fit its descriptor
    // leaves the value untouched.
    void readKey(const char* section, const FlightFileKey& key) const;

    bool has(const std::string& section, const std::string& key) const;
    std::string value(const std::string& section, const std::string& key) const;
    void set(const std::string& section, const std::string& key, const std::string& value);

    // The context handed to the module carries the document's address.
    void bind(FlightFileContext& context);
    static FlightDocument* from(const FlightFileContext* context);

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
        // Each key's place, by its name in lower case: flights with long
        // plans hold thousands of keys.
        std::unordered_map<std::string, size_t> index;
    };
    const Section* findSection(const std::string& section) const;
    const std::string* find(const std::string& section, const std::string& key) const;
    std::vector<Section> sections_;
};

}  // namespace host
