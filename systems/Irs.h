#pragma once

#include <cstdint>

#include "core/System.h"
#include "module/AircraftVar.h"
#include "systems/IIrs.h"
#include "systems/IIrsKeypad.h"

class Electric;
class Gps;

enum class IrsState : std::int32_t {
    Off = 0,
    PowerTest = 1,         // the first 4 s after OFF to ALIGN
    PowerDown = 2,         // 30 s after the selector reaches OFF
    Aligning = 3,
    ShortAlign = 4,        // fast realignment or attitude alignment
    AwaitingPosition = 5,
    PositionMismatch = 6,
    Nav = 7,
    Attitude = 8,
};

// The module-wide IRS transfer switch: which unit each side uses.
enum IrsTransferSwitch : std::int32_t {
    IRS_BOTH_ON_L = 0,
    IRS_NORMAL = 1,
    IRS_BOTH_ON_R = 2,
};

enum IrsModeSelector : std::int32_t {
    IRS_MODE_OFF = 0,
    IRS_MODE_ALIGN = 1,
    IRS_MODE_NAV = 2,
    IRS_MODE_ATT = 3,
};

// One inertial reference unit (side 1 left, 2 right): mode selector,
// alignment with the crew's present position, attitude, headings, tracks,
// speeds and wind, and a position that drifts slowly from the true one.
class Irs : public System, public IIrs, public IIrsKeypad {
public:
    Irs(Aircraft* aircraft, int side);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void updatePower(Aircraft* aircraft) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;
    virtual bool isUnpowered();

    // IIrsKeypad
    void setEnteredLatitude(double degrees) override;
    void setEnteredLongitude(double degrees) override;
    void setAttitudeHeading(float degrees) override;

    // IIrs
    std::int32_t getModeSelector() override;
    void modeSelectorRight() override;
    void modeSelectorLeft() override;
    bool isOnDcLightOn() override;
    bool isDcFailLightOn() override;
    bool isAlignLightOn() override;
    float getPitch() override;
    float getRoll() override;
    float getPitchSmoothed() override;
    float getRollSmoothed() override;
    bool isAttitudeInvalid() override;
    bool isNavInvalid() override;
    bool isPositionInvalid() override;
    bool isHeadingInvalid() override;
    bool isGroundSpeedInvalid() override;
    float getHeading() override;
    float getVerticalSpeed() override;
    std::int32_t getTransferSwitch() override;
    void transferSwitchRight() override;
    void transferSwitchLeft() override;

    // Seconds the alignment still takes, as the IRS display shows them.
    std::int32_t getAlignSecondsLeft();
    // The heading the autopilot and the displays use: magnetic while the
    // magnetic reference holds, else true.
    float referenceHeading() const;
    void setModeSelector(std::int32_t position);
    void enterState(IrsState s);

    // The unit a side (1 left, 2 right) uses, by the transfer switch.
    static Irs* forSide(const Aircraft* aircraft, int side);
    // Shared by both units; IRS 1 saves it.
    static std::int32_t transferSwitch;

    std::int32_t side;
    std::int32_t startupMode = 0;
    bool positionKnown = false;
    bool windValid = false;
    // "data.%d.0" (Irs.cpp holds the field tables of both blocks).
    std::int32_t alignTime = 0;      // s
    std::int32_t fastAlignTime = 0;  // s
    std::int32_t alignDuration = 0;  // s, of the current alignment
    float trueTrack = 0;
    float magneticTrack = 0;
    float groundSpeed = 0;  // kt
    float reserved[2] = {};
    float sensedTrueHeading = 0;
    float trueHeading = 90;
    float sensedMagneticHeading = 0;
    float magneticHeading = 0;
    float headingOffset = 0;  // added to the sensed headings
    double latitude = 0;      // the unit's position
    double longitude = 0;
    double trueLatitude = 0;  // the GPS's
    double trueLongitude = 0;
    bool unpowered = false;
    bool latitudeEntered = false;
    bool longitudeEntered = false;
    bool onDcLight = false;
    bool onAcPower = true;
    bool dcFailLight = false;
    bool alignLight = false;
    bool motionDetected = true;  // "IRS MOTION" raised in this alignment
    bool enableDrift = true;
    // "data.%d.1"
    std::uint32_t stateTime = 0;
    float pitch = 0;  // degrees
    float pitchFilterState = 0;
    float pitchSmoothed = 0;
    float roll = 0;  // degrees, (-180, 180]
    float rollFilterState = 0;
    float rollSmoothed = 0;
    float turnRate = 0;  // degrees per second
    float appliedVariation = 0;
    float magneticVariation = 0;
    float verticalSpeed = 0;  // ft/min
    double driftDirection = 0;  // degrees from the true heading
    double driftRate = 0;       // nm per hour
    double offsetCourse = 0;    // from the true position to the unit's
    double offsetDistance = 0;  // nm
    float windDirection = 0;
    float windSpeed = 0;
    bool magneticReference = false;
    bool onGround = false;
    std::uint32_t referenceChangeTime = 0;
    IrsState state = IrsState::Off;
    std::int32_t modeSelector = IRS_MODE_OFF;
    double previousLatitude = 0;
    double previousLongitude = 0;
    bool alignedOnce = false;

    AircraftVar pitchVar{};
    AircraftVar rollVar{};
    AircraftVar turnRateVar{};
    AircraftVar groundSpeedVar{};
    Gps* gps = nullptr;
    Electric* electric = nullptr;
    Aircraft* aircraft;

private:
    std::int32_t now() const;
    Irs* otherUnit() const;
    void gpsPosition(double& lat, double& lon) const;
    void recomputeOffset();
    void applyStartup(Aircraft* aircraft);
    void readSensors(Aircraft* aircraft);
    void runStateMachine(Aircraft* aircraft);
    void completeAlignment(Aircraft* aircraft);
    void applyDrift(Aircraft* aircraft);
    void setMagneticReference(bool on);
    void updateLights(Aircraft* aircraft);
    void updateDauCaution(Aircraft* aircraft);
    void updateWindValid(Aircraft* aircraft);
    void moveTransferSwitch(int step);
};
