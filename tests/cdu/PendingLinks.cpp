// Weak stand-ins for the saved-flight helpers the waypoint classes link
// against, so that this test program links before the module's own
// definitions exist; the real ones replace them without a clash. Nothing here
// saves or loads: the CDU tests never do.
#include "module/FlightFile.h"

[[gnu::weak]] void writeFlightFileKey(FlightFileContext*, const char*, const char*, FlightFileKeyType, void*,
                                      std::uint32_t)
{
}

[[gnu::weak]] void readFlightFileKey(FlightFileContext*, const char*, const char*, FlightFileKeyType, void*,
                                     std::uint32_t)
{
}

[[gnu::weak]] void saveFlightFileString(FlightFileContext*, const char*, const char*, const std::string&) {}

[[gnu::weak]] std::string loadFlightFileString(FlightFileContext*, const char*, const char*) { return {}; }
