#pragma once

// What one system reads of another, through the Aircraft's accessors. An empty
// slot counts as an absent system: its engine is not running, the aircraft is
// on the ground and stands still, no bleed air is taken, every value reads 0,
// every bus is unpowered and every sound stays silent. That rule lives here
// once, so callers never test a slot for null themselves.

#include <cstdint>

#include "module/SystemQueriesGuidance.h"

class Aircraft;
class FlightPlan;

// Engines (slots 1 and 2; engine 1 or 2).
bool isEngineBurning(const Aircraft* aircraft, int engine);  // combustion flag
bool isEngineRunning(const Aircraft* aircraft, int engine);
void sendEngineEvent(Aircraft* aircraft, int engine);
float thrustLever(const Aircraft* aircraft, int engine);        // below 0 in reverse
float engineN1(const Aircraft* aircraft, int engine);           // %
float engineFuelFlowPph(const Aircraft* aircraft, int engine);  // lb/h
bool isEngineStarting(const Aircraft* aircraft, int engine);  // starter engaged or start active
bool isEngineAntiIceOn(const Aircraft* aircraft, int engine);
void setEngineAntiIce(Aircraft* aircraft, int engine, bool on);

// Hydraulic systems (slots 5 and 6; system 1 = A or 2 = B).
float hydraulicPressure(const Aircraft* aircraft, int system);  // psi

// Mechanisation (slot 10).
bool isOnGround(const Aircraft* aircraft);
float parkingBrake(const Aircraft* aircraft);  // 0..1, non-zero = set
float flapAngle(const Aircraft* aircraft);     // degrees
bool isExitOpen(const Aircraft* aircraft);     // either forward exit
// Gear positions, 0 up to 16383 down; absent, every gear reads 0, so up.
int leftGearPosition(const Aircraft* aircraft);
int rightGearPosition(const Aircraft* aircraft);
bool isGearDown(const Aircraft* aircraft);  // all three at 16383
bool isGearUp(const Aircraft* aircraft);    // all three at 0
float flightSpoilersUp(const Aircraft* aircraft);  // 0..1, the speed brake in the air
// The control positions the autopilot compares its commands with, and the
// stabiliser trim, in the simulator's -16383..16383.
inline constexpr double CONTROL_FULL_SCALE = 16383.0;
int elevatorPosition(const Aircraft* aircraft);
int aileronPosition(const Aircraft* aircraft);
int stabiliserTrim(const Aircraft* aircraft);
int fltControlBSwitch(const Aircraft* aircraft);  // the FLT CONTROL B switch; 2 ON

// Barometric altimeters (slot 11): the standard-atmosphere pressure model.
double baroReferencePressure(const Aircraft* aircraft);  // psi at the pressure altitude
double altitudeAtPressure(const Aircraft* aircraft, double psi);
// Pressure at altitude a minus pressure at altitude b (psi).
double pressureDifference(const Aircraft* aircraft, double a, double b);
// The altitude whose pressure is that of the given altitude plus psi.
double altitudeAfterPressureChange(const Aircraft* aircraft, double feet, double psi);

// Air data (slots 11 and 12). Speeds in knots, altitudes in feet.
float staticAirTemperature(const Aircraft* aircraft);  // °C
float outsideAirTemperature(const Aircraft* aircraft);  // °C, the air data's outside temperature
float centreOfGravity(const Aircraft* aircraft);        // % MAC
float indicatedAirspeed(const Aircraft* aircraft);     // kt, IAdc::getIas
float smoothedAirspeed(const Aircraft* aircraft);      // kt, IAdc::getIasSmoothed
float driftAngle(const Aircraft* aircraft);            // degrees, track right of the heading positive
std::int32_t touchdownTime(const Aircraft* aircraft);  // module time of the last touchdown
double zuluTimeSeconds(const Aircraft* aircraft);      // UTC time of day, s
std::int32_t liftOffTime(const Aircraft* aircraft);    // module time of the last lift-off, ms
double baroAltitude(const Aircraft* aircraft);          // ft
float trueAirspeed(const Aircraft* aircraft);
float machNumber(const Aircraft* aircraft);
// Mach of a calibrated airspeed and the reverse, at the present altitude.
double adcMachFromCas(const Aircraft* aircraft, double cas);
double adcCasFromMach(const Aircraft* aircraft, double mach);
float currentMaxSpeed(const Aircraft* aircraft);     // for the present flaps and gear
float minManoeuvreSpeed(const Aircraft* aircraft);
// The minimum manoeuvre speed (kt) in a level turn at a bank (degrees), at
// the present weight and flaps; 0 on the ground or without an ADC.
float minManoeuvreSpeedInTurn(const Aircraft* aircraft, double bank);
float angleOfAttackMargin(const Aircraft* aircraft);  // degrees, >= 0
// Altimeters (slot 11): the altitude the simulator gives them (variable 57).
float baroSensedAltitude(const Aircraft* aircraft);

// GPS (slot 13).
double gpsGroundSpeed(const Aircraft* aircraft);  // kt
float gpsTrueTrack(const Aircraft* aircraft);     // degrees, IGps::getTrackA

// Inertial reference 1 (slot 14): the aircraft's track, degrees, ground speed, kt,
// and vertical speed, ft/min.
double irs1TrueTrack(const Aircraft* aircraft);
double irs1MagneticTrack(const Aircraft* aircraft);
float irs1GroundSpeed(const Aircraft* aircraft);
// The wind IRS 1 measures (from, degrees; kt); false while it shows none.
bool irs1Wind(const Aircraft* aircraft, double& from, double& speed);
double irs1VerticalSpeed(const Aircraft* aircraft);
float irsVerticalSpeed(const Aircraft* aircraft, int side);  // ft/min, IIrs::getVerticalSpeed of side 1 or 2
// The side's own inertial reference unit (slots 14 and 15; side 1 or 2), degrees:
// the simulator's true heading it senses, its sensed magnetic heading
// (IIrs::getHeading) and the heading it shows (magnetic or true as selected).
float irsSensedTrueHeading(const Aircraft* aircraft, int side);
float irsHeading(const Aircraft* aircraft, int side);
float irsReferenceHeading(const Aircraft* aircraft, int side);
// Its attitude in the simulator's signs (pitch nose down and bank left wing
// down positive), its state (7 navigating) and navigation validity.
float irsPitch(const Aircraft* aircraft, int side);
float irsRoll(const Aircraft* aircraft, int side);
int irsState(const Aircraft* aircraft, int side);
inline constexpr int IRS_STATE_NAVIGATING = 7;
// Its position, degrees (absent: 0, 0).
void irsPosition(const Aircraft* aircraft, int side, double& latitude, double& longitude);
bool isIrsNavInvalid(const Aircraft* aircraft, int side);  // true while absent
float irs1TurnRate(const Aircraft* aircraft);              // degrees per second
float irsRollSmoothed(const Aircraft* aircraft, int side);  // degrees, IIrs::getRollSmoothed

// Radio altimeter (slot 16), feet.
float radioAltitude(const Aircraft* aircraft);
int displayedRadioAltitude(const Aircraft* aircraft);
bool isEitherRadioAltimeterPowered(const Aircraft* aircraft);  // the captain's or first officer's indicator
float radioAltitudeClosureRate(const Aircraft* aircraft);        // ft/min of descent, halved

// Radio receivers (slot 20; NAV receiver 1 or 2).
bool isLocalizerValid(const Aircraft* aircraft, int receiver);

// Fuel system (slot 18).
int engine1TankSelector(const Aircraft* aircraft);  // 1 all, 2 left, 3 right, 6 centre
float tank1Lb(const Aircraft* aircraft);
float tank2Lb(const Aircraft* aircraft);
float centreTankLb(const Aircraft* aircraft);
float fuelOnBoardLb(const Aircraft* aircraft);  // the three tanks

// Flight management (slot 21): every read of its records and every call the
// guidance makes, from the Fms's own records (module/SystemQueriesGuidance.h
// names the few still held apart). While the slot is empty it answers LNAV
// and VNAV unavailable, no V-speeds, no speed restriction, no active plan,
// thrust mode 0, an N1 limit of 95 %, and the calls do nothing.
bool fmsLnavValid(const Aircraft* aircraft);  // either LNAV validity flag
bool fmsVnavAvailable(const Aircraft* aircraft);
int fmsVnavTargetAltitude(const Aircraft* aircraft);  // ft
int fmsVnavPhase(const Aircraft* aircraft);           // 1 climb .. 6 path descent; 0 none
void setFmsVnavPhase(Aircraft* aircraft, int phase);
struct TakeoffSpeeds {
    int v1 = 0, vr = 0, v2 = 0;  // kt, 0 while not set
};
TakeoffSpeeds fmsTakeoffSpeeds(const Aircraft* aircraft);
struct SpeedRestriction {
    int altitude = 0;  // ft
    int speed = 0;     // kt, 0 none
};
SpeedRestriction fmsSpeedRestriction(const Aircraft* aircraft);
const FlightPlan* fmsActivePlan(const Aircraft* aircraft);  // null while there is none
int fmsThrustMode(const Aircraft* aircraft);                // 0 none, 1 TO, 2 CLB, 3 CRZ, 4 G/A, 5 CON
void setFmsThrustMode(Aircraft* aircraft, int mode);
float fmsN1Limit(const Aircraft* aircraft);  // % for the present thrust mode
void clearFmsReducedGoAroundThrust(Aircraft* aircraft);
void fmsAlignPositionToRunway(Aircraft* aircraft);
void fmsPushScratchpadNumber(Aircraft* aircraft, int number);
// Its present position (degrees), whether it counts the aircraft as flying,
// whether PERF INIT is complete; a message for the CDU, of kind 0 to 2.
void fmsPresentPosition(const Aircraft* aircraft, double& latitude, double& longitude);
bool fmsInFlight(const Aircraft* aircraft);
bool fmsPerfDataComplete(const Aircraft* aircraft);
bool fmsActivePerfDataComplete(const Aircraft* aircraft);  // the ACTIVE record, which EXEC fills
void postFmsMessage(Aircraft* aircraft, const char* text, int kind);
// The CDU screen the FMS writes (rows of 24 cells, row-major) as the CDU
// display reads it, one cell at a time, and whether the FMS is in CDU keyboard
// mode. The screen outlives every FMS and is read without one; outside it a
// cell is a large space. Without an FMS keyboard mode is off.
struct CduCell {
    char16_t character = u' ';
    bool inverse = false;
    bool large = true;
};
CduCell cduScreenCell(int index);
bool fmsKeyboardMode(const Aircraft* aircraft);

// Autopilot (slot 22). Channel 1 is A, 2 is B: 0 off, 1 CMD, 2 CWS.
int autopilotPitchMode(const Aircraft* aircraft);
// The autopilot flies a go-around's climb (Autopilot::goAroundClimb).
bool autopilotFliesGoAround(const Aircraft* aircraft);
// The side whose flight director is in command: 2 while the autopilot shows
// director 2's commands, else 1 (also without an autopilot).
int flightDirectorCommandSide(const Aircraft* aircraft);
float autopilotMcpAltitude(const Aircraft* aircraft);  // ft
int autopilotChannel(const Aircraft* aircraft, int channel);
void setAutopilotChannel(Aircraft* aircraft, int channel, int state);
bool isYawDamperLightOn(const Aircraft* aircraft);
int autopilotRollMode(const Aircraft* aircraft);
// The fastest the autopilot rolls the aircraft, degrees a second.
double autopilotRollRate(const Aircraft* aircraft);
// Seconds the bank trails the autopilot's rate-limited roll command while it
// rolls (its roll-rate loop's time constant); 0 without an autopilot.
double autopilotRollLag(const Aircraft* aircraft);
// The most bank LNAV commands in a turn begun now and flown at an indicated
// airspeed (kt; Autopilot::lnavBankLimit), degrees; 0 without an autopilot.
double autopilotLnavBankLimit(const Aircraft* aircraft, double indicatedAirspeed);
// How fast the autopilot's V/S law pitches the nose over into a descent,
// degrees a second; 0 without an autopilot.
double autopilotDescentPitchRate(const Aircraft* aircraft);
void pressAutopilotLnav(Aircraft* aircraft);  // the LNAV button: engages or leaves LNAV
int autopilotArmedRollMode(const Aircraft* aircraft);
// The turn law of the flight plan's geometry; without an autopilot, its law
// at the default settings.
double turnRadiusForHeadingChange(Aircraft* aircraft, double headingChange, double speed, double* anticipation,
                                  double altitude);

// Pneumatics (slot 23).
bool isApuBleedInUse(const Aircraft* aircraft);
// An engine's start air and the duct pressure on its side (engine 1 left).
bool isStartAirSupplied(const Aircraft* aircraft, int engine);
float ductPressure(const Aircraft* aircraft, int engine);  // psi
bool isEngineBleedOn(const Aircraft* aircraft, int engine);
int packFlow(const Aircraft* aircraft, int side);  // side 1 left, 2 right: 0 none, 1 normal, 2 high
int engineAntiIceLight(const Aircraft* aircraft, int engine);  // non-zero lit
bool isWingAntiIceOn(const Aircraft* aircraft);
bool isWingAntiIceValveOpen(const Aircraft* aircraft);

// Pressurisation (slot 24).
bool isCabinAltitudeWarning(const Aircraft* aircraft);  // the cabin altitude horn's condition
bool isPressureAutoFailLight(const Aircraft* aircraft);
int cabinAltitude(const Aircraft* aircraft);    // ft
int landingAltitude(const Aircraft* aircraft);  // ft, set on the panel

// Electrical network (slot 9): a bus's powered flag (buses 0 to 12), and DC
// power for the annunciators.
bool isBusPowered(const Aircraft* aircraft, int bus);
bool isDcPowerAvailable(const Aircraft* aircraft);

// APU (part of the electrical network): in its running state.
bool isApuRunning(const Aircraft* aircraft);

// Attitude displays (display slots 1 and 2): the decision height set on the
// side's display, ft; an empty slot reads the value a display starts with.
std::int32_t pfdDecisionHeight(Aircraft* aircraft, int side);

// Aural warning unit (slot 26), the one gate for every sound.
bool playSound(Aircraft* aircraft, int sound, bool force);
bool loopSound(Aircraft* aircraft, int sound, bool force);
bool stopSound(Aircraft* aircraft, int sound);
bool enqueueSound(Aircraft* aircraft, int sound, bool force);
bool isSoundPlaying(const Aircraft* aircraft, int sound);
int soundVolume(const Aircraft* aircraft, int sound);
void setSoundVolume(Aircraft* aircraft, int sound, int volume);
int masterSoundVolume(const Aircraft* aircraft);

// What the flight management reads of its neighbours.
// Electrical network (slot 9): the FMC's power, a TR at 22 V or more.
bool isFmcPowered(const Aircraft* aircraft);
// The left IRS's transfer switch (slot 14): 0 both left, 1 normal, 2 both right.
int irsTransferSwitch(const Aircraft* aircraft);
// GPS (slot 13): position, degrees.
double gpsLatitude(const Aircraft* aircraft);
double gpsLongitude(const Aircraft* aircraft);
// Autopilot (slot 22): switching either mode, through its own engagement
// logic (Autopilot::setPitchMode, Autopilot::setRollMode).
void setAutopilotPitchMode(Aircraft* aircraft, int mode);
void setAutopilotRollMode(Aircraft* aircraft, int mode);
// Autopilot (slot 22): the autothrottle's mode and the MCP speed, kt.
int autothrottleMode(const Aircraft* aircraft);
float mcpSpeed(const Aircraft* aircraft);
// The MCP's Mach while the speed window shows a Mach, else 0.
float mcpMachSelected(const Aircraft* aircraft);
// Fuel system (slot 18): the fuel burned in its last update, lb.
float fuelBurnedThisTick(const Aircraft* aircraft);
// Air data (slot 12): the flaps-up manoeuvring speed, the speed schedules' reference, kt.
float flapsUpReferenceSpeed(const Aircraft* aircraft);
