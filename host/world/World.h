#pragma once

#include <cstdint>

#include "host/world/Atmosphere.h"
#include "host/world/Controls.h"
#include "host/world/Engines.h"
#include "host/world/FlightModel.h"
#include "host/world/Fuel.h"
#include "host/world/NavaidSource.h"
#include "host/world/RadioStack.h"
#include "host/world/Reception.h"
#include "host/world/Runways.h"
#include "host/world/Terrain.h"
#include "host/world/Traffic.h"
#include "platform/sim/SimTypes.h"

namespace host {

// The simulator's own world: the air, the aircraft's flight, its engines,
// fuel and controls, and what its radios receive. It moves in whole steps of
// 20 ms, whatever the frames, so frames of any length fly one path; the same
// inputs give the same flight, bit for bit.
class World {
public:
    static constexpr double kStep = 0.02;  // s

    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The aircraft data the module reads and partly writes; its tank
    // quantities are the fuel.
    SimAircraftData& data() { return data_; }
    const SimAircraftData& data() const { return data_; }

    Atmosphere atmosphere;
    FlightModel flight;
    Engines engines;
    Fuel fuel{data_};
    Controls controls;
    RadioStack radios;
    Reception reception;
    InMemoryNavaids navaids;  // the stations a scenario defines; the database's come besides
    Runways runways;          // a scenario's and the database's
    Terrain terrain;          // the ground under the aircraft, set each step
    Traffic traffic{flight.state, terrain};  // the other aircraft, stepped with it

    double weight = 120000;     // lb, constant in flight
    double variation = 0;       // magnetic variation at the aircraft, degrees east positive
    double altimeterSetting = 1013.25;  // the simulator's altimeter (Kohlsman), mbar

    // One frame of simulated time: the whole steps it completes.
    void advance(double seconds);
    // What the receivers get where the aircraft is now (each frame does it).
    void receive();
    // Carries out one of the world's key events; false when it is not one.
    bool keyEvent(std::uint32_t event, std::uint32_t value);

    // Level flight at an indicated airspeed, trimmed hands off, engines
    // burning at the thrust it takes; at the present position unless moved.
    void placeInAir(double feet, double knots, double heading);
    // Standing still on a runway's threshold, gear down, brakes released;
    // the runway joins the world's and the ground follows the runways again.
    void placeOnRunway(const GeoPoint& at, double heading, double elevation, double length = Runway{}.length);
    // The ground flat at an elevation (ft), the aircraft kept on or above it.
    void setFlatGround(double elevation);
    void setEnginesRunning();  // at idle, valves open, running
    void setEnginesStopped();
    // After the state was set whole (a saved flight): the ground under the
    // aircraft, the spoilers the aircraft data shows, no touchdown and no
    // part-step carried over.
    void settleRestored();

    // Read-outs.
    AirData air() const { return atmosphere.at(flight.state.altitude); }
    double indicatedAirspeed() const { return flight.indicatedAirspeed(atmosphere); }
    double mach() const { return flight.mach(atmosphere); }
    double magneticHeading() const { return wrap360(flight.state.heading - variation); }
    double magneticTrack() const { return wrap360(flight.state.track - variation); }
    // The last touchdown from the runway nearest it, facing the way it went
    // (ft past the threshold, ft right of the centreline); NaN without a
    // touchdown or a runway.
    double touchdownDistance() const;
    double touchdownOffset() const;
    // Height of the wheels above the ground (0 on the runway).
    double wheelHeight() const { return flight.state.height() - flight.airframe.gearHeight; }
    double lastDetentAngle() const;  // degrees, from the flap record
    double idleN1() const;
    std::uint64_t steps() const { return steps_; }
    // The time of the frames flown that the next frame steps first (less
    // than a step): a flight resumed with it steps when the world that saved
    // it would have.
    double pendingStep() const { return pending_; }
    void setPendingStep(double seconds) { pending_ = seconds; }

private:
    void step();
    FlightInputs inputs() const;
    EngineAir engineAir() const;

    SimAircraftData data_{};
    SimFlapRecord flapRecord_{};
    double recordZ_ = 70;
    double steeringLimit_ = 0;
    double pending_ = 0;          // time not yet stepped
    double spoilersAllowed_ = 0;  // what the aircraft data left of the spoilers this frame
    std::uint64_t steps_ = 0;
};

}  // namespace host
