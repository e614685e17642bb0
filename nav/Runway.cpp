/*
 * Saves and loads a runway as its Waypoint keys followed by the RunwayData block under
 * "<prefix>.rwData". Both directions use the same order.
 */
#include "nav/Runway.h"

#include "core/SavedBlock.h"

void Runway::save(FlightFileContext* context, const char* section, const std::string& prefix) const {
    Waypoint::save(context, section, prefix);
    saveRecord(context, section, (prefix + ".rwData").c_str(), rwData);
}

void Runway::load(FlightFileContext* context, const char* section, const std::string& prefix) {
    Waypoint::load(context, section, prefix);
    loadRecord(context, section, (prefix + ".rwData").c_str(), rwData);
}
