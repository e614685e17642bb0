/*
 * Saves and loads a waypoint under a key prefix: first the numeric WaypointBlock part as one raw
 * record, then the four strings as separate keys, read back in the same order. The file also
 * strips an ident's two-character prefix and compares two positions for exact equality.
 */
#include "nav/Waypoint.h"

#include "core/FlightFile.h"
#include "core/SavedBlock.h"

std::string Waypoint::identAfterPrefix() const { return ident.size() > 2 ? ident.substr(2) : std::string(); }

void Waypoint::save(FlightFileContext* context, const char* section, const std::string& prefix) const {
    // Only the WaypointBlock part goes into this block. Runway, for one, saves its own record
    // after calling this.
    saveRecord<WaypointBlock>(context, section, (prefix + ".data").c_str(), *this);
    saveFlightFileString(context, section, (prefix + ".ident").c_str(), ident);
    saveFlightFileString(context, section, (prefix + ".aptIdent").c_str(), aptIdent);
    saveFlightFileString(context, section, (prefix + ".channel").c_str(), channel);
    saveFlightFileString(context, section, (prefix + ".strType").c_str(), strType);
}

void Waypoint::load(FlightFileContext* context, const char* section, const std::string& prefix) {
    // A missing block leaves the fields as they were.
    loadRecord<WaypointBlock>(context, section, (prefix + ".data").c_str(), *this);
    // Each string is replaced by whatever the load returns, unlike the block above.
    ident = loadFlightFileString(context, section, (prefix + ".ident").c_str());
    aptIdent = loadFlightFileString(context, section, (prefix + ".aptIdent").c_str());
    channel = loadFlightFileString(context, section, (prefix + ".channel").c_str());
    strType = loadFlightFileString(context, section, (prefix + ".strType").c_str());
}

bool samePosition(const Waypoint& a, const Waypoint& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude;
}
