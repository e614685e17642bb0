#pragma once

// What the engine display, the IRS display and the flight information display
// read of their neighbours, under the absent rule of module/SystemQueries.h:
// an empty slot reads 0, false or "invalid", and a call on it does nothing.

#include <cstdint>

class Aircraft;

// Engines (slots 1 and 2; engine 1 or 2): the values their dials show.
struct EngineGauges {
    float n1 = 0;              // %
    float n2 = 0;              // %
    float egt = 0;             // °C
    float oilPressure = 0;     // psi
    float oilTemperature = 0;  // °C
    float vibration = 0;       // 0..5
};
EngineGauges engineGauges(const Aircraft* aircraft, int engine);

// Fuel system (slot 18): the unit the fuel flow is shown in and the flow
// shown for each engine, per hour in that unit.
bool isFuelShownInKg(const Aircraft* aircraft);
float shownFuelFlow(const Aircraft* aircraft, int engine);

// Flight management (slot 21): the full N1 limit of the present thrust
// mode (IFms::getN1Limit2); false while there is no FMS.
bool fmsFullN1Limit(const Aircraft* aircraft, float& limit);

// Air data (slot 12): its invalid flag (cleared by every update); set
// while the slot is empty.
bool isAirDataInvalid(const Aircraft* aircraft);

// An inertial reference unit (slots 14 and 15; unit 1 or 2) as its display
// unit reads it. An absent unit stands with its selector OFF, unpowered,
// every readout invalid.
struct IrsReadout {
    std::int32_t state = 0;         // 3, 4 aligning; 7 NAV; 8 attitude
    std::int32_t modeSelector = 0;  // 0 OFF
    bool positionInvalid = true;
    bool headingInvalid = true;
    bool groundSpeedInvalid = true;
    float trueTrack = 0;     // degrees
    float groundSpeed = 0;   // kt
    double latitude = 0;     // degrees
    double longitude = 0;
    float windDirection = 0;  // true, degrees
    float windSpeed = 0;      // kt
    float trueHeading = 0;    // degrees
    std::int32_t alignSecondsLeft = 0;
};
IrsReadout irsReadout(const Aircraft* aircraft, int unit);
int irsModeSelector(const Aircraft* aircraft, int unit);
// The keypad's entries into a unit (nothing while it has no power).
void enterIrsLatitude(Aircraft* aircraft, int unit, double degrees);
void enterIrsLongitude(Aircraft* aircraft, int unit, double degrees);
void enterIrsAttitudeHeading(Aircraft* aircraft, int unit, float degrees);

// IRS 1's wind against its true heading, for the wind component; not valid
// while absent.
struct IrsWind {
    bool valid = false;
    float direction = 0;  // true, degrees: where it blows from
    float speed = 0;      // kt
    float trueHeading = 0;
};
IrsWind irs1Wind(const Aircraft* aircraft);

// The simulator's air temperature (°C) at a point (degrees, altitude in
// metres), from its weather service; false when it reports none.
bool simTemperatureAt(const Aircraft* aircraft, double latitude, double longitude, double altitude, float& celsius);
