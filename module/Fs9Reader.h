#pragma once

#include "core/PrivateHeap.h"
#include "platform/sim/SimTypes.h"

// The simulator module tables that the import table received, copied at
// construction (the panel services are reached through their own global).
class Fs9Reader : public PrivateHeapObject {
public:
    Fs9Reader();
    virtual ~Fs9Reader();

    bool isPaused() const;
    bool isSoundOn() const;

    FlightFileServices* flightFiles() const { return static_cast<FlightFileServices*>(table2C); }
    SimCoreServices* simCore() const { return static_cast<SimCoreServices*>(table01); }
    SimStateBlock* simState() const { return static_cast<SimStateBlock*>(table02); }
    AircraftDataServices* aircraftData() const { return static_cast<AircraftDataServices*>(table19); }
    JoystickGate* joystickGate() const { return static_cast<JoystickGate*>(table10); }
    SimPositionServices* positions() const { return static_cast<SimPositionServices*>(table14); }
    SimWeatherServices* weather() const { return static_cast<SimWeatherServices*>(table1C); }
    // The simulator's air temperature (°C) at a point (degrees, altitude in
    // metres); false when it has no weather record there, or the record no
    // layer, or the services are missing.
    bool temperatureAt(double latitude, double longitude, double altitude, float& celsius) const;
    // The simulator's data of the user's aircraft, asked anew on each call;
    // null when the simulator offers none.
    SimAircraftData* userAircraft() const;

    // In the order the simulator's tables are kept.
    void* table1C;
    void* table17;
    void* table0D;
    void* table2C;
    void* table01;
    void* table03;
    void* table27;
    void* table0A;
    void* table19;
    void* table10;
    void* table14;
    void* table23;
    void* table02;
};
