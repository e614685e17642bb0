#pragma once

#include <cstdint>

#include "core/System.h"
#include "systems/IPressure.h"

enum PressureMode : std::int32_t {
    PRESSURE_MODE_NONE = 0,
    PRESSURE_MODE_GROUND = 1,  // pre-pressurisation and take-off
    PRESSURE_MODE_CLIMB = 2,
    PRESSURE_MODE_CRUISE = 3,  // cruise and descent
    PRESSURE_MODE_DEPRESSURISE = 5,
};

// The controller's and the cabin's state, which "737.Press" "data" saves
// (a packed block of 108 bytes).
struct PressureState {
    double cabinAltitude = 0;  // ft
    double targetCabinAltitude = 0;
    double differentialPressure = 0;  // psi, cabin minus outside
    double cabinRate = 0;             // ft/min
    double commandedRate = 0;
    std::uint32_t stepTime = 0;  // ms since the last step
    std::uint8_t flightMode = 0;  // 1 FLT, 0 GRD
    std::uint8_t powered = 0;
    std::uint8_t autoFail = 0;
    double aircraftAltitude = 0;
    double lastAircraftAltitude = -10000;
    double outflowValve = 0;  // 0, or 20 to 100
    double maxAltitude = 0;   // of the climb
    std::int32_t landingAltitude = 0;
    std::int32_t flightAltitude = 33000;
    std::int32_t cabinAltitudeSelector = 0;
    std::int32_t takeoffAltitude = 0;
    std::int32_t packFlowSum = 0;
    std::int32_t mode = PRESSURE_MODE_NONE;
    std::uint8_t cabinAltitudeHorn = 0;
    std::uint8_t hornCutOut = 0;
};

// What the pressurisation reads of the other systems, once at the start of
// each update; the pressure model itself is the altimeters'.
struct PressureNeighbours {
    bool onGround;
    bool exitOpen;  // either forward exit
    bool bus6;      // AC standby bus: the outflow valve indication
    bool bus10;     // battery bus
    std::int32_t liftOffTime;  // module time, ms
    double verticalSpeed;      // ft/min, IRS 1
    double referencePressure;  // psi, at the aircraft's pressure altitude
    int packFlowL;
    int packFlowR;
};

// The cabin pressure controller and the cabin: four times a second the
// controller picks a cabin altitude and a rate for the flight phase, and the
// cabin follows within the pack and differential-pressure limits; with the
// AUTO FAIL light, the outflow valve indication and the cabin altitude horn.
class Pressure : public System, public IPressure, public PressureState {
public:
    explicit Pressure(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IPressure
    int getCabinAltitude() override;
    double getDifferentialPressure() override;
    int getCabinRate() override;
    int getLandingAltitude() override;
    void changeLandingAltitude(int step) override;
    int getFlightAltitude() override;
    void changeFlightAltitude(int step) override;
    int getCabinAltitudeSelector() override;
    void changeCabinAltitudeSelector(int step) override;
    double getOutflowValve() override;
    bool isFlightMode() override;
    void toggleFlightMode() override;
    bool isAutoFailLight() override;
    void cutOutHorn() override;

    // The update in two halves: what the neighbours show this tick, then the
    // pressurisation's own step on those readings.
    void readNeighbours(Aircraft* aircraft);
    void step(Aircraft* aircraft);

    Aircraft* aircraft;
    PressureNeighbours neighbours{};
    float maxClimbRate = 750;     // ft/min
    float maxDescentRate = -1300;  // ft/min
    bool started = false;

private:
    void controllerStep(Aircraft* aircraft);
    void groundMode(Aircraft* aircraft, double alt, int vs);
    void climbMode(Aircraft* aircraft, double alt, int vs);
    void cruiseMode(Aircraft* aircraft, double alt, int vs);
    void depressuriseMode(double alt);
    double scheduledCabin(Aircraft* aircraft, double alt) const;
    double commandToward(double target, double lo, double hi);
    void cabinStep(Aircraft* aircraft);
    void updateHorn();
    void updateOutflowValve();
};
