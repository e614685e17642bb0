#include "nav/Waypoint.h"

#include "module/FlightFile.h"

std::string Waypoint::identAfterPrefix() const { return ident.size() > 2 ? ident.substr(2) : std::string(); }

WaypointBlock Waypoint::toBlock() const {
    WaypointBlock block{};
    block.latitude = latitude;
    block.longitude = longitude;
    block.databaseId = databaseId;
    block.elevation = elevation;
    block.frequency = frequency;
    block.kind = kind;
    block.distance = distance;
    block.magneticVariation = magneticVariation;
    return block;
}

void Waypoint::fromBlock(const WaypointBlock& block) {
    latitude = block.latitude;
    longitude = block.longitude;
    databaseId = block.databaseId;
    elevation = block.elevation;
    frequency = block.frequency;
    kind = block.kind;
    distance = block.distance;
    magneticVariation = block.magneticVariation;
}

void Waypoint::save(FlightFileContext* context, const char* section, const std::string& prefix) const {
    WaypointBlock block = toBlock();
    writeFlightFileKey(context, section, (prefix + ".data").c_str(), FLIGHT_KEY_RAW, &block, sizeof block);
    saveFlightFileString(context, section, (prefix + ".ident").c_str(), ident);
    saveFlightFileString(context, section, (prefix + ".aptIdent").c_str(), aptIdent);
    saveFlightFileString(context, section, (prefix + ".channel").c_str(), channel);
    saveFlightFileString(context, section, (prefix + ".strType").c_str(), strType);
}

void Waypoint::load(FlightFileContext* context, const char* section, const std::string& prefix) {
    // A missing block leaves the fields as they were.
    WaypointBlock block = toBlock();
    readFlightFileKey(context, section, (prefix + ".data").c_str(), FLIGHT_KEY_RAW, &block, sizeof block);
    fromBlock(block);
    ident = loadFlightFileString(context, section, (prefix + ".ident").c_str());
    aptIdent = loadFlightFileString(context, section, (prefix + ".aptIdent").c_str());
    channel = loadFlightFileString(context, section, (prefix + ".channel").c_str());
    strType = loadFlightFileString(context, section, (prefix + ".strType").c_str());
}

bool samePosition(const Waypoint& a, const Waypoint& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude;
}
