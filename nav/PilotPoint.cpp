/*
 * Saves and loads a pilot point as its Waypoint keys followed by one ppType key under the same
 * prefix, so load reads the keys in the order save wrote them.
 */
#include "nav/PilotPoint.h"

#include "core/FlightFile.h"

void PilotPoint::save(FlightFileContext* context, const char* section, const std::string& prefix) const {
    Waypoint::save(context, section, prefix);
    std::int32_t type = ppType;
    writeFlightFileKey(context, section, (prefix + ".ppType").c_str(), FLIGHT_KEY_INT32, &type, sizeof type);
}

void PilotPoint::load(FlightFileContext* context, const char* section, const std::string& prefix) {
    Waypoint::load(context, section, prefix);
    readFlightFileKey(context, section, (prefix + ".ppType").c_str(), FLIGHT_KEY_INT32, &ppType, sizeof ppType);
}
