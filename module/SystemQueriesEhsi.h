#pragma once

// What the EHSIs read of their neighbours, under the absent rule of
// module/SystemQueries.h: an empty slot reads as no data (the IRS unpowered
// and invalid, the radios silent, the FMS unpowered), its values 0.

#include <cstdint>
#include <string>

#include "fms/LnavState.h"
#include "platform/gfx/Image.h"
#include "module/SystemQueriesGuidance.h"

class Aircraft;

// What the CDU pages read of the first EHSI (IAircraft::getEhsi1): its mode
// (6 PLAN) and its wind flag. Absent: mode 0, the wind not valid.
int ehsi1Mode(Aircraft* aircraft);
bool isEhsi1WindValid(Aircraft* aircraft);

// An inertial reference unit as the EHSI reads it. Angles in degrees.
struct EhsiIrsReading {
    bool unpowered = true;
    int state = 0;  // 7 navigating, 8 attitude
    bool attitudeInvalid = true;
    bool positionInvalid = true;
    bool groundSpeedInvalid = true;
    float magneticTrack = 0;
    float trueTrack = 0;
    float referenceHeading = 0;  // magnetic while the magnetic reference holds, else true
    float trueHeading = 0;
    float magneticVariation = 0;
    float windDirection = 0;  // true
    float windSpeed = 0;      // kt
    float verticalSpeed = 0;  // ft/min
    bool magneticReference = false;
    std::uint32_t referenceChangeTime = 0;  // module time, ms
    double latitude = 0;
    double longitude = 0;
};
// The unit a display side uses by the transfer switch; unit 1 or 2 itself.
EhsiIrsReading ehsiIrs(const Aircraft* aircraft, int side);
EhsiIrsReading ehsiIrsUnit(const Aircraft* aircraft, int unit);

// One radio half (1 or 2): its NAV receiver with the DME, TO/FROM and the
// active frequency text, its ADF, its VOR needle and the TCAS band switch.
struct EhsiRadioReading {
    NavReceiverReading nav;
    bool dmeValid = false;
    float dmeDistance = 0;  // NM
    int toFrom = 0;         // 1 TO, 2 FROM
    std::string navActiveText;
    int adfSignal = 0;
    float adfBearing = 0;  // degrees, relative
    float vorBearing = 0;  // degrees, relative
    int tcasBandSwitch = 1;
    int signalStrength = 0;
    std::string ident;  // the received station's
};
EhsiRadioReading ehsiRadio(const Aircraft* aircraft, int half);

// The FMS as the EHSI reads it: its power, LNAV, the VNAV deviation scale's
// three conditions, the present position.
struct EhsiFmsReading {
    bool powered = false;
    LnavState lnav;
    // The scale shows while all three hold: the active performance record's
    // descent has begun (descentPhase), its path descent is in effect
    // (pathDescentInEffect: cleared when the descent has no path on the
    // active plan), and the active plan has found its descent start
    // (descentStartFound).
    bool descentStarted = false;
    bool pathDescentInEffect = false;
    bool descentPathFound = false;
    int verticalDeviation = 0;  // ft above the path
    double latitude = 0;        // the FMS present position
    double longitude = 0;
    double trend[16][2] = {};   // the position and 15 predicted ones (latitude, longitude)
};
EhsiFmsReading ehsiFms(const Aircraft* aircraft);
// The FMS records the map draws; null while the FMS is absent.
struct RouteState;
struct NearbyNavdata;
struct FixInfoData;
const RouteState* fmsRouteState(const Aircraft* aircraft);
const NearbyNavdata* fmsNearbyNavdata(const Aircraft* aircraft);
const FixInfoData* fmsFixInfo(const Aircraft* aircraft);

// The centre of the PLAN map: the fix of the modified plan's leg at its
// active index + its plan-mode centre, its origin while that offset is
// negative or lies beyond the legs. False (and nothing set) without both an
// origin and a destination, or without an FMS.
bool fmsPlanCentre(const Aircraft* aircraft, double& latitude, double& longitude);

// The GPS track the track pointer follows (IGps::getTrackB), the MCP's
// selected heading; degrees.
float gpsTrackB(const Aircraft* aircraft);
float autopilotMcpHeading(const Aircraft* aircraft);

// Traffic of the collision avoidance system as the EHSI draws it; none and
// no flags while the system is absent.
struct EhsiTrafficEntry {
    bool skip = false;
    float east = 0, north = 0;  // NM relative to the aircraft
    float distance = 0;         // NM
    int relativeAltitude = 0;   // hundreds of feet, positive above
    float verticalSpeed = 0;    // ft/min
    int threat = 0;             // 0 other, 1 proximate, 2 TA, 3 RA
};
// off: the TCAS is off while the transponder mode selector is not at 0.
struct EhsiTrafficReading {
    static constexpr int MAX_TRAFFIC = 60;
    int count = 0;
    EhsiTrafficEntry traffic[MAX_TRAFFIC];
    bool failed = false, test = false, off = false, taOnly = false;
    int taCount = 0, raCount = 0;
    float heading = 0;  // the heading the traffic picture follows
};
EhsiTrafficReading ehsiTraffic(const Aircraft* aircraft);

// The weather radar bridge as the EHSI draws it; no picture while the bridge
// or the captain's EHSI is absent.
struct EhsiRadarReading {
    bool display = false, sweeping = false, sweepDirection = false;
    float sweepAngle = 0;  // degrees
    bool imagePresent = false;
    // 460 x 540: the current picture and the two sweep pictures.
    platform::gfx::Image* pictures[3] = {};
};
EhsiRadarReading ehsiRadar(const Aircraft* aircraft);
