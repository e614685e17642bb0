/*
 * Declares the lighting panel's interface, which holds no state of its own. Each on/off light has
 * an is...On query and a toggle. Each multi-position selector has an int getter and Right/Left
 * steps. The emergency selector also has a guard, and the panel light has a separate visibility
 * query. The implementing class keeps every switch.
 */
#pragma once

// The lighting panel as the panel's gauges see it, in its fixed slot order.
// Position selector: 0 STEADY, 1 OFF, 2 STROBE & STEADY. Passenger signs and
// the emergency light selector: 0, 1, 2.
class ILights {
public:
    virtual bool isPanelLightOn() = 0;
    virtual void togglePanelLight() = 0;
    virtual bool isPanelLight2On() = 0;
    virtual void togglePanelLight2() = 0;
    // Returned as an int, not a bool like the other light queries.
    virtual int getPanelLightVisible() = 0;
    virtual int getEmergencyLights() = 0;
    virtual void emergencyLightsRight() = 0;
    virtual void emergencyLightsLeft() = 0;
    // The guard is read and toggled apart from the selector it covers.
    virtual bool isEmergencyGuardOpen() = 0;
    virtual void toggleEmergencyGuard() = 0;
    virtual bool isNavOn() = 0;
    virtual void toggleNav() = 0;
    virtual bool isStrobeOn() = 0;
    virtual void toggleStrobe() = 0;
    virtual bool isBeaconOn() = 0;
    virtual void toggleBeacon() = 0;
    virtual bool isLandingLightsOn() = 0;
    virtual void toggleLandingLights() = 0;
    virtual bool isTaxiLightOn() = 0;
    virtual void toggleTaxiLight() = 0;
    virtual bool isLogoLightOn() = 0;
    virtual void toggleLogoLight() = 0;
    virtual int getSeatbeltSign() = 0;
    virtual void seatbeltSignRight() = 0;
    virtual void seatbeltSignLeft() = 0;
    virtual int getNoSmokingSign() = 0;
    virtual void noSmokingSignRight() = 0;
    virtual void noSmokingSignLeft() = 0;
    virtual bool isExtraLight1On() = 0;
    virtual void toggleExtraLight1() = 0;
    virtual bool isExtraLight2On() = 0;
    virtual void toggleExtraLight2() = 0;
    virtual int getPositionSwitch() = 0;
    virtual void positionSwitchRight() = 0;
    virtual void positionSwitchLeft() = 0;
    virtual bool isExtraLight3On() = 0;
    virtual void toggleExtraLight3() = 0;
    virtual bool isExtraLight4On() = 0;
    virtual void toggleExtraLight4() = 0;
    // The only call here that has neither a query nor a switch state to toggle.
    virtual void callAttendant() = 0;

protected:
    // Protected and non-virtual, so the panel is never deleted through this pointer.
    ~ILights() = default;
};
