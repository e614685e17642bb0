/*
 * Answers the traffic service for a map of scripted aircraft and for the own aircraft, whose
 * values come from the shared flight state. Variable and unit names are looked up in fixed tables,
 * and the index found is the id handed back. value() accepts only the one unit each variable is
 * listed with. step() dead-reckons each scripted aircraft along its heading at its ground speed
 * and vertical speed, and height above ground comes from the shared terrain.
 */
#include "host/world/Traffic.h"

#include <cstring>

namespace host {

namespace {

enum Unit : std::int32_t { FEET, BOOL, DEGREES, KNOTS, FEET_PER_MINUTE, TRAFFIC_UNIT_COUNT };
// Indexed by Unit, so the order must match the enum.
constexpr const char* UNIT_NAMES[TRAFFIC_UNIT_COUNT] = {"FEET", "BOOL", "DEGREES", "KNOTS", "FEET PER MINUTE"};

enum Variable : std::int32_t {
    LATITUDE, LONGITUDE, ALTITUDE, INDICATED_ALTITUDE, HEADING, GROUND_VELOCITY, VELOCITY_Y, ALT_ABOVE_GROUND,
    IS_USER_SIM, ENG_COMBUSTION, TRAFFIC_VARIABLE_COUNT
};
struct VariableName {
    const char* name;
    Unit unit;  // the one unit the world answers it in
};
// Indexed by Variable; each entry's unit is the only one value() accepts.
constexpr VariableName VARIABLE_NAMES[TRAFFIC_VARIABLE_COUNT] = {
    {"PLANE LATITUDE", DEGREES},   {"PLANE LONGITUDE", DEGREES},           {"PLANE ALTITUDE", FEET},
    {"INDICATED ALTITUDE", FEET},  {"PLANE HEADING DEGREES TRUE", DEGREES}, {"GROUND VELOCITY", KNOTS},
    {"VELOCITY WORLD Y", FEET_PER_MINUTE}, {"PLANE ALT ABOVE GROUND", FEET}, {"IS USER SIM", BOOL},
    {"ENG COMBUSTION", BOOL},
};
constexpr double METRES_PER_NM = 1852;

}  // namespace

Traffic::Aircraft* Traffic::find(std::int32_t id) {
    auto it = aircraft_.find(id);
    return it == aircraft_.end() ? nullptr : &it->second;
}

void Traffic::step(double seconds) {
    for (auto& [id, a] : aircraft_) {
        // Knots times hours gives nautical miles: 240 kt over a 0.02 s step moves about 0.00133
        // nm.
        a.position = travel(a.position, a.heading, a.knots * seconds / 3600);
        a.altitude += a.feetPerMinute * seconds / 60;
    }
}

platform::sim::ITrafficInfo* Traffic::service(const char* name) {
    // Only the traffic service's own name returns this object; any other name, or null, gets null.
    return name && std::strcmp(name, platform::sim::TRAFFIC_SERVICE_NAME) == 0 ? this : nullptr;
}

std::int32_t Traffic::variableId(const char* name) {
    // A null name never matches, so it yields −1 like an unknown one.
    for (std::int32_t k = 0; k < TRAFFIC_VARIABLE_COUNT; ++k)
        if (name && std::strcmp(name, VARIABLE_NAMES[k].name) == 0) return k;
    return -1;
}

std::int32_t Traffic::unitId(const char* name) {
    for (std::int32_t k = 0; k < TRAFFIC_UNIT_COUNT; ++k)
        if (name && std::strcmp(name, UNIT_NAMES[k]) == 0) return k;
    return -1;
}

std::int32_t Traffic::aircraftWithin(double radius, std::int32_t max, std::int32_t* ids) {
    std::int32_t n = 0;
    // The own aircraft always fills the first slot, whatever the radius; with max 1 it is the only
    // one returned.
    if (!ids || max <= 0) return 0;
    ids[n++] = OWN_ID;
    for (const auto& [id, a] : aircraft_) {
        if (n >= max) break;
        // The radius is taken in metres; the rest follow in ascending id, the map's order, until
        // max is reached.
        if (distanceNm(own_.position, a.position) * METRES_PER_NM <= radius) ids[n++] = id;
    }
    return n;
}

bool Traffic::value(std::int32_t aircraft, std::int32_t variable, std::int32_t unit, double* out, std::int32_t) {
    // A variable asked for in any unit other than its listed one fails, for example latitude in
    // FEET; the trailing index is not used.
    if (!out || variable < 0 || variable >= TRAFFIC_VARIABLE_COUNT || unit != VARIABLE_NAMES[variable].unit) return false;
    // The own aircraft is copied into a local Aircraft, so its engineRunning stays at the default
    // true.
    Aircraft own;
    const Aircraft* a = nullptr;
    if (aircraft == OWN_ID) {
        own.position = own_.position;
        own.altitude = own_.altitude;
        own.heading = own_.heading;
        own.knots = own_.groundSpeed;
        own.feetPerMinute = own_.verticalSpeed;
        a = &own;
    } else {
        a = find(aircraft);
    }
    if (!a) return false;
    switch (variable) {
        case LATITUDE: *out = a->position.latitude; break;
        case LONGITUDE: *out = a->position.longitude; break;
        case ALTITUDE:
        // Both altitudes give the same true altitude in feet.
        case INDICATED_ALTITUDE: *out = a->altitude; break;
        case HEADING: *out = a->heading; break;
        case GROUND_VELOCITY: *out = a->knots; break;
        case VELOCITY_Y: *out = a->feetPerMinute; break;
        // Altitude less the terrain's elevation under the aircraft.
        case ALT_ABOVE_GROUND: *out = a->altitude - terrain_.elevationAt(a->position); break;
        case IS_USER_SIM: *out = aircraft == OWN_ID ? 1 : 0; break;
        case ENG_COMBUSTION: *out = a->engineRunning ? 1 : 0; break;
        default: return false;
    }
    return true;
}

const char* Traffic::title(std::int32_t aircraft) {
    if (aircraft == OWN_ID) return "Own";
    const Aircraft* a = find(aircraft);
    // The string lives in the map node, so the pointer holds until that title changes or the
    // aircraft is removed.
    return a ? a->title.c_str() : nullptr;
}

}  // namespace host
