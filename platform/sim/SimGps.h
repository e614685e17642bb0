#pragma once

#include <cstdint>

// The simulator's GPS module, offered by the panel services under the name
// "FS9GPS". The flight plan it holds is read through a service reached in two
// steps: the module hands out a session for index 0, the session the service.

// Values of the GPS flight plan, each addressed by a numeric identifier.
class SimGpsService {
public:
    virtual void getNumber(std::uint32_t id, double* value) = 0;
    virtual void setNumber(std::uint32_t id, double value) = 0;
    // A zero-terminated 8-bit text owned by the service, valid until the next call.
    virtual void getText(std::uint32_t id, const char** text) = 0;

protected:
    ~SimGpsService() = default;
};

class SimGpsSession {
public:
    virtual SimGpsService* service() = 0;

protected:
    ~SimGpsSession() = default;
};

class SimGpsModule {
public:
    virtual SimGpsSession* session(std::int32_t index) = 0;

protected:
    ~SimGpsModule() = default;
};

// Identifiers the flight-plan import uses.
enum : std::uint32_t {
    GPS_WAYPOINT_COUNT = 0x100D3,
    GPS_SELECT_WAYPOINT = 0x100F6,
    GPS_WAYPOINT_LATITUDE = 0x100F7,
    GPS_WAYPOINT_LONGITUDE = 0x100F8,
    GPS_WAYPOINT_IDENT = 0x100FB,
    GPS_WAYPOINT_AIRWAY = 0x100FC,
};
