#include "nav/Runway.h"

#include "module/FlightFile.h"

void Runway::save(FlightFileContext* context, const char* section, const std::string& prefix) const {
    Waypoint::save(context, section, prefix);
    RunwayData data = rwData;
    writeFlightFileKey(context, section, (prefix + ".rwData").c_str(), FLIGHT_KEY_RAW, &data, sizeof data);
}

void Runway::load(FlightFileContext* context, const char* section, const std::string& prefix) {
    Waypoint::load(context, section, prefix);
    readFlightFileKey(context, section, (prefix + ".rwData").c_str(), FLIGHT_KEY_RAW, &rwData, sizeof rwData);
}
