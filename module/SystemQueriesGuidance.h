#pragma once

// The guidance's reads of its neighbours and the calls it makes on them,
// under the absent rule of module/SystemQueries.h: an empty slot answers 0,
// false or the record's reset state, and a call on it does nothing.

#include <cstdint>

#include "module/FmsGuidanceValues.h"
#include "fms/LnavState.h"

class Aircraft;

// Air data (slot 12), beyond module/SystemQueries.h.
float maxOperatingSpeed(const Aircraft* aircraft);      // kt, the structural limit of the moment
float manoeuvreSpeedForFlaps(const Aircraft* aircraft);  // kt, for the present flap angle
float grossWeight(const Aircraft* aircraft);             // lb
float highSpeedBuffet(const Aircraft* aircraft, double weight, double altitude);  // kt
float lowSpeedBuffet(const Aircraft* aircraft, double weight, double altitude);   // kt
float smoothedDriftAngle(const Aircraft* aircraft);
double adcCasFromMachAt(double mach, double altitude);   // kt, the standard atmosphere

// Engines (slots 1 and 2): the autothrottle's hand on the levers.
void setThrustLever(Aircraft* aircraft, int engine, float fraction);  // 0 idle .. 1 full
int thrustLeverPosition(const Aircraft* aircraft, int engine);          // lever x 16384, truncated

// Inertial reference (slots 14 and 15): the true heading it shows.
float irsTrueHeading(const Aircraft* aircraft, int side);

// Radio altimeter (slot 16): its failed flag (the indicators not both powered).
bool isRadioAltimeterFailed(const Aircraft* aircraft);

// A NAV receiver of the radio panel (slot 20; receiver 1 or 2) as the guidance reads it.
struct NavReceiverReading {
    bool navSignal = false;
    bool localizer = false;
    bool glideslope = false;  // the glide-slope flag
    bool backCourse = false;
    float courseDeviation = 0;      // ±127 at full scale
    float glideslopeDeviation = 0;  // ±127, 120 at full scale
    float localizerCourse = 0;      // degrees true
    float glideslopeAngle = 0;      // degrees
    float stationVariation = 0;     // degrees
    std::int32_t selectedCourse = 0;
    std::uint32_t navActive = 0;  // the active frequency word
    bool ils = false;       // it is a localizer frequency
    bool autoTune = false;  // the FMS tunes it
    bool failed = false;
};
NavReceiverReading navReceiver(const Aircraft* aircraft, int receiver);
int navCourse(const Aircraft* aircraft, int side);
void adjustNavCourse(Aircraft* aircraft, int side, int delta);
void transponderModeLeft(Aircraft* aircraft);  // side 1's switches
void transponderModeRight(Aircraft* aircraft);
void tcasBandSwitchLeft(Aircraft* aircraft);
void tcasBandSwitchRight(Aircraft* aircraft);

// The other panels the key commands reach.
void resetMasterCaution(Aircraft* aircraft);  // EICAS/DAU (slot 17)

// Flight management (slot 21): its records as the guidance reads them, in
// their reset state while the slot is empty, and the guidance's writes into
// them: the active VNAV path and performance record.
LnavState fmsLnav(const Aircraft* aircraft);
void clearFmsLnavSkipFlag(Aircraft* aircraft);
VnavPathValues fmsVnavPath(const Aircraft* aircraft);
void setFmsVnavDecelerating(Aircraft* aircraft, bool decelerating);
PerfGuidanceValues fmsPerfValues(const Aircraft* aircraft);
void setFmsDecelSpeedFlag(Aircraft* aircraft, bool flag);
ApproachRefValues fmsApproachRef(const Aircraft* aircraft);
bool fmsToggleKeyboardMode(Aircraft* aircraft);  // the new state

// The key commands' reach into other panels; each call does nothing while
// its system is absent.
enum class MechanisationCommand { CutOutGearWarning, AutobrakeLeft, AutobrakeRight };
void mechanisationCommand(Aircraft* aircraft, MechanisationCommand command);  // slot 10
enum class LightsCommand {
    TogglePanel, PositionLeft, PositionRight, ToggleBeacon, ToggleLanding, ToggleTaxi, ToggleLogo,
};
void lightsCommand(Aircraft* aircraft, LightsCommand command);  // slot 27
enum class EhsiCommand {
    ModeDown, ModeUp, RangeDown, RangeUp, ToggleTraffic, ToggleVorAdf, ToggleNavaids, ToggleAirports,
    ToggleRouteData, ToggleWaypoints,
};
void ehsi1Command(Aircraft* aircraft, EhsiCommand command);  // the first EHSI
