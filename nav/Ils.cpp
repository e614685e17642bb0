#include "nav/Ils.h"

#include "core/FlightFile.h"
#include "core/MathUtil.h"

void Ils::save(FlightFileContext* context, const char* section, const std::string& prefix) const {
    Waypoint::save(context, section, prefix);
    std::int32_t cat = category;
    double course = crs;
    std::uint8_t dme = hasDme ? 1 : 0;
    writeFlightFileKey(context, section, (prefix + ".category").c_str(), FLIGHT_KEY_INT32, &cat, sizeof cat);
    writeFlightFileKey(context, section, (prefix + ".crs").c_str(), FLIGHT_KEY_DOUBLE, &course, sizeof course);
    writeFlightFileKey(context, section, (prefix + ".hasDme").c_str(), FLIGHT_KEY_BOOL, &dme, sizeof dme);
}

void Ils::load(FlightFileContext* context, const char* section, const std::string& prefix) {
    Waypoint::load(context, section, prefix);
    readFlightFileKey(context, section, (prefix + ".category").c_str(), FLIGHT_KEY_INT32, &category, sizeof category);
    // A course that is not finite keeps the one held, as the saved blocks' reals do.
    double course = crs;
    readFlightFileKey(context, section, (prefix + ".crs").c_str(), FLIGHT_KEY_DOUBLE, &course, sizeof course);
    crs = finiteOr(course, crs);
    // Read through a byte: a saved value other than 0 or 1 must not land in a bool.
    std::uint8_t dme = hasDme ? 1 : 0;
    readFlightFileKey(context, section, (prefix + ".hasDme").c_str(), FLIGHT_KEY_BOOL, &dme, sizeof dme);
    hasDme = dme != 0;
}
