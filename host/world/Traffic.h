#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/world/Earth.h"
#include "host/world/FlightModel.h"
#include "host/world/Terrain.h"
#include "platform/sim/TrafficInfo.h"

namespace host {

// The other aircraft of the world: scripted ones flying straight at a
// constant speed and vertical speed, stepped with the world. It answers the
// traffic service for them and for the own aircraft (id 1, "IS USER SIM").
class Traffic : public platform::sim::ITrafficProvider, public platform::sim::ITrafficInfo {
public:
    static constexpr std::int32_t OWN_ID = 1;

    struct Aircraft {
        GeoPoint position;
        double altitude = 0;       // ft
        double heading = 0;        // true, degrees
        double knots = 0;          // ground speed
        double feetPerMinute = 0;  // vertical speed
        bool engineRunning = true;
        std::string title = "Traffic";
    };

    Traffic(const FlightState& own, const Terrain& terrain) : own_(own), terrain_(terrain) {}

    // Scripted aircraft by the scenario's id (above 1).
    Aircraft& put(std::int32_t id) { return aircraft_[id]; }
    Aircraft* find(std::int32_t id);
    void remove(std::int32_t id) { aircraft_.erase(id); }
    bool network = false;

    // One world step.
    void step(double seconds);

    // ITrafficProvider
    platform::sim::ITrafficInfo* service(const char* name) override;

    // ITrafficInfo
    std::int32_t variableId(const char* name) override;
    std::int32_t unitId(const char* name) override;
    std::int32_t aircraftWithin(double radius, std::int32_t max, std::int32_t* ids) override;
    bool value(std::int32_t aircraft, std::int32_t variable, std::int32_t unit, double* out,
               std::int32_t index) override;
    std::int32_t isNetwork() override { return network ? 1 : 0; }
    const char* title(std::int32_t aircraft) override;

private:
    const FlightState& own_;
    const Terrain& terrain_;
    std::map<std::int32_t, Aircraft> aircraft_;
};

}  // namespace host
