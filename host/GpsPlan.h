#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/SimGps.h"

namespace host {

// The simulator's GPS module "FS9GPS" with a flight plan scripted by the
// scenario: the waypoints in order, each with its identifier, position and
// airway.
class GpsPlan : public SimGpsModule, public SimGpsSession, public SimGpsService {
public:
    struct Waypoint {
        std::string ident;
        double latitude = 0;
        double longitude = 0;
        std::string via;
    };

    void add(const Waypoint& waypoint) { waypoints.push_back(waypoint); }
    void clear() { waypoints.clear(); }

    // SimGpsModule, SimGpsSession
    SimGpsSession* session(std::int32_t index) override { return index == 0 ? this : nullptr; }
    SimGpsService* service() override { return this; }

    // SimGpsService: identifiers other than those of the flight plan read 0
    // and an empty text; a waypoint outside the plan reads likewise.
    void getNumber(std::uint32_t id, double* value) override;
    void setNumber(std::uint32_t id, double value) override;
    void getText(std::uint32_t id, const char** text) override;

    std::vector<Waypoint> waypoints;
    double selected = 0;
    // What the last getText handed out.
    std::string text;
};

}  // namespace host
