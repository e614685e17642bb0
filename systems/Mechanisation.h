#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Elapsed.h"
#include "core/System.h"
#include "module/AircraftVar.h"
#include "systems/IMechanisation.h"

struct SimAircraftData;

// The autobrake selector's positions.
enum AutobrakeSetting : std::int32_t {
    AUTOBRAKE_RTO = 0,
    AUTOBRAKE_OFF = 1,
    AUTOBRAKE_1 = 2,
    AUTOBRAKE_2 = 3,
    AUTOBRAKE_3 = 4,
    AUTOBRAKE_MAX = 5,
};

// The FLT CONTROL switches' positions.
enum FltControlPosition : std::int32_t {
    FLT_CONTROL_STBY_RUD = 0,
    FLT_CONTROL_OFF = 1,
    FLT_CONTROL_ON = 2,
};

// What the system reads of its neighbours, once at the start of each update.
struct MechanisationNeighbours {
    float hydraulicPressure[2];  // psi, systems A and B
    float thrustLever[2];        // engines 1 and 2
    float airspeed;              // smoothed, kt
    std::int32_t touchdownTime;  // module time
    double groundSpeed;          // the GPS's, kt
    float irs1GroundSpeed;       // kt
    int autopilotChannel[2];     // A and B: 0 off
    bool yawDamperLight;
    bool cabinAltitudeWarning;
};

// "data.0": the surfaces, gear, trim and brakes as last read, and the
// autobrake selector.
struct MechanisationRecord {
    float speedBrakePosition = 0;  // token 326
    float speedBrakeLever = 0;     // token 325, 0 = down detent
    float speedBrakeArmed = 0;     // token 324
    float flapAngle = 0;           // degrees
    std::int32_t noseGear = 0;     // 0 up .. 16383 down
    std::int32_t leftGear = 0;
    std::int32_t rightGear = 0;
    std::int32_t rawTrimAtClick = 0;
    float stabTrimUnits = 0;
    float trimAngle1 = 0;  // degrees
    float trimAngle2 = 0;
    std::uint8_t exit1Moving = 0;
    std::uint8_t exit2Moving = 0;
    std::uint8_t lightsPowered = 0;  // the battery bus
    std::uint8_t padding47 = 0;
    std::int32_t rawTrim = 0;  // token 318
    std::int32_t autobrake = AUTOBRAKE_OFF;
    std::int32_t previousGearHandle = 16383;  // token 331
    float leftBrake = 0;  // 0..1
    float rightBrake = 0;
    float parkingBrakePosition = 0;  // 0..1, non-zero = set
    std::int32_t aileronPosition = 0;   // token 313
    std::int32_t elevatorPosition = 0;  // token 317
    std::int32_t token316Value = 0;
    std::int32_t gearLever = 0;  // -1 UP, 0 OFF, 1 DOWN
    std::uint8_t aileronChanged = 0;
    std::uint8_t elevatorChanged = 0;
    std::uint8_t token316Changed = 0;
    std::uint8_t pitchTrimMoving = 0;
    std::uint8_t trimAngle1Moving = 0;
    std::uint8_t trimAngle2Moving = 0;
    std::uint8_t onGround = 1;  // token 60
    std::uint8_t padding95 = 0;

    bool operator==(const MechanisationRecord&) const = default;
};
static_assert(sizeof(MechanisationRecord) == 96);
static_assert(offsetof(MechanisationRecord, noseGear) == 16);
static_assert(offsetof(MechanisationRecord, stabTrimUnits) == 32);
static_assert(offsetof(MechanisationRecord, exit1Moving) == 44);
static_assert(offsetof(MechanisationRecord, lightsPowered) == 46);
static_assert(offsetof(MechanisationRecord, rawTrim) == 48);
static_assert(offsetof(MechanisationRecord, autobrake) == 52);
static_assert(offsetof(MechanisationRecord, leftBrake) == 60);
static_assert(offsetof(MechanisationRecord, aileronPosition) == 72);
static_assert(offsetof(MechanisationRecord, gearLever) == 84);
static_assert(offsetof(MechanisationRecord, aileronChanged) == 88);
static_assert(offsetof(MechanisationRecord, onGround) == 94);

// Flight controls with the standby hydraulics, flaps, landing gear, steering,
// pitch trim, exits, the takeoff configuration and gear horns, the speed
// brake and spoilers, and the autobrake. The simulator owns the surfaces, the
// gear and the brakes; this system reads them every tick and holds them to
// what the hydraulics allow.
class Mechanisation : public System, public IMechanisation, public MechanisationRecord {
public:
    explicit Mechanisation(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void onKeyEvent(std::int32_t event, std::uint32_t value) override;
    bool wantsKeyEvents() override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // IMechanisation
    float getFlapAngle() override;
    std::int32_t getFlapHandleDetent() override;
    void sendEvent65758() override;
    void sendEvent65759() override;
    float getSpeedBrakeHandle() override;
    bool isSpeedBrakeExtended() override;
    float getSpeedBrakeLever() override;
    bool isSpeedBrakeLeverOut() override;
    // The share of the flight spoilers the speed brake has up in the air,
    // 0..1: its position, less the groups held down.
    float flightSpoilersUp() const;
    bool isSpeedBrakeArmedLight() override;
    void sendEvent66066() override;
    void sendEvent66064() override;
    void sendEvent66065() override;
    std::int32_t getNoseGearPosition() override;
    std::int32_t getLeftGearPosition() override;
    std::int32_t getRightGearPosition() override;
    bool isLeftGearUnsafe() override;
    bool isRightGearUnsafe() override;
    bool isNoseGearUnsafe() override;
    float getStabTrimUnits() override;
    std::int32_t getRawTrim() override;
    float getTrimAngle1() override;
    float getTrimAngle2() override;
    bool isExit1Open() override;
    bool isExit2Open() override;
    float getLeftBrake() override;
    float getRightBrake() override;
    float getParkingBrake() override;
    void sendEvent65752() override;
    bool isGearDown() override;
    bool isGearUp() override;
    void sendGearUpEvent() override;
    void sendGearDownEvent() override;
    void setGearLever(std::int32_t position) override;
    std::int32_t getGearLever() override;
    bool isFltControlAGuardOpen() override;
    void toggleFltControlAGuard() override;
    bool isFltControlBGuardOpen() override;
    void toggleFltControlBGuard() override;
    std::int32_t getFltControlA() override;
    void fltControlARight() override;
    void fltControlALeft() override;
    std::int32_t getFltControlB() override;
    void fltControlBRight() override;
    void fltControlBLeft() override;
    bool isFltControlALowPressure() override;
    bool isFltControlBLowPressure() override;
    bool isStandbyLowPressure() override;
    bool isStbyRudderOn() override;
    bool isFlapLight0To1() override;
    bool isFlapLight5To10() override;
    bool isFlapLightFrom1() override;
    bool isFlapLight0To10() override;
    bool isFlapLightFrom10() override;
    void setFlapLightTest(bool on) override;
    std::int32_t getAutobrake() override;
    void autobrakeRight() override;
    void autobrakeLeft() override;
    bool isAutobrakeDisarmLight() override;
    std::int32_t getEventSelector() override;
    void setEventSelector(std::int32_t value) override;
    bool isSpoiler1GuardOpen() override;
    bool toggleSpoiler1Guard() override;
    bool isSpoiler1On() override;
    void toggleSpoiler1() override;
    bool isSpoiler2GuardOpen() override;
    bool toggleSpoiler2Guard() override;
    bool isSpoiler2On() override;
    void toggleSpoiler2() override;
    void cutOutGearWarning() override;

    void setAutobrake(std::int32_t value);

    // The update in two halves: what the neighbours show this tick, then the
    // system's own step on those readings.
    void readNeighbours(Aircraft* aircraft);
    void step(Aircraft* aircraft);

    Aircraft* aircraft;
    MechanisationNeighbours neighbours{};

    // Not saved.
    bool initialised = false;
    AircraftVar exit1Var{};
    AircraftVar exit2Var{};
    AircraftVar detentVar{};
    bool limitSteering = true;
    float steeringAngle = 10;      // degrees, above 40 kt on the ground
    float ownSteeringLimit = 55;   // degrees, the aircraft's own
    bool panelVariablesLookedUp = false;
    std::int32_t pitchTrimUnitId = -1;
    std::int32_t groundSpoiler1Id = -1;
    std::int32_t groundSpoiler2Id = -1;
    std::int32_t autobrakeVariableId = -1;
    float groundSpoiler[2] = {};  // the panel's ground spoiler positions, 0..1

    // "data.1" (packed: Mechanisation.cpp holds its field table).
    float exit1 = 0;  // percent
    float exit2 = 0;
    bool flapMoving = false;
    bool flapLightTest = false;
    bool rtoAirborne = false;
    std::int32_t flapLeverToken = 0;  // token 329 this tick
    std::int32_t heldFlapLever = 0;
    std::int32_t flapDetent = 0;  // variable 95
    bool idleLastTick = false;
    bool disarmLightTimer = false;
    bool autobrakeArmed = false;
    bool autobrakeDisarmed = false;
    bool autobrakeBraking = false;
    std::int32_t autobrakeChangeTime = 0;
    std::int32_t eventSelector = 0;
    bool gearWarning = false;
    bool takeoffConfigWarning = false;
    bool spoiler1GuardOpen = false;
    bool spoiler1On = true;
    bool spoiler2GuardOpen = false;
    bool spoiler2On = true;

    // "data.2" (packed, 32-bit numbers at odd offsets).
    bool fltControlAGuardOpen = false;
    bool fltControlBGuardOpen = false;
    std::int32_t fltControlA = FLT_CONTROL_ON;
    std::int32_t fltControlB = FLT_CONTROL_ON;
    std::int32_t fltControlAMoveTime = LONG_AGO;
    std::int32_t fltControlBMoveTime = LONG_AGO;
    bool fltControlALow = false;
    bool fltControlBLow = false;
    bool standbyActive = false;
    float standbyPressure = 0;  // psi
    bool gearWarningCutOut = false;

private:
    std::int32_t now() const;
    bool isHydraulicLow(int system) const;
    bool bothHydraulicsLow() const { return isHydraulicLow(0) && isHydraulicLow(1); }
    bool isIdle() const;
    bool isGearUnsafe(std::int32_t position) const;
    bool flapLight(bool inRange) const;

    void updateFlightControlHydraulics(Aircraft* aircraft, std::int32_t now, double dt);
    void updateFlaps(Aircraft* aircraft, SimAircraftData* data);
    void updateGear(Aircraft* aircraft, SimAircraftData* data);
    void updateSteering(SimAircraftData* data);
    void updateGearWarning();
    void readControls(Aircraft* aircraft);
    void updateTrim(Aircraft* aircraft);
    void readExits();
    void updateSpeedBrake(Aircraft* aircraft, std::int32_t now);
    void holdSpoilerGroups(SimAircraftData* data);
    void updateAutobrake(Aircraft* aircraft, std::int32_t now);
    void applyAutobrake(std::int32_t now);
    void updateTakeoffConfigWarning(std::int32_t now);
    void reportCautions(Aircraft* aircraft);
    void soundHorns(Aircraft* aircraft);
    void airNoise(Aircraft* aircraft, int sound, double x);
    void writePanelVariables(double dt);
    float pitchTrimUnit() const;
    // The pilot's braking takes over from the autobrake.
    void pilotBrakes();
    static bool isPilotPedal(std::uint32_t axisValue);
    void releaseBrakes();
    void moveFltControl(std::int32_t& position, std::int32_t& moveTime, int step);
};
