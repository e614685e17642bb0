#pragma once

#include <cstddef>
#include <cstdint>

#include "core/System.h"
#include "systems/ILights.h"

class Electric;

enum LightPosition : int { POSITION_STEADY = 0, POSITION_OFF = 1, POSITION_STROBE_STEADY = 2 };

// "737.Lights" "data": the lighting panel's switches.
struct LightsRecord {
    std::uint8_t panelLight = 0;
    std::uint8_t panelLight2 = 0;
    std::uint8_t padding1[2] = {};
    std::int32_t simStateWord = 1;
    std::int32_t emergencyLights = 1;  // 0 OFF, 1 ARMED, 2 ON
    std::int32_t panelLightVisible = 0;
    std::uint8_t navLights = 0;
    std::uint8_t strobeLights = 0;
    std::uint8_t beaconLight = 0;
    std::uint8_t emergencyGuardOpen = 0;
    std::uint8_t landingLights = 0;
    std::uint8_t taxiLight = 0;
    std::uint8_t logoLight = 0;
    std::uint8_t padding2 = 0;
    std::int32_t seatbeltSign = 1;
    std::int32_t noSmokingSign = 1;
    std::uint8_t extraLight[4] = {};

    bool operator==(const LightsRecord&) const = default;
};
static_assert(sizeof(LightsRecord) == 36);
static_assert(offsetof(LightsRecord, simStateWord) == 4);
static_assert(offsetof(LightsRecord, emergencyLights) == 8);
static_assert(offsetof(LightsRecord, panelLightVisible) == 12);
static_assert(offsetof(LightsRecord, navLights) == 16);
static_assert(offsetof(LightsRecord, emergencyGuardOpen) == 19);
static_assert(offsetof(LightsRecord, logoLight) == 22);
static_assert(offsetof(LightsRecord, seatbeltSign) == 24);
static_assert(offsetof(LightsRecord, noSmokingSign) == 28);
static_assert(offsetof(LightsRecord, extraLight) == 32);

// The cockpit's lighting switches: panel lights, exterior lights, emergency
// exit lights, passenger signs and the attendant call. The simulator keeps
// its own exterior and panel light states, which follow the switches while
// their buses are powered; the landing lights extend over two seconds for the
// outside gauges; the L key switches the exterior set and the panel light.
class Lights : public System, public ILights, public LightsRecord {
public:
    explicit Lights(Aircraft* aircraft);

    // System
    void update(Aircraft* aircraft) override;
    void readSettings(Aircraft* aircraft) override;
    bool onKeyDown(Aircraft* aircraft, int virtualKey, bool shift, bool ctrl) override;
    void addElectricalLoad(Aircraft* aircraft, ElectricalLoads& loads) override;
    void saveState(FlightFileContext* context) override;
    void loadState(FlightFileContext* context) override;

    // ILights
    bool isPanelLightOn() override;
    void togglePanelLight() override;
    bool isPanelLight2On() override;
    void togglePanelLight2() override;
    int getPanelLightVisible() override;
    int getEmergencyLights() override;
    void emergencyLightsRight() override;
    void emergencyLightsLeft() override;
    bool isEmergencyGuardOpen() override;
    void toggleEmergencyGuard() override;
    bool isNavOn() override;
    void toggleNav() override;
    bool isStrobeOn() override;
    void toggleStrobe() override;
    bool isBeaconOn() override;
    void toggleBeacon() override;
    bool isLandingLightsOn() override;
    void toggleLandingLights() override;
    bool isTaxiLightOn() override;
    void toggleTaxiLight() override;
    bool isLogoLightOn() override;
    void toggleLogoLight() override;
    int getSeatbeltSign() override;
    void seatbeltSignRight() override;
    void seatbeltSignLeft() override;
    int getNoSmokingSign() override;
    void noSmokingSignRight() override;
    void noSmokingSignLeft() override;
    bool isExtraLight1On() override;
    void toggleExtraLight1() override;
    bool isExtraLight2On() override;
    void toggleExtraLight2() override;
    int getPositionSwitch() override;
    void positionSwitchRight() override;
    void positionSwitchLeft() override;
    bool isExtraLight3On() override;
    void toggleExtraLight3() override;
    bool isExtraLight4On() override;
    void toggleExtraLight4() override;
    void callAttendant() override;

    void setPosition(int position);
    // Runs the keyboard command of that name ("lt_panel" to "lt_logo"), as the
    // autopilot's command dispatch does; false for any other name.
    bool runKeyCommand(const char* command);

    Aircraft* aircraft;
    bool started = false;
    bool startupApplied = false;
    std::int32_t startupMode = 0;
    Electric* electric = nullptr;
    bool variablesFound = false;
    std::int32_t landingLightExtendId = -1;
    std::int32_t panelLightId = -1;
    std::int32_t panelLightClickId = -1;
    float landingLightExtension = 0;

private:
    void applyStartup();
    void updatePanelLight(Aircraft* aircraft);
    void updateExteriorLights(Aircraft* aircraft);
    void updatePanelVariables(Aircraft* aircraft);
    void setEmergencyLights(int position);
    void moveSign(std::int32_t& sign, int step);
    void click();
};
