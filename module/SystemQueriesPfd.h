#pragma once

// What the attitude displays read of their neighbours, under the absent rule
// of module/SystemQueries.h: an empty slot reads as no data (the attitude and
// position invalid, the air data unpowered), its values 0 and its flags clear.

#include <cstdint>

class Aircraft;

// The inertial reference unit a display side uses (side 1 or 2; the transfer
// switch may give both sides one unit). Angles in the simulator's signs: pitch
// nose down and bank left wing down positive.
struct IrsReading {
    bool attitudeInvalid = true;
    bool navInvalid = true;
    bool positionInvalid = true;
    int state = 0;  // 7 navigating
    float pitch = 0;  // degrees, smoothed
    float roll = 0;   // degrees, smoothed
    float verticalSpeed = 0;  // ft/min
    float groundSpeed = 0;    // kt
};
IrsReading displayIrs(const Aircraft* aircraft, int side);

// The air data computer's speeds, limits and flags (slot 12). Speeds in knots.
struct AirDataReading {
    float ias = 0;
    float iasSmoothed = 0;
    float mach = 0;
    float baroAltitude = 0;  // ft
    float maxSpeed = 0;      // Vmo or the CAS of Mmo, the smaller
    float gearLimitSpeed = 0;
    float flapPlacard = 0;      // of the present flap position
    float nextFlapPlacard = 0;  // of the next detent
    float upperManoeuvreLimit = 0;          // the high-speed buffet
    float lowerManoeuvreSpeed = 0;          // 1.3 x the stall-warning speed
    float highAltitudeManoeuvreSpeed = 0;   // the low-speed buffet at this altitude
    float minimumSpeed = 0;                 // the stall-warning speed
    float manoeuvreSpeed = 0;      // for the present flap angle
    float nextManoeuvreSpeed = 0;  // of the next detent, 0 outside flaps 1..15
    float speedTrend = 0;          // kt in 10 s
    float angleOfAttack = 0;       // degrees
    float angleOfAttackLimit = 0;  // degrees
    bool pitchLimitShown = false;  // the pitch-limit indicator's display flag
    // Per side (index 0 side 1): airspeed and Mach without power.
    bool airspeedOff[2] = {true, true};
    bool machOff[2] = {true, true};
};
AirDataReading airData(const Aircraft* aircraft);
// The calibrated airspeed of a Mach number at an altitude (ft); 0 without air data.
float airDataCasFromMach(const Aircraft* aircraft, double mach, double altitude);

// The side's radio altimeter indicator has power (side 1 the captain's).
bool isRadioAltimeterPowered(const Aircraft* aircraft, int side);

// The autopilot's modes, director commands and MCP targets (slot 22), as the
// attitude displays annunciate and draw them.
struct FlightModeReading {
    int pitchMode = 0;
    int armedPitchMode = 0;
    int rollMode = 0;
    int armedRollMode = 0;
    int atMode = 0;
    // Module times (ms) of the last change of each mode.
    std::int32_t pitchModeChangeTime = 0;
    std::int32_t rollModeChangeTime = 0;
    std::int32_t atModeChangeTime = 0;
    int channelA = 0;  // 0 off, 1 CMD, 2 CWS
    int channelB = 0;
    bool cmdEngaged = false;
    bool approachMode = false;
    bool fdOn[2] = {};      // flight director switches, side 1 and 2
    bool fdBars[2] = {};    // each side's director bars are shown
    float pitchCommand = 0;  // degrees, the director's pitch bar, nose down positive
    float rollCommand = 0;   // degrees, its roll bar, left wing down positive
    bool machSelected = false;
    float mcpIas = 0;  // kt
    float mcpMach = 0;
};
FlightModeReading flightModes(const Aircraft* aircraft);

// A resolution advisory of the collision avoidance system and its test
// (slot 25); none and no test while the system is absent.
struct TcasAdvisoryReading {
    bool advisory = false;
    int kind = 0;  // 0..14
    bool test = false;
};
TcasAdvisoryReading tcasAdvisory(const Aircraft* aircraft);
