#pragma once

#include <string>
#include <vector>

#include "platform/sim/SimTypes.h"

// Helpers for text values and lists of texts in saved-flight sections. Each
// reads or writes through the simulator's saved-flight table.

// Writes the text as a 128-byte text key; a longer text is cut to 127 characters.
void saveFlightFileString(FlightFileContext* context, const char* section, const char* key, const std::string& text);
// Reads a text key into a zeroed 256-byte buffer; "" when the key is missing.
std::string loadFlightFileString(FlightFileContext* context, const char* section, const char* key);
// "%s.count", then "%s.%d" for each item.
void saveFlightFileStringList(FlightFileContext* context, const char* section, const char* listName,
                              const std::vector<std::string>& list);
// Appends to the list; the count read is capped at maxItems.
void loadFlightFileStringList(FlightFileContext* context, const char* section, const char* listName,
                              std::vector<std::string>& list, int maxItems = 1000);

// One key of the given type, through the simulator's table (nothing happens
// when the simulator offers no table).
void writeFlightFileKey(FlightFileContext* context, const char* section, const char* key, FlightFileKeyType type,
                        void* value, std::uint32_t size);
void readFlightFileKey(FlightFileContext* context, const char* section, const char* key, FlightFileKeyType type,
                       void* value, std::uint32_t size);
// A whole section in one call; keys ends with an all-zero record.
void writeFlightFileSection(FlightFileContext* context, const char* section, FlightFileKey* keys);
void readFlightFileSection(FlightFileContext* context, const char* section, FlightFileKey* keys);
